#pragma once

#include <QColor>

namespace corvane::gui {

// The navy of the tables' main column group, the report's title and the grid's default text.
inline const QColor kNavy{0, 0, 128};

}  // namespace corvane::gui
