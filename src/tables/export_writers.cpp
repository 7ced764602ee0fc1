#include "tables/export_writers.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "timecore/ascii_text.hpp"
#include "timecore/error.hpp"
#include "timecore/file_replacement.hpp"

namespace corvane {

namespace {

// Number of characters (code points) of a UTF-8 text, for column alignment: "°" counts once.
std::size_t DisplayWidth(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string IntText(std::size_t n) {
    std::array<char, 24> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n);
    (void)ec;
    return std::string(buffer.data(), end);
}

// ---- CSV ----

void WriteCsvField(std::ostream& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out << text;
        return;
    }
    out << '"';
    for (char c : text) {
        if (c == '"') out << '"';
        out << c;
    }
    out << '"';
}

void WriteCsvLine(std::ostream& out, const std::vector<std::string>& cells, const TGridSnapshot& grid,
                  std::size_t headerRow, bool isHeader) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) out << ',';
        if (isHeader && grid.IsCoveredByMerge(headerRow, c)) continue;
        WriteCsvField(out, cells[c]);
    }
    out << "\r\n";
}

// ---- plain text ----

// A merged header text wider than its block widens the block's last column.
void WidenForMergedHeaders(const TGridSnapshot& grid, std::vector<std::size_t>& width, std::size_t gap) {
    for (const TGridMerge& m : grid.Merges) {
        if (m.ColumnCount < 2) continue;
        std::size_t span = (m.ColumnCount - 1) * gap;
        for (std::size_t c = m.Column; c < m.Column + m.ColumnCount; ++c) span += width[c];
        std::size_t need = DisplayWidth(grid.Header[m.Row][m.Column]);
        if (need > span) width[m.Column + m.ColumnCount - 1] += need - span;
    }
}

// A row of the source that does not have one text per column of the header.
void CheckRow(const std::vector<std::string>& row, std::size_t columns) {
    if (row.size() != columns) throw Error("Export: a table row does not have one text per column.");
}

// Column widths wide enough for every header text and every row's cell (the rows are read once
// for this); a merged header text wider than its block widens the block's last column.
std::vector<std::size_t> TextColumnWidths(const TGridSnapshot& grid, const TGridRowSource& rows,
                                          std::size_t gap) {
    std::vector<std::size_t> width(grid.ColumnCount(), 0);
    for (std::size_t r = 0; r < grid.Header.size(); ++r)
        for (std::size_t c = 0; c < width.size(); ++c) {
            const TGridMerge* m = grid.MergeAt(r, c);
            if (grid.IsCoveredByMerge(r, c) || (m && m->ColumnCount > 1)) continue;
            width[c] = std::max(width[c], DisplayWidth(grid.Header[r][c]));
        }
    rows([&](const std::vector<std::string>& row) {
        CheckRow(row, width.size());
        for (std::size_t c = 0; c < width.size(); ++c) width[c] = std::max(width[c], DisplayWidth(row[c]));
    });
    WidenForMergedHeaders(grid, width, gap);
    return width;
}

std::string Pad(std::string_view text, std::size_t width, TCellAlignment alignment) {
    const std::size_t w = DisplayWidth(text);
    const std::size_t fill = width > w ? width - w : 0;
    std::size_t left = 0;
    if (alignment == TCellAlignment::caRight) left = fill;
    if (alignment == TCellAlignment::caCentre) left = fill / 2;
    std::string result(left, ' ');
    result += text;
    result.append(fill - left, ' ');
    return result;
}

void RightTrim(std::string& line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
}

// ---- HTML ----

const char* HtmlAlign(TCellAlignment a) {
    switch (a) {
        case TCellAlignment::caRight:
            return "right";
        case TCellAlignment::caCentre:
            return "center";
        case TCellAlignment::caLeft:
            break;
    }
    return "left";
}

// An empty cell keeps its frame in every browser when it holds a non-breaking space.
std::string HtmlCellText(std::string_view text) {
    return text.empty() ? std::string("&nbsp;") : MarkupEscaped(text);
}

