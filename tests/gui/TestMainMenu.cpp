// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu: client list, its focus colours, the three paths, the menu
// bar and the About window.
#include "ShellTestSupport.h"

#include "app/AboutWindow.h"
#include "app/MainMenuWindow.h"
#include "app/Startup.h"
#include "storage/Settings.h"
#include "ui/Colours.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace veltrana;
using namespace veltrana::test;

// Receives the URLs the program asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // A copy of the URLs received so far, in the order they arrived.
    QList<QUrl> urls() const { return m_urls; }
public slots:
    // Named as the slot for `QDesktopServices::setUrlHandler`, so the desktop never really opens
    // the file.
    void open(const QUrl& url) { m_urls << url; }

private:
    QList<QUrl> m_urls;
};

// Each test starts the program afresh on temporary folders through `startWith`. `init` and
// `cleanup` build and tear down the shared scope around it.
class TestMainMenu : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ShellTestScope> m_scope;
    std::unique_ptr<QTemporaryDir> m_program;
    std::unique_ptr<QTemporaryDir> m_data;
    // Declared last and reset first in `cleanup`, so the window goes before the folders and the
    // scope it was started on.
    std::unique_ptr<MainMenuWindow> m_window;

    ScriptedMessageService& msgs() { return m_scope->messages(); }

    // Starts the program on a data folder holding `records`.
    void startWith(const QByteArray& records)
    {
        m_program = makeShellProgramDir();
        m_data = makeShellDataDir(QStringLiteral("datadisk"), records);
        appState().setProgramFolder(m_program->path());
        m_window = std::make_unique<MainMenuWindow>(appState(), screens());
        m_window->setAboutFadeInterval(1);
        StartupOptions options;
        options.dataFolderOverride = m_data->path();
        options.fadeIntervalMs = 1;
        Startup startup(appState(), *m_window, options);
        QVERIFY(startup.run());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    QPushButton* choice(int i) { return m_window->choices()->button(i); }

    // Choice `i` has the focus, is the one highlighted and its help is shown.
    void expectFocusShown(int i)
    {
        QCOMPARE(m_window->choices()->focusedChoice(), i);
        for (int other = 0; other < m_window->choices()->count(); ++other)
            QCOMPARE(panel(other)->palette().color(QPalette::Window), other == i ? kFocusCyan : kRestBlue);
        QVERIFY(choice(i)->font().bold());
        QCOMPARE(m_window->findChild<HelpLine*>()->text(), m_window->choices()->help(i));
    }
    QFrame* panel(int i) { return m_window->choices()->panel(i); }
    QWidget* focused() { return QApplication::focusWidget(); }

    // Presses the About box's "User Manual" button with the keyboard and
    // returns the URLs given to the desktop to open.
    QList<QUrl> pressManualButton()
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        msgs().onDialog(QStringLiteral("frmAbout"), [&](QDialog& dialog) {
            auto* button = dialog.findChild<QPushButton*>(QStringLiteral("cmdManual"));
            QVERIFY(button && button->isVisible());
            QCOMPARE(button->accessibleName(), QStringLiteral("User Manual"));
            QVERIFY(button->focusPolicy() & Qt::TabFocus);
            auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));
            QTRY_VERIFY(static_cast<AboutWindow&>(dialog).fadeDone());
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Return);
            QTest::keyClick(ok, Qt::Key_Return);
        });
        m_window->findChild<QAction*>(QStringLiteral("mnuHelpAbout"))->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        return catcher.urls();
    }

