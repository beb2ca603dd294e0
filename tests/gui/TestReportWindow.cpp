// SPDX-License-Identifier: GPL-3.0-or-later
// The report window reached as a supervisor reaches it ("Print current
// client's report", the secret code): the report page is shown, "Save as PDF"
// writes a PDF with the report's text, "Print Report" prints through the print
// dialog, and cancelling either leaves nothing behind.
#include "AuditTrailCheck.h"
#include "SupervisorFixture.h"

#include "supervisor/SupervisorOptionsWindow.h"
#include "reportview/ReportWindow.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"

#include <QFrame>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// The web engine wants shared OpenGL contexts before the application exists.
const bool kSharedContexts = (QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts), true);

// Upper bound for every wait on the web engine in these tests (page load, PDF written, print
// finished): 60000 ms, one minute.
constexpr int kEngineTimeoutMs = 60000;

// Returns at most `length` leading bytes, fewer if the file is shorter, and an empty array if the
// file cannot be opened, so a missing file fails a comparison with "%PDF-" instead of stopping the
// test.
QByteArray fileStart(const QString& path, int length)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(length) : QByteArray();
}

// The text of a PDF, or a null string when pdftotext is not installed.
QString pdfText(const QString& path)
{
    // A null string tells the caller to skip its text checks. The timeout text below is not null,
    // so a hung tool fails those checks instead of skipping them.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess p;
    // "-layout" keeps the text in its place on the page and "-" sends it to standard output;
    // pdftotext ends each page with a form feed, which pdfPages counts.
    p.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return QStringLiteral("(pdftotext did not finish)");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One word and its box: x0,y0 and x1,y1 take pdftotext's xMin,yMin and xMax,yMax, in points.
struct PdfWord
{
    QString text;
    double x0, y0, x1, y1;
};

// Every word of a PDF with its box in points, from "pdftotext -bbox", and the
// size of its first page.
struct PdfWords
{
    // Words of all pages in the order pdftotext lists them.
    QList<PdfWord> words;
    // Width and height are those of the first page only; every page is checked against them.
    double width = 0;
    double height = 0;
    // Number of <page> elements found, zero when nothing could be read.
    int pages = 0;
};

// The tool is not looked up first: if it is missing, the start fails, the wait returns false and
// an empty result (0 pages) comes back. The print test therefore skips before calling this.
PdfWords pdfWords(const QString& path)
{
    PdfWords result;
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return result;
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    // Static so each pattern is compiled once. Numbers match digits and dots only, and a word's
    // text is taken raw up to the next "<", so XML entities stay encoded.
    static const QRegularExpression page(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = page.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        // The post-increment makes only the first match set the size; later pages are just
        // counted. For three pages of 595.3 x 841.9, pages ends at 3 and the size is the first
        // page's.
        if (result.pages++ == 0) {
            result.width = m.captured(1).toDouble();
            result.height = m.captured(2).toDouble();
        }
    }
    for (auto it = word.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        // Capture 5 is the text; captures 1 to 4 are the box in xMin, yMin, xMax, yMax order.
        result.words << PdfWord{m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                                m.captured(3).toDouble(), m.captured(4).toDouble()};
    }
    return result;
}

int pdfPages(const QString& text)
{
    // One form feed per page, so a three-page PDF gives 3.
    return int(text.count(QLatin1Char('\f')));
}

void click(QWidget& window, const char* name)
{
    // Fails the test with the button's name if it is missing or disabled, so a click never lands
    // silently on nothing. A failure returns only from this helper, not from the caller.
    auto* button = window.findChild<QPushButton*>(QLatin1String(name));
    QVERIFY2(button, name);
    QVERIFY2(button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Each test reaches the report window through the supervisor options with a SupervisorFixture,
// whose scripted message service answers the secret-code prompt, the file chooser and the print
// dialog. It also records the messages, choosers and dialogs seen.
class TestReportWindow : public QObject
{
    Q_OBJECT

    // Opens the current client's report from the supervisor options as a
    // supervisor does, and runs `inWindow` while the report window is open;
    // the window is closed with its Close button afterwards.
    void withReportWindow(SupervisorFixture& fx, const std::function<void(ReportWindow&)>& inWindow)
    {
        // The options window must be shown and exposed before its choices are clicked and the
        // keyboard is used on it.
        SupervisorOptionsWindow options(appState());
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        // Choosing the first print option, then queueing the secret code and the report window's
        // handler, must all happen before Return is pressed. Return runs these modal windows in
        // turn, and the handlers run inside them.
        options.printOption(0)->click();
        answerSecretCode(fx.messages, kTestSecretCode);
        bool ran = false;
        fx.messages.onDialog(QStringLiteral("frmPrint"), [&](QDialog& d) {
            auto& window = static_cast<ReportWindow&>(d);
            // Every test body sees a loaded page; a page that never loads fails after the engine
            // timeout.
            QTRY_VERIFY_WITH_TIMEOUT(window.pageLoaded(), kEngineTimeoutMs);
            ran = true;
            inWindow(window);
            // Closing the window ends its modal run, so the Return key press below can return and
            // `ran` can be checked.
            click(window, "cmdClose");
        });
        options.choices()->focusChoice(0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The handler ran only if the report window was actually opened through the secret code.
        QVERIFY(ran);
        // Every dialog handler a test queued must have been used, so a print dialog that never
        // appeared fails here.
        QCOMPARE(fx.messages.pendingDialogs(), 0);
    }

private slots:
    // Set in initTestCase, which runs before the first test function and so before any web engine
    // starts.
    void initTestCase() { qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); }

    void savesTheReportAsPdfWithItsText()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee")});
        QTemporaryDir out;
        QString saved;
        withReportWindow(fx, [&](ReportWindow& window) {
            QCOMPARE(window.windowTitle(), QStringLiteral("Client Report"));
            // A name without a suffix gets ".pdf".
            fx.messages.answerFileName(out.filePath(QStringLiteral("Ann report")));
            // The spy is made before the click, so a signal sent during the click is still caught.
            QSignalSpy finished(&window, &ReportWindow::pdfFinished);
            click(window, "cmdSavePdf");
            // wait() returns false if the signal already came before it started, hence the size
            // check.
            QVERIFY(finished.wait(kEngineTimeoutMs) || finished.size() == 1);
            // pdfFinished carries the path written and then whether it succeeded.
            saved = finished.first().at(0).toString();
            QVERIFY(finished.first().at(1).toBool());
            // The Save button is enabled again once the window has finished with the save.
            QTRY_VERIFY(window.findChild<QPushButton*>(QStringLiteral("cmdSavePdf"))->isEnabled());
        });
        // "Ann report" became "Ann report.pdf".
        QCOMPARE(saved, out.filePath(QStringLiteral("Ann report.pdf")));
        QCOMPARE(fileStart(saved, 5), QByteArray("%PDF-"));
        QCOMPARE(fx.messages.choosersShown(), QStringList{QStringLiteral("Save Report as PDF")});
        QCOMPARE(fx.messages.last().title, QStringLiteral("Save as PDF"));
        QCOMPARE(fx.messages.last().text,
                 QStringLiteral("The report was saved as %1.").arg(QDir::toNativeSeparators(saved)));
        // The audit trail names only the file, not its folder, and the shown event comes first.
        QCOMPARE(auditEvents(fx.dataFolder()),
                 (QStringList{QStringLiteral("report shown | 1 | "),
                              QStringLiteral("report saved as PDF | 1 | to Ann report.pdf")}));

        const QString text = pdfText(saved);
        // The skip comes after the file, message and audit checks, so those still count without
        // pdftotext.
        if (text.isNull())
            QSKIP("pdftotext is not installed: the PDF's text is not checked");
        QVERIFY2(text.contains(QStringLiteral("Ann")) && text.contains(QStringLiteral("Lee")),
                 qPrintable(text.left(400)));
        // At least three form feeds, that is three pages or more.
        QVERIFY2(pdfPages(text) >= 3, qPrintable(QStringLiteral("%1 pages").arg(pdfPages(text))));
    }

    void aFolderThatCannotBeWrittenSaysSo()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee")});
        QTemporaryDir out;
        // The folder "no such folder" does not exist inside the temporary folder, so the write
        // must fail.
        const QString target = out.filePath(QStringLiteral("no such folder/report.pdf"));
        withReportWindow(fx, [&](ReportWindow& window) {
            fx.messages.answerFileName(target);
            QSignalSpy finished(&window, &ReportWindow::pdfFinished);
            click(window, "cmdSavePdf");
            QVERIFY(finished.wait(kEngineTimeoutMs) || finished.size() == 1);
            QVERIFY(!finished.first().at(1).toBool());
            // Print is enabled again after the failed save, so the window is usable afterwards.
            QTRY_VERIFY(window.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isEnabled());
        });
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(fx.messages.last().title, QStringLiteral("Save as PDF"));
        QVERIFY2(fx.messages.last().text.startsWith(QStringLiteral("The report could not be saved as ")),
                 qPrintable(fx.messages.last().text));
        QCOMPARE(fx.messages.last().icon, QMessageBox::Critical);
        // A failed save adds no audit event.
        QCOMPARE(auditEvents(fx.dataFolder()), QStringList{QStringLiteral("report shown | 1 | ")});
    }

    // "Print Report" through the print dialog to a PDF file, on A4 and on
    // Letter: the pages carry every word that "Save as PDF" writes, none cut
    // at the right edge, each at least 5 mm inside the paper.
    void printsThroughThePrintDialog_data()
    {
        // Paper as a QPageSize id and its expected size in points at 72 per inch: A4 is 210 x 297
        // mm, so 210 / 25.4 * 72 = 595.3 and 297 / 25.4 * 72 = 841.9; Letter is 8.5 x 11 in, so
        // 612 x 792.
        QTest::addColumn<int>("paper");
        QTest::addColumn<double>("widthPt");
        QTest::addColumn<double>("heightPt");
        QTest::newRow("A4") << int(QPageSize::A4) << 595.3 << 841.9;
        QTest::newRow("Letter") << int(QPageSize::Letter) << 612.0 << 792.0;
    }

    void printsThroughThePrintDialog()
    {
        QFETCH(int, paper);
        QFETCH(double, widthPt);
        QFETCH(double, heightPt);
        // Every check after printing reads words with pdftotext, so the whole test skips without
        // it.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed: the printed words cannot be checked");
        SupervisorFixture fx({supervisorClient("Ann", "Lee")});
        QTemporaryDir out;
        const QString printed = out.filePath(QStringLiteral("printed.pdf"));
        const QString saved = out.filePath(QStringLiteral("saved.pdf"));
        withReportWindow(fx, [&](ReportWindow& window) {
            // The user picks a printer and paper and presses Print; here the
            // printer is Qt's "Print to File" so that the output can be read.
            fx.messages.onDialog(QStringLiteral("dlgPrint"), [&](QDialog& d) {
                QCOMPARE(d.windowTitle(), QStringLiteral("Print Report"));
                // The handler is keyed by the dialog's name, and the cast holds because that
                // dialog is a QPrintDialog.
                QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
                QVERIFY(printer);
                // The job name carries the client's full name.
                QCOMPARE(printer->docName(), QStringLiteral("Client Report - Ann Lee"));
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(printed);
                printer->setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
                // Accepting stands for the user pressing Print with the printer and paper set
                // above.
                d.done(QDialog::Accepted);
            });
            QSignalSpy finished(&window, &ReportWindow::printFinished);
            click(window, "cmdPrint");
            QVERIFY(finished.wait(kEngineTimeoutMs) || finished.size() == 1);
            // printFinished's first argument is whether printing succeeded.
            QVERIFY(finished.first().at(0).toBool());
            QTRY_VERIFY(window.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isEnabled());
            // The focus is back on the button pressed, not on Close.
            QCOMPARE(window.focusWidget(), window.findChild<QWidget*>(QStringLiteral("cmdPrint")));

            // The same report is also saved, on the locale's paper, so the printed words can be
            // compared with it.
            fx.messages.answerFileName(saved);
            QSignalSpy savedSpy(&window, &ReportWindow::pdfFinished);
            click(window, "cmdSavePdf");
            QVERIFY(savedSpy.wait(kEngineTimeoutMs) || savedSpy.size() == 1);
            QVERIFY(savedSpy.first().at(1).toBool());
            QTRY_VERIFY(window.findChild<QPushButton*>(QStringLiteral("cmdSavePdf"))->isEnabled());
        });
        // The secret-code input box, the report window and the print dialog, in that order; the
        // PDF save goes through a file chooser, not a dialog.
        QCOMPARE(fx.messages.dialogsRun(), (QStringList{"frmMyInputBox", "frmPrint", "dlgPrint"}));
        QCOMPARE(fx.messages.shown().size(), 1); // the "saved as" note, no print error
        QCOMPARE(auditEvents(fx.dataFolder()),
                 (QStringList{QStringLiteral("report shown | 1 | "), QStringLiteral("report printed | 1 | "),
                              QStringLiteral("report saved as PDF | 1 | to saved.pdf")}));

        const PdfWords print = pdfWords(printed);
        QVERIFY2(print.pages >= 3, qPrintable(QStringLiteral("%1 pages").arg(print.pages)));
        // 1 pt tolerance, since the size in the file may be rounded, for example 595.28 for A4.
        QVERIFY2(qAbs(print.width - widthPt) < 1 && qAbs(print.height - heightPt) < 1,
                 qPrintable(QStringLiteral("page %1 x %2 pt").arg(print.width).arg(print.height)));
        // 5 mm in points: 5 / 25.4 * 72 = 14.17.
        const double margin = 5.0 / 25.4 * 72.0;
        for (const PdfWord& w : print.words) {
            const QString where = QStringLiteral("\"%1\" at %2,%3-%4,%5 on a %6 x %7 page")
                                      .arg(w.text)
                                      .arg(w.x0)
                                      .arg(w.y0)
                                      .arg(w.x1)
                                      .arg(w.y1)
                                      .arg(print.width)
                                      .arg(print.height);
            // Each word's box must lie at least the margin inside all four edges of the first
            // page's size; a word cut at the right edge would pass x1 > width - margin.
            QVERIFY2(w.x0 >= margin && w.y0 >= margin && w.x1 <= print.width - margin &&
                         w.y1 <= print.height - margin,
                     qPrintable(where));
        }
        // The same words as the saved PDF, the right-hand ones included.
        // Saved on the paper of the locale, printed on the paper chosen: lines
        // may break at other hyphens and the running heads repeat once per
        // sheet, so the parts between hyphens are compared as sets.
        const auto parts = [](const QList<PdfWord>& words) {
            // Splitting at hyphens gives the same parts however a line broke: "self-assessment" on
            // one line and "self-" plus "assessment" on two both give "self" and "assessment".
            QStringList list;
            for (const PdfWord& w : words)
                list << w.text.split(QLatin1Char('-'), Qt::SkipEmptyParts);
            return list;
        };
        QStringList printedWords = parts(print.words);
        QStringList savedWords = parts(pdfWords(saved).words);
        // Checks that the saved words are not empty and include a percentage, so equal empty lists
        // cannot pass.
        QVERIFY(savedWords.contains(QStringLiteral("Report")));
        QVERIFY(std::any_of(savedWords.cbegin(), savedWords.cend(),
                            [](const QString& word) { return word.endsWith(QLatin1Char('%')); }));
        printedWords.sort();
        savedWords.sort();
        // Sorted and without duplicates, the lists compare as sets, so running heads repeated on
        // each sheet do not count more than once.
        printedWords.removeDuplicates();
        savedWords.removeDuplicates();
        QCOMPARE(printedWords, savedWords);
    }

    // The page has the keyboard when the window opens, with its focus mark:
    // the keys scroll it, Tab reaches the buttons, Escape closes.
    void thePageTakesTheKeyboard()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee")});
        // Focus may sit on a child widget of the view rather than on the view itself, so both
        // count.
        auto pageHasFocus = [](ReportWindow& window) {
            QWidget* focus = QApplication::focusWidget();
            return focus &&
                   (focus == static_cast<QWidget*>(window.view()) || window.view()->isAncestorOf(focus));
        };
        auto markShown = [](ReportWindow& window) {
            auto* frame = window.findChild<QFrame*>(QStringLiteral("frameWeb"));
            // The focus mark is drawn in the highlight colour at the frame's edge; pixel (1,1) is
            // read from a grab of the frame.
            return frame->grab().toImage().pixelColor(1, 1) == frame->palette().color(QPalette::Highlight);
        };
        auto scrollY = [](ReportWindow& window) { return window.view()->page()->scrollPosition().y(); };
        withReportWindow(fx, [&](ReportWindow& window) {
            QTRY_VERIFY(pageHasFocus(window));
            QVERIFY(markShown(window));
            // The page starts at its top; PageDown, End, Home and Down below each move the scroll
            // position in the expected direction.
            QCOMPARE(scrollY(window), 0.0);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            QTRY_VERIFY_WITH_TIMEOUT(scrollY(window) > 0, 10000);
            const qreal afterPageDown = scrollY(window);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
            QTRY_VERIFY_WITH_TIMEOUT(scrollY(window) > afterPageDown, 10000);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
            QTRY_COMPARE_WITH_TIMEOUT(scrollY(window), 0.0, 10000);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTRY_VERIFY_WITH_TIMEOUT(scrollY(window) > 0, 10000);

            // Tab goes through the page's links (the manual in the footer)
            // and then on to the buttons.
            const auto onButton = [] {
                return qobject_cast<QPushButton*>(QApplication::focusWidget()) != nullptr;
            };
            bool leftThePage = false;
            // Tab first passes the page's links, so up to six presses are tried, each waiting up
            // to 3 s for a button to get the focus.
            for (int press = 0; press < 6 && !leftThePage; ++press) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                leftThePage = QTest::qWaitFor(onButton, 3000);
            }
            QVERIFY2(leftThePage, "Tab never took the keyboard from the page to the buttons");
            // The focus stays inside the report window and does not leave for the options window.
            QVERIFY(window.isAncestorOf(QApplication::focusWidget()));
            // The mark goes away once the page loses the keyboard.
            QVERIFY(!markShown(window));
        });

        // A second opening by hand, not withReportWindow, because this one must close with Escape
        // instead of the Close button; the record is cleared first.
        fx.messages.clearRecord();
        SupervisorOptionsWindow options(appState());
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        options.printOption(0)->click();
        answerSecretCode(fx.messages, kTestSecretCode);
        bool closed = false;
        fx.messages.onDialog(QStringLiteral("frmPrint"), [&](QDialog& d) {
            auto& window = static_cast<ReportWindow&>(d);
            QTRY_VERIFY_WITH_TIMEOUT(window.pageLoaded(), kEngineTimeoutMs);
            QTRY_VERIFY(pageHasFocus(window));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // Escape hides the window, which ends its modal run.
            QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
            closed = true;
        });
        options.choices()->focusChoice(0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(closed);
    }

    // "Save as PDF" replaces a link rather than writing into the file it
    // points to, and refuses the program's own files.
    void savingOverALinkReplacesTheLinkAndOwnFilesAreRefused()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee")});
        QTemporaryDir out;
        const QString precious = out.filePath(QStringLiteral("precious.txt"));
        const QString link = out.filePath(QStringLiteral("linked.pdf"));
        QVERIFY(writeAll(precious, "precious"));
        // linked.pdf is a symbolic link to precious.txt; the save must replace the link, not write
        // through it.
        QVERIFY(QFile::link(precious, link));
        const QString page = QDir(fx.programFolder()).filePath(QStringLiteral("VUVEV.html"));
        QByteArray pageBytes;
        withReportWindow(fx, [&](ReportWindow& window) {
            // Up to 1 MiB (1 << 20 bytes) of the report page, read while the window is open, to
            // prove later that it was not touched.
            pageBytes = fileStart(page, 1 << 20);
            fx.messages.answerFileName(link);
            QSignalSpy finished(&window, &ReportWindow::pdfFinished);
            click(window, "cmdSavePdf");
            QVERIFY(finished.wait(kEngineTimeoutMs) || finished.size() == 1);
            // Saving over the link succeeds.
            QVERIFY(finished.first().at(1).toBool());
            QTRY_VERIFY(window.findChild<QPushButton*>(QStringLiteral("cmdSavePdf"))->isEnabled());

            // No wait is needed here: the refusal message is expected by the time the click
            // returns, and no pdfFinished is sent for it.
            QSignalSpy refused(&window, &ReportWindow::pdfFinished);
            fx.messages.answerFileName(page);
            click(window, "cmdSavePdf");
            QCOMPARE(fx.messages.last().title, QStringLiteral("Save as PDF"));
            QCOMPARE(fx.messages.last().text,
                     QStringLiteral("%1 is one of the program's own files; choose another name or folder for "
                                    "the PDF.")
                         .arg(QDir::toNativeSeparators(page)));
            QCOMPARE(refused.size(), 0);
        });
        // The file the link pointed to still holds its text.
        QCOMPARE(fileStart(precious, 100), QByteArray("precious"));
        // The link is now a regular file holding the PDF.
        QVERIFY(!QFileInfo(link).isSymLink());
        QCOMPARE(fileStart(link, 5), QByteArray("%PDF-"));
        QCOMPARE(fileStart(page, 1 << 20), pageBytes);
    }

    // The report view runs no script of the page and loads nothing from
    // another host: a page that tries both shows its static text, and a
    // listening server gets no request.
    void theViewRunsNoScriptAndReachesNoServer()
    {
        QTcpServer server;
        // Listens on the local host on a port chosen by the system; the probe page points at that
        // port.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // Requests, not connections: the engine may open a connection ahead
        // of a request it then never sends.
        int requests = 0;
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [&requests, socket] {
                    // Only data holding "HTTP/1." counts, as that marks a request line; each
                    // request gets an empty 404 and the socket is closed.
                    if (socket->readAll().contains("HTTP/1.")) {
                        ++requests;
                        socket->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
                        socket->disconnectFromHost();
                    }
                });
            }
        });
        QTemporaryDir dir;
        const QString html = dir.filePath(QStringLiteral("probe.html"));
        // The page has static text, an image and a style sheet from the server, and a script that
        // would replace the text.
        QVERIFY(writeAll(html, QStringLiteral("<html><body><p id='p'>Static text.</p>"
                                              "<img src='http://127.0.0.1:%1/image.png'>"
                                              "<link rel='stylesheet' href='http://127.0.0.1:%1/style.css'>"
                                              "<script>document.getElementById('p').textContent = "
                                              "'Script ran.';</script></body></html>")
                                   .arg(server.serverPort())
                                   .toUtf8()));

        SupervisorFixture fx({supervisorClient("Ann", "Lee")});
        withReportWindow(fx, [&](ReportWindow& window) {
            auto* web = window.findChild<QWebEngineView*>(QStringLiteral("Web1"));
            QVERIFY(web);
            QSignalSpy loaded(web, &QWebEngineView::loadFinished);
            // The probe page replaces the report in the window's own view, with the view's
            // settings.
            web->load(QUrl::fromLocalFile(html));
            QVERIFY(loaded.wait(kEngineTimeoutMs) || loaded.size() == 1);
            QString text;
            // toPlainText answers through a callback, so `text` stays null until it arrives.
            web->page()->toPlainText([&](const QString& t) { text = t; });
            QTRY_VERIFY_WITH_TIMEOUT(!text.isNull(), kEngineTimeoutMs);
            QVERIFY2(text.contains(QStringLiteral("Static text.")), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("Script ran.")), qPrintable(text));
        });
        // Let any late request arrive before counting.
        QCoreApplication::processEvents();
        QCOMPARE(requests, 0);
    }

    // Cancelling the print dialog or the file chooser does nothing at all.
    void cancellingLeavesNothingBehind()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee")});
        QTemporaryDir out;
        withReportWindow(fx, [&](ReportWindow& window) {
            QSignalSpy printed(&window, &ReportWindow::printFinished);
            QSignalSpy saved(&window, &ReportWindow::pdfFinished);
            // Rejecting stands for Cancel in the print dialog; an empty file name below stands for
            // a cancelled file chooser.
            fx.messages.onDialog(QStringLiteral("dlgPrint"), [](QDialog& d) { d.reject(); });
            click(window, "cmdPrint");
            fx.messages.answerFileName(QString());
            click(window, "cmdSavePdf");
            // 200 ms for any late finish signal to arrive before the counts are checked.
            QTest::qWait(200);
            QCOMPARE(printed.size(), 0);
            QCOMPARE(saved.size(), 0);
            QVERIFY(window.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isEnabled());
            QVERIFY(window.findChild<QPushButton*>(QStringLiteral("cmdSavePdf"))->isEnabled());
        });
        // No message at all, neither an error nor a "saved as" note.
        QVERIFY(fx.messages.shown().isEmpty());
        // Nothing was written to the output folder.
        QVERIFY(QDir(out.path()).isEmpty());
        // Only the shown event; nothing for the cancelled print or save.
        QCOMPARE(auditEvents(fx.dataFolder()), QStringList{QStringLiteral("report shown | 1 | ")});
    }
};

// QTEST_MAIN creates the application in main, after the static initializer above has set shared
// OpenGL contexts.
QTEST_MAIN(TestReportWindow)
#include "TestReportWindow.moc"
