// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportview/ReportPdf.h"

#include "storage/SafeFile.h"

#include <QLocale>
#include <QMarginsF>
#include <QPageSize>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <unistd.h>

namespace veltrana {

QPageLayout ReportPdf::pageLayout()
{
    // Only the US imperial system selects Letter; every other measurement system, including the UK
    // imperial one, gets A4.
    const bool inches = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    return pageLayout(QPageSize(inches ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait);
}

QPageLayout ReportPdf::pageLayout(const QPageSize& pageSize, QPageLayout::Orientation orientation)
{
    // An invalid size falls back to the locale's default paper. The no-argument overload always
    // passes a valid Letter or A4 size, so it never takes this fallback again and the two
    // overloads cannot recurse.
    return QPageLayout(pageSize.isValid() ? pageSize : pageLayout().pageSize(), orientation,
                       QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
}

void ReportPdf::keepPageBreaks(QWebEnginePage& page)
{
    // The style rule turns any <br> whose inline style names page-break-before or break-before
    // into an empty block that breaks before itself. It is appended to the head, or to the root
    // element when the page has no head.
    static const char* const kSource = R"js(
(function () {
    var style = document.createElement('style');
    style.textContent = 'br[style*="page-break-before"], br[style*="break-before"] ' +
                        '{ display: block; content: ""; break-before: page; }';
    (document.head || document.documentElement).appendChild(style);
})();
)js";
    QWebEngineScript script;
    script.setName(QStringLiteral("veltrana-page-breaks"));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    // The script runs in the application's own script world, apart from any script of the page
    // itself.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setSourceCode(QString::fromLatin1(kSource));
    page.scripts().insert(script);
}

void ReportPdf::save(QWebEnginePage& page, const QString& filePath,
                     std::function<void(const Result<void>&)> done)
{
    // The PDF arrives later, in the callback. `filePath` and `done` are captured by value, so the
    // call may return before anything is written.
    page.printToPdf(
        [filePath, done = std::move(done)](const QByteArray& pdf) {
            // An empty byte array is how the web engine reports failure. No file is touched, so an
            // existing file at the path stays as it was.
            if (pdf.isEmpty()) {
                done(Result<void>::failure(
                    FileError::Other, QStringLiteral("The web engine could not make a PDF of the report.")));
                return;
            }
            // A report holds client data: a new PDF is for its owner only.
            done(replaceFileAtomically(filePath, pdf, 0600));
        },
        pageLayout());
}

void ReportPdf::lockDown(QWebEnginePage& page)
{
    // Every switch here is turned off, none on, so the page's own content gets the least the
    // engine offers.
    QWebEngineSettings* settings = page.settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    // A local page may then load local files only: no image, style sheet or
    // frame from another host is fetched.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::WebGLEnabled, false);
}

void ReportPdf::prepareWebEngineEnvironment()
{
    // Applies only when the effective user is root. A value the user already set, whatever it is,
    // is left alone. It must run before the first web view exists.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace veltrana
