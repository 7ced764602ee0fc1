#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace corvane::gui {

class Report;

// Writes `bytes` to `path` as a complete new file or none; errors raise corvane::Error.
void WriteWhole(const QString& path, const QByteArray& bytes);

// The PDF writer the reports are made with, as the PDF's subject names it.
QString PdfWriterName();

// The report as a PDF document: A4 pages in the report's page layout, document title `title`,
// author and creator the program, subject the PDF writer. The PDF writer fixes its own producer
// field ("Qt" and its version); it is kept.
QByteArray ReportPdf(Report& report, const QString& title);
// The same written to `path` as a whole (a complete new file or none); errors raise corvane::Error.
void WriteReportPdf(Report& report, const QString& title, const QString& path);

// The report as one HTML page: title and time scale, then one table with fixed column widths (the
// widths the report has on paper, in CSS pixels), the header cells as in print; not centred, no
// page background, empty cells kept.
QByteArray ReportHtml(Report& report);
// The same written to `path` as a whole; errors raise corvane::Error.
void WriteReportHtml(Report& report, const QString& path);

// Adds entries to the document information of a PDF written by the writer above, as an incremental
// update (a new information dictionary appended after the file's end, the old bytes unchanged).
// Entries the old dictionary has and `entries` does not name are kept. Throws corvane::Error when
// the PDF's trailer cannot be read.
QByteArray WithPdfInfo(const QByteArray& pdf, const std::vector<std::pair<QByteArray, QString>>& entries);

}  // namespace corvane::gui
