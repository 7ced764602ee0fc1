#include "documents/table_window.hpp"

namespace corvane {

std::string WindowElementName(int number) {
    std::string name = "Form_00";
    name[5] = static_cast<char>('0' + number / 10);
    name[6] = static_cast<char>('0' + number % 10);
    return name;
}

}  // namespace corvane
