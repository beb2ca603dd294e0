// SPDX-License-Identifier: GPL-3.0-or-later
// The supervisor options window: its texts, the empty data disk, the secret
// code before every report path and never before Verify Data or Delete Names.
#include "SupervisorFixture.h"

#include "supervisor/SupervisorOptionsWindow.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// The report window starts the web engine, which wants shared OpenGL
// contexts before the application object exists.
const bool kSharedContexts = (QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts), true);

QString helpLine(QWidget& w)
{
    return w.findChild<QLabel*>(QStringLiteral("MsgPanel"))->text();
}

// Presses "Execute Selection" as a person would: focus, then Enter.
void execute(SupervisorOptionsWindow& w)
{
    // focusChoice(0) moves focus onto "Execute Selection" first, so that the Enter sent by press()
    // activates that button and not whichever widget held focus before.
    w.choices()->focusChoice(0);
    press(Qt::Key_Return);
}

// Used as a scripted dialog handler: rejecting the report dialog closes it at once, so its modal
// run returns and the test can check what happened next.
void closeWindow(QDialog& d)
{
    d.reject();
}

} // namespace

// Each slot builds its own SupervisorOptionsWindow on the shared application state that a
// SupervisorFixture fills with clients. Message boxes and dialogs go through the fixture's
// scripted message service, which answers them in the order they were scripted and records what
// was shown and run.
class TestSupervisorOptions : public QObject
{
    Q_OBJECT

private:
    // Waits for activation so that keyboard presses and focusedName() refer to this window. A
    // window that never becomes active only logs a warning, and the focus checks that follow then
    // fail.
    std::unique_ptr<SupervisorOptionsWindow> open()
    {
        auto w = std::make_unique<SupervisorOptionsWindow>(appState());
        w->show();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

private slots:
    void textsAndHelpLines()
    {
        // The two clients come with different letter cases, and client 2 is made current, so the
        // name label must follow the current client and not the first record.
        SupervisorFixture fx({supervisorClient("ann", "LEE"), supervisorClient("Bo", "Dahl")});
        appState().clients().setCurrentClient(2);
        auto w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Supervisor Options"));
        QCOMPARE(w->objectName(), QStringLiteral("frmSupervisorOptions"));
        QTabWidget* tabs = w->tabs();
        QCOMPARE(tabs->objectName(), QStringLiteral("sstSupervisorOperations"));
        // The four tabs must stay in this order because the other slots select them by index: 0
        // Reports, 1 Verify Data, 2 Delete Names, 3 Records.
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->tabText(0), QStringLiteral("&Reports"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("&Verify Data"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("&Delete Names"));
        QCOMPARE(tabs->tabText(3), QStringLiteral("Re&cords"));
        QCOMPARE(w->recordsOption(0)->text(), QStringLiteral("Audit Trail"));
        QCOMPARE(w->recordsOption(1)->text(), QStringLiteral("Back Up Data Disk"));
        QCOMPARE(w->recordsOption(2)->text(), QStringLiteral("Export Scores"));
        QCOMPARE(w->printOption(0)->text(), QStringLiteral("Print current client's report"));
        QCOMPARE(w->printOption(1)->text(), QStringLiteral("Select and print multiple clients' reports"));
        QCOMPARE(w->printOption(2)->text(), QStringLiteral("Print all clients' reports"));
        QCOMPARE(w->choices()->button(0)->text(), QStringLiteral("Execute Selection"));
        QCOMPARE(w->choices()->button(1)->text(), QStringLiteral("Go to Main Menu"));

        auto* name = w->findChild<QLabel*>(QStringLiteral("lblNameDisplay"));
        QCOMPARE(name->text(), QStringLiteral("Bo Dahl"));

        // Tab 0: the print option has the focus, bold, with its help line.
        QCOMPARE(focusedName(), QStringLiteral("optPrintOption_0"));
        QVERIFY(w->printOption(0)->font().bold());
        QCOMPARE(helpLine(*w), QStringLiteral("Use the arrow keys or mouse to choose print option."));
        // Down moves focus to the second print option. The first loses its bold, and the window
        // records 1 as the option clicked last, which the Reports tab uses below to restore focus.
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("optPrintOption_1"));
        QVERIFY(!w->printOption(0)->font().bold());
        QCOMPARE(w->printOptionClicked(), 1);

        // The help line follows focus between the two menu choices as well as between the tab's
        // own controls.
        w->choices()->focusChoice(0);
        QCOMPARE(helpLine(*w), QStringLiteral("Perform the selected option."));
        w->choices()->focusChoice(1);
        QCOMPARE(helpLine(*w), QStringLiteral("Close the Utilities window returning to the Main Menu."));

        // Switching to Verify Data changes the help line but keeps the current client's name in
        // the label.
        tabs->setCurrentIndex(1);
        QCOMPARE(helpLine(*w), QStringLiteral("Click Execute to perform data verification."));
        QCOMPARE(name->text(), QStringLiteral("Bo Dahl"));
        // The tab must hold exactly one label, its explanation text, inside the "Option Comments"
        // group.
        const auto labels = tabs->widget(1)->findChildren<QLabel*>();
        QCOMPARE(labels.size(), 1);
        QVERIFY(labels.first()->text().startsWith(
            QStringLiteral("This option gives you the opportunity to re-enter the client's responses")));
        QCOMPARE(tabs->widget(1)->findChild<QGroupBox*>()->title(), QStringLiteral("Option Comments"));

        tabs->setCurrentIndex(2);
        QCOMPARE(helpLine(*w), QStringLiteral("Click Execute to perform delete names operation."));
        // On Delete Names the name label reads "All Clients" instead of the current client.
        QCOMPARE(name->text(), QStringLiteral("All Clients"));
        QVERIFY(tabs->widget(2)->findChild<QLabel*>()->text().contains(
            QStringLiteral("USE WITH CAUTION! Once the name has been deleted on this data disk, it CANNOT be "
                           "retrieved.")));

        // Back on Reports the option clicked last has the focus again.
        tabs->setCurrentIndex(0);
        // Returning to Reports restores focus to option 1, the one clicked last, and not to option
        // 0.
        QCOMPARE(focusedName(), QStringLiteral("optPrintOption_1"));
        QCOMPARE(helpLine(*w), QStringLiteral("Use the arrow keys or mouse to choose print option."));
        QCOMPARE(name->text(), QStringLiteral("Bo Dahl"));

        // "Go to Main Menu" closes the window, nothing asked.
        w->choices()->focusChoice(1);
        // Enter on "Go to Main Menu" closes the window. The empty message and dialog lists show
        // that no confirmation was asked.
        press(Qt::Key_Return);
        QVERIFY(!w->isVisible());
        QVERIFY(fx.messages.shown().isEmpty());
        QVERIFY(fx.messages.dialogsRun().isEmpty());
    }

    void emptyDataDiskSendsTheUserBack()
    {
        // The fixture has no clients, which is the empty-data-disk case.
        SupervisorFixture fx;
        SupervisorOptionsWindow w(appState());
        // The handler for the options window does nothing, so the modal run can only end if the
        // window closes itself after its message.
        fx.messages.onDialog(QStringLiteral("frmSupervisorOptions"), [](QDialog&) {});
        messages().runModal(w);
        // Exactly one message, the empty-disk notice, is shown before the window hides. The name
        // label is left at "No Clients".
        QCOMPARE(fx.messages.shown().size(), 1);
        QCOMPARE(fx.messages.last().title, QStringLiteral("Empty Data Disk"));
        QCOMPARE(fx.messages.last().text,
                 QStringLiteral("There are no clients on this data disk.\nReturning to main menu."));
        QVERIFY(!w.isVisible());
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblNameDisplay"))->text(),
                 QStringLiteral("No Clients"));
    }

