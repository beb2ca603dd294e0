// SPDX-License-Identifier: GPL-3.0-or-later
// The multi-client print run: the temp copies in the order of printing, what
// reaches the printer, cancelling between clients, and a printer failure that
// stops the run and names the clients printed.
#include "AuditTrailCheck.h"
#include "SupervisorFixture.h"
#include "TestSupport.h"
#include "supervisor/BatchPrintRun.h"
#include "supervisor/PrintSelectedWindow.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace veltrana;

namespace {

// A stand-in for the score-and-report run: REPORT.PRN names the client.
struct FakeReports
{
    QString programDir;
    QList<int> prepared;
    Result<void> operator()(int slot)
    {
        prepared << slot;
        if (!test::writeAll(QDir(programDir).filePath(QStringLiteral("REPORT.PRN")),
                            QStringLiteral("Report of client %1\r\n").arg(slot).toLatin1()))
            return Failure{FileError::Other, QStringLiteral("REPORT.PRN was not written.")};
        return Result<void>::success();
    }
};

QList<BatchPrintRun::Client> clients(std::initializer_list<int> numbers)
{
    QList<BatchPrintRun::Client> list;
    for (int slot : numbers)
        list << BatchPrintRun::Client{slot, QStringLiteral("%1-Client, Number").arg(slot)};
    return list;
}

} // namespace

class TestSupervisorBatchPrint : public QObject
{
    Q_OBJECT

private slots:
    void tempCopiesFollowTheOrderOfPrinting();
    void tempCopiesOverwriteThoseOfAnEarlierRun();
    void printerFailureStopsAndNamesThePrinted();
    void cancelBetweenClients_data();
    void cancelBetweenClients();
    void missingReportFileStopsBeforePrinting();
    void selectionWindowPrintsClientsTwoAndFive();
    void selectionWindowWithNothingSelected();
    void selectionWindowPrintsOnlyTheClickedClient();
};

// Clients 2 and 5 give temp copies 1 and 2 in that order, holding client 2's report and then
// client 5's. No copy 3 is made. The printer reads each copy from the path it is handed, so
// printedTexts shows what was printed and in what order.
void TestSupervisorBatchPrint::tempCopiesFollowTheOrderOfPrinting()
{
    auto program = test::makeProgramDir();
    FakeReports reports{program->path(), {}};
    QStringList printedTexts;
    // std::ref passes this very FakeReports to the run, so reports.prepared, read after run()
    // returns, holds the slots the run asked for, here {2, 5}.
    BatchPrintRun run(program->path(), clients({2, 5}), std::ref(reports),
                      [&](const QString& path, const BatchPrintRun::Client&) {
                          // The test reads the file at the given path, not REPORT.PRN, so a match
                          // shows the printer gets the temp copy made for that client.
                          printedTexts << QString::fromLatin1(test::readAll(path));
                          return Result<void>::success();
                      });
    const BatchPrintRun::Outcome outcome = run.run();

    QCOMPARE(outcome.status, BatchPrintRun::Status::Done);
    QCOMPARE(outcome.printed.size(), 2);
    QCOMPARE(reports.prepared, (QList<int>{2, 5}));
    QCOMPARE(test::readAll(BatchPrintRun::tempPath(program->path(), 1)),
             QByteArray("Report of client 2\r\n"));
    QCOMPARE(test::readAll(BatchPrintRun::tempPath(program->path(), 2)),
             QByteArray("Report of client 5\r\n"));
    QVERIFY(!QFile::exists(BatchPrintRun::tempPath(program->path(), 3)));
    QCOMPARE(printedTexts, (QStringList{"Report of client 2\r\n", "Report of client 5\r\n"}));
}