// At most `limit` bytes of a UTF-8 text, cut before a character, not inside one.
std::string Utf8Prefix(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

// The provenance as meta elements: the standard "generator" and "description", then one
// "corvane.<key>" element per detail.
void WriteHtmlProvenance(const TExportProvenance& p, std::ostream& out) {
    if (p.Empty()) return;
    const auto meta = [&](std::string_view name, std::string_view content) {
        out << "<meta name=\"" << MarkupEscaped(name) << "\" content=\"" << MarkupEscaped(content) << "\">\n";
    };
    if (!p.Application.empty()) meta("generator", p.Application);
    if (!p.Subject.empty()) meta("description", p.Subject);
    for (const auto& [key, value] : p.Details) meta("corvane." + key, value);
}

// ---- workbook ----

// The reason of a failed library call: the system's reason where the library failed on a file
// (it leaves errno as the failed call set it), else the library's own text.
std::string XlsxFailure(lxw_error error, int systemError) {
    const bool onAFile = error == LXW_ERROR_CREATING_XLSX_FILE || error == LXW_ERROR_CREATING_TMPFILE ||
                         error == LXW_ERROR_READING_TMPFILE || error == LXW_ERROR_ZIP_FILE_OPERATION ||
                         error == LXW_ERROR_ZIP_FILE_ADD || error == LXW_ERROR_ZIP_CLOSE;
    return onAFile && systemError != 0 ? SystemErrorText(systemError) : std::string(lxw_strerror(error));
}

void Check(lxw_error error, const TFileReplacement& file) {
    if (error != LXW_NO_ERROR) file.Fail(XlsxFailure(error, errno));
}

// The library prints its own "[ERROR]" lines on standard error; its error codes become our message
// instead, so standard error is closed to it while it works (the moment is short; other threads'
// messages in it are lost).
class TLibraryQuiet {
  public:
    TLibraryQuiet() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~TLibraryQuiet() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    TLibraryQuiet(const TLibraryQuiet&) = delete;
    TLibraryQuiet& operator=(const TLibraryQuiet&) = delete;

  private:
    int saved_ = -1;
};

// The provenance as document properties: title, subject, author and comments (every detail as
// "key: value" on a line of its own), and each detail once more as a custom property.
void SetXlsxProperties(lxw_workbook* book, const TGridSnapshot& grid, const TFileReplacement& file) {
    const TExportProvenance& p = grid.Provenance;
    if (p.Empty()) return;
    std::string comments;
    for (const auto& [key, value] : p.Details) comments += key + ": " + value + "\n";
    if (!comments.empty()) comments.pop_back();
    lxw_doc_properties properties{};
    // The library copies the texts; the pointers only have to live through the call.
    // (lxw_doc_properties holds non-const pointers but does not write through them.)
    properties.title = const_cast<char*>(grid.Title.c_str());
    properties.subject = const_cast<char*>(p.Subject.c_str());
    properties.author = const_cast<char*>(p.Application.c_str());
    properties.comments = const_cast<char*>(comments.c_str());
    Check(workbook_set_properties(book, &properties), file);
    // Custom properties hold at most 255 characters; a longer text (the statement) is cut there and
    // stays whole in the comments.
    for (const auto& [key, value] : p.Details)
        if (!value.empty())
            Check(workbook_set_custom_property_string(book, Utf8Prefix(key, 255).c_str(),
                                                      Utf8Prefix(value, 255).c_str()),
                  file);
}

lxw_format* XlsxAlignFormat(lxw_workbook* book, TCellAlignment a, bool bold) {
    lxw_format* f = workbook_add_format(book);
    if (bold) format_set_bold(f);
    format_set_align(f, a == TCellAlignment::caRight    ? LXW_ALIGN_RIGHT
                        : a == TCellAlignment::caCentre ? LXW_ALIGN_CENTER
                                                        : LXW_ALIGN_LEFT);
    format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    return f;
}

// A cell text that is a plain decimal numeral ("-12", "2451545.000", "0.38") and so is written as
// a number: its value and its count of decimals. Anything else (dates, "23° 26' ", "12.3N", "1e5",
// "+1", "007", ".5") stays text. Numerals of more than 15 significant digits stay text too, as a
// spreadsheet would change them.
struct TNumeral {
    double Value = 0;
    int Decimals = 0;
};

std::optional<TNumeral> PlainNumeral(std::string_view text) {
    std::size_t at = text.starts_with('-') ? 1 : 0;
    const std::size_t intStart = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    const std::size_t intDigits = at - intStart;
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == '0')) return std::nullopt;
    int decimals = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, ++decimals;
        if (decimals == 0) return std::nullopt;
    }
    if (at != text.size() || intDigits + static_cast<std::size_t>(decimals) > 15) return std::nullopt;
    TNumeral n;
    n.Decimals = decimals;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n.Value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

