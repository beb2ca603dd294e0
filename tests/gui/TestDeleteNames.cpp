// SPDX-License-Identifier: GPL-3.0-or-later
// Client name deletion: the WARNING! confirmation word for word, No changing
// nothing, names scrambled once, the completion message and the list refresh.
#include "AuditTrailCheck.h"
#include "SupervisorFixture.h"

#include "records/ClientTable.h"
#include "supervisor/DeleteNames.h"

#include <QtTest>

using namespace veltrana;
using namespace veltrana::test;

// Runs deleteClientNames against records seeded by a SupervisorFixture. The fixture answers the
// WARNING! box ahead of time and logs every message box, so titles, icons, buttons and text are
// compared exactly. Tests snapshot the records file bytes to see what was stored and read the
// audit trail to see what was logged. Outcomes are checked through the return value and the
// listRefresh and namesDeleted flags in the shared state. Write failures are forced by putting a
// folder where the records file or the audit log should be.
class TestDeleteNames : public QObject
{
    Q_OBJECT

private slots:
    void confirmationWordForWord()
    {
        SupervisorFixture fx({supervisorClient("Al", "Bay")});
        // The answer is set before the call because deleteClientNames asks during the call and the
        // fixture replies in the user's place.
        fx.messages().answer(QMessageBox::No);
        deleteClientNames(nullptr, appState());
        QCOMPARE(fx.messages().shown().size(), 1);
        const ShownMessage warning = fx.messages().last();
        QCOMPARE(warning.title, QStringLiteral("WARNING!"));
        QCOMPARE(warning.icon, QMessageBox::Critical);
        QCOMPARE(warning.buttons, QMessageBox::Yes | QMessageBox::No);
        // The text is compared including every line break and the blank line before the question.
        QCOMPARE(warning.text, QStringLiteral("You are about to delete the Client Name from\n"
                                              "all tests on this diskette. This should not be done\n"
                                              "until you have printed all reports and are finished\n"
                                              "with this diskette and ready to return it.\n"
                                              "\n"
                                              "Are you SURE you want to do this?"));
    }

    void answeringNoChangesNothing()
    {
        SupervisorFixture fx({supervisorClient("Al", "Bay"), supervisorClient("Cy", "Dunn")});
        const QByteArray before = fx.recordsBytes();
        // listRefresh is cleared first so a true value afterwards could only come from the call.
        // After No it must stay false.
        appState().listRefresh = false;
        fx.messages().answer(QMessageBox::No);
        QVERIFY(!deleteClientNames(nullptr, appState()));
        QCOMPARE(fx.recordsBytes(), before);
        QCOMPARE(fx.messages().shown().size(), 1);
        QVERIFY(!appState().namesDeleted);
        QVERIFY(!appState().listRefresh);
        QCOMPARE(appState().clients().slot(1).trimmed(Field::FirstName), QStringLiteral("Al"));
    }

