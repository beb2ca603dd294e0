// SPDX-License-Identifier: GPL-3.0-or-later
// veltrana-pdf INPUT.html OUTPUT.pdf: writes a report page as a PDF through
// the web engine, without a screen. veltrana-cli starts it for "report --pdf",
// since the command-line tool itself links no GUI libraries.
#include "reportview/ReportPdf.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <cstdio>

using veltrana::ReportPdf;

int main(int argc, char** argv)
{
    // Each variable is set only when it is absent, so a caller can still choose another platform
    // or other logging rules. "offscreen" lets the page render without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "qt.webenginecontext=false");
    ReportPdf::prepareWebEngineEnvironment();
    // Qt WebEngine needs shared OpenGL contexts, and this attribute must be set before the
    // QApplication is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QTextStream err(stderr);

    // mid(1) drops the program name. Exit code 2 means wrong usage, and 1 means any other failure.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 2) {
        err << "Usage: veltrana-pdf INPUT.html OUTPUT.pdf\n";
        return 2;
    }
    const QFileInfo input(args[0]);
    // The PDF path is made absolute here, so the messages and ReportPdf::save see the full path.
    const QString output = QFileInfo(args[1]).absoluteFilePath();
    if (!input.isFile()) {
        err << "veltrana-pdf: the page " << args[0] << " does not exist\n";
        return 1;
    }

    // The PDF never replaces the page it is made from.
    if (QFileInfo(output).canonicalFilePath() == input.canonicalFilePath() ||
        QFileInfo(output).absoluteFilePath() == input.absoluteFilePath()) {
        err << "veltrana-pdf: the PDF " << output
            << " could not be written: it would replace the page itself\n";
        return 1;
    }

    // The page is locked down and the loadFinished handler connected before load() is called, so
    // the first load's result cannot be missed.
    QWebEnginePage page;
    ReportPdf::lockDown(page);
    int exitCode = 1;
    // Each lambda captures locals by reference. They stay alive because main does not return until
    // app.exec() does.
    QObject::connect(&page, &QWebEnginePage::loadFinished, &app, [&](bool ok) {
        if (!ok) {
            err << "veltrana-pdf: the page " << args[0] << " could not be loaded\n";
            app.exit(1);
            return;
        }
        ReportPdf::save(page, output, [&](const veltrana::Result<void>& result) {
            if (!result.ok())
                err << "veltrana-pdf: the PDF " << output << " could not be written: " << result.message
                    << "\n";
            app.exit(result.ok() ? 0 : 1);
        });
    });
    // Whichever comes first ends the event loop: the save callback or this 60-second limit. Its
    // exit code becomes the code that main returns.
    QTimer::singleShot(60000, &app, [&] {
        err << "veltrana-pdf: timed out writing " << output << "\n";
        app.exit(1);
    });
    // The page-break handling is set up on the page before the load starts.
    ReportPdf::keepPageBreaks(page);
    page.load(QUrl::fromLocalFile(input.absoluteFilePath()));
    exitCode = app.exec();
    return exitCode;
}
