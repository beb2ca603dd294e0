// SPDX-License-Identifier: GPL-3.0-or-later
// A test in progress is kept in the data folder's journal after every answer,
// stored before the client is thanked, and offered again after an
// interruption: continued at the first unanswered item, or discarded with
// the secret code.
#include "AuditTrailCheck.h"
#include "TestPresentQAFixture.h"

#include "ScriptedMessageService.h"
#include "administer/OnScreenTestRoad.h"
#include "administer/PresentQAWindow.h"
#include "administer/UnfinishedTest.h"
#include "records/AnswerJournal.h"

using namespace veltrana;
using namespace veltrana::test;

namespace {

// Compared exactly by ThanksWatcher to recognise the moment the client is thanked.
const QString kThanks = QStringLiteral("You have completed the test. Thank you for your participation.\n\n"
                                       "Press Enter to continue.");

// The choice a client takes for `item` in these tests: 1 or 2, so that the
// stored answers show which sitting gave them.
int choiceFor(int item)
{
    // Odd items give 2 and even items give 1. For example, item 1 gives 2 and item 60 gives 1.
    return 1 + item % 2;
}

QString expectedAnswers(int upTo)
{
    // Starts with kItemCount zeros, and each answered item gets its choice digit. For example,
    // upTo 3 gives "212" followed by zeros.
    QString answers(kItemCount, QLatin1Char('0'));
    for (int item = 1; item <= upTo; ++item)
        answers[item - 1] = QLatin1Char('0' + choiceFor(item));
    return answers;
}

// Answers the items on screen with choiceFor() until item `last` is answered
// (or the window closes); instruction screens are passed with Enter. `after`
// runs after every answer with the number of the item answered.
void answerUpTo(PresentQAWindow& test, int last, const std::function<void(int)>& after = {})
{
    // The guard caps the loop at 1000 steps. The loop also stops as soon as the window hides.
    for (int guard = 0; guard < 1000 && test.isVisible(); ++guard) {
        // An instruction screen is passed with Enter and does not count as an answer.
        if (test.instructionsShowing()) {
            pressKey(Qt::Key_Return);
            continue;
        }
        const int item = test.currentItem();
        // The loop stops before answering an item beyond last. With last equal to kItemCount this
        // never triggers, and answering goes on until the window closes.
        if (item > last)
            return;
        // The item is answered with choiceFor(item) presses of Down followed by Enter.
        for (int i = 0; i < choiceFor(item); ++i)
            pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
        if (after)
            after(item);
    }
}

void typeSecretCode(QDialog& dialog, const QString& code)
{
    // Typing goes to the focused widget, which must be inside the prompt, so the dialog has to be
    // active first. The two Enters submit the entry as in the prompt test of the options window.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClicks(QApplication::focusWidget(), code);
    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Return);
}

// A scripted service that also notes, when the client is thanked, what the
// records file and the journal hold at that moment.
class ThanksWatcher : public ScriptedMessageService
{
public:
    // The file and journal are snapshotted just before the thanks box is recorded. The call is
    // then forwarded, so scripted answers and the shown list behave as in the base service.
    QMessageBox::StandardButton show(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton) override
    {
        if (text == kThanks) {
            m_fileAtThanks = readAll(appState().recordsFilePath());
            m_journalAtThanks = QFileInfo::exists(AnswerJournal::pathIn(appState().dataFolder()));
            m_thanked = true;
        }
        return ScriptedMessageService::show(parent, title, text, icon, buttons, defaultButton);
    }
    QByteArray fileAtThanks() const { return m_fileAtThanks; }
    bool journalAtThanks() const { return m_journalAtThanks; }
    bool thanked() const { return m_thanked; }

private:
    QByteArray m_fileAtThanks;
    // The default is true so that journalAtThanks() never reports a removed journal for a run that
    // was never thanked.
    bool m_journalAtThanks = true;
    bool m_thanked = false;
};

QString journalPath()
{
    return AnswerJournal::pathIn(appState().dataFolder());
}

