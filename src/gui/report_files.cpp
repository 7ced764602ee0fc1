#include "gui/report_files.hpp"

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <QRegularExpression>

#include <cmath>

#include "gui/dialog_seam.hpp"
#include "gui/qt_text.hpp"
#include "gui/report.hpp"
#include "timecore/error.hpp"
#include "timecore/file_replacement.hpp"

namespace corvane::gui {

namespace {

// A PDF text string: UTF-16BE with byte order mark, as hexadecimal, so that any text is safe.
QByteArray PdfTextString(const QString& text) {
    QByteArray bytes("\xFE\xFF", 2);
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() >> 8));
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

QByteArray LastMatch(const QByteArray& text, const QRegularExpression& pattern, int group) {
    QRegularExpressionMatchIterator it = pattern.globalMatch(QString::fromLatin1(text));
    QString found;
    while (it.hasNext()) found = it.next().captured(group);
    return found.toLatin1();
}

QString Html(const QString& text) {
    return text.toHtmlEscaped();
}

}  // namespace

void WriteWhole(const QString& path, const QByteArray& bytes) {
    TFileReplacement file(path.toStdString());
    file.Stream().write(bytes.constData(), bytes.size());
    file.Commit();
}

QString PdfWriterName() {
    return QStringLiteral("Qt PDF writer (QPdfWriter, Qt %1)").arg(QString::fromLatin1(qVersion()));
}

QByteArray WithPdfInfo(const QByteArray& pdf, const std::vector<std::pair<QByteArray, QString>>& entries) {
    // The last trailer and cross-reference position (the writer produces classic cross-reference tables).
    const QByteArray tail = pdf.right(4096);
    const QByteArray root =
        LastMatch(tail, QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")), 1);
    const QByteArray size = LastMatch(tail, QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")), 1);
    const QByteArray info =
        LastMatch(tail, QRegularExpression(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R")), 1);
    const QByteArray startxref =
        LastMatch(tail, QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")), 1);
    if (root.isEmpty() || size.isEmpty() || startxref.isEmpty())
        throw Error("The PDF writer's output has no readable trailer.");

    // Entries of the old information dictionary that stay (the creation date and the like).
    QByteArray kept;
    if (!info.isEmpty()) {
        const qsizetype at = pdf.lastIndexOf("\n" + info + " 0 obj");
        const qsizetype end = at < 0 ? -1 : pdf.indexOf("endobj", at);
        if (at >= 0 && end > at) {
            const QByteArray dictionary = pdf.mid(at, end - at);
            for (const QByteArray& line : dictionary.split('\n')) {
                const QByteArray entry = line.trimmed();
                if (!entry.startsWith('/')) continue;
                const QByteArray key = entry.left(entry.indexOf(' ') < 0 ? entry.size() : entry.indexOf(' '));
                bool replaced = false;
                for (const auto& [name, value] : entries) replaced |= ('/' + name) == key;
                if (!replaced) kept += entry + '\n';
            }
        }
    }

    QByteArray update = pdf;
    if (!update.endsWith('\n')) update += '\n';
    const QByteArray object = size;  // the next free object number
    const qsizetype offset = update.size();
    update += object + " 0 obj\n<<\n";
    for (const auto& [name, value] : entries) update += '/' + name + ' ' + PdfTextString(value) + '\n';
    update += kept + ">>\nendobj\n";
    const qsizetype xref = update.size();
    update += "xref\n0 1\n0000000000 65535 f \n" + object + " 1\n" +
              QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(object.toLongLong() + 1) + "\n/Root " + root +
              "\n/Info " + object + " 0 R\n/Prev " + startxref + "\n>>\nstartxref\n" +
              QByteArray::number(xref) + "\n%%EOF\n";
    return update;
}

QByteArray ReportPdf(Report& report, const QString& title) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(report.PageLayout());
        writer.setTitle(title);
        writer.setCreator(kApplicationTitle);
        report.Render(writer);
    }
    return WithPdfInfo(bytes, {{"Title", title},
                               {"Author", kApplicationTitle},
                               {"Subject", PdfWriterName()},
                               {"Creator", kApplicationTitle},
                               {"Producer", kApplicationTitle}});
}

void WriteReportPdf(Report& report, const QString& title, const QString& path) {
    WriteWhole(path, ReportPdf(report, title));
}

QByteArray ReportHtml(Report& report) {
    // The widths on paper, measured at 96 dots per inch: one report unit is one CSS pixel.
    QImage reference(1, 1, QImage::Format_RGB32);
    const int dotsPerMetre = static_cast<int>(std::lround(ReportStyle::kUnitsPerInch / 0.0254));
    reference.setDotsPerMeterX(dotsPerMetre);
    reference.setDotsPerMeterY(dotsPerMetre);
    report.Paginate(reference, 1e9, 1e9);
    const ReportContent& content = report.Content();
    const std::vector<double>& widths = report.ColumnWidths();
    double total = 0;
    for (double w : widths) total += w;

    QString html;
    html +=
        QStringLiteral(
            "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
            "<meta name=\"generator\" content=\"%2\">\n<style>\n"
            "body { font-family: Arial, 'Liberation Sans', sans-serif; }\n"
            "h1 { font-size: 9pt; font-weight: bold; color: navy; margin: 0; }\n"
            "p { font-size: 8pt; margin: 0 0 6px 0; }\n"
            "table { border-collapse: collapse; table-layout: fixed; font-size: 8pt; }\n"
            "th { background-color: #FBFCBC; border: 1px solid #808080; padding: 3px; text-align: center; "
            "vertical-align: middle; font-weight: bold; }\n"
            "td { border: 1px solid #808080; padding: 3px; text-align: right; vertical-align: middle; "
            "white-space: nowrap; overflow: hidden; }\n"
            "</style>\n</head>\n<body>\n<h1>%1</h1>\n<p>%3</p>\n")
            .arg(Html(content.Title), Html(kApplicationTitle), Html(content.TimeScale));
    html += QStringLiteral("<table style=\"width: %1px\">\n<colgroup>").arg(std::lround(total));
    for (double w : widths) html += QStringLiteral("<col style=\"width: %1px\">").arg(std::lround(w));
    html += QStringLiteral("</colgroup>\n<tr>");
    for (const QString& header : content.Headers)
        html += QStringLiteral("<th>") + Html(header).replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
                QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    for (const auto& row : content.Rows) {
        html += QStringLiteral("<tr>");
        for (const std::string& cell : row) {
            // An empty cell keeps its frame and its line.
            const QString text = ToQString(cell);
            html += QStringLiteral("<td>") +
                    (text.trimmed().isEmpty() ? QStringLiteral("&nbsp;") : Html(text)) +
                    QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n<p>%1</p>\n</body>\n</html>\n").arg(Html(kApplicationTitle));
    return html.toUtf8();
}

void WriteReportHtml(Report& report, const QString& path) {
    WriteWhole(path, ReportHtml(report));
}

}  // namespace corvane::gui