    // The code is checked without regard to case, anything else is refused
    // and asked again; cancelling ends the check and leaves the window open.
    void secretCode_data()
    {
        // Each entry answers one secret-code prompt in order. A null QString stands for pressing
        // Cancel. refusals counts the error messages expected, and passes says whether the report
        // dialog opens.
        QTest::addColumn<QStringList>("entries"); // null entry: Cancel Input
        QTest::addColumn<int>("refusals");
        QTest::addColumn<bool>("passes");
        QTest::newRow("upper case") << QStringList{"K"} << 0 << true;
        QTest::newRow("lower case") << QStringList{"k"} << 0 << true;
        // "KX" is refused even though it starts with the code letter, so the whole entry is
        // compared and not just a prefix. "k" then passes, giving one refusal.
        QTest::newRow("code letter and more, then the code") << QStringList{"KX", "k"} << 1 << true;
        // "kkkkkkkk" fills the prompt's eight-character limit and is still refused, so the row has
        // two refusals before "K" passes.
        QTest::newRow("two wrong codes, then the code") << QStringList{"B", "kkkkkkkk", "K"} << 2 << true;
        // Cancel after one wrong code ends the check with that single refusal and no report.
        QTest::newRow("wrong code, then cancel") << QStringList{"Z", QString()} << 1 << false;
        QTest::newRow("cancel") << QStringList{QString()} << 0 << false;
    }
    void secretCode()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, refusals);
        QFETCH(bool, passes);
        SupervisorFixture fx({supervisorClient("Ann", "Lee")});
        auto w = open();
        // Option 1 means a correct code leads to the frmPrintSelected dialog.
        w->printOption(1)->click();
        for (const QString& entry : entries)
            answerSecretCode(fx.messages, entry);
        // The report dialog is scripted only when the code passes. In the other rows nothing may
        // open it.
        if (passes)
            fx.messages.onDialog(QStringLiteral("frmPrintSelected"), closeWindow);
        execute(*w);

        // No scripted answer may remain unused, so the input box ran exactly once per entry. The
        // count check below confirms the same thing from the other side.
        QCOMPARE(fx.messages.pendingDialogs(), 0);
        QCOMPARE(fx.messages.shown().size(), refusals);
        // Every message shown in this test must be the same critical "Incorrect Secret Code" box.
        // With refusals 0 the loop checks nothing.
        for (const ShownMessage& shown : fx.messages.shown()) {
            QCOMPARE(shown.title, QStringLiteral("Secret Code"));
            QCOMPARE(shown.text, QStringLiteral("Incorrect Secret Code.  Please try again."));
            QCOMPARE(shown.icon, QMessageBox::Critical);
        }
        QCOMPARE(fx.messages.dialogsRun().count(QStringLiteral("frmMyInputBox")), entries.size());
        QCOMPARE(fx.messages.dialogsRun().contains(QStringLiteral("frmPrintSelected")), passes);
        // After a run the window unloads; without the code it stays.
        QCOMPARE(w->isVisible(), !passes);
    }

    void secretCodePromptTexts()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee")});
        auto w = open();
        w->printOption(1)->click();
        // The checks run inside the handler because they need the input box while its modal run is
        // still active.
        fx.messages.onDialog(QStringLiteral("frmMyInputBox"), [&fx](QDialog& box) {
            QCOMPARE(box.windowTitle(), QStringLiteral("Secret Code"));
            QCOMPARE(
                box.findChild<QLabel*>(QStringLiteral("lblHelpMsg"))->text(),
                QStringLiteral("Enter the Secret Code to continue.  For security, asterisks (*) will show as "
                               "you type."));
            auto* input = box.findChild<QLineEdit*>(QStringLiteral("txtInput"));
            // The field masks its input and accepts at most eight characters, matching the longest
            // wrong code in secretCode_data.
            QCOMPARE(input->echoMode(), QLineEdit::Password);
            QCOMPARE(input->maxLength(), 8);
            // "Information OK" with nothing typed.
            input->setFocus();
            QTest::keyClick(input, Qt::Key_Return);
            // The first Enter goes to the field and the second to whatever holds focus after it.
            // Together they submit the empty field.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // An empty entry gets a Question-icon message and leaves the box open, with focus back
            // in txtInput.
            QCOMPARE(fx.messages.last().title, QStringLiteral("Input required"));
            QCOMPARE(fx.messages.last().text, QStringLiteral("Please enter the required password."));
            QCOMPARE(fx.messages.last().icon, QMessageBox::Question);
            QVERIFY(box.isVisible());
            QCOMPARE(focusedName(), QStringLiteral("txtInput"));
            // Typing "k" and submitting the same way passes the code, so the prompt runs only once
            // and frmPrintSelected follows.
            QTest::keyClicks(input, QStringLiteral("k"));
            QTest::keyClick(input, Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        fx.messages.onDialog(QStringLiteral("frmPrintSelected"), closeWindow);
        execute(*w);
        QCOMPARE(fx.messages.dialogsRun(), (QStringList{"frmMyInputBox", "frmPrintSelected"}));
        QVERIFY(!w->isVisible());
    }

    // Every report option asks for the code; Verify Data and Delete Names
    // never do.
    void whichPathsAskForTheCode_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("option");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QString>("firstMessage");
        // Both report options ask for the code before their print dialog. Verify Data opens
        // frmVerify directly. Delete Names opens no dialog but first shows a message titled
        // "WARNING!".
        QTest::newRow("current client's report")
            << 0 << 0 << QStringList{"frmMyInputBox", "frmPrint"} << QString();
        QTest::newRow("selected reports")
            << 0 << 1 << QStringList{"frmMyInputBox", "frmPrintSelected"} << QString();
        QTest::newRow("verify data") << 1 << 0 << QStringList{"frmVerify"} << QString();
        QTest::newRow("delete names") << 2 << 0 << QStringList{} << QStringLiteral("WARNING!");
    }
    void whichPathsAskForTheCode()
    {
        QFETCH(int, tab);
        QFETCH(int, option);
        QFETCH(QStringList, dialogs);
        QFETCH(QString, firstMessage);
        SupervisorFixture fx({supervisorClient("Ann", "Lee")});
        auto w = open();
        // The print option is clicked before the tab switch. On tabs 1 and 2 the option is 0, so
        // the click only leaves the first report option chosen.
        w->printOption(option)->click();
        w->tabs()->setCurrentIndex(tab);
        // Each expected dialog is scripted in order. The input box gets the test code, and every
        // other dialog is closed at once.
        for (const QString& dialog : dialogs) {
            if (dialog == QLatin1String("frmMyInputBox"))
                answerSecretCode(fx.messages, kTestSecretCode);
            else
                fx.messages.onDialog(dialog, closeWindow);
        }
        // The Delete Names warning is answered No.
        if (!firstMessage.isEmpty())
            fx.messages.answer(QMessageBox::No);
        execute(*w);
        // An exact match with the expected list shows that Verify Data and Delete Names never run
        // frmMyInputBox.
        QCOMPARE(fx.messages.dialogsRun(), dialogs);
        if (!firstMessage.isEmpty())
            QCOMPARE(fx.messages.shown().value(0).title, firstMessage);
        // The window closes on every path, including after No on the Delete Names warning.
        QVERIFY(!w->isVisible());
    }

    void clickingVerifyOrDeleteTabMovesToTheChoices()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee")});
        auto w = open();
        QTabBar* bar = w->tabs()->tabBar();
        // A real mouse click on the centre of tab 2, so that the tab bar's own click handling runs
        // and not only setCurrentIndex.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        QCOMPARE(w->tabs()->currentIndex(), 2);
        // QTRY_COMPARE polls the event loop because focus may move to "Execute Selection" only
        // after the click has been processed.
        QTRY_COMPARE(focusedName(), QStringLiteral("cmdMenuChoice_0"));
    }
};

// QTEST_MAIN creates the application object inside main. By then the namespace-scope
// kSharedContexts initializer has already set the shared-context attribute.
QTEST_MAIN(TestSupervisorOptions)
#include "TestSupervisorOptions.moc"