// The copy from the earlier run is 5000 bytes. After one client only the 20 bytes of "Report of
// client 3\r\n" may remain. The old file must be cut to the new length, not just written over from
// its start.
void TestSupervisorBatchPrint::tempCopiesOverwriteThoseOfAnEarlierRun()
{
    auto program = test::makeProgramDir();
    QVERIFY(test::writeAll(BatchPrintRun::tempPath(program->path(), 1), QByteArray(5000, 'x')));
    FakeReports reports{program->path(), {}};
    BatchPrintRun run(program->path(), clients({3}), std::ref(reports),
                      [](const QString&, const BatchPrintRun::Client&) { return Result<void>::success(); });
    QCOMPARE(run.run().status, BatchPrintRun::Status::Done);
    QCOMPARE(test::readAll(BatchPrintRun::tempPath(program->path(), 1)),
             QByteArray("Report of client 3\r\n"));
}

// The printer fails on slot 2, so printed stays {1}. Slot 3 would have been added had it been
// printed, so the run stops at the first printer failure.
void TestSupervisorBatchPrint::printerFailureStopsAndNamesThePrinted()
{
    auto program = test::makeProgramDir();
    FakeReports reports{program->path(), {}};
    QList<int> printed;
    BatchPrintRun run(program->path(), clients({1, 2, 3}), std::ref(reports),
                      [&](const QString&, const BatchPrintRun::Client& client) -> Result<void> {
                          if (client.slot == 2)
                              return Failure{FileError::Other,
                                             QStringLiteral("The printer \"PDF\" reported an "
                                                            "error while printing.")};
                          printed << client.slot;
                          return Result<void>::success();
                      });
    const BatchPrintRun::Outcome outcome = run.run();

    QCOMPARE(outcome.status, BatchPrintRun::Status::Failed);
    QCOMPARE(printed, QList<int>{1});
    QCOMPARE(outcome.printed.size(), 1);
    // summary() puts three things into one message: the client that failed, the printer's own
    // error text and the clients printed before it.
    const QString message = BatchPrintRun::summary(outcome);
    QVERIFY2(message.contains(QStringLiteral("The report of 2-Client, Number could not be printed.")),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("reported an error while printing")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Reports printed: 1-Client, Number.")), qPrintable(message));
}

// The stage is stored as an int so the column needs no metatype for the enum. cancelBetweenClients
// compares it to int(s).
void TestSupervisorBatchPrint::cancelBetweenClients_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("printedCount");
    QTest::addColumn<QString>("printedLine");
    // "Preparing" at index 1 is the second of three clients. Its row expects no print at all, so
    // the run prepares that client before it prints any. "Printing" at index 2 is the third print,
    // after slots 4 and 6 have printed.
    QTest::newRow("while preparing: nothing printed")
        << int(BatchPrintRun::Stage::Preparing) << 1 << 0 << QStringLiteral("No report was printed.");
    QTest::newRow("before the third print")
        << int(BatchPrintRun::Stage::Printing) << 2 << 2
        << QStringLiteral("Reports printed: 4-Client, Number; 6-Client, Number.");
}

void TestSupervisorBatchPrint::cancelBetweenClients()
{
    QFETCH(int, stage);
    QFETCH(int, index);
    QFETCH(int, printedCount);
    QFETCH(QString, printedLine);

    auto program = test::makeProgramDir();
    FakeReports reports{program->path(), {}};
    int prints = 0;
    BatchPrintRun run(
        program->path(), clients({4, 6, 8}), std::ref(reports),
        [&](const QString&, const BatchPrintRun::Client&) { return ++prints, Result<void>::success(); },
        [&](BatchPrintRun::Stage s, int i, int total, const BatchPrintRun::Client&) {
            // Returning false asks the run to stop. That happens only at the row's stage and
            // index, and only when total is 3, so the run must also pass the full client count.
            return !(int(s) == stage && i == index && total == 3);
        });
    const BatchPrintRun::Outcome outcome = run.run();
    QCOMPARE(outcome.status, BatchPrintRun::Status::Cancelled);
    QCOMPARE(prints, printedCount);
    const QString message = BatchPrintRun::summary(outcome);
    // A cancelled run's summary begins with the cancel notice. Then comes the row's printed line,
    // which on zero prints reads "No report was printed.".
    QVERIFY2(message.startsWith(QStringLiteral("Printing was cancelled.")), qPrintable(message));
    QVERIFY2(message.contains(printedLine), qPrintable(message));
}

