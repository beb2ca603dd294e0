// SPDX-License-Identifier: GPL-3.0-or-later
// The multi-client print run: the temp copies in the order of printing, what
// reaches the printer, cancelling between clients, and a printer failure that
// stops the run and names the clients printed.
#include "TestSupport.h"
#include "supervisor/BatchPrintRun.h"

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
    bool operator()(int slot, QString*)
    {
        prepared << slot;
        return test::writeAll(QDir(programDir).filePath(QStringLiteral("REPORT.PRN")),
                              QStringLiteral("Report of client %1\r\n").arg(slot).toLatin1());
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
};

void TestSupervisorBatchPrint::tempCopiesFollowTheOrderOfPrinting()
{
    auto program = test::makeProgramDir();
    FakeReports reports{program->path(), {}};
    QStringList printedTexts;
    BatchPrintRun run(program->path(), clients({2, 5}), std::ref(reports),
                      [&](const QString& path, const BatchPrintRun::Client&, QString*) {
                          printedTexts << QString::fromLatin1(test::readAll(path));
                          return true;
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

void TestSupervisorBatchPrint::tempCopiesOverwriteThoseOfAnEarlierRun()
{
    auto program = test::makeProgramDir();
    QVERIFY(test::writeAll(BatchPrintRun::tempPath(program->path(), 1), QByteArray(5000, 'x')));
    FakeReports reports{program->path(), {}};
    BatchPrintRun run(program->path(), clients({3}), std::ref(reports),
                      [](const QString&, const BatchPrintRun::Client&, QString*) { return true; });
    QCOMPARE(run.run().status, BatchPrintRun::Status::Done);
    QCOMPARE(test::readAll(BatchPrintRun::tempPath(program->path(), 1)),
             QByteArray("Report of client 3\r\n"));
}

void TestSupervisorBatchPrint::printerFailureStopsAndNamesThePrinted()
{
    auto program = test::makeProgramDir();
    FakeReports reports{program->path(), {}};
    QList<int> printed;
    BatchPrintRun run(program->path(), clients({1, 2, 3}), std::ref(reports),
                      [&](const QString&, const BatchPrintRun::Client& client, QString* error) {
                          if (client.slot == 2) {
                              *error =
                                  QStringLiteral("The printer \"PDF\" reported an error while printing.");
                              return false;
                          }
                          printed << client.slot;
                          return true;
                      });
    const BatchPrintRun::Outcome outcome = run.run();

    QCOMPARE(outcome.status, BatchPrintRun::Status::Failed);
    QCOMPARE(printed, QList<int>{1});
    QCOMPARE(outcome.printed.size(), 1);
    const QString message = BatchPrintRun::summary(outcome);
    QVERIFY2(message.contains(QStringLiteral("The report of 2-Client, Number could not be printed.")),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("reported an error while printing")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Reports printed: 1-Client, Number.")), qPrintable(message));
}

void TestSupervisorBatchPrint::cancelBetweenClients_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("printedCount");
    QTest::addColumn<QString>("printedLine");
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
        [&](const QString&, const BatchPrintRun::Client&, QString*) { return ++prints, true; },
        [&](BatchPrintRun::Stage s, int i, int total, const BatchPrintRun::Client&) {
            return !(int(s) == stage && i == index && total == 3);
        });
    const BatchPrintRun::Outcome outcome = run.run();
    QCOMPARE(outcome.status, BatchPrintRun::Status::Cancelled);
    QCOMPARE(prints, printedCount);
    const QString message = BatchPrintRun::summary(outcome);
    QVERIFY2(message.startsWith(QStringLiteral("Printing was cancelled.")), qPrintable(message));
    QVERIFY2(message.contains(printedLine), qPrintable(message));
}

void TestSupervisorBatchPrint::missingReportFileStopsBeforePrinting()
{
    auto program = test::makeProgramDir();
    QFile::remove(QDir(program->path()).filePath(QStringLiteral("REPORT.PRN")));
    int prints = 0;
    BatchPrintRun run(
        program->path(), clients({1, 2}), [](int, QString*) { return true; },
        [&](const QString&, const BatchPrintRun::Client&, QString*) { return ++prints, true; });
    const BatchPrintRun::Outcome outcome = run.run();
    QCOMPARE(outcome.status, BatchPrintRun::Status::Failed);
    QCOMPARE(prints, 0);
    QVERIFY2(outcome.error.contains(QStringLiteral("REPORT.PRN")), qPrintable(outcome.error));
}

QTEST_MAIN(TestSupervisorBatchPrint)
#include "TestSupervisorBatchPrint.moc"
