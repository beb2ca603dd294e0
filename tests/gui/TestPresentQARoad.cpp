// SPDX-License-Identifier: GPL-3.0-or-later
// The on-screen road after court history: language choice (or none with one
// language), the start message, the test, and the hand-back through the
// secret code.
#include "AuditTrailCheck.h"
#include "TestPresentQAFixture.h"

#include "ScriptedMessageService.h"
#include "administer/EntryMethodWindow.h"
#include "administer/OnScreenTestRoad.h"
#include "administer/PresentQAWindow.h"
#include "ui/HelpLine.h"

#include <QLineEdit>
#include <QPushButton>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// Waits until `dialog` is the active window, so the key presses that follow reach it and not the
// window below.
void waitActive(QDialog& dialog)
{
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

// Takes the whole test shown in `dialog`, always choosing the first answer;
// returns false when the window did not close at the end.
bool takeTestWithFirstAnswers(QDialog& dialog)
{
    // Valid only for the frmPresentQA dialog, which is a PresentQAWindow. Down then Return picks
    // the first answer of each item, Return alone passes an instruction screen, and the guard of
    // 1000 ends a window that never closes.
    auto& test = static_cast<PresentQAWindow&>(dialog);
    for (int guard = 0; guard < 1000 && test.isVisible(); ++guard) {
        if (test.instructionsShowing()) {
            pressKey(Qt::Key_Return);
        } else {
            pressKey(Qt::Key_Down);
            pressKey(Qt::Key_Return);
        }
    }
    return !test.isVisible();
}

void typeSecretCode(QDialog& dialog, const QString& code)
{
    // Checks that the prompt is the hand-back one, then types `code` into the prompt's focused
    // widget.
    waitActive(dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Secret Code"));
    QTest::keyClicks(QApplication::focusWidget(), code);
    pressKey(Qt::Key_Return); // to "Information OK"
    pressKey(Qt::Key_Return);
}

// Types `code` into the new-code prompt and confirms it.
void typeNewCode(QDialog& dialog, const QString& code)
{
    waitActive(dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Set Secret Code"));
    QTest::keyClicks(QApplication::focusWidget(), code);
    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Return);
}

void removeSecretCode()
{
    // Stores an empty value under the secret-code key, so the road finds no usable code.
    appState().settings().setValue(QString::fromLatin1(kSecretCodeSection),
                                   QString::fromLatin1(kSecretCodeKey), QString());
}

QString storedSecretCode()
{
    // Returns the stored value, which the fixture writes as hashSecretCode output, so tests
    // compare it through secretCodeMatches and not as text.
    return appState().settings().value(QString::fromLatin1(kSecretCodeSection),
                                       QString::fromLatin1(kSecretCodeKey));
}

} // namespace

// Each test builds its own fixture with the language tables it needs; cleanup destroys it, and the
// fixture's destructor resets the application state for the next test.
class TestPresentQARoad : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<OnScreenFixture> m_fixture;

private slots:
    void cleanup() { m_fixture.reset(); }

    void oneLanguageGoesStraightToTheTest()
    {
        // With a single language table no frmSelectLanguage dialog runs; Shift+Alt+F10 inside the
        // test window abandons it, leaving only the start message shown.
        m_fixture = std::make_unique<OnScreenFixture>(QStringList{QStringLiteral("English")});
        ScriptedMessageService messages;
        ScopedMessageService scope(messages);
        QString language;
        messages.onDialog(QStringLiteral("frmPresentQA"), [&](QDialog& dialog) {
            waitActive(dialog);
            language = static_cast<PresentQAWindow&>(dialog).language();
            pressKey(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
        });
        EntryMethodWindow entry(appState(), {});
        runOnScreenTestRoad(appState(), m_fixture->soundPlayers(), entry);

        QCOMPARE(messages.dialogsRun(), QStringList{QStringLiteral("frmPresentQA")});
        QCOMPARE(language, QStringLiteral("English"));
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).title, QStringLiteral("Veltrana"));
        QCOMPARE(messages.shown().at(0).text, QStringLiteral("Press the Enter key to begin the test."));
        // Abandoned: no hand-back, the slot is given up.
        QVERIFY(!appState().continueFlag);
        // Slot 3 is the new client the fixture prepared after its two stored clients; abandoning
        // the test blanks it.
        QVERIFY(appState().clients().slot(3).isBlank());
        QCOMPARE(HelpLine::of(&entry)->text(), QStringLiteral("Press the Enter key to continue."));
    }

    void completedTestIsStoredAndOnlyTheSecretCodeHandsBack()
    {
        m_fixture = std::make_unique<OnScreenFixture>();
        ScriptedMessageService messages;
        ScopedMessageService scope(messages);
        QString caption;
        bool closed = false;
        // Down then Return in the language list picks the second table, Spanish, which the caption
        // and the audit trail confirm.
        messages.onDialog(QStringLiteral("frmSelectLanguage"), [&](QDialog& dialog) {
            waitActive(dialog);
            pressKey(Qt::Key_Down);
            pressKey(Qt::Key_Return);
        });
        messages.onDialog(QStringLiteral("frmPresentQA"), [&](QDialog& dialog) {
            waitActive(dialog);
            caption = dialog.windowTitle();
            closed = takeTestWithFirstAnswers(dialog);
        });
        // A wrong code, a cancel, then the right code in lower case.
        messages.onDialog(QStringLiteral("frmMyInputBox"),
                          [](QDialog& d) { typeSecretCode(d, QStringLiteral("x")); });
        // Handlers with the same name run in the order they were queued; the last one passes
        // because secret codes are compared without regard to case.
        messages.onDialog(QStringLiteral("frmMyInputBox"), [](QDialog& d) {
            waitActive(d);
            pressKey(Qt::Key_Escape);
        });
        messages.onDialog(QStringLiteral("frmMyInputBox"),
                          [](QDialog& d) { typeSecretCode(d, kFixtureSecretCode.toLower()); });

        EntryMethodWindow entry(appState(), {});
        runOnScreenTestRoad(appState(), m_fixture->soundPlayers(), entry);

        QVERIFY(closed);
        QCOMPARE(caption, QStringLiteral("Presentación de preguntas"));
        QCOMPARE(messages.dialogsRun(),
                 (QStringList{QStringLiteral("frmSelectLanguage"), QStringLiteral("frmPresentQA"),
                              QStringLiteral("frmMyInputBox"), QStringLiteral("frmMyInputBox"),
                              QStringLiteral("frmMyInputBox")}));
        // No queued handler is left unused, so the road asked for the code exactly three times.
        QCOMPARE(messages.pendingDialogs(), 0);
        QStringList titles;
        for (const ShownMessage& m : messages.shown())
            titles << m.title;
        QCOMPARE(titles,
                 (QStringList{QStringLiteral("Veltrana"), QStringLiteral("Nota de Presentación"),
                              QStringLiteral("Nota de Presentación"), QStringLiteral("Nota de Presentacion"),
                              QStringLiteral("Secret Code")}));
        // The only message titled Secret Code is the one after the wrong code; the Escape and the
        // right code add none.
        QCOMPARE(messages.last().text, QStringLiteral("Incorrect Secret Code.  Please try again."));
        QCOMPARE(HelpLine::of(&entry)->text(), QStringLiteral("Enter secret code to continue."));

        AppState& state = appState();
        QVERIFY(state.continueFlag);
        // The new client is appended as the third record: the file grows to three record lengths
        // and the record at offset 2 * kRecordLength holds 124 ones, the first answer of every
        // item.
        QCOMPARE(state.clients().recordCount(), 3);
        const QByteArray file = m_fixture->fileNow();
        QCOMPARE(file.size(), 3 * kRecordLength);
        QCOMPARE(ClientRecord::fromBytes(file.mid(2 * kRecordLength)).value(Field::Answers),
                 QString(124, QLatin1Char('1')));
        // Four events in this order; of the three hand-back attempts only the wrong code logs a
        // failure, with no client number.
        QCOMPARE(auditEvents(state.dataFolder()),
                 (QStringList{QStringLiteral("test started | 3 | Spanish"),
                              QStringLiteral("client added | 3 | road: on-screen test"),
                              QStringLiteral("answers stored | 3 | on-screen"),
                              QStringLiteral("secret code failed | - | ")}));
    }

    void cancellingTheLanguageEndsTheRoad()
    {
        m_fixture = std::make_unique<OnScreenFixture>();
        ScriptedMessageService messages;
        ScopedMessageService scope(messages);
        // Two Downs move past both languages to the list's cancel entry, so no message is shown,
        // the current client returns to 1 and the records file stays byte for byte as before.
        messages.onDialog(QStringLiteral("frmSelectLanguage"), [](QDialog& dialog) {
            waitActive(dialog);
            pressKey(Qt::Key_Down);
            pressKey(Qt::Key_Down);
            pressKey(Qt::Key_Return);
        });
        EntryMethodWindow entry(appState(), {});
        runOnScreenTestRoad(appState(), m_fixture->soundPlayers(), entry);
        QCOMPARE(messages.dialogsRun(), QStringList{QStringLiteral("frmSelectLanguage")});
        QVERIFY(messages.shown().isEmpty());
        QVERIFY(!appState().continueFlag);
        QVERIFY(appState().clients().slot(3).isBlank());
        QCOMPARE(appState().clients().currentClient(), 1);
        QCOMPARE(m_fixture->fileNow(), m_fixture->fileBefore);
    }

    void databaseWithoutLanguagesIsReported()
    {
        // The only table is passed as one that is not a language, so no language is found: the
        // road shows a critical Item Database Error without running any dialog and gives up slot
        // 3.
        m_fixture = std::make_unique<OnScreenFixture>(QStringList{}, QStringList{QStringLiteral("French")});
        ScriptedMessageService messages;
        ScopedMessageService scope(messages);
        EntryMethodWindow entry(appState(), {});
        runOnScreenTestRoad(appState(), m_fixture->soundPlayers(), entry);
        QVERIFY(messages.dialogsRun().isEmpty());
        QCOMPARE(messages.last().title, QStringLiteral("Item Database Error"));
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
        QVERIFY(!appState().continueFlag);
        QVERIFY(appState().clients().slot(3).isBlank());
    }

    // Without a usable secret code a finished test could never be handed
    // back: the test does not start unless staff set one first.
    void withoutASecretCodeTheTestDoesNotStart()
    {
        m_fixture = std::make_unique<OnScreenFixture>();
        removeSecretCode();
        ScriptedMessageService messages;
        ScopedMessageService scope(messages);
        // The road asks staff for a new code before the test; Escape there leaves no code, so the
        // road stops with a message and writes nothing.
        messages.onDialog(QStringLiteral("frmMyInputBox"), [](QDialog& d) {
            waitActive(d);
            QCOMPARE(d.windowTitle(), QStringLiteral("Set Secret Code"));
            pressKey(Qt::Key_Escape);
        });
        EntryMethodWindow entry(appState(), {});
        runOnScreenTestRoad(appState(), m_fixture->soundPlayers(), entry);
        QCOMPARE(messages.dialogsRun(), QStringList{QStringLiteral("frmMyInputBox")});
        QCOMPARE(messages.last().text, QStringLiteral("The test cannot start until a secret code is set."));
        QVERIFY(!appState().continueFlag);
        QVERIFY(appState().clients().slot(3).isBlank());
        QCOMPARE(m_fixture->fileNow(), m_fixture->fileBefore);
    }

    void staffSetACodeAndTheTestStarts()
    {
        m_fixture = std::make_unique<OnScreenFixture>();
        removeSecretCode();
        ScriptedMessageService messages;
        ScopedMessageService scope(messages);
        // The new code is typed twice; the two entries differ only in case and are still accepted,
        // and the stored hash then matches lowercase lynx.
        messages.onDialog(QStringLiteral("frmMyInputBox"),
                          [](QDialog& d) { typeNewCode(d, QStringLiteral("Lynx")); });
        messages.onDialog(QStringLiteral("frmMyInputBox"),
                          [](QDialog& d) { typeNewCode(d, QStringLiteral("LYNX")); });
        // The language choice is cancelled: the road has started.
        messages.onDialog(QStringLiteral("frmSelectLanguage"), [](QDialog& dialog) {
            waitActive(dialog);
            pressKey(Qt::Key_Down);
            pressKey(Qt::Key_Down);
            pressKey(Qt::Key_Return);
        });
        EntryMethodWindow entry(appState(), {});
        runOnScreenTestRoad(appState(), m_fixture->soundPlayers(), entry);
        // Zero pending handlers shows that both prompts and the language list ran, so the road
        // went on to start once the code was set.
        QCOMPARE(messages.pendingDialogs(), 0);
        QVERIFY(secretCodeMatches(QStringLiteral("lynx"), storedSecretCode()));
    }

    // The code disappears from the settings while the client takes the
    // test: the hand-back asks staff to set one instead of asking forever.
    void aCodeLostDuringTheTestIsSetAtTheHandBack()
    {
        m_fixture = std::make_unique<OnScreenFixture>();
        ScriptedMessageService messages;
        ScopedMessageService scope(messages);
        // Return alone in the language list takes the first table.
        messages.onDialog(QStringLiteral("frmSelectLanguage"), [](QDialog& dialog) {
            waitActive(dialog);
            pressKey(Qt::Key_Return);
        });
        bool closed = false;
        messages.onDialog(QStringLiteral("frmPresentQA"), [&](QDialog& dialog) {
            waitActive(dialog);
            // The code is removed after the test window is up, so the start found a code but the
            // hand-back does not.
            removeSecretCode();
            closed = takeTestWithFirstAnswers(dialog);
        });
        messages.onDialog(QStringLiteral("frmMyInputBox"),
                          [](QDialog& d) { typeNewCode(d, QStringLiteral("Wren")); });
        messages.onDialog(QStringLiteral("frmMyInputBox"),
                          [](QDialog& d) { typeNewCode(d, QStringLiteral("wren")); });
        EntryMethodWindow entry(appState(), {});
        runOnScreenTestRoad(appState(), m_fixture->soundPlayers(), entry);
        // The hand-back sets a new code instead of asking for one, keeps the client and stores
        // three records.
        QVERIFY(closed);
        QCOMPARE(messages.pendingDialogs(), 0);
        QVERIFY(appState().continueFlag);
        QVERIFY(secretCodeMatches(QStringLiteral("WREN"), storedSecretCode()));
        QCOMPARE(m_fixture->fileNow().size(), 3 * kRecordLength);
    }
};

QTEST_MAIN(TestPresentQARoad)
#include "TestPresentQARoad.moc"