void TestSupervisorBatchPrint::missingReportFileStopsBeforePrinting()
{
    auto program = test::makeProgramDir();
    // Removing REPORT.PRN, with a preparer below that writes nothing, leaves no report for the run
    // to copy.
    QFile::remove(QDir(program->path()).filePath(QStringLiteral("REPORT.PRN")));
    int prints = 0;
    BatchPrintRun run(
        program->path(), clients({1, 2}), [](int) { return Result<void>::success(); },
        [&](const QString&, const BatchPrintRun::Client&) { return ++prints, Result<void>::success(); });
    const BatchPrintRun::Outcome outcome = run.run();
    QCOMPARE(outcome.status, BatchPrintRun::Status::Failed);
    QCOMPARE(prints, 0);
    // The run fails before any print, and outcome.error names the missing file.
    QVERIFY2(outcome.error.contains(QStringLiteral("REPORT.PRN")), qPrintable(outcome.error));
}

namespace {

// The window lists these in slot order as "slot-Last, First", so slot 2 shows as "2-Dahl, Bo" and
// slot 5 is Moss.
QList<ClientRecord> fiveClients()
{
    return {test::supervisorClient("Ann", "Lee"), test::supervisorClient("Bo", "Dahl"),
            test::supervisorClient("Cy", "Dunn"), test::supervisorClient("Di", "Ames"),
            test::supervisorClient("Ed", "Moss")};
}

} // namespace

// Through the window as a person: the instructions, the list, clients 2 and
// 5 selected with the keyboard, "Print Selected".
void TestSupervisorBatchPrint::selectionWindowPrintsClientsTwoAndFive()
{
    test::SupervisorFixture fx(fiveClients());
    QTemporaryDir pdfDir;
    // The variable is set before the window prints and cleared right after. Each print then leaves
    // one file in pdfDir, so the file count equals the number of clients printed.
    qputenv("VELTRANA_PRINT_PDF_DIR", pdfDir.path().toLocal8Bit());
    PrintSelectedWindow w(appState());
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Print Selected Reports"));
    const QStringList lines = w.findChild<QPlainTextEdit*>(QStringLiteral("txtInstructions"))
                                  ->toPlainText()
                                  .split(QLatin1Char('\n'));
    // Splitting on '\n' gives 18 parts because the last line also ends in a break, which leaves an
    // empty final part.
    QCOMPARE(lines.size(), 18); // 17 lines, each ended by a line break
    QCOMPARE(lines.at(0), QStringLiteral("- Select the client names of the"));
    QCOMPARE(lines.at(1), QStringLiteral(" reports you want to print by"));
    QCOMPARE(lines.at(16), QStringLiteral(" return to the Main Menu."));
    QListWidget* list = w.list();
    QCOMPARE(list->count(), 5);
    QCOMPARE(list->item(1)->text(), QStringLiteral("2-Dahl, Bo"));
    QCOMPARE(test::focusName(), QStringLiteral("lbNameDisplay"));
    QCOMPARE(w.findChild<HelpLine*>()->text(),
             QStringLiteral("Use up or down arrow keys or mouse to select client."));
    // Nothing is selected at first; the first name has the keyboard's place.
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(list->currentRow(), 0);
    // With nothing selected, "Print Selected" starts disabled.
    QVERIFY(!w.choices()->isChoiceEnabled(0));
    // The frame's caption is bold while the list has the focus, the names not.
    QVERIFY(w.findChild<QWidget*>(QStringLiteral("fraClient"))->font().bold());
    QVERIFY(!QFontInfo(list->font()).bold());
    QVERIFY(!QFontInfo(list->item(0)->font()).bold());

    // Down moves the keyboard's place from row 0 to row 1, and Space selects it. Three more Downs
    // reach row 4, where Space adds client 5 without clearing client 2.
    test::pressKey(Qt::Key_Down);
    test::pressKey(Qt::Key_Space); // client 2
    test::pressKey(Qt::Key_Down);
    test::pressKey(Qt::Key_Down);
    test::pressKey(Qt::Key_Down);
    test::pressKey(Qt::Key_Space); // client 5
    QCOMPARE(list->selectedItems().size(), 2);
    // The focus goes to "Print Selected" so that Return presses it rather than acting on the list.
    w.choices()->focusChoice(0);
    test::pressKey(Qt::Key_Return);
    qunsetenv("VELTRANA_PRINT_PDF_DIR");

    // The window closes once printing ends, and no message box is shown on success.
    QVERIFY(!w.isVisible());
    const QString program = fx.programFolder();
    QVERIFY(test::readAll(BatchPrintRun::tempPath(program, 1)).contains("Dahl"));
    QVERIFY(test::readAll(BatchPrintRun::tempPath(program, 2)).contains("Moss"));
    QVERIFY(!QFile::exists(BatchPrintRun::tempPath(program, 3)));
    QCOMPARE(QDir(pdfDir.path()).entryList(QDir::Files).size(), 2);
    QVERIFY(fx.messages().shown().isEmpty());
    // After the run the current client is the last one printed, 5 here and 3 in the one-click
    // test.
    QCOMPARE(appState().clients().currentClient(), 5);
    // The audit trail gets exactly one event, with the printed slots joined by commas in printing
    // order.
    QCOMPARE(test::auditEvents(fx.dataFolder()),
             QStringList{QStringLiteral("reports batch printed | 2,5 | ")});
}

