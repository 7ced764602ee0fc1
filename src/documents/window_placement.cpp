#include "documents/window_placement.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace corvane {
namespace {

// Rectangle arithmetic in 64 bits: a place of 2147483647 plus a width of as much must not wrap.
long long OverlapArea(const TScreenRect& a, const TScreenRect& b) {
    const long long w = std::min(a.Right(), b.Right()) - std::max<long long>(a.Left, b.Left);
    const long long h = std::min(a.Bottom(), b.Bottom()) - std::max<long long>(a.Top, b.Top);
    // Both factors are at most a screen's extent when `b` is a screen.
    return w > 0 && h > 0 ? w * h : 0;
}

double Distance(const TScreenRect& a, const TScreenRect& b) {
    const double dx = static_cast<double>(std::max({b.Left - a.Right(), a.Left - b.Right(), 0LL}));
    const double dy = static_cast<double>(std::max({b.Top - a.Bottom(), a.Top - b.Bottom(), 0LL}));
    return std::hypot(dx, dy);
}

// The screen a rectangle mostly lies on, or the nearest one. `screens` is not empty.
const TScreenRect& ScreenOf(const TScreenRect& r, const std::vector<TScreenRect>& screens) {
    const TScreenRect* best = &screens.front();
    long long bestArea = 0;
    for (const TScreenRect& s : screens) {
        const long long area = OverlapArea(r, s);
        if (area > bestArea) bestArea = area, best = &s;
    }
    if (bestArea > 0) return *best;
    double nearest = Distance(r, *best);
    for (const TScreenRect& s : screens) {
        const double d = Distance(r, s);
        if (d < nearest) nearest = d, best = &s;
    }
    return *best;
}

int Clamp(long long value, long long low, long long high) {
    return static_cast<int>(std::clamp(value, low, std::max(low, high)));
}

}  // namespace

bool TScreenRect::Intersects(const TScreenRect& other) const {
    return std::max<long long>(Left, other.Left) < std::min(Right(), other.Right()) &&
           std::max<long long>(Top, other.Top) < std::min(Bottom(), other.Bottom());
}

bool TScreenRect::Contains(const TScreenRect& other) const {
    return other.Left >= Left && other.Top >= Top && other.Right() <= Right() && other.Bottom() <= Bottom();
}

TScreenRect FitToScreens(const TScreenRect& window, const std::vector<TScreenRect>& screens,
                         int visiblePart) {
    if (screens.empty()) return window;
    const TScreenRect& s = ScreenOf(window, screens);
    TScreenRect r;
    r.Width = Clamp(window.Width, std::min(kSmallestWindowExtent, s.Width), s.Width);
    r.Height = Clamp(window.Height, std::min(kSmallestWindowExtent, s.Height), s.Height);
    const int keepX = std::min(visiblePart, r.Width);
    const int keepY = std::min(visiblePart, r.Height);
    r.Left = Clamp(window.Left, static_cast<long long>(s.Left) - r.Width + keepX, s.Right() - keepX);
    r.Top = Clamp(window.Top, s.Top, s.Bottom() - keepY);
    return r;
}

TScreenRect PlaceBesideMainWindow(const TScreenRect& mainFrame, const TScreenRect& window, int slot,
                                  const std::vector<TScreenRect>& screens) {
    if (screens.empty())
        return {Clamp(mainFrame.Right() + kWindowGap, INT_MIN, INT_MAX), mainFrame.Top, window.Width,
                window.Height};
    const TScreenRect& s = ScreenOf(mainFrame, screens);
    // The free bands of the screen around the main window: right, left, below, above.
    const auto band = [](long long l, long long t, long long r, long long b) {
        return TScreenRect{static_cast<int>(l), static_cast<int>(t), static_cast<int>(std::max(0LL, r - l)),
                           static_cast<int>(std::max(0LL, b - t))};
    };
    const std::array<TScreenRect, 4> bands{
        band(mainFrame.Right() + kWindowGap, s.Top, s.Right(), s.Bottom()),
        band(s.Left, s.Top, static_cast<long long>(mainFrame.Left) - kWindowGap, s.Bottom()),
        band(s.Left, mainFrame.Bottom() + kWindowGap, s.Right(), s.Bottom()),
        band(s.Left, s.Top, s.Right(), static_cast<long long>(mainFrame.Top) - kWindowGap),
    };
    const TScreenRect* chosen = nullptr;
    for (const TScreenRect& b : bands)
        if (window.Width <= b.Width && window.Height <= b.Height) {
            chosen = &b;
            break;
        }
    if (chosen == nullptr) {
        chosen = &bands.front();
        for (const TScreenRect& b : bands)
            if (static_cast<long long>(b.Width) * b.Height >
                static_cast<long long>(chosen->Width) * chosen->Height)
                chosen = &b;
    }
    if (chosen->Width == 0 || chosen->Height == 0) return window;  // the main window fills the screen
    TScreenRect r;
    r.Width = std::min(window.Width, chosen->Width);
    r.Height = std::min(window.Height, chosen->Height);
    // Each step moves down and right; in each direction the cascade starts again where a step would
    // leave the band, so that a narrow band still gives every window a place of its own.
    const int step = std::max(slot, 0);
    r.Left = chosen->Left + step % ((chosen->Width - r.Width) / kCascadeStep + 1) * kCascadeStep;
    r.Top = chosen->Top + step % ((chosen->Height - r.Height) / kCascadeStep + 1) * kCascadeStep;
    return r;
}

TScreenRect OpeningRect(const TScreenRect& window, const TScreenRect& mainFrame, int slot,
                        const std::vector<TScreenRect>& screens) {
    const TScreenRect fitted = FitToScreens(window, screens);
    if (!fitted.Intersects(mainFrame)) return fitted;
    return PlaceBesideMainWindow(mainFrame, fitted, slot, screens);
}

}  // namespace corvane
