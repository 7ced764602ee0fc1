#include "timecore/ascii_text.hpp"

#include <algorithm>

namespace corvane {

std::string AsciiLowerCase(std::string_view Text) {
    std::string out(Text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

std::string AsciiUpperCase(std::string_view Text) {
    std::string out(Text);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

bool EqualsIgnoringCase(std::string_view A, std::string_view B) noexcept {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(),
                                              [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

bool LessIgnoringCase(std::string_view A, std::string_view B) noexcept {
    // Compared as unsigned bytes, as std::tolower's results were.
    return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char a, char b) {
        return static_cast<unsigned char>(AsciiLower(a)) < static_cast<unsigned char>(AsciiLower(b));
    });
}

std::string_view TrimControlsAndBlanks(std::string_view Text) noexcept {
    std::size_t b = 0;
    std::size_t e = Text.size();
    while (b < e && static_cast<unsigned char>(Text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(Text[e - 1]) <= ' ') --e;
    return Text.substr(b, e - b);
}

std::string_view TrimBlanksOnly(std::string_view Text) noexcept {
    const std::size_t first = Text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return Text.substr(first, Text.find_last_not_of(' ') - first + 1);
}

std::string MarkupEscaped(std::string_view Text) {
    std::string out;
    out.reserve(Text.size());
    for (char c : Text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace corvane