void TestSupervisorBatchPrint::selectionWindowWithNothingSelected()
{
    test::SupervisorFixture fx(fiveClients());
    QTemporaryDir pdfDir;
    qputenv("VELTRANA_PRINT_PDF_DIR", pdfDir.path().toLocal8Bit());
    PrintSelectedWindow w(appState());
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.list()->selectedItems().isEmpty());
    // "Print Selected" cannot be pressed; "Return to Main Menu" closes.
    QVERIFY(!w.choices()->isChoiceEnabled(0));
    // Clicking the disabled choice does nothing, so the window stays open.
    w.choices()->button(0)->click();
    QVERIFY(w.isVisible());
    // Choice 2 is the third button. Return then presses it.
    w.choices()->focusChoice(2);
    test::pressKey(Qt::Key_Return);
    qunsetenv("VELTRANA_PRINT_PDF_DIR");
    QVERIFY(!w.isVisible());
    // No temp copy, PDF or audit event is left when nothing was printed.
    QVERIFY(QDir(pdfDir.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(!QFile::exists(BatchPrintRun::tempPath(fx.programFolder(), 1)));
    QVERIFY(test::auditEvents(fx.dataFolder()).isEmpty());
}

// A click on client 3 and "Print Selected" prints client 3 and no other.
void TestSupervisorBatchPrint::selectionWindowPrintsOnlyTheClickedClient()
{
    test::SupervisorFixture fx(fiveClients());
    QTemporaryDir pdfDir;
    qputenv("VELTRANA_PRINT_PDF_DIR", pdfDir.path().toLocal8Bit());
    PrintSelectedWindow w(appState());
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QListWidget* list = w.list();
    // The click lands on the centre of row 2, the third name, which is Dunn in slot 3.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(2)).center());
    QCOMPARE(list->selectedItems().size(), 1);
    QVERIFY(list->item(2)->isSelected());
    // A single mouse selection is enough to enable "Print Selected".
    QVERIFY(w.choices()->isChoiceEnabled(0));
    QTest::mouseClick(w.choices()->button(0), Qt::LeftButton);
    qunsetenv("VELTRANA_PRINT_PDF_DIR");

    QVERIFY(!w.isVisible());
    const QString program = fx.programFolder();
    // Only copy 1 exists and exactly one PDF is written, so one client gives one copy and one
    // print.
    QVERIFY(test::readAll(BatchPrintRun::tempPath(program, 1)).contains("Dunn"));
    QVERIFY(!QFile::exists(BatchPrintRun::tempPath(program, 2)));
    QCOMPARE(QDir(pdfDir.path()).entryList(QDir::Files).size(), 1);
    QCOMPARE(appState().clients().currentClient(), 3);
}

// QTEST_MAIN supplies main() and the application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSupervisorBatchPrint)
#include "TestSupervisorBatchPrint.moc"
