#include "gui/screens.hpp"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace corvane::gui {

namespace {

// Room for the window manager's title bar and borders while a window is not yet shown.
constexpr int kFrameAllowanceWidth = 8;
constexpr int kFrameAllowanceHeight = 32;

}  // namespace

QSize WindowFrameExtra(const QWidget& window) {
    if (window.isVisible()) return window.frameGeometry().size() - window.size();
    return {kFrameAllowanceWidth, kFrameAllowanceHeight};
}

std::vector<TScreenRect> AvailableScreens() {
    std::vector<TScreenRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect r = screen->availableGeometry();
        screens.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    return screens;
}

}  // namespace corvane::gui
