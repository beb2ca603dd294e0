// SPDX-License-Identifier: GPL-3.0-or-later
#include "supervisor/reportview/ReportPdf.h"

#include <QLocale>
#include <QMarginsF>
#include <QPageSize>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <unistd.h>

namespace veltrana {

QPageLayout ReportPdf::pageLayout()
{
    // Only QLocale::ImperialUSSystem selects Letter; every other measurement system, the British
    // imperial one included, gets A4.
    const bool inches = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    return pageLayout(QPageSize(inches ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait);
}

QPageLayout ReportPdf::pageLayout(const QPageSize& pageSize, QPageLayout::Orientation orientation)
{
    // An invalid size, such as a default-constructed QPageSize, falls back to the locale paper of
    // the first overload; that overload always passes a valid size, so the fallback goes one step
    // deep. With half-inch margins on all sides, Letter (8.5 in wide) leaves 7.5 in of printable
    // width.
    return QPageLayout(pageSize.isValid() ? pageSize : pageLayout().pageSize(), orientation,
                       QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
}

void ReportPdf::keepPageBreaks(QWebEnginePage& page)
{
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
    // Injected once the DOM is parsed, so document.head normally exists and the style is in place
    // before any print.
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    // The application world keeps the script apart from the page's own scripts while still sharing
    // its DOM.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setSourceCode(QString::fromLatin1(kSource));
    page.scripts().insert(script);
}

void ReportPdf::start(QWebEnginePage& page, const QString& filePath)
{
    // Always prints on the locale default layout; the paper-choice overload is not used here.
    page.printToPdf(filePath, pageLayout());
}

void ReportPdf::prepareWebEngineEnvironment()
{
    // Applies only when the effective user is root, and leaves alone a value the user already set.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace veltrana
