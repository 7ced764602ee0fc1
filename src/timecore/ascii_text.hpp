#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Case and blanks of ASCII text, independent of the locale: the Qt programs switch the process to
// the user's locale on start, and std::tolower, std::isspace and friends follow it. Bytes outside
// ASCII (UTF-8 sequences) are left as they are.

constexpr char AsciiLower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char AsciiUpper(char c) noexcept {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string AsciiLowerCase(std::string_view Text);
std::string AsciiUpperCase(std::string_view Text);

// Equal when equal after lower-casing the ASCII letters.
bool EqualsIgnoringCase(std::string_view A, std::string_view B) noexcept;

// Orders as the lower-cased texts would be ordered, byte by byte.
bool LessIgnoringCase(std::string_view A, std::string_view B) noexcept;

// Without every character up to and including the blank (codes 0 to 32: blanks, tabs, line ends
// and the other control characters) at both ends. For texts read from files and typed numbers.
std::string_view TrimControlsAndBlanks(std::string_view Text) noexcept;

// Without the blanks (' ' only) at both ends; tabs and line ends stay. For values whose other
// characters count, such as paths and settings lines.
std::string_view TrimBlanksOnly(std::string_view Text) noexcept;

// The text with '&', '<', '>' and '"' written as the entity references that XML and HTML share, so
// that it can stand as element text or a double-quoted attribute value. Other bytes are kept.
std::string MarkupEscaped(std::string_view Text);

}  // namespace corvane
