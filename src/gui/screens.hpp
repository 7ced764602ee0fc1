#pragma once

#include <QSize>

#include <vector>

#include "documents/window_placement.hpp"

class QWidget;

namespace corvane::gui {

// The available geometry of every screen (without panels and docks).
std::vector<TScreenRect> AvailableScreens();
// What the window manager's frame adds to a window's size: measured on a shown window, assumed
// (a title bar and thin borders) on one not yet shown.
QSize WindowFrameExtra(const QWidget& window);

}  // namespace corvane::gui