ClientRecord recordInFile(int n)
{
    // n counts from 1, so record 3 is read from offset 2 * kRecordLength for kRecordLength bytes.
    return ClientRecord::fromBytes(
        readAll(appState().recordsFilePath()).mid((n - 1) * kRecordLength, kRecordLength));
}

} // namespace

// Every slot creates a fresh OnScreenFixture, and cleanup() discards it, so each test starts from
// the same records file (fileBefore) and data folder.
class TestUnfinishedTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<OnScreenFixture> m_fixture;

    // The fixture's new client (slot 3) interrupted after `answered` items,
    // as the next start of the program finds it: the journal on the disk,
    // slot 3 empty in memory, client 1 current.
    JournalEntry interruptedAfter(int answered)
    {
        m_fixture = std::make_unique<OnScreenFixture>();
        ClientTable& clients = appState().clients();
        JournalEntry entry;
        entry.slot = 3;
        entry.language = QStringLiteral("English");
        // The record starts as the fixture's slot-3 client and gains intake fields and the answers
        // of the first `answered` items.
        entry.record = clients.slot(3);
        entry.record.setValue(Field::County, QStringLiteral("11-Kestoval"));
        entry.record.setValue(Field::BAC, QStringLiteral(".120"));
        entry.record.setValue(Field::Answers, expectedAnswers(answered));
        // QVERIFY returns from the enclosing function when it fails. The lambda gives it a void
        // function to return from, because this function returns a value.
        [&] { QVERIFY(AnswerJournal::write(appState().dataFolder(), entry).ok()); }();
        // Slot 3 is cleared in memory and client 1 is made current, as a fresh start would find
        // them. Only the journal on disk still knows the test.
        clients.slot(3).clear();
        clients.setCurrentClient(1);
        appState().continueFlag = false;
        return entry;
    }