    // Client 2's name was deleted by an earlier run and keeps its scrambled
    // form; the others are scrambled once, every other field stays.
    void namesScrambledOnce()
    {
        // This record already carries the NameDeleted flag, so the call must skip it and leave it
        // byte for byte as seeded.
        ClientRecord earlier = supervisorClient("Ds", "Ehb");
        earlier.setValue(Field::NameDeleted, "1");
        ClientRecord ab = supervisorClient("AB", "Al");
        ab.setValue(Field::MiddleInitial, "B");
        SupervisorFixture fx({ab, earlier, supervisorClient("Cy", "Dunn")});
        const QByteArray before = fx.recordsBytes();
        appState().listRefresh = false;

        fx.messages().answer(QMessageBox::Yes);
        QVERIFY(deleteClientNames(nullptr, appState()));
        QCOMPARE(fx.messages().shown().size(), 2);
        QCOMPARE(fx.messages().last().text, QStringLiteral("Process complete. Press Enter to continue."));
        QCOMPARE(fx.messages().last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(appState().listRefresh);
        QVERIFY(appState().namesDeleted);

        const ClientRecord first = fx.recordInFile(1);
        // Scrambled names are compared as fixed strings padded to the 25-character name width. The
        // middle initial changes as well.
        QCOMPARE(first.value(Field::FirstName), QStringLiteral("DI").leftJustified(25));
        QCOMPARE(first.value(Field::LastName), QStringLiteral("Ds").leftJustified(25));
        QCOMPARE(first.value(Field::MiddleInitial), QStringLiteral("I"));
        QCOMPARE(first.value(Field::NameDeleted), QStringLiteral("1"));
        QCOMPARE(fx.recordInFile(2), earlier);
        QCOMPARE(fx.recordInFile(3).value(Field::NameDeleted), QStringLiteral("1"));
        // Only the name fields and the flag change.
        for (int n = 1; n <= 3; ++n) {
            // Records are kRecordLength bytes each, so client n starts at (n - 1) * kRecordLength;
            // client 3 starts two record lengths in.
            const QByteArray was = before.mid((n - 1) * kRecordLength, kRecordLength);
            const QByteArray now = fx.recordsBytes().mid((n - 1) * kRecordLength, kRecordLength);
            // Bytes 51 to 289 must match, so the name fields and the flag have to lie outside that
            // range.
            QCOMPARE(now.mid(51, 290 - 51), was.mid(51, 290 - 51));
        }
        // The in-memory slot must equal the record now in the file.
        QCOMPARE(appState().clients().slot(1), first);
        // The single audit entry lists clients 1 and 3 and counts two, leaving out the already
        // flagged client 2.
        QCOMPARE(auditEvents(fx.dataFolder()),
                 QStringList{QStringLiteral("names deleted | 1,3 | 2 clients")});

        // A second run changes nothing: no name is scrambled twice.
        const QByteArray once = fx.recordsBytes();
        fx.messages().answer(QMessageBox::Yes);
        // On a second run, with every name now flagged, the call still returns true but stores
        // nothing and adds no audit entry.
        QVERIFY(deleteClientNames(nullptr, appState()));
        QCOMPARE(fx.recordsBytes(), once);
        QCOMPARE(auditEvents(fx.dataFolder()).size(), 1);
    }

    // A killed write left full copies of the records (names readable)
    // beside the records file; Delete Names removes them and says so.
    void leftoverCopiesAreRemovedAndReported()
    {
        SupervisorFixture fx({supervisorClient("Al", "Bay"), supervisorClient("Cy", "Dunn")});
        const QString folder = QFileInfo(fx.recordsFile()).absolutePath();
        // Two leftover files are written beside the records file, each holding the full,
        // unscrambled records.
        const QStringList leftovers{QStringLiteral(".Data501.TAV.31337.0.tmp"),
                                    QStringLiteral(".Data501.TAV.31337.1.tmp")};
        for (const QString& name : leftovers)
            QVERIFY(writeAll(folder + QLatin1Char('/') + name, fx.recordsBytes()));
        fx.messages().answer(QMessageBox::Yes);
        QVERIFY(deleteClientNames(nullptr, appState()));
        for (const QString& name : leftovers)
            QVERIFY2(!QFileInfo::exists(folder + QLatin1Char('/') + name), qPrintable(name));
        QCOMPARE(fx.messages().last().title, QStringLiteral("Delete Names"));
        QCOMPARE(fx.messages().last().text,
                 QStringLiteral("2 leftover temporary copies of the client records (left by an interrupted "
                                "write) were removed.\n\nProcess complete. Press Enter to continue."));
        // The stored records no longer contain the second last name, so the scramble still ran
        // alongside the cleanup.
        QVERIFY(!fx.recordsBytes().contains("Dunn"));
    }

    void storeFailureIsReported()
    {
        SupervisorFixture fx({supervisorClient("Al", "Bay")});
        // The records file turns into a folder: nothing can be stored.
        QFile::remove(fx.recordsFile());
        QVERIFY(QDir().mkdir(fx.recordsFile()));
        fx.messages().answer(QMessageBox::Yes);
        // The failed store returns false with a critical message that lacks the completion text.
        // The name in memory stays as it was.
        QVERIFY(!deleteClientNames(nullptr, appState()));
        QCOMPARE(fx.messages().last().title, QStringLiteral("Delete Names"));
        QCOMPARE(fx.messages().last().icon, QMessageBox::Critical);
        QVERIFY2(!fx.messages().last().text.contains(QStringLiteral("Process complete")),
                 qPrintable(fx.messages().last().text));
        QCOMPARE(appState().clients().slot(1).trimmed(Field::FirstName), QStringLiteral("Al"));
        // The trail holds the intent entry and then a NOT STORED entry for 0 of 1 clients, so the
        // intent is logged before the store is tried.
        QCOMPARE(
            auditEvents(fx.dataFolder()),
            (QStringList{
                QStringLiteral("names deleted | 1 | 1 clients"),
                QStringLiteral("names deleted | 1 | NOT STORED: stopped by an error after 0 of 1 clients")}));
    }

    void aTrailThatCannotBeWrittenDeletesNothing()
    {
        SupervisorFixture fx({supervisorClient("Al", "Bay")});
        const QByteArray before = fx.recordsBytes();
        // A folder named Audit.log keeps the trail from being written. The call then stores
        // nothing, shows a Data Disk Error and leaves both the bytes and namesDeleted unchanged.
        QVERIFY(QDir(fx.dataFolder()).mkdir(QStringLiteral("Audit.log")));
        fx.messages().answer(QMessageBox::Yes);
        QVERIFY(!deleteClientNames(nullptr, appState()));
        QCOMPARE(fx.messages().last().title, QStringLiteral("Data Disk Error"));
        QVERIFY2(fx.messages().last().text.startsWith(
                     QStringLiteral("The audit trail cannot be written, so nothing was stored.")),
                 qPrintable(fx.messages().last().text));
        QCOMPARE(fx.recordsBytes(), before);
        QVERIFY(!appState().namesDeleted);
    }
};

QTEST_MAIN(TestDeleteNames)
#include "TestDeleteNames.moc"
