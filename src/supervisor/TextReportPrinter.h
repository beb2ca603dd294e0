// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QPrinter;

namespace veltrana {

// Prints the plain-text report file (REPORT.PRN) in a fixed-pitch font. A
// form feed in the text starts a new page; a part longer than a page runs on
// to the next page and a line wider than the page wraps, so nothing is cut.
class TextReportPrinter
{
public:
    static constexpr const char* kFontFamily = "Courier New";
    static constexpr double kFontPointSize = 11.5;
    static constexpr QChar kFormFeed = QChar(12);

    // "Courier New" at 11.5 points; where that family is missing the font
    // system falls back to the closest fixed-pitch family (Liberation Mono,
    // which has the same metrics, when fonts-liberation is installed).
    static QFont reportFont();

    // The text that gets printed: the whole file less its last character
    // (normally its final line break or end-of-file mark), or why the file
    // cannot be read.
    static Result<QString> readReport(const QString& path);

    // The parts between form feeds, in order; each starts a new page.
    static QStringList splitAtFormFeeds(const QString& text);

    // Lays `text` out as pages of at most `linesPerPage` lines of at most
    // `columns` characters. Carriage returns are dropped; a final line break
    // of a part ends its last line rather than adding an empty one.
    static QList<QStringList> layoutPages(const QString& text, int linesPerPage, int columns);

    // Prints `text` on a printer that is set up but not yet started; a
    // failure when the printer refuses the job or fails during it.
    static Result<void> print(const QString& text, QPrinter& printer);

    // readReport followed by print.
    static Result<void> printFile(const QString& path, QPrinter& printer);
};

} // namespace veltrana
