#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>

#include "../timecore/file_limits.hpp"
#include "tables/export_grid.hpp"
#include "tables/export_writers.hpp"
#include "timecore/error.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A small two-row grid in the shape of window 00: "Body" spans both header rows, "Conjunction"
// covers two columns; texts hold a degree sign, a comma and a quote.
TGridSnapshot TwoRowGrid() {
    TGridSnapshot g;
    g.Title = "Conjunctions <test>";
    g.Header = {{"Body", "Conjunction", ""}, {"Body", "Date/Time", "Longitude"}};
    g.Merges = {{0, 0, 2, 1}, {0, 1, 1, 2}};
    g.Alignments = {TCellAlignment::caLeft, TCellAlignment::caCentre, TCellAlignment::caRight};
    g.Rows = {{"Venus", "1900-01-01  12h ", "23° 26' "},
              {"Mercury", "1901-12-31  00h ", "5.25"},
              {"a,b", "say \"hi\"", ""}};
    g.HtmlTableWidth = 800;
    return g;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ExportFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qel-export-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST(ExportCsv, QuotesPerRfc4180AndWritesMergedTextOnce) {
    std::ostringstream out;
    WriteCsv(TwoRowGrid(), out);
    EXPECT_EQ(out.str(),
              "Body,Conjunction,\r\n"
              ",Date/Time,Longitude\r\n"
              "Venus,1900-01-01  12h ,23° 26' \r\n"
              "Mercury,1901-12-31  00h ,5.25\r\n"
              "\"a,b\",\"say \"\"hi\"\"\",\r\n");
}

TEST(ExportCsv, FieldsWithLineBreaksAreQuoted) {
    TGridSnapshot g;
    g.Header = {{"A", "B"}};
    g.Rows = {{"line1\nline2", "cr\rhere"}};
    std::ostringstream out;
    WriteCsv(g, out);
    EXPECT_EQ(out.str(), "A,B\r\n\"line1\nline2\",\"cr\rhere\"\r\n");
}

TEST(ExportText, AlignsColumnsByCharactersAndCentresMergedHeaders) {
    std::ostringstream out;
    WriteText(TwoRowGrid(), out);
    // Widths: 7 ("Mercury"), 16 (date texts), 9 ("Longitude"); "°" counts as one character.
    EXPECT_EQ(out.str(),
              "Body             Conjunction\n"
              "            Date/Time      Longitude\n"
              "Venus    1900-01-01  12h    23° 26'\n"
              "Mercury  1901-12-31  00h        5.25\n"
              "a,b          say \"hi\"\n");
}

TEST(ExportText, MergedHeaderWiderThanItsBlockWidensTheBlock) {
    TGridSnapshot g;
    g.Header = {{"First station (direct->retrograde)", ""}, {"a", "b"}};
    g.Merges = {{0, 0, 1, 2}};
    g.Rows = {{"1", "2"}};
    std::ostringstream out;
    WriteText(g, out);
    const std::string text = out.str();
    const std::string first = text.substr(0, text.find('\n'));
    EXPECT_EQ(first, "First station (direct->retrograde)");
    // The block is 34 characters wide: column 0 (1) + gap (2) + column 1 widened to 31.
    EXPECT_EQ(text.substr(text.find('\n') + 1),
              "a  b\n"
              "1  2\n");
}

TEST(ExportHtml, WritesPaddingWidthSpansAndEscapes) {
    std::ostringstream out;
    WriteHtml(TwoRowGrid(), out);
    const std::string html = out.str();
    EXPECT_NE(html.find("<title>Conjunctions &lt;test&gt;</title>"), std::string::npos) << html;
    EXPECT_NE(html.find("cellpadding=\"2\" width=\"800\""), std::string::npos) << html;
    EXPECT_NE(html.find("<tr><th rowspan=\"2\">Body</th><th colspan=\"2\">Conjunction</th></tr>\n"
                        "<tr><th>Date/Time</th><th>Longitude</th></tr>\n"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<tr><td align=\"left\">a,b</td><td align=\"center\">say &quot;hi&quot;</td>"
                        "<td align=\"right\">&nbsp;</td></tr>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<td align=\"right\">23° 26' </td>"), std::string::npos) << html;
}

// Digit grouping of the stream's locale never reaches the numbers of the file.
struct GroupingPunct : std::numpunct<char> {
    char do_thousands_sep() const override { return '.'; }
    char do_decimal_point() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(ExportHtml, NumbersIgnoreTheStreamLocale) {
    TGridSnapshot g = TwoRowGrid();
    g.HtmlTableWidth = 1200;
    std::ostringstream out;
    out.imbue(std::locale(std::locale::classic(), new GroupingPunct));
    WriteHtml(g, out);
    EXPECT_NE(out.str().find("width=\"1200\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("rowspan=\"2\""), std::string::npos);
}

TEST(ExportGridSnapshot, RaggedRowsAndStrayMergesAreRefused) {
    TGridSnapshot ragged = TwoRowGrid();
    ragged.Rows.push_back({"only one"});
    std::ostringstream out;
    EXPECT_THROW(WriteCsv(ragged, out), Error);

    TGridSnapshot stray = TwoRowGrid();
    stray.Merges.push_back({1, 2, 2, 1});  // reaches below the header
    EXPECT_THROW(WriteHtml(stray, out), Error);
}

TEST(ExportRecordLimit, TenThousandRowsPassMoreAreRefused) {
    EXPECT_EQ(ExportRecordLimitMessage(10000), std::nullopt);
    EXPECT_EQ(ExportRecordLimitMessage(0), std::nullopt);
    EXPECT_EQ(ExportRecordLimitMessage(12345),
              "The number of records to export (12345) exceeds the maximum (10000).");
}

TEST(ExportFormatNames, CommandLineNamesMapBothWays) {
    for (TExportFormat f :
         {TExportFormat::efXlsx, TExportFormat::efHtml, TExportFormat::efText, TExportFormat::efCsv})
        EXPECT_EQ(ExportFormatFromName(ExportFormatExtension(f)), f);
    EXPECT_EQ(ExportFormatFromName("xls"), std::nullopt);
    EXPECT_EQ(ExportFormatFromName("CSV"), std::nullopt);
}

TEST_F(ExportFiles, EachFormatReplacesAnOldFileAndLeavesNoTemporaryFile) {
    for (TExportFormat f : {TExportFormat::efHtml, TExportFormat::efText, TExportFormat::efCsv}) {
        const fs::path path = dir_ / ("grid." + std::string(ExportFormatExtension(f)));
        { std::ofstream(path) << "old content that is longer than nothing"; }
        ExportGrid(TwoRowGrid(), f, path);
        std::ostringstream expected;
        ExportGrid(TwoRowGrid(), f, expected);
        EXPECT_EQ(ReadFile(path), expected.str()) << path;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 3);
}

TEST_F(ExportFiles, AFailedExportKeepsTheOldFile) {
    const fs::path path = dir_ / "grid.csv";
    { std::ofstream(path) << "precious"; }
    TGridSnapshot ragged = TwoRowGrid();
    ragged.Rows.push_back({"x"});
    EXPECT_THROW(ExportGrid(ragged, TExportFormat::efCsv, path), Error);
    EXPECT_THROW(ExportGrid(ragged, TExportFormat::efXlsx, dir_ / "grid.xlsx"), Error);
    EXPECT_EQ(ReadFile(path), "precious");
    EXPECT_FALSE(fs::exists(dir_ / "grid.xlsx"));

    // Beyond the file size limit (ulimit -f) the message gives the system's reason, for the workbook
    // too (in place of the library's own "[ERROR]" lines, which stay off standard error).
    for (TExportFormat f : {TExportFormat::efCsv, TExportFormat::efXlsx}) {
        const std::string name = "grid." + std::string(ExportFormatExtension(f));
        EXPECT_EXIT(
            test::ExitAfterWriteBeyondSizeLimit(16, [&] { ExportGrid(TwoRowGrid(), f, dir_ / name); }),
            ::testing::ExitedWithCode(0), "^Cannot write the file \"[^\"]*" + name + "\": File too large\n$");
    }
    EXPECT_EQ(ReadFile(path), "precious");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1)
        << "no temporary file";
}

// A new file gets the permissions the user's file-creation mask allows; a replaced file keeps its own.
TEST_F(ExportFiles, PermissionsFollowTheCreationMaskOrTheReplacedFile) {
    const mode_t saved = ::umask(077);
    const fs::path fresh = dir_ / "fresh.csv";
    const fs::path shared = dir_ / "shared.csv";
    { std::ofstream(shared) << "old"; }
    fs::permissions(shared, fs::perms(0664));
    ExportGrid(TwoRowGrid(), TExportFormat::efCsv, fresh);
    ExportGrid(TwoRowGrid(), TExportFormat::efCsv, shared);
    // The workbook library opens the new file by name: it stays writable until it is complete.
    const fs::path readOnly = dir_ / "read-only.xlsx";
    { std::ofstream(readOnly) << "old"; }
    fs::permissions(readOnly, fs::perms(0444));
    ExportGrid(TwoRowGrid(), TExportFormat::efXlsx, readOnly);
    ::umask(saved);
    EXPECT_EQ(static_cast<int>(fs::status(fresh).permissions()), 0600);
    EXPECT_EQ(static_cast<int>(fs::status(shared).permissions()), 0664);
    EXPECT_EQ(static_cast<int>(fs::status(readOnly).permissions()), 0444);
    EXPECT_EQ(ReadFile(readOnly).substr(0, 2), "PK");
}

TEST_F(ExportFiles, AnUnwritableFolderGivesAMessageNamingThePath) {
    const fs::path path = dir_ / "missing-folder" / "grid.txt";
    try {
        ExportGrid(TwoRowGrid(), TExportFormat::efText, path);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
}

// A python3 that can read workbooks, or empty.
std::string PythonWithOpenpyxl() {
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
        const std::string probe = std::string(candidate) + " -c 'import openpyxl' >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) return candidate;
    }
    return {};
}

TEST_F(ExportFiles, WorkbookReadsBackWithTheSameTextsAndMerges) {
    const std::string python = PythonWithOpenpyxl();
    if (python.empty()) GTEST_SKIP() << "python3 with openpyxl is not available";
    const fs::path book = dir_ / "grid.xlsx";
    ExportGrid(TwoRowGrid(), TExportFormat::efXlsx, book);
    const fs::path script = dir_ / "dump.py";
    {
        std::ofstream s(script);
        s << "import sys, openpyxl\n"
             "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
             "out = open(sys.argv[2], 'w', encoding='utf-8', newline='\\n')\n"
             "for row in ws.iter_rows(values_only=True):\n"
             "    out.write('|'.join('' if v is None else str(v) for v in row) + '\\n')\n"
             "out.write(';'.join(sorted(str(r) for r in ws.merged_cells.ranges)) + '\\n')\n";
    }
    const fs::path dump = dir_ / "dump.txt";
    const std::string command =
        python + " '" + script.string() + "' '" + book.string() + "' '" + dump.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(ReadFile(dump),
              "Body|Conjunction|\n"
              "|Date/Time|Longitude\n"
              "Venus|1900-01-01  12h |23° 26' \n"
              "Mercury|1901-12-31  00h |5.25\n"
              "a,b|say \"hi\"|\n"
              "A1:A2;B1:C1\n");
}

// Plain numerals become numbers that a spreadsheet computes with, shown with the grid's count of
// decimals; every other text stays a text, exactly as the grid shows it.
TEST_F(ExportFiles, WorkbookWritesNumeralsAsNumbersWithTheirDecimalsAndKeepsTexts) {
    const std::string python = PythonWithOpenpyxl();
    if (python.empty()) GTEST_SKIP() << "python3 with openpyxl is not available";
    struct Case {
        const char* text;
        char type;  // openpyxl's data type: 'n' number, 's' text
    };
    const Case cases[] = {
        {"2451545.000", 'n'},
        {"-1.23", 'n'},
        {"145", 'n'},
        {"0.380000", 'n'},
        {"-0.50", 'n'},
        {"0", 'n'},
        {"2024", 'n'},
        {"999999999999999", 'n'},
        {"2024.31 ", 's'},
        {"23° 26' ", 's'},
        {"12.3N", 's'},
        {"007", 's'},
        {"1e5", 's'},
        {"+1", 's'},
        {".5", 's'},
        {"1.", 's'},
        {"T", 's'},
        {"1 000", 's'},
        {"1234567890123456", 's'},
        {"-", 's'},
    };
    TGridSnapshot grid;
    grid.Header = {{"value"}};
    grid.Alignments = {TCellAlignment::caRight};
    for (const Case& c : cases) grid.Rows.push_back({c.text});
    const fs::path book = dir_ / "numbers.xlsx";
    ExportGrid(grid, TExportFormat::efXlsx, book);
    const fs::path script = dir_ / "cells.py";
    {
        // Each data cell: its type, and its value as the sheet shows it with its number format.
        std::ofstream s(script);
        s << "import sys, openpyxl\n"
             "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
             "out = open(sys.argv[2], 'w', encoding='utf-8', newline='\\n')\n"
             "for (c,) in ws.iter_rows(min_row=2):\n"
             "    if c.data_type == 'n':\n"
             "        f = c.number_format\n"
             "        d = len(f.split('.')[1]) if '.' in f else 0\n"
             "        shown = '%.*f' % (d, c.value)\n"
             "    else:\n"
             "        shown = c.value\n"
             "    out.write(c.data_type + '|' + shown + '|' + c.alignment.horizontal + '\\n')\n";
    }
    const fs::path dump = dir_ / "cells.txt";
    const std::string command =
        python + " '" + script.string() + "' '" + book.string() + "' '" + dump.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::string expected;
    for (const Case& c : cases) expected += std::string(1, c.type) + "|" + c.text + "|right\n";
    EXPECT_EQ(ReadFile(dump), expected);
}

TEST(ExportStream, WorkbookIntoAStreamIsAZipArchive) {
    std::ostringstream out;
    ExportGrid(TwoRowGrid(), TExportFormat::efXlsx, out);
    ASSERT_GT(out.str().size(), 4u);
    EXPECT_EQ(out.str().substr(0, 2), "PK");
}

}  // namespace
}  // namespace corvane
