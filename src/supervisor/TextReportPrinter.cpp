// SPDX-License-Identifier: GPL-3.0-or-later
#include "supervisor/TextReportPrinter.h"

#include "storage/Win1252.h"

#include <QFile>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace veltrana {

namespace {

// Names the output in error messages: the PDF file path when writing to a folder, otherwise the
// printer's name.
QString printerLabel(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("PDF output %1").arg(printer.outputFileName());
    return QStringLiteral("printer \"%1\"").arg(printer.printerName());
}

// Breaks one part into lines no wider than `columns`.
QStringList partLines(QString part, int columns)
{
    // Carriage returns are removed so CR LF text breaks only at LF.
    part.remove(QLatin1Char('\r'));
    // Only one trailing newline is chopped, so a part's last line adds no empty line; a part
    // ending "a\n\n" still keeps one empty line after "a".
    if (part.endsWith(QLatin1Char('\n')))
        part.chop(1);
    QStringList lines;
    for (const QString& line : part.split(QLatin1Char('\n'))) {
        if (line.size() <= columns) {
            lines << line;
            continue;
        }
        // Long lines are cut every `columns` characters without regard for words; e.g. 25
        // characters at 10 columns give lines of 10, 10 and 5.
        for (qsizetype from = 0; from < line.size(); from += columns)
            lines << line.mid(from, columns);
    }
    return lines;
}

} // namespace

QFont TextReportPrinter::reportFont()
{
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPointSizeF(kFontPointSize);
    font.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    font.setFixedPitch(true);
    return font;
}

Result<QString> TextReportPrinter::readReport(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{
            file.exists() ? FileError::Other : FileError::NotFound,
            QStringLiteral("The report file %1 cannot be read: %2.").arg(path, file.errorString())};
    QString text = win1252::decodeDataFile(file.readAll());
    // The last character is dropped; when it is the low half of a surrogate pair, both halves go
    // so no lone high surrogate is left.
    if (!text.isEmpty()) {
        const bool pair =
            text.size() >= 2 && text.back().isLowSurrogate() && text.at(text.size() - 2).isHighSurrogate();
        text.chop(pair ? 2 : 1);
    }
    return text;
}

QStringList TextReportPrinter::splitAtFormFeeds(const QString& text)
{
    return text.split(kFormFeed);
}

QList<QStringList> TextReportPrinter::layoutPages(const QString& text, int linesPerPage, int columns)
{
    // Clamping to 1 keeps the loops below advancing, since a step of 0 would never end.
    linesPerPage = std::max(linesPerPage, 1);
    columns = std::max(columns, 1);
    QList<QStringList> pages;
    for (const QString& part : splitAtFormFeeds(text)) {
        const QStringList lines = partLines(part, columns);
        for (qsizetype from = 0; from < lines.size(); from += linesPerPage) {
            const QStringList page = lines.mid(from, linesPerPage);
            // A run-on page holding only blank lines would print as an empty sheet.
            const bool blank =
                std::all_of(page.begin(), page.end(), [](const QString& l) { return l.trimmed().isEmpty(); });
            // Only run-on pages are skipped; the first page of each part is kept even when blank,
            // so an empty part between two form feeds still prints an empty sheet.
            if (from > 0 && blank)
                continue;
            pages << page;
        }
    }
    return pages;
}

Result<void> TextReportPrinter::print(const QString& text, QPrinter& printer)
{
    // With full-page mode off, positions are relative to the printable area inside these margins:
    // 0.3 inch at the sides, 0.5 inch at top and bottom.
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(0.3, 0.5, 0.3, 0.5), QPageLayout::Inch);

    QPainter painter;
    if (!painter.begin(&printer))
        return Failure{FileError::Other,
                       QStringLiteral("The %1 could not start the print job.").arg(printerLabel(printer))};
    const QFont font = reportFont();
    painter.setFont(font);
    // Metrics are taken for the printer device so sizes are in printer pixels, the same unit as
    // paintRectPixels.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    const double lineHeight = metrics.lineSpacing();
    const double charWidth = metrics.horizontalAdvance(QLatin1Char('M'));
    // Only whole lines and columns count; e.g. an area 3000 pixels high with 60-pixel spacing
    // gives 50 lines. The width of "M" stands for every character because the font is fixed pitch.
    const int linesPerPage = std::max(1, int(std::floor(area.height() / lineHeight)));
    const int columns = std::max(1, int(std::floor(area.width() / charWidth)));

    const QList<QStringList> pages = layoutPages(text, linesPerPage, columns);
    for (qsizetype p = 0; p < pages.size(); ++p) {
        // The first page is already open after begin, so newPage is called only between pages.
        if (p > 0 && !printer.newPage()) {
            painter.end();
            return Failure{FileError::Other, QStringLiteral("The %1 failed while starting page %2.")
                                                 .arg(printerLabel(printer))
                                                 .arg(p + 1)};
        }
        // The first baseline sits one ascent below the top so the first line is not clipped.
        double y = metrics.ascent();
        for (const QString& line : pages[p]) {
            painter.drawText(QPointF(0, y), line);
            y += lineHeight;
        }
    }
    painter.end();
    // Errors the printer records during the job show only in its state after end().
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return Failure{FileError::Other,
                       QStringLiteral("The %1 reported an error while printing.").arg(printerLabel(printer))};
    return Result<void>::success();
}

Result<void> TextReportPrinter::printFile(const QString& path, QPrinter& printer)
{
    const Result<QString> text = readReport(path);
    // A read failure is passed on unchanged and nothing reaches the printer.
    if (!text)
        return text.why();
    return print(*text, printer);
}

} // namespace veltrana
