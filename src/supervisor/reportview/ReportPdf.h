// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPageLayout>
#include <QString>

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

    // Starts writing `page` (loaded) as a PDF to `filePath`; the page signals
    // pdfPrintingFinished(filePath, success) when done.
    static void start(QWebEnginePage& page, const QString& filePath);

    // Before the web engine starts: Chromium refuses to run as root without
    // its sandbox switched off, and the program has nothing untrusted to show.
    static void prepareWebEngineEnvironment();
};

} // namespace veltrana
