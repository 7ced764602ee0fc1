#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tables/export_kinds.hpp"

namespace corvane {
namespace {

TEST(ExportKinds, OneEntryPerFormatInTheOrderOfTheFormats) {
    const auto kinds = ExportKinds();
    ASSERT_EQ(kinds.size(), 5u);
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(kinds[i].Format), i);
        EXPECT_EQ(&ExportKindOf(kinds[i].Format), &kinds[i]);
        EXPECT_NE(kinds[i].Write, nullptr);
        EXPECT_FALSE(kinds[i].Summary.empty());
        names.insert(kinds[i].Name);
    }
    EXPECT_EQ(names.size(), kinds.size());
}

TEST(ExportKinds, TheDialogFiltersAreTheProgramsOwn) {
    EXPECT_EQ(ExportDialogFilters(),
              "Excel (*.xlsx);;HTML (*.html);;ASCII Text (*.txt);;Comma Separated Values  (*.csv);;"
              "iCalendar (*.ics)");
}

// A file dialog may hand the filter back with its blanks collapsed (Qt simplifies filter texts)
// or otherwise respelled; the kind is found all the same, and only then.
struct FilterCase {
    const char* returned;
    std::optional<TExportFormat> kind;
};

TEST(ExportKinds, AReturnedFilterNamesItsKindWhateverItsBlanks) {
    const FilterCase cases[] = {
        {"Comma Separated Values  (*.csv)", TExportFormat::efCsv},
        {"Comma Separated Values (*.csv)", TExportFormat::efCsv},  // what Qt gives back
        {" Comma  Separated Values\t(*.csv) ", TExportFormat::efCsv},
        {"Excel (*.xlsx)", TExportFormat::efXlsx},
        {"HTML (*.html)", TExportFormat::efHtml},
        {"ASCII Text (*.txt)", TExportFormat::efText},
        {"iCalendar (*.ics)", TExportFormat::efIcs},
        {"Text files (*.txt)", TExportFormat::efText},  // another caption, the same pattern
        {"All files (*)", std::nullopt},
        {"Excel (*.xls)", std::nullopt},
        {"", std::nullopt},
    };
    for (const FilterCase& c : cases) EXPECT_EQ(ExportFormatFromFilter(c.returned), c.kind) << c.returned;
    for (const TExportKind& kind : ExportKinds())
        EXPECT_EQ(ExportFormatFromFilter(ExportDialogFilter(kind)), kind.Format) << kind.Name;
}

TEST(ExportKinds, AnExtensionNamesItsKindInAnyLetterCase) {
    EXPECT_EQ(ExportFormatFromExtension("/tmp/x.html"), TExportFormat::efHtml);
    EXPECT_EQ(ExportFormatFromExtension("x.CSV"), TExportFormat::efCsv);
    EXPECT_EQ(ExportFormatFromExtension("a.b/x.Xlsx"), TExportFormat::efXlsx);
    EXPECT_EQ(ExportFormatFromExtension("x.ics"), TExportFormat::efIcs);
    EXPECT_EQ(ExportFormatFromExtension("x.txt"), TExportFormat::efText);
    EXPECT_EQ(ExportFormatFromExtension("x.xls"), std::nullopt);
    EXPECT_EQ(ExportFormatFromExtension("x."), std::nullopt);
    EXPECT_EQ(ExportFormatFromExtension("csv"), std::nullopt);  // a bare name, no extension
    EXPECT_EQ(ExportFormatFromExtension("x.csv.bak"), std::nullopt);
}

TEST(ExportKinds, CommandLineNamesAreTheExtensions) {
    EXPECT_EQ(ExportFormatNames("|"), "xlsx|html|txt|csv|ics");
    for (const TExportKind& kind : ExportKinds()) {
        EXPECT_EQ(ExportFormatFromName(kind.Name), kind.Format);
        EXPECT_EQ(ExportFormatExtension(kind.Format), kind.Name);
    }
    EXPECT_EQ(ExportFormatFromName("XLSX"), std::nullopt);
    EXPECT_EQ(ExportFormatFromName("xls"), std::nullopt);
}

}  // namespace
}  // namespace corvane