// The cell formats of the workbook: one per alignment for texts, and one per alignment and count
// of decimals for numbers ("0.000"), made when first needed.
class TXlsxCellFormats {
  public:
    explicit TXlsxCellFormats(lxw_workbook* book) : book_(book) {}

    lxw_format* Text(TCellAlignment a) {
        lxw_format*& f = texts_[static_cast<std::size_t>(a)];
        if (!f) f = New(a);
        return f;
    }
    lxw_format* Number(TCellAlignment a, int decimals) {
        lxw_format*& f = numbers_[{static_cast<int>(a), decimals}];
        if (!f) {
            f = New(a);
            std::string pattern =
                decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0";
            format_set_num_format(f, pattern.c_str());
        }
        return f;
    }

  private:
    lxw_format* New(TCellAlignment a) { return XlsxAlignFormat(book_, a, false); }
    lxw_workbook* book_;
    std::array<lxw_format*, 3> texts_{};
    std::map<std::pair<int, int>, lxw_format*> numbers_;
};

// Writes the workbook into the replacement's temporary file (the library writes to a named file).
// Rows go out as the source gives them (the library's constant-memory mode keeps one row), the
// column widths follow from what was written.
void WriteXlsxFile(const TGridSnapshot& grid, const TGridRowSource& rows, const TFileReplacement& file) {
    const TLibraryQuiet quiet;
    errno = 0;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // The library's scratch files go beside the target rather than into the system's folder.
    const std::string scratch = file.TemporaryPath().parent_path().string();
    options.tmpdir = const_cast<char*>(scratch.c_str());  // copied by the library
    lxw_workbook* book = workbook_new_opt(file.TemporaryPath().c_str(), &options);
    if (!book) file.Fail(errno != 0 ? SystemErrorText(errno) : "the workbook could not be created");
    // The workbook owns everything added to it; it is freed by workbook_close on every path.
    struct Closer {
        lxw_workbook* book;
        bool closed = false;
        ~Closer() {
            if (!closed) workbook_close(book);
        }
    } closer{book};

    SetXlsxProperties(book, grid, file);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    if (!sheet) file.Fail("the worksheet could not be added");
    const std::size_t columns = grid.ColumnCount();
    lxw_format* headerFormat = XlsxAlignFormat(book, TCellAlignment::caCentre, true);
    TXlsxCellFormats cellFormats(book);
    if (columns > LXW_COL_MAX) file.Fail("the table is too large for a worksheet");

    // The header row by row (the covered cells of a merge as formatted blanks), each merge recorded
    // right after the row where it ends: in constant-memory mode no earlier row can be written
    // again, so a merge over two rows records its range while its writes into the row already
    // done are refused, which is expected here.
    std::vector<std::size_t> widths(columns, 0);
    for (std::size_t r = 0; r < grid.Header.size(); ++r) {
        const auto row = static_cast<lxw_row_t>(r);
        for (std::size_t c = 0; c < columns; ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            if (grid.IsCoveredByMerge(r, c)) {
                Check(worksheet_write_blank(sheet, row, col, headerFormat), file);
                continue;
            }
            Check(worksheet_write_string(sheet, row, col, grid.Header[r][c].c_str(), headerFormat), file);
            const TGridMerge* m = grid.MergeAt(r, c);
            if (!(m && m->ColumnCount > 1)) widths[c] = std::max(widths[c], DisplayWidth(grid.Header[r][c]));
        }
        for (const TGridMerge& m : grid.Merges) {
            if ((m.RowCount < 2 && m.ColumnCount < 2) || m.Row + m.RowCount - 1 != r) continue;
            const lxw_error merged =
                worksheet_merge_range(sheet, static_cast<lxw_row_t>(m.Row), static_cast<lxw_col_t>(m.Column),
                                      row, static_cast<lxw_col_t>(m.Column + m.ColumnCount - 1),
                                      grid.Header[m.Row][m.Column].c_str(), headerFormat);
            if (merged != LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE) Check(merged, file);
        }
    }
    const auto headerRows = static_cast<lxw_row_t>(grid.Header.size());

    lxw_row_t next = headerRows;
    rows([&](const std::vector<std::string>& cells) {
        CheckRow(cells, columns);
        if (next >= LXW_ROW_MAX) file.Fail("the table is too large for a worksheet");
        for (std::size_t c = 0; c < columns; ++c) {
            const std::string& text = cells[c];
            if (text.empty()) continue;
            widths[c] = std::max(widths[c], DisplayWidth(text));
            const auto col = static_cast<lxw_col_t>(c);
            // Numbers as numbers, shown with as many decimals as the grid shows, so that a
            // spreadsheet computes with them; everything else exactly as the grid shows it.
            if (const std::optional<TNumeral> n = PlainNumeral(text))
                Check(worksheet_write_number(sheet, next, col, n->Value,
                                             cellFormats.Number(grid.Alignment(c), n->Decimals)),
                      file);
            else
                Check(worksheet_write_string(sheet, next, col, text.c_str(),
                                             cellFormats.Text(grid.Alignment(c))),
                      file);
        }
        ++next;
    });
    WidenForMergedHeaders(grid, widths, 0);
    for (std::size_t c = 0; c < columns; ++c)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             static_cast<double>(std::clamp<std::size_t>(widths[c], 4, 60)) + 1.0, nullptr);
    if (headerRows > 0) worksheet_freeze_panes(sheet, headerRows, 0);

    closer.closed = true;
    errno = 0;
    Check(workbook_close(book), file);
}

}  // namespace

