// SPDX-License-Identifier: GPL-3.0-or-later
// The on-screen test window driven from the keyboard: instruction screens,
// section notes, the keys of the question and the choices, going back,
// abandoning, storing the answers, Spanish texts and sound requests.
#include "TestPresentQAFixture.h"

#include "ScriptedMessageService.h"
#include "administer/PresentQAWindow.h"
#include "inventory/Instructions.h"
#include "ui/Colours.h"
#include "ui/HelpLine.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// Instruction texts may hold "\r\n" breaks, while the edit box gives its text back with "\n". The
// expected text is normalised the same way before comparing. The argument is copied first because
// QString::replace changes the string it is called on.
QString plain(const QString& text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The scripted message service, with a hook that runs while a message box
// is up (the user puts the data disk back before pressing a button).
class DiskMessages : public ScriptedMessageService
{
public:
    // Called after each box with the number of boxes shown so far.
    void setOnShow(std::function<void(int count)> onShow) { m_onShow = std::move(onShow); }

    // The scripted service records and answers the box first, so the count passed to the hook
    // already includes this box. The hook then runs before the window sees the button, which lets
    // a test change the disk between the box and the window's next step.
    QMessageBox::StandardButton show(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton) override
    {
        const auto answer = ScriptedMessageService::show(parent, title, text, icon, buttons, defaultButton);
        if (m_onShow)
            m_onShow(int(shown().size()));
        return answer;
    }

private:
    // An empty function means no hook. Tests clear it again before their local state goes away.
    std::function<void(int count)> m_onShow;
};

} // namespace

// Each test builds its own fixture, message service and window through open(). cleanup() takes
// them down after every test, so no state carries from one test to the next.
class TestPresentQAWindow : public QObject
{
    Q_OBJECT

private:
    // Declared in the order open() creates them. cleanup() resets them in reverse, so the window
    // goes before the sound players and message service it was handed.
    std::unique_ptr<OnScreenFixture> m_fixture;
    std::unique_ptr<DiskMessages> m_messages;
    std::unique_ptr<ScopedMessageService> m_scope;
    std::unique_ptr<PresentQAWindow> m_window;

    SoundLog& sounds() { return m_fixture->sounds; }
    PresentQAWindow& window() { return *m_window; }
    // The instruction texts of the window's run.
    RunInstructions runInstructions() const { return RunInstructions(m_window->language()); }

    // Looks a widget up by its object name. A missing name is logged, so a renamed widget shows up
    // in the test output.
    template <typename T> T* child(const QString& name)
    {
        T* w = m_window->findChild<T*>(name);
        if (!w)
            qWarning("no child %s", qPrintable(name));
        return w;
    }
    QString helpText() { return HelpLine::of(m_window.get())->text(); }
    QString question() { return child<QPlainTextEdit>(QStringLiteral("txtQuestion"))->toPlainText(); }
    QString instructions() { return child<QPlainTextEdit>(QStringLiteral("txtInstructions"))->toPlainText(); }
    // Object names number the choices from 0, while positions in answer(), digit keys and stored
    // responses count from 1.
    QPushButton* choiceButton(int index)
    {
        return child<QPushButton>(QStringLiteral("cmdMenuChoice_%1").arg(index));
    }
    QLabel* choiceText(int index) { return child<QLabel>(QStringLiteral("txtButtonText_%1").arg(index)); }
    QFrame* choicePanel(int index) { return child<QFrame>(QStringLiteral("sspMenuChoice_%1").arg(index)); }

