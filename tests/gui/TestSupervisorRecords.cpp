// SPDX-License-Identifier: GPL-3.0-or-later
// The records choices of the supervisor options, behind the secret code: the
// audit trail in a read-only table with its filters, the backup of the data
// disk into a chosen folder (read back and checked), and the score export.
#include "AuditTrailCheck.h"
#include "SupervisorFixture.h"

#include "records/DataFolderBackup.h"
#include "supervisor/AuditTrailWindow.h"
#include "supervisor/SupervisorOptionsWindow.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// Chooses records option `option` and presses "Execute Selection" with the
// keyboard; the secret code must be scripted first.
void runRecordsOption(SupervisorOptionsWindow& w, int option)
{
    // kRecords is the Records tab's index, which textsAndHelpLines shows to be 3.
    w.tabs()->setCurrentIndex(SupervisorOptionsWindow::kRecords);
    w.recordsOption(option)->click();
    // Focus goes to "Execute Selection" before Enter, so the key runs the chosen option. Callers
    // script the secret code beforehand because the prompt opens before the option runs.
    w.choices()->focusChoice(0);
    press(Qt::Key_Return);
}

// Collects the cell texts of column c from top to bottom, covering only the rows that are present,
// so after a filter it holds only the remaining rows. An empty table gives an empty list.
QStringList column(const QTableWidget& table, int c)
{
    QStringList cells;
    for (int r = 0; r < table.rowCount(); ++r)
        cells << table.item(r, c)->text();
    return cells;
}

} // namespace

// Each slot builds a SupervisorFixture with its own data folder, adds audit events or scripted
// answers, and then drives the records options through the options window or opens an
// AuditTrailWindow directly.
class TestSupervisorRecords : public QObject
{
    Q_OBJECT

private:
    // Waits for activation so that keyboard presses reach the window. A window that never
    // activates only warns.
    std::unique_ptr<SupervisorOptionsWindow> open()
    {
        auto w = std::make_unique<SupervisorOptionsWindow>(appState());
        w->show();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

private slots:
    void auditTrailIsShownReadOnlyAndFiltered()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee"), supervisorClient("Bo", "Dahl")});
        // Three events are written before the window opens. The third names clients 1 and 2
        // together, which the client filter below relies on.
        QVERIFY(AuditLog::append(fx.dataFolder(), AuditEvent::ReportShown, 1).ok());
        QVERIFY(AuditLog::append(fx.dataFolder(), AuditEvent::ReportShown, 2).ok());
        QVERIFY(AuditLog::append(fx.dataFolder(), AuditEvent::ReportsBatchPrinted, QList<int>{1, 2}).ok());
        auto w = open();
        answerSecretCode(fx.messages, kTestSecretCode);
        // ran proves that the handler ran at all, since QVERIFY failures inside a lambda only
        // return from that lambda.
        bool ran = false;
        fx.messages.onDialog(QStringLiteral("frmAuditTrail"), [&](QDialog& d) {
            auto& trail = static_cast<AuditTrailWindow&>(d);
            QTRY_VERIFY(trail.isActiveWindow());
            QTableWidget& table = *trail.table();
            // Columns used here are 1 for the user, 3 for the event text and 4 for the client
            // numbers.
            QCOMPARE(table.rowCount(), 3);
            QCOMPARE(column(table, 3),
                     (QStringList{"report shown", "report shown", "reports batch printed"}));
            QCOMPARE(column(table, 1).value(0), AuditLog::currentUser());
            QCOMPARE(table.editTriggers(), QAbstractItemView::NoEditTriggers);
            // The chain status counts all three lines as intact. The message text is printed if it
            // differs.
            QVERIFY2(trail.chainStatus()->text().contains(QStringLiteral("intact: 3 lines")),
                     qPrintable(trail.chainStatus()->text()));

            // The client filter, typed as a person would.
            QCOMPARE(focusedName(), QStringLiteral("txtFilterClient"));
            // Typing "2" keeps the rows whose client column contains it: "2" and the batch row
            // "1,2", but not "1".
            typeText(QStringLiteral("2"));
            QCOMPARE(column(table, 4), (QStringList{"2", "1,2"}));
            // Backspace empties the filter and all three rows return.
            press(Qt::Key_Backspace);
            QCOMPARE(table.rowCount(), 3);

            // The date filter: nothing from tomorrow on, everything from today.
            trail.sinceFilterOn()->click();
            // The since-date is compared with UTC dates. Tomorrow hides every event written today,
            // and today shows all three again.
            trail.sinceFilter()->setDate(QDateTime::currentDateTimeUtc().date().addDays(1));
            QCOMPARE(table.rowCount(), 0);
            trail.sinceFilter()->setDate(QDateTime::currentDateTimeUtc().date());
            QCOMPARE(table.rowCount(), 3);
            trail.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
            ran = true;
        });
        // Option 0 is the audit trail. The dialog list shows that the code prompt came first.
        runRecordsOption(*w, 0);
        QVERIFY(ran);
        QCOMPARE(fx.messages.dialogsRun(), (QStringList{"frmMyInputBox", "frmAuditTrail"}));
    }