private slots:
    void cleanup() { m_fixture.reset(); }

    void everyAnswerReachesTheJournalBeforeTheNextItem()
    {
        m_fixture = std::make_unique<OnScreenFixture>();
        ScriptedMessageService messages;
        ScopedMessageService scope(messages);
        int checked = 0;
        messages.onDialog(QStringLiteral("frmPresentQA"), [&](QDialog& dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            auto& test = static_cast<PresentQAWindow&>(dialog);
            // No journal may exist before the first answer.
            QVERIFY(!QFileInfo::exists(journalPath()));
            // After every answer the journal must already hold slot 3, Spanish, the client's name
            // and exactly the answers given so far, while the records file stays untouched.
            answerUpTo(test, 86, [&](int item) {
                JournalEntry entry;
                const Result<void> read = AnswerJournal::read(appState().dataFolder(), entry);
                QVERIFY2(read.ok(), qPrintable(read.message));
                QCOMPARE(entry.slot, 3);
                QCOMPARE(entry.language, QStringLiteral("Spanish"));
                QCOMPARE(entry.record.trimmed(Field::FirstName), QStringLiteral("Nuevo"));
                QCOMPARE(entry.record.value(Field::Answers), expectedAnswers(item));
                QCOMPARE(m_fixture->fileNow(), m_fixture->fileBefore);
                ++checked;
            });
            // Abandoned on purpose: nothing is kept.
            pressKey(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
        });
        PresentQAWindow test(appState(), m_fixture->soundPlayers());
        test.setLanguage(QStringLiteral("Spanish"));
        QVERIFY(test.loadItems());
        messages.runModal(test);
        // All 86 answers were checked. After the Shift+Alt+F10 abandon, neither a journal nor any
        // change to the file remains.
        QCOMPARE(checked, 86);
        QVERIFY(!QFileInfo::exists(journalPath()));
        QCOMPARE(m_fixture->fileNow(), m_fixture->fileBefore);
    }

    void theRecordIsStoredBeforeTheClientIsThanked()
    {
        m_fixture = std::make_unique<OnScreenFixture>();
        ThanksWatcher messages;
        ScopedMessageService scope(messages);
        messages.onDialog(QStringLiteral("frmPresentQA"), [&](QDialog& dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            answerUpTo(static_cast<PresentQAWindow&>(dialog), kItemCount);
        });
        PresentQAWindow test(appState(), m_fixture->soundPlayers());
        test.setLanguage(QStringLiteral("English"));
        QVERIFY(test.loadItems());
        messages.runModal(test);

        QVERIFY(messages.thanked());
        // At the moment of thanks the file already holds three records, and the third carries all
        // the answers.
        QCOMPARE(messages.fileAtThanks().size(), 3 * kRecordLength);
        const ClientRecord stored =
            ClientRecord::fromBytes(messages.fileAtThanks().mid(2 * kRecordLength, kRecordLength));
        QCOMPARE(stored.value(Field::Answers), expectedAnswers(kItemCount));
        // The journal was already removed before the thanks, and continueFlag is set after a
        // stored test.
        QVERIFY(!messages.journalAtThanks());
        QVERIFY(appState().continueFlag);
    }

    void aFailedStoreKeepsTheJournalAndThanksNobody()
    {
        m_fixture = std::make_unique<OnScreenFixture>();
        ThanksWatcher messages;
        ScopedMessageService scope(messages);
        // A read-only records file refuses the store even to the superuser.
        QVERIFY(QFile::setPermissions(appState().recordsFilePath(), QFile::ReadOwner));
        messages.answer(QMessageBox::Cancel); // "Data disk write protected!"
        messages.answer(QMessageBox::Cancel); // the answers are not stored yet
        messages.onDialog(QStringLiteral("frmPresentQA"), [&](QDialog& dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            answerUpTo(static_cast<PresentQAWindow&>(dialog), kItemCount);
        });
        PresentQAWindow test(appState(), m_fixture->soundPlayers());
        test.setLanguage(QStringLiteral("English"));
        QVERIFY(test.loadItems());
        messages.runModal(test);
        QFile::setPermissions(appState().recordsFilePath(), QFile::ReadOwner | QFile::WriteOwner);

        // With the store refused, the client is not thanked, the file is unchanged and the journal
        // keeps every answer.
        QVERIFY(!messages.thanked());
        QVERIFY(!appState().continueFlag);
        QCOMPARE(m_fixture->fileNow(), m_fixture->fileBefore);
        JournalEntry entry;
        QVERIFY(AnswerJournal::read(appState().dataFolder(), entry).ok());
        QCOMPARE(entry.answeredCount(), kItemCount);
        QVERIFY(messages.last().text.contains(QStringLiteral("the answers are kept")));
    }

    void enterContinuesAtTheFirstUnansweredItem()
    {
        const JournalEntry journal = interruptedAfter(60);
        ScriptedMessageService messages;
        ScopedMessageService scope(messages);
        // Ok answers the "Unfinished Test" question, which is the Enter that continues the test.
        messages.answer(QMessageBox::Ok);
        int firstShown = 0;
        int afterBack = 0;
        int keptResponse = -1;
        bool instructions = true;
        messages.onDialog(QStringLiteral("frmPresentQA"), [&](QDialog& dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            auto& test = static_cast<PresentQAWindow&>(dialog);
            firstShown = test.currentItem();
            instructions = test.instructionsShowing();
            // F10 still reaches the answers of the first sitting.
            pressKey(Qt::Key_F10);
            afterBack = test.currentItem();
            keptResponse = test.walk()->response(60);
            answerUpTo(test, kItemCount);
        });
        // The code prompt runs after the test window, as the dialog list below shows.
        messages.onDialog(QStringLiteral("frmMyInputBox"),
                          [](QDialog& d) { typeSecretCode(d, kFixtureSecretCode); });

        offerUnfinishedTest(nullptr, appState(), m_fixture->soundPlayers());

        QCOMPARE(messages.shown().first().title, QStringLiteral("Unfinished Test"));
        QCOMPARE(messages.shown().first().text,
                 QStringLiteral("An unfinished test was found for Nuevo Cliente (60 of 124 answered). Press "
                                "Enter to continue it now, or Escape to put it aside."));
        QCOMPARE(messages.shown().first().defaultButton, QMessageBox::Ok);
        // The test resumes at item 61, one past the 60 answered, with no instruction screen.
        QCOMPARE(firstShown, 61);
        QVERIFY(!instructions);
        QCOMPARE(afterBack, 60);
        QCOMPARE(keptResponse, choiceFor(60));
        QCOMPARE(messages.dialogsRun(),
                 (QStringList{QStringLiteral("frmPresentQA"), QStringLiteral("frmMyInputBox")}));
        QVERIFY(messages.shown().last().text == kThanks);

        // Stored as one sitting would: intake data and all 124 answers.
        QCOMPARE(appState().clients().recordCount(), 3);
        const ClientRecord stored = recordInFile(3);
        QCOMPARE(stored.trimmed(Field::LastName), QStringLiteral("Cliente"));
        QCOMPARE(stored.trimmed(Field::County), QStringLiteral("11-Kestoval"));
        QCOMPARE(stored.trimmed(Field::BAC), QStringLiteral(".120"));
        QCOMPARE(stored.value(Field::Answers), expectedAnswers(kItemCount));
        // The first two records are byte-identical to before, so the resumed client was only
        // appended.
        QCOMPARE(m_fixture->fileNow().left(2 * kRecordLength), m_fixture->fileBefore);
        QVERIFY(!QFileInfo::exists(journalPath()));
        // The first 60 answers stored agree with those in the journal.
        QVERIFY(journal.record.value(Field::Answers).startsWith(stored.value(Field::Answers).left(60)));
        // The audit trail records the resume, the restart in English, the client being added and
        // the stored answers, in that order.
        QCOMPARE(test::auditEvents(appState().dataFolder()),
                 (QStringList{QStringLiteral("test resumed | 3 | 60 of 124 answered"),
                              QStringLiteral("test started | 3 | English"),
                              QStringLiteral("client added | 3 | road: on-screen test"),
                              QStringLiteral("answers stored | 3 | on-screen")}));
    }

    void aSectionStartOpensWithItsInstructions()
    {
        // With 84 answered, item 85 opens a section, so the window starts on its instructions and
        // requests the Inst2 sound first.
        interruptedAfter(84);
        ScriptedMessageService messages;
        ScopedMessageService scope(messages);
        messages.answer(QMessageBox::Ok);
        bool instructions = false;
        int item = 0;
        int afterEnter = 0;
        messages.onDialog(QStringLiteral("frmPresentQA"), [&](QDialog& dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            auto& test = static_cast<PresentQAWindow&>(dialog);
            instructions = test.instructionsShowing();
            item = test.currentItem();
            pressKey(Qt::Key_Return);
            // After Enter the instructions are gone and item 85 is current. Otherwise afterEnter
            // would be -1.
            afterEnter = test.instructionsShowing() ? -1 : test.currentItem();
            pressKey(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
        });
        offerUnfinishedTest(nullptr, appState(), m_fixture->soundPlayers());
        QVERIFY(instructions);
        QCOMPARE(item, 85);
        QCOMPARE(afterEnter, 85);
        QCOMPARE(m_fixture->sounds.requested.first(), QStringLiteral("English/Inst2.wav"));
        // Abandoned with the keys: nothing stored, nothing kept.
        QCOMPARE(m_fixture->fileNow(), m_fixture->fileBefore);
        QVERIFY(!QFileInfo::exists(journalPath()));
    }

    void allAnsweredStoresAndThanksAtOnce()
    {
        // With every item answered there is nothing left to ask. The window stores the record,
        // thanks the client and closes without a key.
        interruptedAfter(kItemCount);
        ThanksWatcher messages;
        ScopedMessageService scope(messages);
        messages.answer(QMessageBox::Ok);
        // Nothing is left to answer: the window stores, thanks and closes
        // by itself.
        messages.onDialog(QStringLiteral("frmPresentQA"),
                          [&](QDialog& dialog) { QTRY_VERIFY(!dialog.isVisible()); });
        messages.onDialog(QStringLiteral("frmMyInputBox"),
                          [](QDialog& d) { typeSecretCode(d, kFixtureSecretCode); });
        offerUnfinishedTest(nullptr, appState(), m_fixture->soundPlayers());
        QVERIFY(messages.thanked());
        QCOMPARE(
            ClientRecord::fromBytes(messages.fileAtThanks().mid(2 * kRecordLength)).value(Field::Answers),
            expectedAnswers(kItemCount));
        QVERIFY(!QFileInfo::exists(journalPath()));
    }

    void escapeWithTheSecretCodeDiscards()
    {
        interruptedAfter(30);
        ScriptedMessageService messages;
        ScopedMessageService scope(messages);
        // Escape, then the code prompt is cancelled: the question comes back.
        messages.answer(QMessageBox::Cancel);
        messages.onDialog(QStringLiteral("frmMyInputBox"), [](QDialog& d) {
            QVERIFY(QTest::qWaitForWindowActive(&d));
            pressKey(Qt::Key_Escape);
        });
        // Escape again, a wrong code (asked again), then the right one.
        messages.answer(QMessageBox::Cancel);
        // The second Escape leads to a wrong code, which the prompt asks again, and then to the
        // right code.
        messages.onDialog(QStringLiteral("frmMyInputBox"),
                          [](QDialog& d) { typeSecretCode(d, QStringLiteral("x")); });
        messages.onDialog(QStringLiteral("frmMyInputBox"),
                          [](QDialog& d) { typeSecretCode(d, kFixtureSecretCode); });

        offerUnfinishedTest(nullptr, appState(), m_fixture->soundPlayers());

        int asked = 0;
        for (const ShownMessage& m : messages.shown())
            asked += m.title == QStringLiteral("Unfinished Test") ? 1 : 0;
        // The question appears twice, once for each Escape, and the test window never opens.
        QCOMPARE(asked, 2);
        QVERIFY(!messages.dialogsRun().contains(QStringLiteral("frmPresentQA")));
        QVERIFY(!QFileInfo::exists(journalPath()));
        QCOMPARE(m_fixture->fileNow(), m_fixture->fileBefore);
        // Discarding leaves slot 3 blank, the count at 2 and client 1 current.
        QVERIFY(appState().clients().slot(3).isBlank());
        QCOMPARE(appState().clients().recordCount(), 2);
        QCOMPARE(appState().clients().currentClient(), 1);
        // Only the wrong code is logged as a failure. The cancelled prompt leaves no event, and
        // the discard is logged for slot 3.
        QCOMPARE(test::auditEvents(appState().dataFolder()),
                 (QStringList{QStringLiteral("secret code failed | - | "),
                              QStringLiteral("test discarded | 3 | ")}));
    }

    void anUnusableJournalIsPutAsideWithAMessage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        JournalEntry entry;
        // A slot of 52 gives a well-formed journal whose slot is still unusable. The next row cuts
        // the encoding for slot 3 to its first 200 bytes.
        entry.slot = 52;
        entry.language = QStringLiteral("English");
        entry.record.setValue(Field::FirstName, QStringLiteral("Zed"));
        entry.record.setValue(Field::Answers, QString(kItemCount, QLatin1Char('1')));
        QTest::newRow("slot 52") << AnswerJournal::encode(entry);
        entry.slot = 3;
        QTest::newRow("cut short") << AnswerJournal::encode(entry).left(200);
        QTest::newRow("foreign") << QByteArray("not a journal at all\n");
    }
    void anUnusableJournalIsPutAsideWithAMessage()
    {
        QFETCH(QByteArray, bytes);
        // The journal written by interruptedAfter is then overwritten with the row's bytes.
        interruptedAfter(1);
        QVERIFY(writeAll(journalPath(), bytes));
        ScriptedMessageService messages;
        ScopedMessageService scope(messages);

        offerUnfinishedTest(nullptr, appState(), m_fixture->soundPlayers());

        // One warning and no question. The journal is renamed with a ".put-aside" suffix, its name
        // is given in the text, and its bytes are unchanged.
        QCOMPARE(messages.shown().size(), 1);
        const ShownMessage told = messages.last();
        QCOMPARE(told.title, QStringLiteral("Unfinished Test"));
        QCOMPARE(told.icon, QMessageBox::Warning);
        QVERIFY2(told.text.contains(QStringLiteral("cannot be used")), qPrintable(told.text));
        QVERIFY2(told.text.contains(QStringLiteral("put aside as")), qPrintable(told.text));
        QVERIFY(!QFileInfo::exists(journalPath()));
        const QStringList aside =
            QDir(appState().dataFolder()).entryList({QStringLiteral("*.put-aside")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QVERIFY(told.text.contains(aside.first()));
        QCOMPARE(readAll(QDir(appState().dataFolder()).filePath(aside.first())), bytes);
        QCOMPARE(m_fixture->fileNow(), m_fixture->fileBefore);
        QVERIFY(messages.dialogsRun().isEmpty());
    }

    void aJournalOfAStoredClientGoesQuietly()
    {
        const JournalEntry entry = interruptedAfter(kItemCount);
        // The record reached the disk; the program stopped before the
        // journal was removed.
        appState().clients().slot(3) = entry.record;
        QVERIFY(appState().clients().storeOne(3).ok());
        appState().clients().setRecordCount(3);
        const QByteArray stored = m_fixture->fileNow();
        ScriptedMessageService messages;
        ScopedMessageService scope(messages);
        offerUnfinishedTest(nullptr, appState(), m_fixture->soundPlayers());
        // Such a journal is removed without any message, and the file stays as stored.
        QVERIFY(messages.shown().isEmpty());
        QVERIFY(messages.dialogsRun().isEmpty());
        QVERIFY(!QFileInfo::exists(journalPath()));
        QCOMPARE(m_fixture->fileNow(), stored);
    }

    void aRecordsFileThatDiffersFromTheTableIsLeftAlone()
    {
        interruptedAfter(5);
        // The file holds a client the table in memory does not know.
        const QByteArray grown = m_fixture->fileBefore + ClientRecord().bytes();
        QVERIFY(writeAll(appState().recordsFilePath(), grown));
        ScriptedMessageService messages;
        ScopedMessageService scope(messages);
        offerUnfinishedTest(nullptr, appState(), m_fixture->soundPlayers());
        // With file and table disagreeing, nothing is asked, the file is untouched and the journal
        // is kept.
        QVERIFY(messages.shown().isEmpty());
        QVERIFY(messages.dialogsRun().isEmpty());
        QCOMPARE(m_fixture->fileNow(), grown);
        QVERIFY(QFileInfo::exists(journalPath()));
    }

    void aClientAddedMeanwhileIsNotOverwritten()
    {
        // With 123 answered only one item remains. Slot 3 is meanwhile given to "Other" and
        // stored.
        interruptedAfter(123);
        // Another client took slot 3 while the journal waited.
        ClientTable& clients = appState().clients();
        clients.slot(3).setValue(Field::FirstName, QStringLiteral("Other"));
        QVERIFY(clients.storeOne(3).ok());
        clients.setRecordCount(3);
        const QByteArray withOther = m_fixture->fileNow();
        ScriptedMessageService messages;
        ScopedMessageService scope(messages);
        messages.answer(QMessageBox::Ok);
        messages.onDialog(QStringLiteral("frmPresentQA"), [&](QDialog& dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            answerUpTo(static_cast<PresentQAWindow&>(dialog), kItemCount);
        });
        messages.onDialog(QStringLiteral("frmMyInputBox"),
                          [](QDialog& d) { typeSecretCode(d, kFixtureSecretCode); });
        offerUnfinishedTest(nullptr, appState(), m_fixture->soundPlayers());
        // The resumed client goes into slot 4, and the first three records, including "Other",
        // stay byte-identical.
        QCOMPARE(clients.recordCount(), 4);
        QCOMPARE(m_fixture->fileNow().left(3 * kRecordLength), withOther);
        QCOMPARE(recordInFile(4).trimmed(Field::FirstName), QStringLiteral("Nuevo"));
        QCOMPARE(recordInFile(4).value(Field::Answers), expectedAnswers(kItemCount));
    }
};

QTEST_MAIN(TestUnfinishedTest)
#include "TestUnfinishedTest.moc"
