// SPDX-License-Identifier: GPL-3.0-or-later
// Escape and the close box on the screens of a new client ask before what
// was typed is thrown away; No goes back to the field.
#include "IntakeFixture.h"

#include "administer/AnswerSheetWindow.h"
#include "intake/ClientInfoWindow.h"
#include "intake/CourtHistoryWindow.h"
#include "records/ClientTable.h"
#include "ui/AppState.h"

#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <memory>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// The windows must show exactly this text: `promptsShown` and the checks below match it character
// for character, so a change of wording in the screens makes these tests fail.
const QString kPrompt = QStringLiteral("Discard the information typed for this client?");

// Selects which window `openScreen` builds. Each data-driven row carries one of these.
enum class Screen
{
    ClientInfo,
    CourtHistory,
    AnswerSheet,
};

// Sets edit mode and picks the current client before building the window. A new client on a later
// screen gets slot `recordCount() + 1`, filled as if client information had been confirmed. Edit
// mode works on client 1. A new client on client information keeps the table's current client.
// With the one stored record of the tests, the new client lands in slot 2, which the checks read.
// The caller owns the returned window, so it is destroyed when the test function ends.
std::unique_ptr<QDialog> openScreen(Screen screen, bool editMode)
{
    appState().editMode = editMode;
    ClientTable& t = appState().clients();
    if (!editMode && screen != Screen::ClientInfo) {
        // A new client as client information leaves it.
        t.setCurrentClient(t.recordCount() + 1);
        // The answers are `kItemCount` zeros, so the made-up client has a full answer field.
        t.slot(t.currentClient()) = makeClient("Ann", "Lee", "0", "0", QString(kItemCount, QLatin1Char('0')));
    } else if (editMode) {
        t.setCurrentClient(1);
    }
    std::unique_ptr<QDialog> w;
    switch (screen) {
    case Screen::ClientInfo:
        w = std::make_unique<ClientInfoWindow>(appState());
        break;
    case Screen::CourtHistory:
        w = std::make_unique<CourtHistoryWindow>(appState());
        break;
    case Screen::AnswerSheet:
        w = std::make_unique<AnswerSheetWindow>(appState());
        break;
    }
    w->show();
    // Only a warning. A window that never became active shows up as a failed focus or key check
    // later.
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("window not active");
    return w;
}

// Something typed into the screen's first field, as a person would.
void typeSomething(Screen screen)
{
    // The answer sheet is given the digits "12" and the other screens the letters "Dx".
    typeKeys(screen == Screen::AnswerSheet ? QStringLiteral("12") : QStringLiteral("Dx"));
}

// Counts only the messages whose text is the discard prompt and ignores any other message. Zero
// means no one was asked.
int promptsShown(const ScriptedMessageService& messages)
{
    int n = 0;
    for (const ShownMessage& m : messages.shown())
        n += m.text == kPrompt ? 1 : 0;
    return n;
}

} // namespace

// Lets the enum be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Screen)

