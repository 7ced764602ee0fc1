#pragma once

#include <string>
#include <string_view>

namespace corvane::xmlio {

// The XML files of both programs are single-byte Windows-1252 text on disk; inside the core all text
// is UTF-8. These two functions convert at the file boundary.

// Every byte maps to one character. The five bytes that Windows-1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 control of the same number, as Windows itself does, so that any
// byte sequence survives a round trip.
std::string Windows1252ToUtf8(std::string_view bytes);

// Characters that Windows-1252 cannot hold are written as decimal character references ("&#8364;"
// is not needed for the euro sign, which the code page has, but "&#1046;" is for Cyrillic Zhe).
// That is only meaningful inside XML markup, which is the one place this is used. The five C1
// controls of the undefined bytes are references too ("&#129;"): as raw bytes a strict parser
// refuses the whole file, since the code page has no character for them. Malformed UTF-8 bytes
// are taken as Windows-1252 bytes.
std::string Utf8ToWindows1252(std::string_view utf8);

// Appends one character (a Unicode code point) to a UTF-8 text.
void AppendUtf8(std::string& out, char32_t cp);

// True when the text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace corvane::xmlio