    void aBrokenTrailIsSaidSo()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee")});
        QVERIFY(AuditLog::append(fx.dataFolder(), AuditEvent::ReportShown, 1).ok());
        QVERIFY(AuditLog::append(fx.dataFolder(), AuditEvent::ReportShown, 1).ok());
        QByteArray bytes = readAll(AuditLog::path(fx.dataFolder()));
        bytes.replace("report shown", "report shawn");
        QVERIFY(writeAll(AuditLog::path(fx.dataFolder()), bytes));
        // The window is built straight on the folder, without the options window or the code, to
        // check only its status text.
        AuditTrailWindow trail(fx.dataFolder());
        QVERIFY2(
            trail.chainStatus()->text().startsWith(QStringLiteral("The audit trail is broken at line 1")),
            qPrintable(trail.chainStatus()->text()));
        // The broken chain is reported but both lines are still listed.
        QCOMPARE(trail.table()->rowCount(), 2);
    }

    void backUpIntoAChosenFolderIsCheckedAndRecorded()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee"), supervisorClient("Bo", "Dahl")});
        QTemporaryDir stick;
        // The scripted folder chooser returns the temporary folder, so the archive lands there
        // under defaultBackupFileName().
        fx.messages.answerDirectory(stick.path());
        auto w = open();
        answerSecretCode(fx.messages, kTestSecretCode);
        runRecordsOption(*w, 1);
        const QString archive = QDir(stick.path()).filePath(defaultBackupFileName());
        QCOMPARE(fx.messages.last().title, QStringLiteral("Back Up Data Disk"));
        // The closing message reports that three files were read back and checked.
        QVERIFY2(fx.messages.last().text.contains(QStringLiteral("read back and checked: 3 files")),
                 qPrintable(fx.messages.last().text));
        BackupSummary summary;
        QVERIFY(verifyBackup(archive, &summary).ok());
        // The archive holds these three files from the data folder.
        QCOMPARE(summary.files, (QStringList{"Data501.TAV", "TID", "agency.txt"}));
        // The backup leaves one audit event, with "-" in the client column and the count and
        // archive name in its details.
        QCOMPARE(auditEvents(fx.dataFolder()),
                 QStringList{QStringLiteral("backup made | - | 3 files to %1").arg(defaultBackupFileName())});

        // A restore of it gives the same records.
        QTemporaryDir restored;
        // Restoring into a fresh folder must give a records file byte-for-byte equal to the
        // fixture's own records.
        QVERIFY(restoreBackup(archive, restored.path()).ok());
        QCOMPARE(readAll(restored.filePath(QStringLiteral("Data501.TAV"))), fx.recordsBytes());
    }

    void cancellingTheFolderChooserDoesNothing()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee")});
        // An empty directory answer stands for a cancelled chooser. Nothing is shown and no audit
        // event is written.
        fx.messages.answerDirectory(QString());
        auto w = open();
        answerSecretCode(fx.messages, kTestSecretCode);
        runRecordsOption(*w, 1);
        QVERIFY(fx.messages.shown().isEmpty());
        QVERIFY(auditEvents(fx.dataFolder()).isEmpty());
    }

    void exportWritesOneCsvRowPerClientWithoutNames()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee"), supervisorClient("Bo", "Dahl")});
        QTemporaryDir out;
        // The file name is given without an extension. The export adds ".csv", as the path checked
        // below shows.
        fx.messages.answerFileName(out.filePath(QStringLiteral("scores")));
        auto w = open();
        answerSecretCode(fx.messages, kTestSecretCode);
        runRecordsOption(*w, 2);
        const QString path = out.filePath(QStringLiteral("scores.csv"));
        QCOMPARE(fx.messages.choosersShown().value(0), QStringLiteral("Export Scores"));
        QCOMPARE(fx.messages.last().title, QStringLiteral("Export Scores"));
        const QByteArray bytes = readAll(path);
        // The file begins with the UTF-8 byte order mark, then the header starting
        // "client,test_date,".
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                                 "client,test_date,"));
        const QList<QByteArray> lines = bytes.split('\n');
        // Splitting on '\n' yields the header, one row per client and one empty piece after the
        // final line end, which makes four.
        QCOMPARE(lines.size(), 4); // header, two clients, nothing after the last CR LF
        QVERIFY(lines.at(1).startsWith("1,"));
        QVERIFY(lines.at(2).startsWith("2,"));
        // None of the first or last names may appear anywhere in the export, because rows carry
        // only client numbers.
        for (const char* name : {"Ann", "Lee", "Bo", "Dahl"})
            QVERIFY2(!bytes.contains(name), name);
        // The audit event lists the exported clients as "1,2" and notes the format and the file
        // name.
        QCOMPARE(auditEvents(fx.dataFolder()),
                 QStringList{QStringLiteral("export made | 1,2 | csv, no names, scores.csv")});
    }

    void anExportThatCannotBeRecordedGoesOnWithAWarning()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee")});
        // A directory named Audit.log makes every attempt to write the log as a file fail.
        QVERIFY(QDir(fx.dataFolder()).mkdir(QStringLiteral("Audit.log")));
        QTemporaryDir out;
        fx.messages.answerFileName(out.filePath(QStringLiteral("scores.csv")));
        auto w = open();
        answerSecretCode(fx.messages, kTestSecretCode);
        runRecordsOption(*w, 2);
        // The export file is still written even though its audit event cannot be recorded.
        QVERIFY(QFileInfo::exists(out.filePath(QStringLiteral("scores.csv"))));
        QStringList titles;
        for (const ShownMessage& m : fx.messages.shown())
            titles << m.title;
        // The audit warning comes first, then the normal export message, so the export went on
        // after the failure.
        QCOMPARE(titles, (QStringList{"Audit Trail", "Export Scores"}));
        QVERIFY2(fx.messages.shown().at(0).text.startsWith(
                     QStringLiteral("This could not be recorded in the audit trail:")),
                 qPrintable(fx.messages.shown().at(0).text));
    }

    void withoutTheSecretCodeNothingIsShown()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee")});
        auto w = open();
        w->tabs()->setCurrentIndex(SupervisorOptionsWindow::kRecords);
        // A null answer cancels the code prompt.
        answerSecretCode(fx.messages, QString());
        w->choices()->focusChoice(0);
        press(Qt::Key_Return);
        // Only the prompt ran, no records dialog, and the window stays open.
        QCOMPARE(fx.messages.dialogsRun(), QStringList{"frmMyInputBox"});
        QVERIFY(w->isVisible());
    }
};

QTEST_MAIN(TestSupervisorRecords)
#include "TestSupervisorRecords.moc"