private slots:
    // A fresh scope per test, so scripted dialogs and answers never carry over.
    void init() { m_scope = std::make_unique<ShellTestScope>(); }
    void cleanup()
    {
        m_window.reset();
        m_data.reset();
        m_program.reset();
        m_scope.reset();
    }

    // Four fixed captions. Down walks the choices and their help. Down from Exit Application
    // leaves the choices for the client list.
    void menuChoicesCaptionsAndHelpLines()
    {
        startWith(numberedClients(2));
        const QStringList captions{QStringLiteral("Edit Current Client"), QStringLiteral("Add New Client"),
                                   QStringLiteral("Supervisor Options"), QStringLiteral("Exit Application")};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(choice(i)->text(), captions[i]);
        QCOMPARE(m_window->clientFrame()->title(), QStringLiteral("Client List"));

        // Edit is disabled after activation, so the focus starts on Add New Client.
        QVERIFY(!choice(0)->isEnabled());
        QCOMPARE(focused(), choice(1));
        QCOMPARE(
            m_window->helpLine()->text(),
            QStringLiteral("Enter a new client. Test client on computer or enter data from answer sheet."));
        QTest::keyClick(focused(), Qt::Key_Down);
        QCOMPARE(focused(), choice(2));
        QCOMPARE(m_window->helpLine()->text(),
                 QStringLiteral("Print client report, verify data entry or delete client names."));
        QTest::keyClick(focused(), Qt::Key_Down);
        QCOMPARE(m_window->helpLine()->text(), QStringLiteral("Quit the program."));
        // Down from the last choice reaches the client list.
        QTest::keyClick(focused(), Qt::Key_Down);
        QCOMPARE(focused(), m_window->nameList());
    }

    // With no clients, Down from Exit Application wraps past the disabled Edit choice to Add New
    // Client instead of entering the empty list.
    void emptyListSendsTheFocusToAddNewClient()
    {
        startWith({});
        QCOMPARE(m_window->nameList()->count(), 0);
        QVERIFY(!choice(0)->isEnabled());
        choice(3)->setFocus();
        QTest::keyClick(focused(), Qt::Key_Down);
        QCOMPARE(focused(), choice(1));
        QVERIFY(!choice(0)->isEnabled());
        QCOMPARE(panel(1)->palette().color(QPalette::Window), kFocusCyan);
    }

    // Each entry reads "number-Last, First", numbered from 1. Proper case here means the first
    // letter upper and the rest lower, so "mcDONALD" becomes "Mcdonald" and "o'neil" becomes
    // "O'neil". The letter after the apostrophe stays lower.
    void namesAreListedInProperCase()
    {
        startWith(clientRecords({{QStringLiteral("ann"), QStringLiteral("LEE")},
                                 {QStringLiteral("rOB"), QStringLiteral("mcDONALD")},
                                 {QStringLiteral("eVa"), QStringLiteral("o'neil")}}));
        QListWidget* list = m_window->nameList();
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->text(), QStringLiteral("1-Lee, Ann"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("2-Mcdonald, Rob"));
        QCOMPARE(list->item(2)->text(), QStringLiteral("3-O'neil, Eva"));
        // Proper case is for the list: the client's record keeps its letters.
        QCOMPARE(appState().clients().slot(2).trimmed(Field::LastName), QStringLiteral("mcDONALD"));
        QCOMPARE(appState().clients().slot(2).trimmed(Field::FirstName), QStringLiteral("rOB"));
    }

    // A client edited through the main menu is stored with the name's
    // letters as typed when only another field changed.
    void editingAnotherFieldKeepsTheNameAsTyped()
    {
        startWith(clientRecords({{QStringLiteral("Ann"), QStringLiteral("Lee")},
                                 {QStringLiteral("DeShawn"), QStringLiteral("McDonald")}}));
        QCOMPARE(m_window->nameList()->item(1)->text(), QStringLiteral("2-Mcdonald, Deshawn"));
        // Stands in for the client information screen. It changes only the age, stores client 2
        // and clears `continueFlag`, so the edit path stops after this screen.
        screens().clientInformation = [&](QWidget*) {
            ClientTable& table = appState().clients();
            table.slot(2).setValue(Field::Age, QStringLiteral("44"));
            QVERIFY(table.storeOne(2).ok());
            appState().continueFlag = false;
        };
        m_window->nameList()->setFocus(Qt::TabFocusReason);
        // Row 1 is client 2. Return in the list moves to Edit Current Client, and Return there
        // runs the edit path.
        m_window->nameList()->setCurrentRow(1);
        QTest::keyClick(m_window->nameList(), Qt::Key_Return);
        QTest::keyClick(choice(0), Qt::Key_Return);

        QFile file(appState().recordsFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The second record starts at byte `kRecordLength` of the file.
        const ClientRecord stored = ClientRecord::fromBytes(file.readAll().mid(kRecordLength, kRecordLength));
        QCOMPARE(stored.trimmed(Field::Age), QStringLiteral("44"));
        QCOMPARE(stored.trimmed(Field::LastName), QStringLiteral("McDonald"));
        QCOMPARE(stored.trimmed(Field::FirstName), QStringLiteral("DeShawn"));
        // The list built again after the path still shows proper case.
        QCOMPARE(m_window->nameList()->item(1)->text(), QStringLiteral("2-Mcdonald, Deshawn"));
    }

    // Of 14 clients, row 11 is client 12. Picking it by mouse or by keyboard must make it current
    // and enable Edit.
    void selectingClientTwelveMakesItCurrent()
    {
        startWith(numberedClients(14));
        QListWidget* list = m_window->nameList();
        QCOMPARE(list->count(), 14);
        QVERIFY(list->item(11)->text().startsWith(QStringLiteral("12-")));
        QCOMPARE(list->item(11)->text(), QStringLiteral("12-Last12, First12"));

        // By mouse.
        const QRect rect = list->visualItemRect(list->item(11));
        // Scrolls first so the row lies in the viewport, then clicks the centre of its rect as it
        // is after scrolling.
        list->scrollToItem(list->item(11));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(11)).center());
        Q_UNUSED(rect);
        QCOMPARE(appState().clients().currentClient(), 12);
        QVERIFY(choice(0)->isEnabled());

        // By keyboard: the list opens on the current client, arrows move.
        choice(1)->setFocus();
        list->clearSelection();
        // Client 1 is made current again, so focusing the list opens on row 0. Eleven Downs then
        // reach row 11, client 12.
        appState().clients().setCurrentClient(1);
        list->setFocus(Qt::TabFocusReason);
        QCOMPARE(list->currentRow(), 0);
        for (int i = 0; i < 11; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(appState().clients().currentClient(), 12);
        QVERIFY(choice(0)->isEnabled());
        // Enter in the list moves on to Edit Current Client.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(focused(), choice(0));
    }

    // The client frame goes cyan, bold and in focus colours while the list has the focus. It
    // returns to rest colours when a choice takes it. The list's own font stays plain.
    void clientFrameColoursFollowTheFocus()
    {
        startWith(numberedClients(2));
        QGroupBox* frame = m_window->clientFrame();
        QCOMPARE(frame->palette().color(QPalette::Window), kRestBlue);
        QCOMPARE(frame->palette().color(QPalette::WindowText), kRestText);
        QVERIFY(!frame->font().bold());

        m_window->nameList()->setFocus(Qt::TabFocusReason);
        QCOMPARE(frame->palette().color(QPalette::Window), kFocusCyan);
        QCOMPARE(frame->palette().color(QPalette::WindowText), kFocusText);
        QVERIFY(frame->font().bold());
        QVERIFY(!m_window->nameList()->font().bold());
        QCOMPARE(m_window->helpLine()->text(),
                 QStringLiteral("Use up or down arrow keys or mouse to select client."));

        choice(1)->setFocus(Qt::TabFocusReason);
        QCOMPARE(frame->palette().color(QPalette::Window), kRestBlue);
        QCOMPARE(frame->palette().color(QPalette::WindowText), kRestText);
        QVERIFY(!frame->font().bold());
        QCOMPARE(m_window->helpLine()->text(), m_window->choices()->help(1));
    }

    // `confirmed` is how many screens set `continueFlag`. The path stops after the first screen
    // that clears it.
    void editPathRunsItsScreensWhileConfirmed_data()
    {
        QTest::addColumn<int>("confirmed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("client information cancelled") << 0 << QStringList{QStringLiteral("info")};
        QTest::newRow("court history cancelled")
            << 1 << QStringList{QStringLiteral("info"), QStringLiteral("court")};
        QTest::newRow("all confirmed")
            << 3 << QStringList{QStringLiteral("info"), QStringLiteral("court"), QStringLiteral("answers")};
    }

    void editPathRunsItsScreensWhileConfirmed()
    {
        QFETCH(int, confirmed);
        QFETCH(QStringList, expected);
        startWith(numberedClients(3));
        QStringList opened;
        auto screen = [&](const QString& name) {
            // `opened.size() <= confirmed` decides whether this screen continues. With `confirmed`
            // 1, info (size 1) continues and court (size 2) stops, which gives {info, court}. Each
            // screen also checks the edit-path state: editing client 2, with the main frame
            // hidden.
            return [&, name](QWidget*) {
                opened << name;
                QVERIFY(appState().editMode);
                QVERIFY(!appState().scanEditMode);
                QVERIFY(!appState().listRefresh);
                QVERIFY(!m_window->mainFrame()->isVisible());
                QCOMPARE(appState().clients().currentClient(), 2);
                appState().continueFlag = opened.size() <= confirmed;
            };
        };
        screens().clientInformation = screen(QStringLiteral("info"));
        screens().courtHistory = screen(QStringLiteral("court"));
        screens().answerSheet = screen(QStringLiteral("answers"));

        m_window->nameList()->setFocus(Qt::TabFocusReason);
        m_window->nameList()->setCurrentRow(1);
        QTest::keyClick(m_window->nameList(), Qt::Key_Return);
        QCOMPARE(focused(), choice(0));
        QTest::keyClick(choice(0), Qt::Key_Return);
        QCOMPARE(opened, expected);
        QVERIFY(m_window->mainFrame()->isVisible());
        // After the path the main frame is shown again, and the list is marked to be rebuilt.
        QVERIFY(appState().listRefresh);
    }

    void listIsRebuiltAfterAPath()
    {
        startWith(numberedClients(1));
        // Stands in for the new-client path. It stores a second client and raises the record
        // count, so the list rebuilt afterwards has two entries in proper case.
        screens().entryMethod = [&](QWidget*) {
            QVERIFY(!appState().editMode);
            QVERIFY(!appState().scanEditMode);
            // The new client's answers are stored: the record count grows.
            ClientTable& table = appState().clients();
            table.slot(2) =
                ClientRecord::fromBytes(clientRecords({{QStringLiteral("new"), QStringLiteral("CLIENT")}}));
            QVERIFY(table.storeOne(2).ok());
            table.setRecordCount(2);
        };
        QTest::keyClick(choice(1), Qt::Key_Return);
        QCOMPARE(m_window->nameList()->count(), 2);
        QCOMPARE(m_window->nameList()->item(1)->text(), QStringLiteral("2-Client, New"));
    }

    void supervisorPathAndPlaceholder()
    {
        startWith(numberedClients(1));
        // No supervisor screen is set yet, so Space on the choice shows the placeholder message.
        QTest::keyClick(choice(2), Qt::Key_Space);
        QCOMPARE(msgs().last().text,
                 QStringLiteral("The supervisor options screen is not available in this version yet."));

        int opened = 0;
        // Once a screen is given, Return runs it once, outside edit mode.
        screens().supervisorOptions = [&](QWidget*) {
            ++opened;
            QVERIFY(!appState().editMode);
        };
        choice(2)->setFocus();
        QTest::keyClick(choice(2), Qt::Key_Return);
        QCOMPARE(opened, 1);
    }

    void fullDataDiskRefusesANewClient()
    {
        // A data disk holding `kMaxClients` clients disables Add New Client.
        startWith(numberedClients(kMaxClients));
        QCOMPARE(m_window->nameList()->count(), kMaxClients);
        QVERIFY(!choice(1)->isEnabled());
        int opened = 0;
        screens().entryMethod = [&](QWidget*) { ++opened; };
        // Called directly, bypassing the disabled button. It must still refuse, showing a message
        // instead of opening the entry method.
        m_window->runChoice(MainMenuWindow::AddNewClient);
        QCOMPARE(opened, 0);
        QCOMPARE(msgs().last().title, QStringLiteral("Add New Client"));
        // The disabled choice says why, under the mouse and as its tip.
        const QString why = QStringLiteral("This data disk holds 51 clients, the most it can hold. Use "
                                           "Options, Change Drive for new clients.");
        QCOMPARE(m_window->choices()->help(1), why);
        QCOMPARE(choice(1)->toolTip(), why);
        // Hovering the disabled choice puts the reason on the help line. Leaving must give back
        // the help of whichever choice holds the focus.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(choice(1), &enter);
        QCOMPARE(m_window->findChild<HelpLine*>()->text(), why);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(choice(1), &leave);
        const int focusedIndex = m_window->choices()->focusedChoice();
        QVERIFY(focusedIndex >= 0);
        expectFocusShown(focusedIndex);
    }

    void exitEndsTheProgram_data()
    {
        QTest::addColumn<bool>("fromMenuBar");
        QTest::newRow("Exit Application") << false;
        QTest::newRow("E&xit") << true;
    }

    // The Exit Application choice and the menu bar's Exit both emit `exitRequested` once and hide
    // the window.
    void exitEndsTheProgram()
    {
        QFETCH(bool, fromMenuBar);
        startWith(numberedClients(1));
        QSignalSpy exits(m_window.get(), &MainMenuWindow::exitRequested);
        if (fromMenuBar) {
            m_window->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
        } else {
            choice(3)->setFocus();
            QTest::keyClick(choice(3), Qt::Key_Return);
        }
        QCOMPARE(exits.count(), 1);
        QVERIFY(!m_window->isVisible());
    }

    // Both switches start on. Each trigger flips the check and writes "True" or "False" under the
    // "Settings" section of the program folder's settings.
    void switchesAreShownAndStored()
    {
        startWith(numberedClients(1));
        auto* numLock = m_window->findChild<QAction*>(QStringLiteral("mnuOptionsNumLock"));
        auto* printDos = m_window->findChild<QAction*>(QStringLiteral("mnuOptionsPrintDOS"));
        QVERIFY(numLock->isChecked());
        QVERIFY(printDos->isChecked());
        QVERIFY(appState().printToDosPort);

        numLock->trigger();
        QVERIFY(!numLock->isChecked());
        QVERIFY(!m_window->numLock());
        QCOMPARE(Settings(m_program->path()).value(QStringLiteral("Settings"), QStringLiteral("NumLock")),
                 QStringLiteral("False"));
        printDos->trigger();
        QVERIFY(!printDos->isChecked());
        QVERIFY(!appState().printToDosPort);
        QCOMPARE(Settings(m_program->path()).value(QStringLiteral("Settings"), QStringLiteral("PrintDOS")),
                 QStringLiteral("False"));
        printDos->trigger();
        QCOMPARE(Settings(m_program->path()).value(QStringLiteral("Settings"), QStringLiteral("PrintDOS")),
                 QStringLiteral("True"));
    }

    // Settings are written before startup. NumLock "False" starts unchecked. An unrecognised
    // PrintDOS value such as "Trux" leaves printing to the DOS port on.
    void switchesAreReadAtStartUp()
    {
        m_program = makeShellProgramDir();
        setSetting(m_program->path(), QStringLiteral("Settings"), QStringLiteral("NumLock"),
                   QStringLiteral("False"));
        setSetting(m_program->path(), QStringLiteral("Settings"), QStringLiteral("PrintDOS"),
                   QStringLiteral("Trux"));
        m_data = makeShellDataDir(QStringLiteral("datadisk"));
        appState().setProgramFolder(m_program->path());
        m_window = std::make_unique<MainMenuWindow>(appState(), screens());
        StartupOptions options;
        options.dataFolderOverride = m_data->path();
        options.fadeIntervalMs = 1;
        QVERIFY(Startup(appState(), *m_window, options).run());
        QVERIFY(!m_window->findChild<QAction*>(QStringLiteral("mnuOptionsNumLock"))->isChecked());
        QVERIFY(m_window->findChild<QAction*>(QStringLiteral("mnuOptionsPrintDOS"))->isChecked());
        QVERIFY(appState().printToDosPort);
    }

    void aboutShowsItsCaptionAndClosesWithOK()
    {
        startWith(numberedClients(1));
        // Filled inside the handler and checked only after `trigger()` returns, since the About
        // box is modal.
        QString caption;
        bool okShown = false;
        QString title;
        msgs().onDialog(QStringLiteral("frmAbout"), [&](QDialog& dialog) {
            caption = dialog.windowTitle();
            auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));
            okShown = ok->isVisible();
            title = dialog.findChild<QLabel*>(QStringLiteral("pnlTitle"))->text();
            QCOMPARE(
                dialog.findChild<QFrame*>(QStringLiteral("sspMenuChoice"))->palette().color(QPalette::Window),
                kFocusCyan);
            QVERIFY(!dialog.findChild<QWidget*>(QStringLiteral("lblInitializing"))->isVisible());
            QTRY_VERIFY(static_cast<AboutWindow&>(dialog).fadeDone());
            QCOMPARE(QApplication::focusWidget(), ok);
            QTest::keyClick(ok, Qt::Key_Return);
        });
        m_window->findChild<QAction*>(QStringLiteral("mnuHelpAbout"))->trigger();
        QCOMPARE(caption, QStringLiteral("About TAV"));
        QVERIFY(okShown);
        QCOMPARE(title, QStringLiteral("Duzered Veltrana v5.01"));
        QCOMPARE(msgs().dialogsRun(), QStringList{QStringLiteral("frmAbout")});
        // Back in the main menu, the focus returns to the first enabled choice.
        QCOMPARE(m_window->focusWidget(), static_cast<QWidget*>(choice(1)));
    }

    // The About box opens the user manual of the program folder.
    void aboutOpensTheUserManual()
    {
        startWith(numberedClients(1));
        const QString manual = QDir(m_program->path()).filePath(QStringLiteral("TAVManual.html"));
        // The manual is copied from the test data into the program folder. Opening it must show no
        // message.
        QVERIFY(QFile::copy(sourceDataPath(QStringLiteral("TAVManual.html")), manual));
        const qsizetype shownBefore = msgs().shown().size();
        QCOMPARE(pressManualButton(), QList<QUrl>{QUrl::fromLocalFile(manual)});
        QCOMPARE(msgs().shown().size(), shownBefore);
    }

    // Without the file it says so instead of opening nothing.
    void aboutSaysWhenTheManualIsMissing()
    {
        startWith(numberedClients(1));
        const qsizetype shownBefore = msgs().shown().size();
        // Without the file nothing is opened, and exactly one message titled "User Manual"
        // appears.
        QVERIFY(pressManualButton().isEmpty());
        QCOMPARE(msgs().shown().size(), shownBefore + 1);
        QCOMPARE(msgs().shown().last().title, QStringLiteral("User Manual"));
        QVERIFY(msgs().shown().last().text.contains(QStringLiteral("is not in the program folder")));
    }

    // Wherever the focus lands on a choice after a window or a path, that
    // choice is highlighted and its help shown (Enter would run it).
    void theFocusedChoiceIsAlwaysShown()
    {
        startWith(numberedClients(2));
        choice(1)->setFocus();
        QTRY_COMPARE(focused(), static_cast<QWidget*>(choice(1)));
        // The help line is overwritten, so the later check proves it was written again rather than
        // left over.
        m_window->findChild<HelpLine*>()->setText(QStringLiteral("old text"));

        // A new-client path that is cancelled.
        screens().entryMethod = [&](QWidget*) { appState().continueFlag = false; };
        QTest::keyClick(choice(1), Qt::Key_Return);
        QTRY_COMPARE(focused(), static_cast<QWidget*>(choice(1)));
        expectFocusShown(1);

        // About, reached from the menu bar while the choice keeps the focus.
        m_window->findChild<HelpLine*>()->setText(QStringLiteral("old text"));
        msgs().onDialog(QStringLiteral("frmAbout"), [&](QDialog& dialog) {
            QTRY_VERIFY(static_cast<AboutWindow&>(dialog).fadeDone());
            QTest::keyClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::Key_Return);
            // As the window system does when a dialog goes: its parent is
            // active again, with the focus where it was.
            m_window->activateWindow();
            QTRY_VERIFY(m_window->isActiveWindow());
        });
        m_window->findChild<QAction*>(QStringLiteral("mnuHelpAbout"))->trigger();
        QTRY_COMPARE(focused(), static_cast<QWidget*>(choice(1)));
        expectFocusShown(1);
    }

    void everyControlHasAnAccessibleNameAndTakesTheKeyboard()
    {
        startWith(numberedClients(2));
        const QList<QWidget*> widgets = m_window->findChildren<QWidget*>();
        // Controls that cannot take Tab or are hidden are skipped, and so are widgets whose parent
        // is a scroll area (its viewport). Every other control needs some name, and buttons and
        // lists need an accessible name.
        for (QWidget* w : widgets) {
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible())
                continue;
            if (w->parentWidget() && qobject_cast<QAbstractScrollArea*>(w->parentWidget()))
                continue;
            QVERIFY2(!w->accessibleName().isEmpty() || !w->objectName().isEmpty(),
                     qPrintable(w->objectName()));
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QListWidget*>(w))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
        // Tab from the first choice reaches the list and back around.
        choice(1)->setFocus();
        QSet<QWidget*> reached;
        // Eight Tabs from Add New Client, recording each widget reached. The list and Exit
        // Application must be among them.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            reached.insert(focused());
        }
        QVERIFY(reached.contains(m_window->nameList()));
        QVERIFY(reached.contains(choice(3)));
    }
};

QTEST_MAIN(TestMainMenu)
#include "TestMainMenu.moc"
