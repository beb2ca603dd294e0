// SPDX-License-Identifier: GPL-3.0-or-later
// The report window reached as a supervisor reaches it ("Print current
// client's report", the secret code): the report page is shown, "Save as PDF"
// writes a PDF with the report's text, "Print Report" prints through the print
// dialog, and cancelling either leaves nothing behind.
#include "../fixtures/supervisor/SupervisorFixture.h"
#include "../fixtures/AuditTrailCheck.h"

#include "supervisor/reportview/ReportWindow.h"
#include "supervisor/SupervisorOptionsWindow.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// The web engine wants shared OpenGL contexts before the application exists.
const bool kSharedContexts = (QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts), true);

constexpr int kEngineTimeoutMs = 60000;

QByteArray fileStart(const QString& path, int length)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(length) : QByteArray();
}

// The text of a PDF, or a null string when pdftotext is not installed.
QString pdfText(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return QStringLiteral("(pdftotext did not finish)");
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& text)
{
    return int(text.count(QLatin1Char('\f')));
}

void click(QWidget& window, const char* name)
{
    auto* button = window.findChild<QPushButton*>(QLatin1String(name));
    QVERIFY2(button, name);
    QVERIFY2(button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestReportWindow : public QObject
{
    Q_OBJECT

    // Opens the current client's report from the supervisor options as a
    // supervisor does, and runs `inWindow` while the report window is open;
    // the window is closed with its Close button afterwards.
    void withReportWindow(SupervisorFixture& fx, const std::function<void(ReportWindow&)>& inWindow)
    {
        SupervisorOptionsWindow options(appState());
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        options.printOption(0)->click();
        answerSecretCode(fx.messages, kTestSecretCode);
        bool ran = false;
        fx.messages.onDialog(QStringLiteral("frmPrint"), [&](QDialog& d) {
            auto& window = static_cast<ReportWindow&>(d);
            QTRY_VERIFY_WITH_TIMEOUT(window.pageLoaded(), kEngineTimeoutMs);
            ran = true;
            inWindow(window);
            click(window, "cmdClose");
        });
        options.choices()->focusChoice(0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(ran);
        QCOMPARE(fx.messages.pendingDialogs(), 0);
    }

private slots:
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
            QSignalSpy finished(&window, &ReportWindow::pdfFinished);
            click(window, "cmdSavePdf");
            QVERIFY(finished.wait(kEngineTimeoutMs) || finished.size() == 1);
            saved = finished.first().at(0).toString();
            QVERIFY(finished.first().at(1).toBool());
            QTRY_VERIFY(window.findChild<QPushButton*>(QStringLiteral("cmdSavePdf"))->isEnabled());
        });
        QCOMPARE(saved, out.filePath(QStringLiteral("Ann report.pdf")));
        QCOMPARE(fileStart(saved, 5), QByteArray("%PDF-"));
        QCOMPARE(fx.messages.choosersShown(), QStringList{QStringLiteral("Save Report as PDF")});
        QCOMPARE(fx.messages.last().title, QStringLiteral("Save as PDF"));
        QCOMPARE(fx.messages.last().text,
                 QStringLiteral("The report was saved as %1.").arg(QDir::toNativeSeparators(saved)));
        QCOMPARE(auditEvents(fx.dataFolder()), (QStringList{QStringLiteral("report shown | 1 | "),
                                                            QStringLiteral("report saved as PDF | 1 | to Ann report.pdf")}));

        const QString text = pdfText(saved);
        if (text.isNull())
            QSKIP("pdftotext is not installed: the PDF's text is not checked");
        QVERIFY2(text.contains(QStringLiteral("Ann")) && text.contains(QStringLiteral("Lee")),
                 qPrintable(text.left(400)));
        QVERIFY2(pdfPages(text) >= 3, qPrintable(QStringLiteral("%1 pages").arg(pdfPages(text))));
    }

    void aFolderThatCannotBeWrittenSaysSo()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee")});
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("no such folder/report.pdf"));
        withReportWindow(fx, [&](ReportWindow& window) {
            fx.messages.answerFileName(target);
            QSignalSpy finished(&window, &ReportWindow::pdfFinished);
            click(window, "cmdSavePdf");
            QVERIFY(finished.wait(kEngineTimeoutMs) || finished.size() == 1);
            QVERIFY(!finished.first().at(1).toBool());
            QTRY_VERIFY(window.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isEnabled());
        });
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(fx.messages.last().title, QStringLiteral("Save as PDF"));
        QVERIFY2(fx.messages.last().text.startsWith(QStringLiteral("The report could not be saved as ")),
                 qPrintable(fx.messages.last().text));
        QCOMPARE(fx.messages.last().icon, QMessageBox::Critical);
        QCOMPARE(auditEvents(fx.dataFolder()), QStringList{QStringLiteral("report shown | 1 | ")});
    }

    void printsThroughThePrintDialog()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee")});
        QTemporaryDir out;
        const QString printed = out.filePath(QStringLiteral("printed.pdf"));
        withReportWindow(fx, [&](ReportWindow& window) {
            // The user picks a printer and presses Print; here the printer is
            // a PDF file so that the output can be checked.
            fx.messages.onDialog(QStringLiteral("dlgPrint"), [&](QDialog& d) {
                QCOMPARE(d.windowTitle(), QStringLiteral("Print Report"));
                QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
                QVERIFY(printer);
                QCOMPARE(printer->docName(), QStringLiteral("Client Report - Ann Lee"));
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(printed);
                d.done(QDialog::Accepted);
            });
            QSignalSpy finished(&window, &ReportWindow::printFinished);
            click(window, "cmdPrint");
            QVERIFY(finished.wait(kEngineTimeoutMs) || finished.size() == 1);
            QVERIFY(finished.first().at(0).toBool());
            QTRY_VERIFY(window.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isEnabled());
        });
        QCOMPARE(fx.messages.dialogsRun(),
                 (QStringList{"frmMyInputBox", "frmPrint", "dlgPrint"}));
        QCOMPARE(fileStart(printed, 5), QByteArray("%PDF-"));
        // Printing keeps the page breaks: the report is more than one page.
        const QString text = pdfText(printed);
        if (!text.isNull())
            QVERIFY2(pdfPages(text) >= 3, qPrintable(QStringLiteral("%1 pages").arg(pdfPages(text))));
        QVERIFY(fx.messages.shown().isEmpty());
        QCOMPARE(auditEvents(fx.dataFolder()),
                 (QStringList{QStringLiteral("report shown | 1 | "), QStringLiteral("report printed | 1 | ")}));
    }

    // Cancelling the print dialog or the file chooser does nothing at all.
    void cancellingLeavesNothingBehind()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee")});
        QTemporaryDir out;
        withReportWindow(fx, [&](ReportWindow& window) {
            QSignalSpy printed(&window, &ReportWindow::printFinished);
            QSignalSpy saved(&window, &ReportWindow::pdfFinished);
            fx.messages.onDialog(QStringLiteral("dlgPrint"), [](QDialog& d) { d.reject(); });
            click(window, "cmdPrint");
            fx.messages.answerFileName(QString());
            click(window, "cmdSavePdf");
            QTest::qWait(200);
            QCOMPARE(printed.size(), 0);
            QCOMPARE(saved.size(), 0);
            QVERIFY(window.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isEnabled());
            QVERIFY(window.findChild<QPushButton*>(QStringLiteral("cmdSavePdf"))->isEnabled());
        });
        QVERIFY(fx.messages.shown().isEmpty());
        QVERIFY(QDir(out.path()).isEmpty());
        QCOMPARE(auditEvents(fx.dataFolder()), QStringList{QStringLiteral("report shown | 1 | ")});
    }
};

QTEST_MAIN(TestReportWindow)
#include "TestReportWindow.moc"
