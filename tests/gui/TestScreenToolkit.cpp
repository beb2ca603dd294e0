// SPDX-License-Identifier: GPL-3.0-or-later
// The shared screen pieces: menu-choice panel, field helpers, data-entry
// field conventions, the input box and the secret-code check.
#include "ShellTestSupport.h"

#include "app/AppMain.h"

#include "storage/SecretCode.h"
#include "ui/Colours.h"
#include "ui/DataEntryFields.h"
#include "ui/FieldHelpers.h"
#include "ui/HelpLine.h"
#include "ui/InputBoxWindow.h"
#include "ui/MenuChoicePanel.h"
#include "ui/SecretCodeCheck.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// A window with a field, a four-choice panel and a help line.
struct PanelWindow
{
    QWidget window;
    QLineEdit* field;
    MenuChoicePanel* panel;
    HelpLine* help;

    // Builds the field, then the panel, then the help line; Qt's default focus chain follows
    // creation order, so the field is the control that Up from choice 0 lands on, and the tests
    // read the panel's help text back from the help line.
    PanelWindow()
    {
        field = new QLineEdit(&window);
        field->setObjectName(QStringLiteral("txtField"));
        panel = new MenuChoicePanel({{QStringLiteral("One"), QStringLiteral("Help one.")},
                                     {QStringLiteral("Two"), QStringLiteral("Help two.")},
                                     {QStringLiteral("Three"), QStringLiteral("Help three.")},
                                     {QStringLiteral("Four"), QStringLiteral("Help four.")}},
                                    &window);
        help = new HelpLine(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(panel);
        layout->addWidget(help);
        // The window is shown and activated so each test can wait with qWaitForWindowActive; key
        // clicks and focus changes are only reliable in the active window.
        window.show();
        window.activateWindow();
    }
};

// Counts panels whose background is kFocusCyan; with the highlight kept correctly the result is 0
// when no choice has focus and 1 otherwise, never more.
int cyanPanels(const MenuChoicePanel* panel)
{
    int n = 0;
    for (int i = 0; i < panel->count(); ++i)
        n += panel->panel(i)->palette().color(QPalette::Window) == kFocusCyan;
    return n;
}

// Counts bold choice captions, the companion of cyanPanels: a focused choice is both cyan and
// bold, so the two counts move together.
int boldCaptions(const MenuChoicePanel* panel)
{
    int n = 0;
    for (int i = 0; i < panel->count(); ++i)
        n += panel->button(i)->font().bold();
    return n;
}

// Every control of `window` lies wholly inside it at no less than the
// height it asks for: nothing is cut at an edge.
void expectShownWhole(QWidget& window)
{
    // QTRY_VERIFY keeps processing events until the window shows or its timeout passes, so
    // geometry is read only after layout has run.
    QTRY_VERIFY(window.isVisible());
    const QRect inside = window.rect();
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Hidden controls take no room, and a child that is itself a window has its own frame, so
        // neither is measured against this rect.
        if (!w->isVisible() || w->isWindow())
            continue;
        // Maps the control's origin into the window's coordinates so nested controls are compared
        // in the same frame as rect(); a button at 10,5 inside a frame at 20,30 gives r starting
        // at 30,35.
        const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
        QVERIFY2(inside.contains(r), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                                                    .arg(w->objectName())
                                                    .arg(r.x())
                                                    .arg(r.y())
                                                    .arg(r.width())
                                                    .arg(r.height())
                                                    .arg(inside.width())
                                                    .arg(inside.height())));
        // Only buttons and labels get the height check, since their text is what gets clipped when
        // they are laid out shorter than they ask.
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLabel*>(w))
            continue;
        // A word-wrapped label needs more height the narrower it is, so heightForWidth at its
        // actual width is used; other controls are held to their minimum size hint.
        const int needed =
            w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->minimumSizeHint().height();
        QVERIFY2(
            w->height() >= needed,
            qPrintable(
                QStringLiteral("%1 is %2 high of %3").arg(w->objectName()).arg(w->height()).arg(needed)));
    }
}