    // deviceWorks is set before the window is built, so the window sees the sound state it starts
    // with. The message scope is created before the window, so every box the window raises goes to
    // m_messages and can be checked. Keys are sent to the active window, hence the wait for
    // activation.
    void open(const QString& language, bool deviceWorks = true)
    {
        m_fixture = std::make_unique<OnScreenFixture>();
        m_fixture->sounds.deviceWorks = deviceWorks;
        m_messages = std::make_unique<DiskMessages>();
        m_scope = std::make_unique<ScopedMessageService>(*m_messages);
        m_window = std::make_unique<PresentQAWindow>(appState(), m_fixture->soundPlayers());
        m_window->setLanguage(language);
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    // Enter through the general and section 1 instructions to item 1.
    void passFirstInstructions()
    {
        // Two Enters are needed: the first leaves the general instructions (text 0), the second
        // leaves the section 1 instructions (text 1).
        QVERIFY(window().instructionsShowing());
        pressKey(Qt::Key_Return);
        QVERIFY(window().instructionsShowing());
        pressKey(Qt::Key_Return);
        QVERIFY(!window().instructionsShowing());
        QCOMPARE(window().currentItem(), 1);
        QCOMPARE(focusName(), QStringLiteral("txtQuestion"));
    }

    // From the question box: Down to the `position`-th visible choice (1 for
    // the first), then Enter.
    void answer(int position)
    {
        // Down skips hidden choices, so `position` counts visible choices, not choice numbers. For
        // example, on an item whose choices 3 and 4 are hidden, position 3 is choice 5.
        QCOMPARE(focusName(), QStringLiteral("txtQuestion"));
        for (int i = 0; i < position; ++i)
            pressKey(Qt::Key_Down);
        QVERIFY(focusName().startsWith(QStringLiteral("cmdMenuChoice_")));
        pressKey(Qt::Key_Return);
    }

    // Answers every item with the first choice until `item` is on screen,
    // passing the instruction screens on the way.
    void advanceTo(int item)
    {
        // Stops once the window hides at the end of the test, or once `item` is on screen with no
        // instruction screen in front of it. Instruction screens met on the way, such as those
        // after a section note, are passed with Enter.
        while (window().isVisible() && (window().instructionsShowing() || window().currentItem() < item)) {
            if (window().instructionsShowing())
                pressKey(Qt::Key_Return);
            else
                answer(1);
            // A failed check inside answer() only returns from answer(). Without this check the
            // loop could keep pressing keys after a failure.
            if (QTest::currentTestFailed())
                return;
        }
    }

private slots:
    // Runs after every test function. The window is reset before the scope and the service it
    // talks to, and the fixture goes last.
    void cleanup()
    {
        m_window.reset();
        m_scope.reset();
        m_messages.reset();
        m_fixture.reset();
    }

    // The first screen shows the general instructions (text 0) and asks for Inst0.wav. Enter then
    // shows section 1 (text 1) with Inst1.wav. Leaving that screen shows item 1 and asks for
    // Q1.wav. Sound requests are named "language/file".
    void generalThenSectionOneInstructionsThenItemOne()
    {
        open(QStringLiteral("English"));
        QCOMPARE(window().windowTitle(), QStringLiteral("Question Presentation"));
        QCOMPARE(child<QGroupBox>(QStringLiteral("fraInstructions"))->title(),
                 QStringLiteral("Instructions"));
        QVERIFY(child<QGroupBox>(QStringLiteral("fraInstructions"))->isVisible());
        QVERIFY(!child<QGroupBox>(QStringLiteral("fraQuestions"))->isVisible());
        QCOMPARE(instructions(), plain(runInstructions().text(0)));
        QVERIFY(instructions().startsWith(QStringLiteral("General Instructions")));
        QCOMPARE(focusName(), QStringLiteral("txtInstructions"));
        QCOMPARE(helpText(), QStringLiteral("When ready press Enter to continue."));
        QCOMPARE(sounds().requested, QStringList{QStringLiteral("English/Inst0.wav")});

        // Keys other than Enter and Tab leave the instructions where they are.
        pressKey(Qt::Key_A);
        // F10 goes back only from a question, so on an instruction screen it changes nothing, the
        // same as a letter.
        pressKey(Qt::Key_F10);
        QVERIFY(window().instructionsShowing());
        QCOMPARE(instructions(), plain(runInstructions().text(0)));

        pressKey(Qt::Key_Return);
        QCOMPARE(instructions(), plain(runInstructions().text(1)));
        QVERIFY(instructions().startsWith(QStringLiteral("Section 1")));
        QCOMPARE(sounds().requested.last(), QStringLiteral("English/Inst1.wav"));

        // The log is cleared here so the check below sees only the sound asked for by item 1.
        sounds().clear();
        pressKey(Qt::Key_Tab); // Tab leaves an instruction screen as Enter does
        QVERIFY(!window().instructionsShowing());
        QVERIFY(child<QGroupBox>(QStringLiteral("fraQuestions"))->isVisible());
        QCOMPARE(child<QGroupBox>(QStringLiteral("fraQuestions"))->title(), QStringLiteral("Question"));
        QCOMPARE(child<QGroupBox>(QStringLiteral("fraAnswer"))->title(), QStringLiteral("Choose Answer"));
        QCOMPARE(question(), QStringLiteral("1. Statement number 1."));
        QCOMPARE(focusName(), QStringLiteral("txtQuestion"));
        QCOMPARE(helpText(),
                 QStringLiteral("Use Up or Down arrow keys to highlight answer, then press Enter. Press "
                                "F10 to go back to previous question."));
        QCOMPARE(sounds().requested, QStringList{QStringLiteral("English/Q1.wav")});
        QCOMPARE(choiceText(0)->text(), QStringLiteral("True"));
        QCOMPARE(choiceText(1)->text(), QStringLiteral("False"));
        // Item 1 has two choices, so the third button stays hidden.
        QVERIFY(!choiceButton(2)->isVisible());
    }

    void questionAndChoiceKeysMoveTheHighlightAndSpeak()
    {
        open(QStringLiteral("English"));
        passFirstInstructions();
        auto* box = child<QPlainTextEdit>(QStringLiteral("txtQuestion"));
        // The question box is cyan on black while it holds the focus. It turns blue on white once
        // a choice has the focus.
        QCOMPARE(box->palette().color(QPalette::Base), QColor(0, 255, 255));
        QCOMPARE(box->palette().color(QPalette::Text), QColor(0, 0, 0));

        // Typing does not edit the question, and Up stays on it.
        pressKey(Qt::Key_X);
        pressKey(Qt::Key_Up);
        QCOMPARE(question(), QStringLiteral("1. Statement number 1."));
        QCOMPARE(focusName(), QStringLiteral("txtQuestion"));

        // Only the sound of the first choice should be asked for on the first Down.
        sounds().clear();
        pressKey(Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_0"));
        QCOMPARE(box->palette().color(QPalette::Base), QColor(0, 0, 255));
        QCOMPARE(box->palette().color(QPalette::Text), QColor(255, 255, 255));
        // The focused choice's panel turns cyan and its text bold. The other panels stay blue.
        QCOMPARE(choicePanel(0)->palette().color(QPalette::Window), QColor(0, 255, 255));
        QCOMPARE(choicePanel(1)->palette().color(QPalette::Window), QColor(0, 0, 255));
        QVERIFY(choiceText(0)->font().bold());
        QVERIFY(!choiceText(1)->font().bold());
        QCOMPARE(
            helpText(),
            QStringLiteral("Press Enter to select this answer. Press Tab or Arrows to hear question again."));
        // A lower-case short name "t" stands for True.wav.
        QCOMPARE(sounds().requested, QStringList{QStringLiteral("English/True.wav")});

        pressKey(Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_1"));
        QVERIFY(!choiceText(0)->font().bold());
        QVERIFY(choiceText(1)->font().bold());
        QCOMPARE(choicePanel(0)->palette().color(QPalette::Window), QColor(0, 0, 255));
        QCOMPARE(choicePanel(1)->palette().color(QPalette::Window), QColor(0, 255, 255));
        QCOMPARE(sounds().requested.last(), QStringLiteral("English/False.wav"));

        // Past the last choice the question is highlighted and heard again.
        pressKey(Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("txtQuestion"));
        QCOMPARE(sounds().requested.last(), QStringLiteral("English/Q1.wav"));

        // Up from the first choice goes back to the question.
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Up);
        QCOMPARE(focusName(), QStringLiteral("txtQuestion"));
        QCOMPARE(sounds().requested.last(), QStringLiteral("English/Q1.wav"));

        // Tab walks the choices and comes back to the question, which replays.
        pressKey(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_0"));
        pressKey(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_1"));
        // Cleared before the last Tab so only the replayed question sound is checked.
        sounds().clear();
        pressKey(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("txtQuestion"));
        QCOMPARE(sounds().requested, QStringList{QStringLiteral("English/Q1.wav")});

        // Letters do not press a choice; Enter does.
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Y);
        QCOMPARE(window().currentItem(), 1);
        sounds().clear();
        pressKey(Qt::Key_Return);
        // response() gives the 1-based number of the chosen choice, here 2 for False.
        QCOMPARE(window().walk()->response(1), 2);
        QCOMPARE(window().currentItem(), 2);
        QCOMPARE(question(), QStringLiteral("2. Statement number 2."));
        QCOMPARE(focusName(), QStringLiteral("txtQuestion"));
        // Only the new item's question is heard after an answer.
        QCOMPARE(sounds().requested, QStringList{QStringLiteral("English/Q2.wav")});
    }

    void mouseClickOnAnAnswerTextSelectsIt()
    {
        open(QStringLiteral("English"));
        passFirstInstructions();
        // The click goes to the text label, not the button, and still answers with choice 2.
        QTest::mouseClick(choiceText(1), Qt::LeftButton);
        QCOMPARE(window().walk()->response(1), 2);
        QCOMPARE(window().currentItem(), 2);
    }

    void choicesAreShownOnlyWhenTheirOwnTextExists()
    {
        open(QStringLiteral("English"));
        passFirstInstructions();
        // Slots 0 to 2 are shown and 3 to 4 hidden; the button, its text and its panel are checked
        // together.
        advanceTo(kThreeChoiceItem);
        for (int i = 0; i < 5; ++i) {
            const bool shown = i < 3;
            QCOMPARE(choiceButton(i)->isVisible(), shown);
            QCOMPARE(choiceText(i)->isVisible(), shown);
            QCOMPARE(choicePanel(i)->isVisible(), shown);
        }
        QCOMPARE(choiceText(2)->text(), QStringLiteral("Not sure"));
        // Down from the third choice reaches the question, not a hidden one.
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_2"));
        pressKey(Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("txtQuestion"));

        // The five-choice item follows the three-choice item directly, so one answer moves there.
        answer(1);
        QCOMPARE(window().currentItem(), kFiveChoiceItem);
        for (int i = 0; i < 5; ++i)
            QVERIFY(choiceButton(i)->isVisible());
        sounds().clear();
        // Five Downs reach the last choice, and its own sound, C5.wav, is the last one asked for.
        for (int i = 0; i < 5; ++i)
            pressKey(Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_4"));
        QCOMPARE(sounds().requested.last(), QStringLiteral("English/C5.wav"));

        pressKey(Qt::Key_Return); // choice 5 of item 6
        QCOMPARE(window().walk()->response(kFiveChoiceItem), 5);
        // The gap item follows the five-choice item directly.
        QCOMPARE(window().currentItem(), kGapChoiceItem);
        // ANSWER3 NULL and ANSWER4 empty hide choices 3 and 4; ANSWER5 shows 5.
        QVERIFY(choiceButton(0)->isVisible());
        QVERIFY(choiceButton(1)->isVisible());
        QVERIFY(!choiceButton(2)->isVisible());
        QVERIFY(!choiceButton(3)->isVisible());
        QVERIFY(choiceButton(4)->isVisible());
        QCOMPARE(choiceText(4)->text(), QStringLiteral("Fifth answer"));
        // Three Downs go choice 1, choice 2, choice 5, skipping the hidden slots 2 and 3. Up from
        // slot 4 likewise jumps back to slot 1.
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_4"));
        pressKey(Qt::Key_Up);
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_1"));
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
        // The response is the choice's own number, 5, not its visible position, 3.
        QCOMPARE(window().walk()->response(kGapChoiceItem), 5);
    }

    void paddedSoundNameIsTrimmed()
    {
        open(QStringLiteral("English"));
        passFirstInstructions();
        advanceTo(kPaddedSoundItem);
        // The sound name of this item carries padding in its data, yet the request holds it
        // without spaces.
        QCOMPARE(sounds().requested.last(), QStringLiteral("English/Q12.wav"));
    }

    void sectionEndsShowNoteAndNextInstructions()
    {
        open(QStringLiteral("English"));
        passFirstInstructions();
        // Item 84 ends section 1. Answering it with choice 2 should raise one note box.
        advanceTo(84);
        // Notes raised while advancing are dropped, so only the note of item 84 is counted.
        m_messages->clearRecord();
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Down);
        sounds().clear();
        pressKey(Qt::Key_Return);
        QCOMPARE(m_messages->shown().size(), 1);
        QCOMPARE(m_messages->last().title, QStringLiteral("Presentation Note"));
        QCOMPARE(m_messages->last().text,
                 QStringLiteral("You have completed this part of the test. Press Enter to continue."));
        QCOMPARE(m_messages->last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The client reads the note in the type of the items.
        QVERIFY(window().clientFontPixels() > 0);
        QCOMPARE(m_messages->last().font.pixelSize(), window().clientFontPixels());
        QVERIFY(window().instructionsShowing());
        QCOMPARE(instructions(), plain(runInstructions().text(2)));
        QVERIFY(instructions().startsWith(QStringLiteral("Section 2")));
        // The current item is already 85 while the section 2 instructions are up.
        QCOMPARE(window().currentItem(), 85);
        QCOMPARE(focusName(), QStringLiteral("txtInstructions"));
        QCOMPARE(helpText(), QStringLiteral("When ready press Enter to continue."));
        // The sound of item 84 is stopped, then the section 2 instructions speak.
        QVERIFY(sounds().stops >= 1);
        QCOMPARE(sounds().requested.join(QLatin1Char(',')), QStringLiteral("English/Inst2.wav"));

        // F10 does nothing while instructions are showing.
        pressKey(Qt::Key_F10);
        QVERIFY(window().instructionsShowing());
        QCOMPARE(window().currentItem(), 85);

        pressKey(Qt::Key_Return);
        QCOMPARE(question(), QStringLiteral("85. Statement number 85."));
        QCOMPARE(choiceText(3)->text(), QStringLiteral("Answer 4"));
        QCOMPARE(sounds().requested.last(), QStringLiteral("English/Q85.wav"));

        // Back to item 84 without instruction screens; the earlier answer stays.
        sounds().clear();
        // Going back from item 85 lands on item 84 itself, not on the instruction screen between
        // them.
        pressKey(Qt::Key_F10);
        QVERIFY(!window().instructionsShowing());
        QCOMPARE(window().currentItem(), 84);
        QCOMPARE(question(), QStringLiteral("84. Statement number 84."));
        QCOMPARE(focusName(), QStringLiteral("txtQuestion"));
        QCOMPARE(sounds().requested, QStringList{QStringLiteral("English/Q84.wav")});
        QCOMPARE(window().walk()->response(84), 2);
        // The earlier answer (the second choice) is shown highlighted.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(choicePanel(i)->palette().color(QPalette::Window), i == 1 ? kFocusCyan : kRestBlue);
            QCOMPARE(choiceText(i)->font().bold(), i == 1);
        }

        // Answering it again shows the note and the section 2 instructions again.
        m_messages->clearRecord();
        answer(1);
        QCOMPARE(m_messages->shown().size(), 1);
        QCOMPARE(m_messages->last().title, QStringLiteral("Presentation Note"));
        QCOMPARE(window().walk()->response(84), 1);
        QVERIFY(window().instructionsShowing());
        QCOMPARE(instructions(), plain(runInstructions().text(2)));
        QCOMPARE(sounds().requested.last(), QStringLiteral("English/Inst2.wav"));

        // Enter leaves the section 2 instructions. Item 106 ends section 2, so its answer brings
        // the next note and the section 3 instructions, with item 107 current.
        pressKey(Qt::Key_Return);
        advanceTo(106);
        m_messages->clearRecord();
        answer(4);
        QCOMPARE(m_messages->shown().size(), 1);
        QCOMPARE(m_messages->last().text,
                 QStringLiteral("You have completed this part of the test. Press Enter to continue."));
        QCOMPARE(instructions(), plain(runInstructions().text(3)));
        QVERIFY(instructions().startsWith(QStringLiteral("Section 3")));
        QCOMPARE(sounds().requested.last(), QStringLiteral("English/Inst3.wav"));
        QCOMPARE(window().currentItem(), 107);
    }

    // The digits 1 to 5 answer with that choice, from the question or from
    // any choice; a digit with no choice of its number does nothing.
    void digitsChooseTheNumberedAnswer()
    {
        open(QStringLiteral("English"));
        passFirstInstructions();
        // 5 has no choice on item 1, so the item stays, nothing is stored (response 0) and the
        // focus stays on the question.
        pressKey(Qt::Key_5); // item 1 has two choices
        QCOMPARE(window().currentItem(), 1);
        QCOMPARE(window().walk()->response(1), 0);
        QCOMPARE(focusName(), QStringLiteral("txtQuestion"));
        pressKey(Qt::Key_2);
        QCOMPARE(window().walk()->response(1), 2);
        QCOMPARE(window().currentItem(), 2);
        QCOMPARE(focusName(), QStringLiteral("txtQuestion"));
        advanceTo(kFiveChoiceItem);
        // The focus is on choice 1, yet 5 still answers with choice 5, and the window moves to the
        // next item.
        pressKey(Qt::Key_Down); // on choice 1, the digit still names its choice
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_0"));
        pressKey(Qt::Key_5);
        QCOMPARE(window().walk()->response(kFiveChoiceItem), 5);
        QCOMPARE(window().currentItem(), kFiveChoiceItem + 1);
        advanceTo(85);
        pressKey(Qt::Key_Return); // the section 2 instructions
        QCOMPARE(window().currentItem(), 85);
        // Item 85 has at least four choices, so 4 answers it.
        pressKey(Qt::Key_4);
        QCOMPARE(window().walk()->response(85), 4);
        // The arrows and Enter keep their work.
        answer(3);
        QCOMPARE(window().walk()->response(86), 3);
    }

    void goingBackFromItemOneBeeps()
    {
        open(QStringLiteral("English"));
        passFirstInstructions();
        // At item 1 there is nothing before it, so F10 beeps and stays.
        pressKey(Qt::Key_F10);
        QCOMPARE(m_messages->beeps(), 1);
        QCOMPARE(window().currentItem(), 1);
        answer(1);
        // After item 1 is answered, F10 from item 2 goes back without a beep. A second F10, now on
        // item 1, beeps again.
        pressKey(Qt::Key_F10);
        QCOMPARE(window().currentItem(), 1);
        QCOMPARE(m_messages->beeps(), 1);
        pressKey(Qt::Key_F10);
        QCOMPARE(m_messages->beeps(), 2);
    }

    void completedTestStoresTheAnswerString()
    {
        open(QStringLiteral("English"));
        passFirstInstructions();
        // A pattern that uses every choice an item offers: item n takes
        // choice 1 + n mod (its number of choices).
        QString expected;
        // Counts how often the dialog finishes, which should be once, at the end.
        QSignalSpy finished(&window(), &QDialog::finished);
        while (window().isVisible()) {
            if (window().instructionsShowing()) {
                pressKey(Qt::Key_Return);
                continue;
            }
            const int item = window().currentItem();
            // Section notes raised earlier are dropped, so only the boxes of the last item are
            // counted below.
            if (item == 124)
                m_messages->clearRecord();
            // For example, item 3 with two choices gets 1 + 3 mod 2 = 2.
            int choice = 1 + item % choiceCount(fixtureRow(QStringLiteral("English"), item));
            // Forced to 3 so the stored string can be checked at a known place below.
            if (item == kFourChoiceItem)
                choice = 3;
            // Counts the visible buttons up to and including the choice, turning its number into a
            // Down count. On the gap item, choice 5 counts 1,1,0,0,1 = 3.
            int position = 0;
            for (int i = 0; i < choice; ++i)
                position += choiceButton(i)->isVisible() ? 1 : 0;
            if (item == kGapChoiceItem)
                choice = position == 3 ? 5 : choice; // choices 1, 2 and 5 are visible
            expected += QString::number(choice);
            answer(position);
            if (QTest::currentTestFailed())
                return;
        }
        // 124 items in all, one digit each.
        QCOMPARE(expected.size(), 124);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(window().result(), int(QDialog::Accepted));
        // Only the final thank-you note was raised after the record was cleared at item 124.
        QCOMPARE(m_messages->shown().size(), 1);
        QCOMPARE(m_messages->last().title, QStringLiteral("Presentation Note"));
        QCOMPARE(m_messages->last().text, QStringLiteral("You have completed the test. Thank you for your "
                                                         "participation.\n\nPress Enter to continue."));
        QCOMPARE(m_messages->last().font.pixelSize(), window().clientFontPixels());

        AppState& state = appState();
        QVERIFY(state.continueFlag);
        QVERIFY(state.listRefresh);
        // The fixture starts with two records, so the new client goes to slot 3. The file grows by
        // exactly one record, and the first two records stay byte for byte as before.
        QCOMPARE(state.clients().recordCount(), 3);
        QCOMPARE(state.clients().slot(3).value(Field::Answers), expected);
        QCOMPARE(expected.at(kFourChoiceItem - 1), QLatin1Char('3'));

        const QByteArray file = m_fixture->fileNow();
        QCOMPARE(file.size(), 3 * kRecordLength);
        QCOMPARE(file.left(2 * kRecordLength), m_fixture->fileBefore);
        // The third record, read back from disk, holds the same answers and the first name the
        // fixture gave the new client.
        const ClientRecord stored = ClientRecord::fromBytes(file.mid(2 * kRecordLength));
        QCOMPARE(stored.value(Field::Answers), expected);
        QCOMPARE(stored.trimmed(Field::FirstName), QStringLiteral("Nuevo"));
    }

    void itemNeverAnsweredStoresZero()
    {
        open(QStringLiteral("English"));
        passFirstInstructions();
        // The four-choice item is item 10 here, since its answer sits at index 9 below.
        advanceTo(kFourChoiceItem);
        answer(3); // item 10: choice 3
        answer(1); // item 11
        // Back to 10, then to 9, then forward again answering 9 and 10 only:
        // item 11 keeps its answer, nothing after it was answered.
        pressKey(Qt::Key_F10);
        // Back from item 12, the window shows item 11; one more F10 shows item 10.
        QCOMPARE(window().currentItem(), 11);
        pressKey(Qt::Key_F10);
        QCOMPARE(window().currentItem(), 10);
        // The string holds one digit per item, with index n-1 for item n, and 0 for an item with
        // no answer.
        const QString answers = window().walk()->answerString();
        QCOMPARE(answers.at(9), QLatin1Char('3'));
        QCOMPARE(answers.at(10), QLatin1Char('1'));
        QCOMPARE(answers.at(11), QLatin1Char('0'));
        // Items 12 to 124 were never answered, which gives 113 zeros.
        QCOMPARE(answers.mid(11), QString(124 - 11, QLatin1Char('0')));
    }

    void abandoningLeavesTheSlotBlankAndTheFileUnchanged_data()
    {
        // Item 0 means abandoning on the general instructions with nothing answered. For the other
        // rows the item before is answered first. Answering 84 leaves the section 2 instructions
        // up, while answering 49 shows item 50.
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("onInstructions");
        QTest::newRow("general instructions") << 0 << true;
        QTest::newRow("item 50") << 50 << false;
        QTest::newRow("section 2 instructions") << 85 << true;
    }
    void abandoningLeavesTheSlotBlankAndTheFileUnchanged()
    {
        QFETCH(int, item);
        QFETCH(bool, onInstructions);
        open(QStringLiteral("English"));
        if (item > 0) {
            passFirstInstructions();
            advanceTo(item - 1);
            answer(1);
        }
        QCOMPARE(window().instructionsShowing(), onInstructions);
        QSignalSpy finished(&window(), &QDialog::finished);
        // Shift+Alt+F10 abandons the test from a question or from an instruction screen.
        pressKey(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!window().isVisible());
        QCOMPARE(window().result(), int(QDialog::Rejected));
        AppState& state = appState();
        QVERIFY(!state.continueFlag);
        // Nothing is stored: slot 3 stays blank, the current client stays 1, the count stays 2 and
        // the file is unchanged.
        QVERIFY(state.clients().slot(3).isBlank());
        QCOMPARE(state.clients().currentClient(), 1);
        QCOMPARE(state.clients().recordCount(), 2);
        QCOMPARE(m_fixture->fileNow(), m_fixture->fileBefore);
    }

    void escapeAndCloseDoNotEndTheTest()
    {
        open(QStringLiteral("English"));
        passFirstInstructions();
        // Escape does not close the dialog, and close() returns false because the window refuses
        // to be closed.
        pressKey(Qt::Key_Escape);
        QVERIFY(window().isVisible());
        QVERIFY(!window().close());
        QVERIFY(window().isVisible());
        QVERIFY(appState().continueFlag);
    }

    void spanishCaptionTextsAndNotes()
    {
        open(QStringLiteral("Spanish"));
        QCOMPARE(window().windowTitle(), QStringLiteral("Presentación de preguntas"));
        QCOMPARE(instructions(), plain(runInstructions().text(0)));
        QVERIFY(instructions().startsWith(QStringLiteral("Instrucciones")));
        QCOMPARE(helpText(), QStringLiteral("Oprima la tecla «Enter» para seguir."));
        QCOMPARE(sounds().requested, QStringList{QStringLiteral("Spanish/Inst0.wav")});
        pressKey(Qt::Key_Return);
        QCOMPARE(instructions(), plain(runInstructions().text(1)));
        QVERIFY(instructions().endsWith(QStringLiteral("Oprima la tecla «Enter» para comenzar.")));
        pressKey(Qt::Key_Return);
        // The frame titles stay in English in a Spanish run; only the texts, notes and sounds
        // change.
        QCOMPARE(child<QGroupBox>(QStringLiteral("fraQuestions"))->title(), QStringLiteral("Question"));
        QCOMPARE(child<QGroupBox>(QStringLiteral("fraAnswer"))->title(), QStringLiteral("Choose Answer"));
        QCOMPARE(question(), QStringLiteral("1. Afirmación número 1."));
        QCOMPARE(helpText(),
                 QStringLiteral("Oprima las teclas de flechas Hacia Arriba o Hacia Abajo para iluminar su "
                                "respuesta. Luego oprima la tecla «Enter». Oprima la tecla «F10» para ver "
                                "la pregunta anterior."));
        pressKey(Qt::Key_Down);
        QCOMPARE(helpText(),
                 QStringLiteral("Ilumine la respuesta que usted escoja y luego oprima la tecla «Enter»."));
        QCOMPARE(choiceText(0)->text(), QStringLiteral("Cierto"));
        QCOMPARE(sounds().requested.last(), QStringLiteral("Spanish/True.wav"));
        // Up returns the focus to the question, as answer() expects before advanceTo.
        pressKey(Qt::Key_Up);

        advanceTo(84);
        m_messages->clearRecord();
        answer(1);
        QCOMPARE(m_messages->last().title, QStringLiteral("Nota de Presentación"));
        QCOMPARE(m_messages->last().text,
                 QStringLiteral(
                     "Usted ha terminado esta parte de la prueba. Oprima la tecla «Enter» para seguir."));
        QCOMPARE(instructions(), plain(runInstructions().text(2)));
        // The section 2 instructions name the answer scale in Spanish.
        QVERIFY(instructions().contains(QStringLiteral("1. Rara vez o nunca")));

        advanceTo(124);
        m_messages->clearRecord();
        answer(2);
        // The final note is compared word for word as the window gives it.
        QCOMPARE(m_messages->last().title, QStringLiteral("Nota de Presentacion"));
        QCOMPARE(m_messages->last().text,
                 QStringLiteral("Usted ha terminado la prueba. Se le agradece su "
                                "participacion.\n\nOprima la tecla <<Enter>> para terminar."));
        QVERIFY(!window().isVisible());
        QVERIFY(appState().continueFlag);
        // The window has closed and the last item's answer, 2, ends the stored string.
        QCOMPARE(appState().clients().slot(3).value(Field::Answers).right(1), QStringLiteral("2"));
    }

    void withoutSoundDeviceNothingPlaysAndHelpDropsTab()
    {
        // With the device not working, the window turns sound off from the start.
        open(QStringLiteral("English"), false);
        QVERIFY(!window().soundEnabled());
        passFirstInstructions();
        pressKey(Qt::Key_Down);
        // The help line drops the sentence about hearing the question again with Tab.
        QCOMPARE(helpText(), QStringLiteral("Press Enter to select this answer."));
        pressKey(Qt::Key_Return);
        QCOMPARE(window().currentItem(), 2);
        QVERIFY(sounds().requested.isEmpty());
    }

    void storeFailureOffersRetryAndKeepsTheAnswers_data()
    {
        // The buttons the scripted service presses, in order; whether the data disk is put back,
        // and during which box; and whether the record ends up stored.
        QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
        QTest::addColumn<int>("diskBackAtMessage"); // 1-based; 0: never
        QTest::addColumn<bool>("stored");
        // OK on the "not found" box, with the disk back, retries and stores. Cancel then Retry on
        // the "not stored yet" box stores the record. Two Cancels give the answers up.
        QTest::newRow("disk back, OK retries") << QList{QMessageBox::Ok} << 1 << true;
        QTest::newRow("cancel, then retry the answers")
            << QList{QMessageBox::Cancel, QMessageBox::Retry} << 2 << true;
        QTest::newRow("cancel twice gives the answers up")
            << QList{QMessageBox::Cancel, QMessageBox::Cancel} << 0 << false;
    }
    void storeFailureOffersRetryAndKeepsTheAnswers()
    {
        QFETCH(QList<QMessageBox::StandardButton>, answers);
        QFETCH(int, diskBackAtMessage);
        QFETCH(bool, stored);
        open(QStringLiteral("English"));
        passFirstInstructions();
        advanceTo(124);
        // The data disk is taken out before the last answer.
        const QString folder = appState().dataFolder();
        const QString outside = folder + QStringLiteral("-out");
        QVERIFY(QDir().rename(folder, outside));
        m_messages->clearRecord();
        for (QMessageBox::StandardButton button : answers)
            m_messages->answer(button);
        // Box 1 is the journal warning, so the disk comes back during box diskBackAtMessage + 1.
        // For row 1 that is box 2, the "not found" box. The hook holds references to locals, so it
        // is cleared right after the answer.
        m_messages->setOnShow([&](int count) {
            if (diskBackAtMessage > 0 && count == diskBackAtMessage + 1) // after the journal warning
                QDir().rename(outside, folder);
        });
        answer(1);
        m_messages->setOnShow({});
        QVERIFY(!window().isVisible());
        const QList<ShownMessage> shown = m_messages->shown();
        // The journal of the answers cannot be written either: staff are
        // told once. The client is thanked only once the record is stored.
        QCOMPARE(shown.size(), 1 + answers.size() + (stored ? 1 : 0));
        QCOMPARE(shown.at(0).title, QStringLiteral("Data Disk Error"));
        QCOMPARE(shown.at(0).icon, QMessageBox::Warning);
        QVERIFY(shown.at(0).text.contains(QStringLiteral("kept in memory only")));
        QCOMPARE(shown.last().text.startsWith(QStringLiteral("You have completed the test.")), stored);
        QCOMPARE(shown.at(1).title, QStringLiteral("Data Disk Error"));
        QVERIFY(shown.at(1).text.startsWith(QStringLiteral("Data disk not found!")));
        if (answers.size() > 1) {
            QCOMPARE(shown.at(2).title, QStringLiteral("Data Disk Error"));
            QVERIFY(shown.at(2).text.startsWith(QStringLiteral("The client's answers are not stored yet.")));
            QCOMPARE(shown.at(2).buttons, QMessageBox::Retry | QMessageBox::Cancel);
        }
        AppState& state = appState();
        QCOMPARE(state.continueFlag, stored);
        if (stored) {
            QCOMPARE(state.clients().recordCount(), 3);
            const QByteArray file = m_fixture->fileNow();
            QCOMPARE(file.size(), 3 * kRecordLength);
            QCOMPARE(ClientRecord::fromBytes(file.mid(2 * kRecordLength)).value(Field::Answers),
                     state.clients().slot(3).value(Field::Answers));
        } else {
            QCOMPARE(state.clients().recordCount(), 2);
            QVERIFY(state.clients().slot(3).isBlank());
            // The folder is put back before the file is read, so the file can be compared and
            // shown unchanged.
            QVERIFY(QDir().rename(outside, folder));
            QCOMPARE(m_fixture->fileNow(), m_fixture->fileBefore);
        }
    }
    // Another program adds a client to the same data disk while the test is
    // given: the store is refused and the records are read again; Retry then
    // stores this client after the other one, and neither is lost.
    void anotherProgramsNewClientIsKeptAndTheAnswersStoredAfterIt()
    {
        open(QStringLiteral("English"));
        passFirstInstructions();
        advanceTo(124);
        ClientRecord other;
        other.setValue(Field::FirstName, QStringLiteral("Otra"));
        other.setValue(Field::LastName, QStringLiteral("Estacion"));
        const QString recordsFile = appState().clients().recordsFilePath();
        {
            // The other record is appended straight to the records file. Its scope closes the file
            // before the last answer, so the window finds one more record on disk than it read.
            QFile file(recordsFile);
            QVERIFY(file.open(QIODevice::Append));
            QCOMPARE(file.write(other.bytes()), qint64(kRecordLength));
        }
        m_messages->clearRecord();
        // The Retry answers the "not stored yet" box that follows the re-read notice.
        m_messages->answer(QMessageBox::Retry);
        answer(1);
        QVERIFY(!window().isVisible());
        const QList<ShownMessage> shown = m_messages->shown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.at(0).text,
                 QStringLiteral("The client records were changed by another program; they are read again."));
        QVERIFY(shown.at(1).text.startsWith(QStringLiteral("The client's answers are not stored yet.")));
        QVERIFY(shown.at(2).text.startsWith(QStringLiteral("You have completed the test.")));

        AppState& state = appState();
        QVERIFY(state.continueFlag);
        // Both new clients are kept: the other program's record is third and this client's is
        // fourth. The first two records are unchanged.
        QCOMPARE(state.clients().recordCount(), 4);
        const QByteArray file = m_fixture->fileNow();
        QCOMPARE(file.size(), 4 * kRecordLength);
        QCOMPARE(file.left(2 * kRecordLength), m_fixture->fileBefore);
        QCOMPARE(
            ClientRecord::fromBytes(file.mid(2 * kRecordLength, kRecordLength)).trimmed(Field::FirstName),
            QStringLiteral("Otra"));
        const ClientRecord stored = ClientRecord::fromBytes(file.mid(3 * kRecordLength));
        QCOMPARE(stored.trimmed(Field::FirstName), QStringLiteral("Nuevo"));
        QCOMPARE(stored.value(Field::Answers).size(), 124);
        // advanceTo and answer(1) answered every item, so no item is left at 0.
        QVERIFY(!stored.value(Field::Answers).contains(QLatin1Char('0')));
    }
};

// Runs every private slot as a test, each followed by cleanup(). The .moc include below is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestPresentQAWindow)
#include "TestPresentQAWindow.moc"