class TestDiscardPrompt : public QObject
{
    Q_OBJECT

private slots:
    // Six rows: each of the three screens, closed once by Escape and once by the close box.
    void noKeepsTheScreenAndTheFocus_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("client information, Escape") << Screen::ClientInfo << false;
        QTest::newRow("client information, close box") << Screen::ClientInfo << true;
        QTest::newRow("court history, Escape") << Screen::CourtHistory << false;
        QTest::newRow("court history, close box") << Screen::CourtHistory << true;
        QTest::newRow("answer sheet, Escape") << Screen::AnswerSheet << false;
        QTest::newRow("answer sheet, close box") << Screen::AnswerSheet << true;
    }
    void noKeepsTheScreenAndTheFocus()
    {
        QFETCH(Screen, screen);
        QFETCH(bool, closeBox);
        IntakeFixture fx({makeClient("Ada", "Stone")});
        // Snapshot of the records file, so the check at the end proves that answering No wrote
        // nothing.
        const QByteArray before = fx.recordsBytes();
        auto w = openScreen(screen, false);
        typeSomething(screen);
        // The field that had the focus after typing. The focus must come back to this same field.
        const QString field = focusName();
        QVERIFY(!field.isEmpty());
        // Slot 2 holds the new client, since one record was stored and `openScreen` used
        // `recordCount() + 1`.
        const ClientRecord slotBefore = appState().clients().slot(2);

        // The reply is queued before the key or close, because the prompt is modal and the
        // scripted service must already have an answer when it opens.
        fx.messages().answer(QMessageBox::No);
        if (closeBox)
            QVERIFY(!w->close());
        else
            pressKey(Qt::Key_Escape);

        const ShownMessage asked = fx.messages().last();
        QCOMPARE(asked.text, kPrompt);
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        // No as the default button means Enter on the prompt keeps what was typed.
        QCOMPARE(asked.defaultButton, QMessageBox::No);
        QVERIFY(w->isVisible());
        // QTRY waits, because the focus may be given back only after the event loop has run.
        QTRY_COMPARE(focusName(), field);
        QCOMPARE(appState().clients().slot(2), slotBefore);
        QCOMPARE(fx.recordsBytes(), before);
        // Typing goes on in the same field.
        typeSomething(screen);
        QCOMPARE(focusName().isEmpty(), false);
    }

    void yesCancelsAsCancelInputDoes_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::newRow("client information") << Screen::ClientInfo;
        QTest::newRow("court history") << Screen::CourtHistory;
        QTest::newRow("answer sheet") << Screen::AnswerSheet;
    }
    // Yes on the prompt must hide the window and drop the new client the way `cancelInput` does.
    void yesCancelsAsCancelInputDoes()
    {
        QFETCH(Screen, screen);
        IntakeFixture fx({makeClient("Ada", "Stone")});
        const QByteArray before = fx.recordsBytes();
        auto w = openScreen(screen, false);
        typeSomething(screen);
        // Set beforehand so the check can see whether cancelling cleared it. The answer sheet rows
        // may leave it true.
        appState().continueFlag = true;
        fx.messages().answer(QMessageBox::Yes);
        pressKey(Qt::Key_Escape);
        QCOMPARE(fx.messages().last().text, kPrompt);
        QVERIFY(!w->isVisible());
        QVERIFY(!appState().continueFlag || screen == Screen::AnswerSheet);
        // The new client is given up: the slot is blank, nothing stored.
        QVERIFY(appState().clients().slot(2).isBlank());
        // The count stays at the single fixture record, so the new client was never added.
        QCOMPARE(appState().clients().recordCount(), 1);
        QCOMPARE(fx.recordsBytes(), before);
    }

    // Cases with nothing to lose: a new client with nothing typed, and each screen in edit mode.
    void nothingToLoseClosesWithoutAsking_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<bool>("editMode");
        QTest::newRow("new client, nothing typed") << Screen::ClientInfo << false;
        QTest::newRow("client information, editing") << Screen::ClientInfo << true;
        QTest::newRow("court history, editing") << Screen::CourtHistory << true;
        QTest::newRow("answer sheet, editing") << Screen::AnswerSheet << true;
    }
    void nothingToLoseClosesWithoutAsking()
    {
        QFETCH(Screen, screen);
        QFETCH(bool, editMode);
        IntakeFixture fx({makeClient("Ada", "Stone")});
        const QByteArray before = fx.recordsBytes();
        auto w = openScreen(screen, editMode);
        // The close box (Escape on a menu choice is the menu's own key).
        QVERIFY(w->close());
        QVERIFY(!w->isVisible());
        QCOMPARE(promptsShown(fx.messages()), 0);
        QCOMPARE(fx.recordsBytes(), before);
    }

    // Calling `cancelInput` directly must not ask. It hides the window and leaves slot 2 blank.
    void cancelInputKeepsItsOwnBehaviour()
    {
        IntakeFixture fx({makeClient("Ada", "Stone")});
        auto w = openScreen(Screen::CourtHistory, false);
        typeSomething(Screen::CourtHistory);
        // `openScreen` built a `CourtHistoryWindow` for `Screen::CourtHistory`, so this cast names
        // the real type.
        static_cast<CourtHistoryWindow*>(w.get())->cancelInput();
        QVERIFY(!w->isVisible());
        QCOMPARE(promptsShown(fx.messages()), 0);
        QVERIFY(appState().clients().slot(2).isBlank());
    }
};

QTEST_MAIN(TestDiscardPrompt)
#include "TestDiscardPrompt.moc"