TGridRowSource RowsOf(const TGridSnapshot& grid) {
    return [&grid](const TGridRowSink& sink) {
        for (const auto& row : grid.Rows) sink(row);
    };
}

void WriteCsv(const TGridSnapshot& grid, const TGridRowSource& rows, std::ostream& out) {
    grid.Validate();
    const std::size_t columns = grid.ColumnCount();
    for (std::size_t r = 0; r < grid.Header.size(); ++r) WriteCsvLine(out, grid.Header[r], grid, r, true);
    rows([&](const std::vector<std::string>& row) {
        CheckRow(row, columns);
        WriteCsvLine(out, row, grid, 0, false);
    });
}

void WriteText(const TGridSnapshot& grid, const TGridRowSource& rows, std::ostream& out) {
    grid.Validate();
    constexpr std::size_t gap = 2;
    // The rows are read twice: once for the widths of the columns, once to write them.
    const std::vector<std::size_t> width = TextColumnWidths(grid, rows, gap);
    const std::string separator(gap, ' ');
    for (std::size_t r = 0; r < grid.Header.size(); ++r) {
        std::string line;
        for (std::size_t c = 0; c < width.size();) {
            const TGridMerge* m = grid.MergeAt(r, c);
            std::size_t span = m ? m->ColumnCount : 1;
            std::size_t w = (span - 1) * gap;
            for (std::size_t k = c; k < c + span; ++k) w += width[k];
            const bool covered = grid.IsCoveredByMerge(r, c);
            if (c > 0) line += separator;
            line += Pad(covered ? std::string_view{} : std::string_view(grid.Header[r][c]), w,
                        span > 1 ? TCellAlignment::caCentre : grid.Alignment(c));
            c += span;
        }
        RightTrim(line);
        out << line << '\n';
    }
    std::string line;
    rows([&](const std::vector<std::string>& row) {
        CheckRow(row, width.size());
        line.clear();
        for (std::size_t c = 0; c < width.size(); ++c) {
            if (c > 0) line += separator;
            line += Pad(row[c], width[c], grid.Alignment(c));
        }
        RightTrim(line);
        out << line << '\n';
    });
}

