#include <gtest/gtest.h>

#include <functional>

#include "documents/window_placement.hpp"
#include "documents/workspace.hpp"
#include "workspace_fixture.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The example documents the installation ships load without error and show what their names say.
class ExampleDocuments : public test_support::WorkspaceTest {
  protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        for (const auto& entry : fs::directory_iterator(fs::path(QEL_DATA_DIR) / "deltat")) {
            if (entry.path().filename() != "CMakeLists.txt") {
                fs::copy_file(entry.path(), paths_.DeltaTDir / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
            }
        }
    }
};

TEST_F(ExampleDocuments, EachLoadsAndShowsItsTable) {
    struct Case {
        const char* file;
        int window;
        long double start, stop;
        std::function<bool(const TTableState&)> selection;
    };
    const Case cases[] = {
        {"Great conjunctions of Jupiter and Saturn.qlx", 7, -3000, 3000,
         [](const TTableState& s) { return s.Pairs == TBodyCombinations{45}; }},
        {"Total solar eclipses of the 21st century.qlx", 8, 2001, 2101,
         [](const TTableState& s) { return s.EclTypes == TEclTypes{etTotal} && s.Saros < -13; }},
        {"Closest oppositions of Mars.qlx", 3, 1800, 2200,
         [](const TTableState& s) { return s.Bodies == TBodies{3} && s.Order == "r1 asc"; }},
        {"Total lunar eclipses and full moons 2020-2040.qlx", 9, 2020, 2041,
         [](const TTableState& s) { return s.EclTypes == TEclTypes{etTotal}; }},
    };
    int count = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(QEL_DATA_DIR) / "documents")) {
        if (entry.path().extension() == ".qlx") ++count;
    }
    EXPECT_EQ(count, static_cast<int>(std::size(cases))) << "every shipped example has a case here";
    for (const auto& c : cases) {
        auto ws = MakeWorkspace();
        ASSERT_NO_THROW(ws->LoadDocument((fs::path(QEL_DATA_DIR) / "documents" / c.file).string())) << c.file;
        const TTableWindow& w = ws->Window(c.window);
        EXPECT_TRUE(w.Placement.Visible) << c.file;
        EXPECT_EQ(w.Table.Start(), c.start) << c.file;
        EXPECT_EQ(w.Table.Stop(), c.stop) << c.file;
        EXPECT_TRUE(c.selection(w.Table.State())) << c.file;
        EXPECT_TRUE(ws->DeltaT().DeltaTTable().IsLoaded) << c.file;
        // Every window stands clear of the main window at its first place (1, 1), frame included,
        // and on a screen of 1280 x 720.
        const TScreenRect mainFrame{1, 1, 260, 270};
        for (int n = 0; n < kTableCount; ++n) {
            const TScreenRect r = PlacementRect(ws->Window(n).Placement);
            EXPECT_FALSE(r.Intersects(mainFrame)) << c.file << " window " << n;
            EXPECT_EQ(FitToScreens(r, {{0, 0, 1280, 720}}).Left, r.Left) << c.file << " window " << n;
        }
    }
}

}  // namespace
}  // namespace corvane
