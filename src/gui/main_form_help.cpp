// Help by keyword.
#include "gui/main_form.hpp"

namespace corvane::gui {

void TMainForm::HTMLHelpKeyword(const QString& /*keyword*/) {}

}  // namespace corvane::gui
