// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QPageLayout>
#include <QString>

#include <functional>

class QWebEnginePage;

namespace veltrana {

// PDF export of the report page through the web engine, which keeps the page
// breaks of the page and its text (the printed PDF is searchable).
class ReportPdf
{
public:
    // Letter where the locale measures in inches, A4 elsewhere; half-inch margins.
    static QPageLayout pageLayout();
    // The same margins on a paper of the user's choice.
    static QPageLayout pageLayout(const QPageSize& pageSize, QPageLayout::Orientation orientation);

    // Makes the page's "page-break-before" line breaks take effect when the
    // page is printed: the web engine ignores page breaks on inline elements,
    // so such a <br> is turned into an empty block. Call before loading.
    static void keepPageBreaks(QWebEnginePage& page);

    // Starts writing `page` (loaded) as a PDF to `filePath`. The PDF goes
    // through the crash-safe writer: an existing file is replaced only by a
    // complete PDF, and a symbolic link at `filePath` is replaced itself,
    // never written through. `done` gets the outcome (its message names the
    // file on failure).
    static void save(QWebEnginePage& page, const QString& filePath,
                     std::function<void(const Result<void>&)> done);

    // A report page is the program's own output with client text in it: it
    // runs no JavaScript and reaches nothing beyond local files (images and
    // style sheets on other hosts are not loaded). Call before loading.
    static void lockDown(QWebEnginePage& page);

    // Before the web engine starts: Chromium refuses to run as root without
    // its sandbox switched off, and the program has nothing untrusted to show.
    static void prepareWebEngineEnvironment();
};

} // namespace veltrana