void WriteHtml(const TGridSnapshot& grid, const TGridRowSource& rows, std::ostream& out) {
    grid.Validate();
    out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << MarkupEscaped(grid.Title)
        << "</title>\n";
    WriteHtmlProvenance(grid.Provenance, out);
    out << "</head>\n<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\""
        << IntText(static_cast<std::size_t>(std::max(grid.HtmlTableWidth, 0))) << "\">\n";
    for (std::size_t r = 0; r < grid.Header.size(); ++r) {
        out << "<tr>";
        for (std::size_t c = 0; c < grid.ColumnCount(); ++c) {
            if (grid.IsCoveredByMerge(r, c)) continue;
            out << "<th";
            if (const TGridMerge* m = grid.MergeAt(r, c)) {
                if (m->RowCount > 1) out << " rowspan=\"" << IntText(m->RowCount) << '"';
                if (m->ColumnCount > 1) out << " colspan=\"" << IntText(m->ColumnCount) << '"';
            }
            out << '>' << HtmlCellText(grid.Header[r][c]) << "</th>";
        }
        out << "</tr>\n";
    }
    const std::size_t columns = grid.ColumnCount();
    rows([&](const std::vector<std::string>& row) {
        CheckRow(row, columns);
        out << "<tr>";
        for (std::size_t c = 0; c < row.size(); ++c)
            out << "<td align=\"" << HtmlAlign(grid.Alignment(c)) << "\">" << HtmlCellText(row[c]) << "</td>";
        out << "</tr>\n";
    });
    out << "</table>\n</body>\n</html>\n";
}

void WriteCsv(const TGridSnapshot& grid, std::ostream& out) {
    WriteCsv(grid, RowsOf(grid), out);
}

void WriteText(const TGridSnapshot& grid, std::ostream& out) {
    WriteText(grid, RowsOf(grid), out);
}

void WriteHtml(const TGridSnapshot& grid, std::ostream& out) {
    WriteHtml(grid, RowsOf(grid), out);
}

void ExportGrid(const TGridSnapshot& grid, const TGridRowSource& rows, TExportFormat format,
                TFileReplacement& file) {
    grid.Validate();
    if (format == TExportFormat::efXlsx)
        WriteXlsxFile(grid, rows, file);
    else
        ExportGrid(grid, rows, format, file.Stream());
    file.Commit();
}

void ExportGrid(const TGridSnapshot& grid, const TGridRowSource& rows, TExportFormat format,
                std::ostream& out) {
    switch (format) {
        case TExportFormat::efCsv:
            WriteCsv(grid, rows, out);
            return;
        case TExportFormat::efText:
            WriteText(grid, rows, out);
            return;
        case TExportFormat::efHtml:
            WriteHtml(grid, rows, out);
            return;
        case TExportFormat::efIcs:
            throw Error(
                "A calendar file is written from the table's events (ExportCalendar), not from its grid.");
        case TExportFormat::efXlsx:
            break;
    }
    // A workbook is a zip archive that the library writes to a named file: a scratch file in the
    // system's temporary folder, copied into the stream and never put in place.
    const TFileReplacement scratch(std::filesystem::temp_directory_path() / "qel-export.xlsx");
    WriteXlsxFile(grid, rows, scratch);
    std::ifstream in(scratch.TemporaryPath(), std::ios::binary);
    out << in.rdbuf();
    if (!out) throw Error("Cannot write the workbook to the output stream.");
}

void ExportGrid(const TGridSnapshot& grid, TExportFormat format, TFileReplacement& file) {
    grid.Validate();
    ExportGrid(grid, RowsOf(grid), format, file);
}

void ExportGrid(const TGridSnapshot& grid, TExportFormat format, const std::filesystem::path& path) {
    grid.Validate();
    TFileReplacement file(path);
    ExportGrid(grid, RowsOf(grid), format, file);
}

void ExportGrid(const TGridSnapshot& grid, TExportFormat format, std::ostream& out) {
    grid.Validate();
    ExportGrid(grid, RowsOf(grid), format, out);
}

}  // namespace corvane