// Types `text` into the input box, confirms it with Enter twice (Enter in
// the text box goes to "Information OK", Enter there presses it).
ScriptedMessageService::DialogAction typeCode(const QString& text)
{
    // The lambda captures text by value, so it stays valid after typeCode returns and runs later,
    // when the message service shows the input box.
    return [text](QDialog& dialog) {
        auto* input = dialog.findChild<QLineEdit*>(QStringLiteral("txtInput"));
        QVERIFY(input);
        // Waits until the box has given its text field focus; keys clicked before that would reach
        // a different control.
        QTRY_COMPARE(QApplication::focusWidget(), input);
        QTest::keyClicks(input, text);
        QTest::keyClick(input, Qt::Key_Return);
        // Sent to whatever has focus after the first Enter, not to the input, because that Enter
        // has moved focus on to the OK choice.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
}

} // namespace

class TestScreenToolkit : public QObject
{
    Q_OBJECT

private slots:
    // The object names are checked because the window-level helpers find choices by these names;
    // all four choices must start blue and plain.
    void panelNamesAndColoursAtRest()
    {
        PanelWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(w.panel->button(i)->objectName(), QStringLiteral("cmdMenuChoice_%1").arg(i));
            QCOMPARE(w.panel->panel(i)->objectName(), QStringLiteral("sspMenuChoice_%1").arg(i));
            QCOMPARE(w.panel->panel(i)->palette().color(QPalette::Window), kRestBlue);
            QVERIFY(!w.panel->button(i)->font().bold());
        }
        // Pins the two colour constants themselves, so a change to either shows here rather than
        // only as a mismatch in other tests.
        QCOMPARE(kFocusCyan, QColor(0, 255, 255));
        QCOMPARE(kRestBlue, QColor(0, 0, 255));
    }

    // Down moves focus and the highlight but must not emit chosen; the new choice turns cyan and
    // bold, its help text shows, the old one goes back to blue, and lastFocused records the index.
    void arrowsMoveTheHighlightWithoutPressing()
    {
        PanelWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QSignalSpy chosen(w.panel, &MenuChoicePanel::chosen);
        w.panel->focusChoice(0);
        QCOMPARE(w.help->text(), QStringLiteral("Help one."));

        QTest::keyClick(w.panel->button(0), Qt::Key_Down);
        QCOMPARE(w.panel->focusedChoice(), 1);
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(w.panel->panel(1)->palette().color(QPalette::Window), kFocusCyan);
        QVERIFY(w.panel->button(1)->font().bold());
        QCOMPARE(w.panel->panel(0)->palette().color(QPalette::Window), kRestBlue);
        QCOMPARE(w.help->text(), QStringLiteral("Help two."));
        QCOMPARE(w.panel->lastFocused(), 1);

        // Up from the first choice goes to the previous control of the window.
        QTest::keyClick(w.panel->button(1), Qt::Key_Up);
        // The second Up leaves the panel from choice 0; after that no panel may stay cyan, and
        // still nothing has been chosen.
        QTest::keyClick(w.panel->button(0), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w.field);
        QCOMPARE(cyanPanels(w.panel), 0);
        QCOMPARE(chosen.count(), 0);
    }

    // Each row gives a key and how many chosen signals it must raise: Enter, keypad Enter and
    // Space press once, every other key listed raises none.
    void enterAndSpacePressOtherKeysAreDiscarded_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 1;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 1;
        QTest::newRow("Space") << int(Qt::Key_Space) << 1;
        QTest::newRow("letter") << int(Qt::Key_A) << 0;
        QTest::newRow("digit") << int(Qt::Key_1) << 0;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0;
        QTest::newRow("Right") << int(Qt::Key_Right) << 0;
    }

    // Whatever the key, focus stays on choice 2; Right, for example, does not move the highlight
    // the way Down does.
    void enterAndSpacePressOtherKeysAreDiscarded()
    {
        QFETCH(int, key);
        QFETCH(int, presses);
        PanelWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QSignalSpy chosen(w.panel, &MenuChoicePanel::chosen);
        w.panel->focusChoice(2);
        QTest::keyClick(w.panel->button(2), Qt::Key(key));
        QCOMPARE(chosen.count(), presses);
        if (presses)
            QCOMPARE(chosen.first().first().toInt(), 2);
        QCOMPARE(w.panel->focusedChoice(), 2);
    }

    // With choice 1 disabled, Down from 0 lands on 2 and Up from 2 lands back on 0, so the
    // disabled choice is never focused or pressed.
    void disabledChoiceIsSkippedAndNeverPressed()
    {
        PanelWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QSignalSpy chosen(w.panel, &MenuChoicePanel::chosen);
        w.panel->setChoiceEnabled(1, false);
        w.panel->focusChoice(0);
        QTest::keyClick(w.panel->button(0), Qt::Key_Down);
        QCOMPARE(w.panel->focusedChoice(), 2);
        QTest::keyClick(w.panel->button(2), Qt::Key_Up);
        QCOMPARE(w.panel->focusedChoice(), 0);
        QCOMPARE(chosen.count(), 0);
    }

    // Focusing 2 then 0 must clear the highlight on 2: exactly one cyan panel and one bold
    // caption, both on choice 0.
    void exactlyOneHighlightAfterMovingBack()
    {
        PanelWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.panel->focusChoice(2);
        w.panel->focusChoice(0);
        QCOMPARE(cyanPanels(w.panel), 1);
        QCOMPARE(boldCaptions(w.panel), 1);
        QCOMPARE(w.panel->panel(0)->palette().color(QPalette::Window), kFocusCyan);
        QVERIFY(w.panel->button(0)->font().bold());

        // The window-level helpers act on the same controls by name.
        highlightMenuChoice(&w.window, 3, 3);
        QCOMPARE(cyanPanels(w.panel), 1);
        QCOMPARE(w.panel->panel(3)->palette().color(QPalette::Window), kFocusCyan);
        resetMenuChoices(&w.window, 3);
        QCOMPARE(cyanPanels(w.panel), 0);
        QCOMPARE(boldCaptions(w.panel), 0);
    }

    // The labels are found by their lblInfo_N names; boldLabel with 2,1 bolds label 1 only, 2,2
    // moves the bold to label 2, and clearLabelBold with 2 leaves all three plain.
    void labelsAreBoldOneAtATime()
    {
        QWidget window;
        QList<QLabel*> labels;
        for (int i = 0; i < 3; ++i) {
            labels << new QLabel(QStringLiteral("Label %1").arg(i), &window);
            labels.last()->setObjectName(QStringLiteral("lblInfo_%1").arg(i));
        }
        boldLabel(&window, 2, 1);
        QVERIFY(!labels[0]->font().bold());
        QVERIFY(labels[1]->font().bold());
        boldLabel(&window, 2, 2);
        QVERIFY(!labels[1]->font().bold());
        QVERIFY(labels[2]->font().bold());
        clearLabelBold(&window, 2);
        for (QLabel* label : labels)
            QVERIFY(!label->font().bold());
    }

    // Rows give the key typed, the text the field must then show, and whether the key is refused:
    // 1, 2, n and N map to Yes, No and N/A, while x and 3 leave the field empty and raise an error
    // message.
    void yesNoFieldTypedKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        QTest::newRow("1") << QStringLiteral("1") << QStringLiteral("Yes") << false;
        QTest::newRow("2") << QStringLiteral("2") << QStringLiteral("No") << false;
        QTest::newRow("n") << QStringLiteral("n") << QStringLiteral("N/A") << false;
        QTest::newRow("N") << QStringLiteral("N") << QStringLiteral("N/A") << false;
        QTest::newRow("x") << QStringLiteral("x") << QString() << true;
        QTest::newRow("3") << QStringLiteral("3") << QString() << true;
    }

    void yesNoFieldTypedKeys()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        // The scope collects the messages and beeps the code under test raises, so the test can
        // count them instead of showing real boxes.
        ShellTestScope scope;
        PanelWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        DataEntryFields fields(&w.window, 0);
        fields.addYesNoField(w.field, -1);
        fields.setAfterLast(w.panel->button(0));
        w.field->setText(QStringLiteral("No"));
        // Focus is moved away to choice 3 first so that setting it on the field is a real focus
        // change; on focus-in the field selects its whole text and shows kYesNoHelp, and the typed
        // key then replaces the selected No.
        w.panel->focusChoice(3);
        w.field->setFocus();
        QCOMPARE(w.help->text(), kYesNoHelp);
        QCOMPARE(w.field->selectedText(), QStringLiteral("No"));

        QTest::keyClicks(w.field, typed);
        QCOMPARE(w.field->text(), shown);
        // Focus stays on the field whether the key is accepted or refused.
        QCOMPARE(QApplication::focusWidget(), w.field);
        if (refused) {
            QCOMPARE(scope.messages().shown().size(), 1);
            QCOMPARE(scope.messages().last().title, QStringLiteral("Data Entry Error"));
            QCOMPARE(scope.messages().last().text,
                     QStringLiteral("Type 1 for Yes, 2 for No or N for Not Available, then press Enter."));
            QCOMPARE(scope.messages().last().icon, QMessageBox::Critical);
        } else {
            QVERIFY(scope.messages().shown().isEmpty());
        }
    }

    // Rows give the text put in by the program, the text after Enter, and whether Enter moves on:
    // yes and N/A are kept as they are, 1 is rewritten to Yes, and empty or maybe text is cleared
    // and refused.
    void yesNoFieldEnter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("movesOn");
        QTest::newRow("yes") << QStringLiteral("yes") << QStringLiteral("yes") << true;
        QTest::newRow("N/A") << QStringLiteral("N/A") << QStringLiteral("N/A") << true;
        QTest::newRow("1 set by the program") << QStringLiteral("1") << QStringLiteral("Yes") << true;
        QTest::newRow("empty") << QString() << QString() << false;
        QTest::newRow("maybe") << QStringLiteral("maybe") << QString() << false;
    }

    void yesNoFieldEnter()
    {
        QFETCH(QString, text);
        QFETCH(QString, after);
        QFETCH(bool, movesOn);
        ShellTestScope scope;
        PanelWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        DataEntryFields fields(&w.window, 0);
        fields.addYesNoField(w.field, -1);
        fields.setAfterLast(w.panel->button(0));
        w.field->setText(text);
        w.panel->focusChoice(3);
        w.field->setFocus();
        QTest::keyClick(w.field, Qt::Key_Return);
        QCOMPARE(w.field->text(), after);
        // The static_cast gives both branches of the conditional the same QWidget pointer type.
        QCOMPARE(QApplication::focusWidget(), movesOn ? static_cast<QWidget*>(w.panel->button(0)) : w.field);
        // A refused Enter beeps once and keeps focus on the field; an accepted one goes to the
        // control set by setAfterLast, here choice 0.
        QCOMPARE(scope.messages().beeps(), movesOn ? 0 : 1);
        if (!movesOn)
            QCOMPARE(scope.messages().last().text,
                     QStringLiteral("Type 1 for Yes, 2 for No or N/A for Not Available, then press Enter."));
    }

    // Two fields each tie to a label and a help text; focus entering a field selects its text,
    // bolds its label and shows its help, and Enter only moves on when the field's check passes.
    void dataEntryFieldsSelectBoldAndCheck()
    {
        QWidget window;
        auto* label0 = new QLabel(QStringLiteral("First"), &window);
        label0->setObjectName(QStringLiteral("lblInfo_0"));
        auto* label1 = new QLabel(QStringLiteral("Second"), &window);
        label1->setObjectName(QStringLiteral("lblInfo_1"));
        auto* first = new QLineEdit(QStringLiteral("abc"), &window);
        auto* second = new QLineEdit(QStringLiteral("xyz"), &window);
        auto* done = new QPushButton(QStringLiteral("Done"), &window);
        auto* help = new HelpLine(&window);
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* child :
             {static_cast<QWidget*>(label0), static_cast<QWidget*>(first), static_cast<QWidget*>(label1),
              static_cast<QWidget*>(second), static_cast<QWidget*>(done), static_cast<QWidget*>(help)})
            layout->addWidget(child);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        bool accept = false;
        DataEntryFields fields(&window, 1);
        // The check lambda captures accept by reference, so setting accept between the two Enter
        // presses changes the result of the same check.
        fields.addField(first, 0, QStringLiteral("Type the first."), [&] { return accept; });
        fields.addField(second, 1, QStringLiteral("Type the second."));
        fields.setAfterLast(done);

        // Focus is put on done first so that focusing first is a real focus-in, which is what
        // triggers the select, bold and help behaviour.
        done->setFocus();
        first->setFocus();
        QCOMPARE(first->selectedText(), QStringLiteral("abc"));
        QVERIFY(label0->font().bold());
        QVERIFY(!label1->font().bold());
        QCOMPARE(help->text(), QStringLiteral("Type the first."));

        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), first);
        accept = true;
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), second);
        QCOMPARE(second->selectedText(), QStringLiteral("xyz"));
        QVERIFY(!label0->font().bold());
        QVERIFY(label1->font().bold());
        QCOMPARE(help->text(), QStringLiteral("Type the second."));
        // The second field has no check and is the last field, so Enter moves straight to the
        // control set by setAfterLast.
        QTest::keyClick(second, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), done);
    }

    // Rows give the box's password mode and the wording of the "Input required" message each mode
    // shows for an empty entry.
    void inputBoxRequiresAnEntry_data()
    {
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("password") << true << QStringLiteral("Please enter the required password.");
        QTest::newRow("data") << false << QStringLiteral("Please enter the required data.");
    }

    // Enter in the input only moves focus to the OK choice; pressing OK with nothing typed shows a
    // Question message, returns focus to the input and leaves the box open.
    void inputBoxRequiresAnEntry()
    {
        QFETCH(bool, password);
        QFETCH(QString, message);
        ShellTestScope scope;
        InputBoxWindow box;
        box.setPasswordInput(password);
        box.setInputLength(8);
        box.setHelpMessage(QStringLiteral("Type something."));
        box.setWindowTitle(QStringLiteral("Caption"));
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QLineEdit* input = box.input();
        QCOMPARE(box.findChild<QLabel*>(QStringLiteral("lblHelpMsg"))->text(),
                 QStringLiteral("Type something."));
        QCOMPARE(input->maxLength(), 8);
        QCOMPARE(input->echoMode(), password ? QLineEdit::Password : QLineEdit::Normal);
        QCOMPARE(QApplication::focusWidget(), input);

        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), box.choices()->button(0));
        QTest::keyClick(box.choices()->button(0), Qt::Key_Return);
        QCOMPARE(scope.messages().last().title, QStringLiteral("Input required"));
        QCOMPARE(scope.messages().last().text, message);
        QCOMPARE(scope.messages().last().icon, QMessageBox::Question);
        QCOMPARE(QApplication::focusWidget(), input);
        QVERIFY(box.isVisible());

        // The length limit of 8 cuts the ten typed letters to abcdefgh, which is the value the box
        // keeps when OK is clicked.
        QTest::keyClicks(input, QStringLiteral("abcdefghij"));
        QCOMPARE(input->text(), QStringLiteral("abcdefgh"));
        box.choices()->button(0)->click();
        QVERIFY(!box.isVisible());
        QCOMPARE(box.inputValue(), QStringLiteral("abcdefgh"));
        QVERIFY(!box.cancelled());
    }

    // Cancel is choice 1; pressing it with Space hides the box, marks it cancelled and keeps no
    // input value even though text was typed.
    void inputBoxCancel()
    {
        InputBoxWindow box;
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QTest::keyClicks(box.input(), QStringLiteral("typed"));
        box.choices()->focusChoice(1);
        QTest::keyClick(box.choices()->button(1), Qt::Key_Space);
        QVERIFY(!box.isVisible());
        QVERIFY(box.cancelled());
        QVERIFY(box.inputValue().isEmpty());
    }

    void secretCodeIgnoresCase()
    {
        ShellTestScope scope;
        QString caption;
        QString help;
        // The handler runs when the box named frmMyInputBox is shown, so the caption, help text
        // and password echo are read from the live dialog before the code is typed.
        scope.messages().onDialog(QStringLiteral("frmMyInputBox"), [&](QDialog& dialog) {
            caption = dialog.windowTitle();
            help = dialog.findChild<QLabel*>(QStringLiteral("lblHelpMsg"))->text();
            QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtInput"))->echoMode(),
                     QLineEdit::Password);
            expectShownWhole(dialog);
            typeCode(QStringLiteral("v"))(dialog);
        });
        // The code typed is lower-case v while the stored hash is of V, so passing shows the check
        // ignores case; no error message may be shown.
        QVERIFY(askSecretCode(nullptr, appState(), hashSecretCode(QStringLiteral("V"))));
        QCOMPARE(caption, QStringLiteral("Secret Code"));
        QCOMPARE(help, QStringLiteral(
                           "Enter the Secret Code to continue.  For security, asterisks (*) will show as "
                           "you type."));
        QVERIFY(scope.messages().shown().isEmpty());
    }

    // The three handlers answer three boxes in turn: VX and W are wrong and each gives one
    // Critical "Incorrect" message, then V passes, so three boxes and two messages.
    void wrongSecretCodeAsksAgain()
    {
        ShellTestScope scope;
        scope.messages().onDialog(QStringLiteral("frmMyInputBox"), typeCode(QStringLiteral("VX")));
        scope.messages().onDialog(QStringLiteral("frmMyInputBox"), typeCode(QStringLiteral("W")));
        scope.messages().onDialog(QStringLiteral("frmMyInputBox"), typeCode(QStringLiteral("V")));
        QVERIFY(askSecretCode(nullptr, appState(), hashSecretCode(QStringLiteral("V"))));
        QCOMPARE(scope.messages().dialogsRun().size(), 3);
        QCOMPARE(scope.messages().shown().size(), 2);
        for (const ShownMessage& m : scope.messages().shown()) {
            QCOMPARE(m.title, QStringLiteral("Secret Code"));
            QCOMPARE(m.text, QStringLiteral("Incorrect Secret Code.  Please try again."));
            QCOMPARE(m.icon, QMessageBox::Critical);
        }
    }

    // OK with an empty entry shows the password-wording "Input required" message and returns focus
    // to the input; Cancel then ends the check with false and no "Incorrect" message.
    void emptySecretCodePromptAndCancel()
    {
        ShellTestScope scope;
        scope.messages().onDialog(QStringLiteral("frmMyInputBox"), [](QDialog& dialog) {
            auto* box = static_cast<InputBoxWindow*>(&dialog);
            box->choices()->focusChoice(0);
            QTest::keyClick(box->choices()->button(0), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), box->input());
            box->choices()->focusChoice(1);
            QTest::keyClick(box->choices()->button(1), Qt::Key_Return);
        });
        QVERIFY(!askSecretCode(nullptr, appState(), hashSecretCode(QStringLiteral("V"))));
        QCOMPARE(scope.messages().shown().size(), 1);
        QCOMPARE(scope.messages().last().title, QStringLiteral("Input required"));
        QCOMPARE(scope.messages().last().text, QStringLiteral("Please enter the required password."));
    }

    // The program folder's settings hold the code as a hash, not as readable text; with no hash
    // passed, typing v must pass against those settings.
    void secretCodeFromTheShippedSettings()
    {
        ShellTestScope scope;
        auto program = makeShellProgramDir();
        appState().setProgramFolder(program->path());
        QVERIFY(isSecretCodeHash(appState().secretCodeHash()));
        QVERIFY(!appState().secretCodeHash().contains(QStringLiteral("=V")));
        scope.messages().onDialog(QStringLiteral("frmMyInputBox"), typeCode(QStringLiteral("v")));
        QVERIFY(askSecretCode(nullptr, appState()));
    }

    // An empty hash makes the check refuse at once with a Secret Code message, without showing any
    // input box.
    void missingSecretCodeSettingRefuses()
    {
        ShellTestScope scope;
        QVERIFY(!askSecretCode(nullptr, appState(), QString()));
        QCOMPARE(scope.messages().last().title, QStringLiteral("Secret Code"));
        QVERIFY(scope.messages().dialogsRun().isEmpty());
    }

    // The program names itself without a display name, so that no window
    // title gets the program's name added: each title is its caption. The
    // check itself sees a display name when one is set (last: it stays).
    void windowTitlesAreTheirCaptions()
    {
        // With no display name set, every caption comes back unchanged, even one equal to the
        // program name.
        setApplicationIdentity();
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Veltrana"));
        for (const char* caption :
             {"About TAV", "Entry Method", "Data Entry Error", "Client Report", "Veltrana"})
            QCOMPARE(shownWindowTitle(QString::fromLatin1(caption)), QString::fromLatin1(caption));
        // With a display name set, an em dash and the name are appended, except to a caption that
        // is already that name; clearing it again gives the plain caption back.
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Veltrana"));
        QCOMPARE(shownWindowTitle(QStringLiteral("About TAV")), QStringLiteral("About TAV \u2014 Veltrana"));
        QCOMPARE(shownWindowTitle(QStringLiteral("Veltrana")), QStringLiteral("Veltrana"));
        QGuiApplication::setApplicationDisplayName(QString());
        QCOMPARE(shownWindowTitle(QStringLiteral("About TAV")), QStringLiteral("About TAV"));
    }

    // The window is shown and exposed first so its frame geometry is known; the two-pixel
    // allowance absorbs rounding when a size is halved.
    void centerFormCentresOnTheScreen()
    {
        QWidget window;
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        centerForm(&window);
        const QRect area = window.screen()->availableGeometry();
        QVERIFY(qAbs(window.frameGeometry().center().x() - area.center().x()) <= 2);
        QVERIFY(qAbs(window.frameGeometry().center().y() - area.center().y()) <= 2);
    }
};

// QTEST_MAIN builds the application object and runs the private slots in order; the .moc include
// is needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestScreenToolkit)
#include "TestScreenToolkit.moc"
