#pragma once

#include <vector>

#include "documents/table_window.hpp"

namespace corvane {

// A rectangle in screen pixels: a screen's available geometry or a window's frame.
struct TScreenRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    long long Right() const { return static_cast<long long>(Left) + Width; }  // first pixel outside
    long long Bottom() const { return static_cast<long long>(Top) + Height; }
    bool Intersects(const TScreenRect& other) const;
    bool Contains(const TScreenRect& other) const;

    friend bool operator==(const TScreenRect&, const TScreenRect&) = default;
};

// The smallest width and height a window keeps when its size is read (unless the screen is smaller).
inline constexpr int kSmallestWindowExtent = 120;
// How much of a window stays on its screen when its place is read: this many pixels of its top
// edge, where the title bar is, so that the mouse can take it back.
inline constexpr int kVisibleWindowPart = 64;
// The space between the main window and the table windows placed beside it, and the step of the
// cascade.
inline constexpr int kWindowGap = 8;
inline constexpr int kCascadeStep = 24;

// A place and size read from a document or settings file, made to fit the available screens before
// it is applied: the screen is the one the window mostly lies on (the nearest when it lies on
// none); the size is at most that screen's and at least kSmallestWindowExtent; the place keeps the
// top edge on that screen with at least `visiblePart` pixels of it in each direction (a value
// above the window's size keeps it whole on the screen). Values of any size are taken
// (2147483647 included); without screens the rectangle is returned unchanged.
TScreenRect FitToScreens(const TScreenRect& window, const std::vector<TScreenRect>& screens,
                         int visiblePart = kVisibleWindowPart);

// The place of a table window beside the main window (`mainFrame`, its frame on the screen): in
// the largest free band of the main window's screen to its right, left, below or above, the first
// that takes the window's size whole (else the largest, with the window shrunk to it), cascaded
// down and right by `slot` (the window's list position) steps, each direction wrapping within the
// band on its own.
TScreenRect PlaceBesideMainWindow(const TScreenRect& mainFrame, const TScreenRect& window, int slot,
                                  const std::vector<TScreenRect>& screens);

// Where a table window opens: its rectangle fitted to the screens and, when that overlaps the main
// window's frame, put beside the main window instead.
TScreenRect OpeningRect(const TScreenRect& window, const TScreenRect& mainFrame, int slot,
                        const std::vector<TScreenRect>& screens);

// The rectangle of a placement, and a placement with another rectangle.
inline TScreenRect PlacementRect(const TWindowPlacement& p) {
    return {p.Left, p.Top, p.Width, p.Height};
}

}  // namespace corvane
