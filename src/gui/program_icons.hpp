#pragma once

#include <QIcon>

namespace corvane::gui {

// The program's own icons, compiled into it (data/icons): they look the same whatever icon theme
// the desktop has, or none.

// The program icon (data/desktop/corvane-tables.svg): every window's icon, splash and About box.
QIcon ProgramIcon();
// The icon of a toolbar action by its file name without extension ("go-first", "chart", ...); a
// name without icon gives a null icon.
QIcon ActionIcon(const char* name);

}  // namespace corvane::gui
