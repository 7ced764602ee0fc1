#include "handover/recipe_catalogue.hpp"

#include <gtest/gtest.h>

#include "tables/table_catalogue.hpp"
#include "timecore/error.hpp"

namespace corvane::test {
namespace {

int ColumnOf(const TTableSpec& spec, std::string_view field) {
    for (std::size_t c = 0; c < spec.Columns.size(); ++c)
        if (spec.Columns[c].Field == field) return static_cast<int>(c);
    return -1;
}

bool IsStored(const TTableSpec& spec, std::string_view field) {
    return StoredFieldIndex(spec, field) >= 0;
}

// A recipe names columns and stored fields of its table by name: a renamed or removed column would
// otherwise only show when a user hands an event over.
TEST(RecipeCatalogue, RecipesNameWhatTheirTablesHold) {
    for (int window = 0; window < kTableCount; ++window) {
        SCOPED_TRACE("window " + std::to_string(window));
        const TTableSpec& spec = TableSpec(window);
        const TRecipe& recipe = Recipe(window);
        ASSERT_FALSE(recipe.Events.empty());
        std::vector<std::string_view> stored{recipe.BodyField, recipe.SecondBodyField,
                                             recipe.ReferenceBody.Field, recipe.StarChartCenter.Field,
                                             recipe.PlotBody.Field};
        for (const TRecipeBody& body : recipe.Bodies) stored.push_back(body.Field);
        for (const TRecipeEvent& event : recipe.Events) stored.push_back(event.ChartField.AngleField);
        for (const std::string_view field : stored)
            EXPECT_TRUE(field.empty() || IsStored(spec, field)) << field;
        // The dialog's items and the frame: a fixed frame goes without a dialog.
        EXPECT_EQ(recipe.FixedFrame.has_value(), recipe.Dialog == TSendDialogKind::None);
        EXPECT_EQ(recipe.Eclipse.has_value(), recipe.FixedFrame.has_value());
        EXPECT_NE(recipe.List.has_value(), recipe.FixedFrame.has_value());
        int previousLast = -1;
        for (const TRecipeEvent& event : recipe.Events) {
            SCOPED_TRACE(std::string(event.DateColumn));
            ASSERT_NE(event.Text, nullptr);
            const int date = ColumnOf(spec, event.DateColumn);
            ASSERT_GE(date, 0);
            const TCellKind kind = spec.Columns[static_cast<std::size_t>(date)].Cell.Kind;
            EXPECT_TRUE(kind == TCellKind::Date || kind == TCellKind::StationDate);
            EXPECT_EQ(event.ChartField.Factor != 0, !event.ChartField.AngleField.empty());
            if (recipe.Dialog != TSendDialogKind::Full) continue;
            // The preset ranges follow each other without overlapping, and hold the event's date.
            const int first = ColumnOf(spec, event.FirstColumn);
            const int last = event.LastColumn.empty() ? static_cast<int>(spec.Columns.size()) - 1
                                                      : ColumnOf(spec, event.LastColumn);
            EXPECT_GT(first, previousLast) << event.FirstColumn;
            EXPECT_GE(last, first) << event.LastColumn;
            EXPECT_TRUE(date >= first && date <= last);
            previousLast = last;
            EXPECT_NE(event.Caption.empty(), event.RowCaption == nullptr)
                << "one caption for " << event.FirstColumn;
        }
        const TEclipseRecipe eclipse = recipe.Eclipse.value_or(TEclipseRecipe{});
        for (const auto& [caption, field] : eclipse.Lines) EXPECT_GE(ColumnOf(spec, field), 0) << field;
    }
}

TEST(RecipeCatalogue, OnlyTheTenWindowsHaveRecipes) {
    for (const int window : {-1, kTableCount}) EXPECT_THROW(Recipe(window), Error) << window;
}

}  // namespace
}  // namespace corvane::test
