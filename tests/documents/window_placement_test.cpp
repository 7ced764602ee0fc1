#include "documents/window_placement.hpp"

#include <climits>

#include <gtest/gtest.h>

namespace corvane {

void PrintTo(const TScreenRect& r, std::ostream* os) {
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Width << " x " << r.Height << ")";
}

namespace {

// Two screens side by side, the second one smaller and lower, each without a 30-pixel panel on top.
const std::vector<TScreenRect> kScreens{{0, 30, 1600, 970}, {1600, 230, 1024, 738}};

// Whether a rectangle stands as a fitted one must: at most its screen's size, its top edge on that
// screen with enough of it to take it by the mouse.
void ExpectReachable(const TScreenRect& r, const TScreenRect& screen) {
    EXPECT_LE(r.Width, screen.Width);
    EXPECT_LE(r.Height, screen.Height);
    EXPECT_GE(r.Width, kSmallestWindowExtent);
    EXPECT_GE(r.Height, kSmallestWindowExtent);
    EXPECT_GE(r.Top, screen.Top);
    EXPECT_LE(r.Top + kVisibleWindowPart, screen.Bottom());
    EXPECT_GE(r.Right() - kVisibleWindowPart, screen.Left);
    EXPECT_LE(r.Left + kVisibleWindowPart, screen.Right());
}

TEST(WindowPlacement, AbsurdPlacesAndSizesComeBackOnAScreen) {
    struct Case {
        TScreenRect read;
        int screen;  // the screen the window must land on
    };
    const Case cases[] = {
        {{1, 1, 40000, 40000}, 0},
        {{1, 1, INT_MAX, INT_MAX}, 0},
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, 1},
        {{INT_MIN, INT_MIN, 500, 300}, 0},
        {{100000, 1, 500, 300}, 1},
        {{32767, -32767, 247, 260}, 1},
        {{-32767, 32767, 247, 260}, 0},
        {{300, 200, 0, -5}, 0},
        {{1590, 500, 500, 300}, 1},   // mostly on the second screen
        {{1700, 300, 500, 300}, 1},   // on the second
        {{1700, 1200, 500, 300}, 0},  // below both: the nearest is the first
        {{-5000, 400, 500, 300}, 0},
    };
    for (const Case& c : cases) {
        const TScreenRect fitted = FitToScreens(c.read, kScreens);
        SCOPED_TRACE(::testing::PrintToString(c.read) + " -> " + ::testing::PrintToString(fitted));
        ExpectReachable(fitted, kScreens[static_cast<std::size_t>(c.screen)]);
    }
}

TEST(WindowPlacement, APlaceAlreadyOnAScreenStaysAsItWas) {
    for (const TScreenRect r : {TScreenRect{10, 40, 500, 300}, TScreenRect{1700, 300, 900, 400},
                                TScreenRect{-200, 100, 500, 300}, TScreenRect{1400, 800, 500, 300}})
        EXPECT_EQ(FitToScreens(r, kScreens), r);
    // Without screens nothing is known, and nothing changes.
    EXPECT_EQ(FitToScreens({1, 1, 40000, 40000}, {}), (TScreenRect{1, 1, 40000, 40000}));
}

TEST(WindowPlacement, TableWindowsOpenBesideTheMainWindowCascaded) {
    const TScreenRect main{1, 1, 255, 270};
    const std::vector<TScreenRect> screen{{0, 0, 1600, 1000}};
    std::vector<TScreenRect> placed;
    for (int slot = 0; slot < 10; ++slot) {
        const TScreenRect r = OpeningRect({1, 1, 500, 300}, main, slot, screen);
        SCOPED_TRACE(slot);
        EXPECT_FALSE(r.Intersects(main));
        EXPECT_TRUE(screen[0].Contains(r));
        EXPECT_EQ(r.Width, 500);
        EXPECT_EQ(r.Height, 300);
        for (const TScreenRect& other : placed) EXPECT_NE(r, other);
        placed.push_back(r);
    }
    EXPECT_EQ(placed[0], (TScreenRect{main.Left + main.Width + kWindowGap, 0, 500, 300}));
    EXPECT_EQ(placed[1].Left - placed[0].Left, kCascadeStep);
    // A window clear of the main window keeps its place.
    EXPECT_EQ(OpeningRect({400, 100, 500, 300}, main, 3, screen), (TScreenRect{400, 100, 500, 300}));
}

TEST(WindowPlacement, BesideTheMainWindowOnAnyScreenItStands) {
    struct Case {
        TScreenRect main;
        TScreenRect window;
    };
    const Case cases[] = {
        {{1300, 1, 255, 270}, {1300, 1, 500, 300}},      // no room right: to the left
        {{1, 1, 255, 270}, {1, 1, 1600, 500}},           // as wide as the screen: below
        {{1, 1, 255, 270}, {1, 1, 40000, 40000}},        // the whole screen: shrunk beside it
        {{1700, 250, 255, 270}, {1700, 250, 980, 520}},  // on the second screen
        {{2300, 600, 255, 270}, {2300, 600, 980, 520}},  // in its lower right corner
    };
    for (const Case& c : cases) {
        const TScreenRect r = OpeningRect(c.window, c.main, 2, kScreens);
        SCOPED_TRACE(::testing::PrintToString(c.main) + " " + ::testing::PrintToString(r));
        EXPECT_FALSE(r.Intersects(c.main));
        EXPECT_TRUE(kScreens[0].Contains(r) || kScreens[1].Contains(r));
        EXPECT_GT(r.Width, 0);
        EXPECT_GT(r.Height, 0);
    }
}

}  // namespace
}  // namespace corvane
