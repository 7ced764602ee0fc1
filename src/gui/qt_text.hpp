#pragma once

#include <QString>

#include <string_view>

namespace corvane::gui {

// The core keeps its texts as UTF-8; every text that reaches a widget, a painter or a file name
// goes through this one conversion.
inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace corvane::gui
