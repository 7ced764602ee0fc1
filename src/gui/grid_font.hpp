#pragma once

#include <QFont>
#include <QIcon>

class QStyle;

namespace corvane::gui {

// The grid's font: Tahoma 8 pt where it exists, otherwise the system's sans-serif font at 8 pt.
QFont GridFont();
// The status bar's font: MS Sans Serif 8 pt where it exists, otherwise the system's sans font.
QFont StatusBarFont();
// An icon of the freedesktop theme, or a simple one of the widget style when the theme lacks it.
QIcon ThemeIcon(const char* name, QStyle* style);

}  // namespace corvane::gui
