// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the desktop program: settings, data folder selection and its
// messages, Change Drive, the splash screen and the single-instance rule.
#include "AuditTrailCheck.h"
#include "ShellTestSupport.h"

#include "app/AboutWindow.h"
#include "app/DataFolderSelection.h"
#include "app/DriveSelectWindow.h"
#include "app/MainMenuWindow.h"
#include "app/ScreenRouter.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "storage/ProgramFolder.h"
#include "storage/SecretCode.h"
#include "storage/Settings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalServer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// Title expected on the data-folder messages checked below, such as the no-test-information
// question and the not-a-data-disk error.
const QString kTitle = QStringLiteral("Data Disk Error");

// What the user does in the drive dialog: type `folder` and press Done.
ScriptedMessageService::DialogAction chooseFolder(const QString& folder)
{
    // The folder is captured by value because the action runs later, when the scripted message
    // service reaches the drive dialog, after the caller's own string may be gone.
    return [folder](QDialog& dialog) {
        // QVERIFY inside the lambda only returns from the lambda, so a missing combo box ends this
        // action early and marks the current test as failed.
        auto* box = dialog.findChild<QComboBox*>(QStringLiteral("drDrive"));
        QVERIFY(box);
        box->setFocus();
        // The dialog opens with a folder already in the box, so the text is selected first and the
        // typed folder replaces it rather than being appended to it.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), folder);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    };
}

// Reads the program folder's settings file as raw text, so a test can look for a key=value pair or
// a secret without going through Settings.
QString settingsText(const QString& programDir)
{
    return QString::fromUtf8(readAll(programDir + QStringLiteral("/tavtest.ini")));
}

} // namespace

// Each slot builds its own program and data folders and points the shared appState() at that
// program folder before start-up runs. Message answers and dialog actions are queued on the
// scope's scripted message service before the call that will show them.
class TestStartup : public QObject
{
    Q_OBJECT

private:
    // Runs start-up with `data` as override (empty: the FilePath setting).
    bool start(MainMenuWindow& window, const QString& data = {})
    {
        StartupOptions options;
        options.dataFolderOverride = data;
        // A one-millisecond fade keeps the splash short, so start() returns quickly. The splash
        // test sets its own interval.
        options.fadeIntervalMs = 1;
        Startup startup(appState(), window, options);
        // The tests read true as "a data folder was taken into use and the main window shown" and
        // false as "the user gave up". They check this against window.isVisible().
        return startup.run();
    }

private slots:
    // The ordinary start: FilePath names a valid data disk holding three client records, and the
    // program starts without any message box or dialog.
    void startsOnTheRememberedFolderAndAcceptsATrimmedMarker()
    {
        ShellTestScope scope;
        auto program = makeShellProgramDir();
        auto data = makeShellDataDir(QStringLiteral("datadisk"), numberedClients(3));
        // Writes FilePath in the Path section of the program folder's settings. Start-up reads
        // this value when no override is given.
        setSetting(program->path(), QStringLiteral("Path"), QStringLiteral("FilePath"), data->path());
        appState().setProgramFolder(program->path());

        MainMenuWindow window(appState(), screens());
        QVERIFY(start(window));
        QCOMPARE(appState().dataFolder(), data->path());
        QCOMPARE(appState().clients().recordCount(), 3);
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Veltrana"));
        // The name list shows one row for each loaded client record, so its count follows the
        // three records written above.
        QCOMPARE(window.nameList()->count(), 3);
        QVERIFY(scope.messages().shown().isEmpty());
        QVERIFY(scope.messages().dialogsRun().isEmpty());
        // The write check leaves nothing behind.
        QVERIFY(!QFileInfo::exists(data->filePath(QStringLiteral("checkWriteTest"))));
    }

    void withoutSettingsFileTriesTheDefaultThenRemembersTheChoice()
    {
        ShellTestScope scope;
        // The false argument gives a program folder without its settings file. Start-up then has
        // no FilePath and falls back to Settings::defaultFilePath().
        auto program = makeShellProgramDir(false);
        auto data = makeShellDataDir(QStringLiteral("datadisk"), numberedClients(2));
        appState().setProgramFolder(program->path());
        const QString defaultFolder = Settings::defaultFilePath();
        // The default folder lies under the scope's home folder, so the fallback can never reach
        // the real user's folders.
        QVERIFY(defaultFolder.startsWith(scope.home()));

        // Queued answer to the first question, "try another drive?". Yes leads on to the drive
        // dialog registered next.
        scope.messages().answer(QMessageBox::Yes);
        QString offeredFirst;
        // The first entry of the combo box is read before choosing, to show that the dialog offers
        // the default folder first.
        scope.messages().onDialog(QStringLiteral("frmDriveSelect"), [&](QDialog& dialog) {
            offeredFirst = dialog.findChild<QComboBox*>(QStringLiteral("drDrive"))->itemText(0);
            chooseFolder(data->path())(dialog);
        });
        // Without settings there is no secret code either; staff decline to
        // set one now.
        scope.messages().onDialog(QStringLiteral("frmMyInputBox"), [](QDialog& dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });

        MainMenuWindow window(appState(), screens());
        QVERIFY(start(window));
        // Zero pending dialogs proves that both registered actions ran, the drive dialog and the
        // secret-code prompt.
        QCOMPARE(scope.messages().pendingDialogs(), 0);
        // Declining the secret code adds no message box, so the question about the default folder
        // is the only one shown.
        QCOMPARE(scope.messages().shown().size(), 1);
        const ShownMessage asked = scope.messages().last();
        QCOMPARE(asked.title, kTitle);
        // The folder appears with native separators, both in this text and as the dialog's first
        // entry.
        QCOMPARE(asked.text, QStringLiteral("No test information found on drive ") +
                                 QDir::toNativeSeparators(defaultFolder) +
                                 QStringLiteral(", would you like to try another drive?"));
        QCOMPARE(asked.icon, QMessageBox::Question);
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(offeredFirst, QDir::toNativeSeparators(defaultFolder));
        QCOMPARE(appState().dataFolder(), data->path());
        // The folder chosen in the dialog is written back as FilePath, so the next start goes
        // straight to it.
        QVERIFY(settingsText(program->path()).contains(QStringLiteral("FilePath=") + data->path()));
    }

    void dataFolderGivenOnTheCommandLineIsNotRemembered()
    {
        ShellTestScope scope;
        auto program = makeShellProgramDir();
        auto remembered = makeShellDataDir(QStringLiteral("datadisk"));
        auto given = makeShellDataDir(QStringLiteral("otherdisk"), numberedClients(1));
        setSetting(program->path(), QStringLiteral("Path"), QStringLiteral("FilePath"), remembered->path());
        appState().setProgramFolder(program->path());

        MainMenuWindow window(appState(), screens());
        // The override wins over the remembered folder for this run only. The next line checks
        // that FilePath still names the remembered one.
        QVERIFY(start(window, given->path()));
        QCOMPARE(appState().dataFolder(), given->path());
        QCOMPARE(Settings(program->path()).filePath(), remembered->path());
    }

    void folderWithoutMarkerAsksForAnotherDrive_data()
    {
        QTest::addColumn<bool>("tryAnother");
        QTest::newRow("No ends the program") << false;
        QTest::newRow("Yes opens the drive dialog") << true;
    }

    void folderWithoutMarkerAsksForAnotherDrive()
    {
        QFETCH(bool, tryAnother);
        ShellTestScope scope;
        auto program = makeShellProgramDir();
        // A bare temporary folder that holds a client file but was not made by makeShellDataDir.
        // Start-up treats it as having no test information.
        auto noMarker = std::make_unique<QTemporaryDir>();
        writeAll(noMarker->filePath(QStringLiteral("Data501.TAV")), numberedClients(1));
        auto good = makeShellDataDir(QStringLiteral("datadisk"), numberedClients(2));
        setSetting(program->path(), QStringLiteral("Path"), QStringLiteral("FilePath"), noMarker->path());
        appState().setProgramFolder(program->path());

        // One answer serves both rows: No ends start-up; Yes leads to the drive dialog, where the
        // good folder is chosen.
        scope.messages().answer(tryAnother ? QMessageBox::Yes : QMessageBox::No);
        if (tryAnother)
            scope.messages().onDialog(QStringLiteral("frmDriveSelect"), chooseFolder(good->path()));

        MainMenuWindow window(appState(), screens());
        // start() succeeds only in the Yes row, where a good folder is found after the question.
        QCOMPARE(start(window), tryAnother);
        QCOMPARE(scope.messages().shown().first().text,
                 DataFolderSelection::noTestInformationText(noMarker->path()));
        QCOMPARE(scope.messages().shown().first().icon, QMessageBox::Question);
        // Nothing was created in a folder that is not a data disk.
        QVERIFY(!QFileInfo::exists(noMarker->filePath(QStringLiteral("agency.txt"))));
        // The main window appears only when a folder was finally taken into use.
        QCOMPARE(window.isVisible(), tryAnother);
        if (tryAnother)
            QCOMPARE(appState().dataFolder(), good->path());
    }

    void wrongMarkerIsNotADataDisk()
    {
        ShellTestScope scope;
        auto program = makeShellProgramDir();
        auto wrong = makeShellDataDir(QStringLiteral("wrongdisk"));
        setSetting(program->path(), QStringLiteral("Path"), QStringLiteral("FilePath"), wrong->path());
        appState().setProgramFolder(program->path());

        scope.messages().answer(QMessageBox::No);
        MainMenuWindow window(appState(), screens());
        QVERIFY(!start(window));
        const QList<ShownMessage> shown = scope.messages().shown();
        // A folder with the wrong marker gets two messages: the critical "not a data disk" error,
        // then the retry question, which is answered No.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].title, kTitle);
        QCOMPARE(shown[0].text, QStringLiteral("This is not a Veltrana data disk."));
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(shown[1].text, QStringLiteral("Drive select unsuccessful, would you like to try again?"));
        QCOMPARE(shown[1].buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(!window.isVisible());
    }

    void missingAgencyListIsCopiedIn_data()
    {
        QTest::addColumn<int>("clients");
        QTest::newRow("no clients") << 0;
        QTest::newRow("clients of the current layout") << 2;
    }

    void missingAgencyListIsCopiedIn()
    {
        QFETCH(int, clients);
        ShellTestScope scope;
        auto program = makeShellProgramDir();
        // The false argument leaves agency.txt out of the data folder. The assertions then show
        // that start-up copied in the program folder's list byte for byte.
        auto data = makeShellDataDir(QStringLiteral("datadisk"), numberedClients(clients), false);
        setSetting(program->path(), QStringLiteral("Path"), QStringLiteral("FilePath"), data->path());
        appState().setProgramFolder(program->path());
        bool updateOpened = false;
        // The agency update screen is replaced by a flag. A folder already in the current layout,
        // with or without clients, must not open it.
        screens().agencyUpdate = [&](QWidget*) { updateOpened = true; };

        MainMenuWindow window(appState(), screens());
        QVERIFY(start(window));
        QCOMPARE(readAll(data->filePath(QStringLiteral("agency.txt"))),
                 readAll(program->filePath(QStringLiteral("agency.txt"))));
        QVERIFY(scope.messages().shown().isEmpty());
        QVERIFY(!updateOpened);
        QCOMPARE(appState().clients().recordCount(), clients);
        // The agency list copied in was loaded, and the county list was loaded as well.
        QVERIFY(appState().agencies().count() > 0);
        QCOMPARE(appState().counties().count(), 67);
    }

    void earlierLayoutAsksForTheAgencyDataUpdate()
    {
        ShellTestScope scope;
        auto program = makeShellProgramDir();
        auto data = makeShellDataDir(QStringLiteral("datadisk"), earlierRecords(2), false);
        setSetting(program->path(), QStringLiteral("Path"), QStringLiteral("FilePath"), data->path());
        appState().setProgramFolder(program->path());
        int updates = 0;
        // The update screen is replaced by a handler that converts the earlier layout in place.
        // Start-up can then go on and load the converted file.
        screens().agencyUpdate = [&](QWidget*) {
            ++updates;
            QVERIFY(convertEarlierLayout(data->path(), 10, program->path()).ok());
        };

        MainMenuWindow window(appState(), screens());
        QVERIFY(start(window));
        QCOMPARE(updates, 1);
        // Before updating, start-up shows exactly one message: the critical "Data disk needs
        // updating!" notice with only an OK button.
        QCOMPARE(scope.messages().shown().size(), 1);
        QCOMPARE(scope.messages().last().title, QStringLiteral("Update Data Disk"));
        QCOMPARE(scope.messages().last().text,
                 QStringLiteral("Data disk needs updating!\n\nClick OK to continue."));
        QCOMPARE(scope.messages().last().icon, QMessageBox::Critical);
        QCOMPARE(scope.messages().last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(appState().clients().recordCount(), 2);
        // After conversion the file holds two records of the current length, 2 * kRecordLength
        // bytes, matching the two clients loaded.
        QCOMPARE(QFileInfo(data->filePath(QStringLiteral("Data501.TAV"))).size(), 2 * kRecordLength);
    }

    void abandonedUpdateLeavesTheFolderUnused()
    {
        ShellTestScope scope;
        auto program = makeShellProgramDir();
        auto data = makeShellDataDir(QStringLiteral("datadisk"), earlierRecords(1), false);
        setSetting(program->path(), QStringLiteral("Path"), QStringLiteral("FilePath"), data->path());
        appState().setProgramFolder(program->path());
        // This update screen does nothing, so the folder stays in the earlier layout. Start-up
        // then counts the selection as failed and asks to try again, which is answered No.
        screens().agencyUpdate = [](QWidget*) {};
        scope.messages().answer(QMessageBox::No);

        MainMenuWindow window(appState(), screens());
        QVERIFY(!start(window));
        QCOMPARE(scope.messages().last().text,
                 QStringLiteral("Drive select unsuccessful, would you like to try again?"));
        // The data file still holds one earlier-layout record, kEarlierRecordLength bytes, so an
        // abandoned update rewrote nothing.
        QCOMPARE(QFileInfo(data->filePath(QStringLiteral("Data501.TAV"))).size(), kEarlierRecordLength);
    }

    void changeDriveToAnotherDataDisk()
    {
        ShellTestScope scope;
        auto program = makeShellProgramDir();
        auto first = makeShellDataDir(QStringLiteral("datadisk"), numberedClients(3));
        // A single client record, "ann" "LEE", is written so the refreshed list can be checked by
        // its exact text.
        auto second = makeShellDataDir(QStringLiteral("otherdisk"),
                                       clientRecords({{QStringLiteral("ann"), QStringLiteral("LEE")}}));
        setSetting(program->path(), QStringLiteral("Path"), QStringLiteral("FilePath"), first->path());
        appState().setProgramFolder(program->path());
        MainMenuWindow window(appState(), screens());
        QVERIFY(start(window));

        QString offeredFirst;
        scope.messages().onDialog(QStringLiteral("frmDriveSelect"), [&](QDialog& dialog) {
            offeredFirst = dialog.findChild<QComboBox*>(QStringLiteral("drDrive"))->itemText(0);
            chooseFolder(second->path())(dialog);
        });
        window.changeDrive();
        // Change Drive opens the dialog with the folder in use, in native separators, as its first
        // entry.
        QCOMPARE(offeredFirst, QDir::toNativeSeparators(first->path()));
        QCOMPARE(appState().dataFolder(), second->path());
        QCOMPARE(window.nameList()->count(), 1);
        // The listed name is built from the record: number 1, surname "LEE" written as "Lee",
        // given name "ann" as "Ann", giving "1-Lee, Ann".
        QCOMPARE(window.nameList()->item(0)->text(), QStringLiteral("1-Lee, Ann"));
        // A folder chosen through Change Drive is remembered, unlike a command-line override.
        QCOMPARE(Settings(program->path()).filePath(), second->path());
    }

    // An interrupted test of the data folder is offered before the main
    // menu shows, and again for the folder Change Drive moves to.
    void unfinishedTestsAreOfferedBeforeTheMenuAndAfterChangeDrive()
    {
        ShellTestScope scope;
        auto program = makeShellProgramDir();
        auto first = makeShellDataDir(QStringLiteral("datadisk"), numberedClients(3));
        auto second = makeShellDataDir(QStringLiteral("otherdisk"), numberedClients(1));
        setSetting(program->path(), QStringLiteral("Path"), QStringLiteral("FilePath"), first->path());
        appState().setProgramFolder(program->path());
        MainMenuWindow window(appState(), screens());
        QStringList offeredFor;
        QList<bool> menuShown;
        // The router's handler is saved so it can be put back once this slot's lambda, which
        // captures locals by reference, is no longer needed.
        const ScreenRouter::Open saved = screens().unfinishedTest;
        screens().unfinishedTest = [&](QWidget*) {
            offeredFor << appState().dataFolder();
            menuShown << window.isVisible();
        };
        // The result is kept and checked only after the handler is restored. A failing check
        // returns from the slot, and checking first could leave screens() holding a lambda that
        // refers to dead locals.
        const bool started = start(window);
        scope.messages().onDialog(QStringLiteral("frmDriveSelect"), chooseFolder(second->path()));
        window.changeDrive();
        screens().unfinishedTest = saved;

        QVERIFY(started);
        QCOMPARE(offeredFor, (QStringList{first->path(), second->path()}));
        // At the first offer the main menu is not yet visible. The offer comes before the menu
        // shows.
        QCOMPARE(menuShown.first(), false);
    }

    void changeDriveAnsweredNoKeepsTheOldFolder_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("questions");
        // A folder that is not a data disk: its own message, then the retry
        // question. A folder without a marker: the "try another drive" question.
        QTest::newRow("wrong marker") << QStringLiteral("wrongdisk") << 2;
        QTest::newRow("no marker") << QString() << 1;
    }

    void changeDriveAnsweredNoKeepsTheOldFolder()
    {
        QFETCH(QString, fixture);
        QFETCH(int, questions);
        ShellTestScope scope;
        auto program = makeShellProgramDir();
        auto first = makeShellDataDir(QStringLiteral("datadisk"), numberedClients(3));
        // The row without a fixture uses a bare temporary folder, which has no marker at all.
        auto bad = fixture.isEmpty() ? std::make_unique<QTemporaryDir>() : makeShellDataDir(fixture);
        setSetting(program->path(), QStringLiteral("Path"), QStringLiteral("FilePath"), first->path());
        appState().setProgramFolder(program->path());
        MainMenuWindow window(appState(), screens());
        QVERIFY(start(window));
        // Change Drive must not ask the program to exit while the old folder can still be
        // reloaded.
        QSignalSpy exits(&window, &MainMenuWindow::exitRequested);

        scope.messages().onDialog(QStringLiteral("frmDriveSelect"), chooseFolder(bad->path()));
        scope.messages().answer(QMessageBox::No);
        window.changeDrive();
        QCOMPARE(scope.messages().shown().size(), questions);
        // After a refused choice, the old folder, its three clients, the list and the remembered
        // FilePath are all as before.
        QCOMPARE(appState().dataFolder(), first->path());
        QCOMPARE(appState().clients().recordCount(), 3);
        QCOMPARE(window.nameList()->count(), 3);
        QCOMPARE(Settings(program->path()).filePath(), first->path());
        QCOMPARE(exits.count(), 0);
        QVERIFY(window.isVisible());
    }

    void changeDriveEndsWhenTheOldFolderIsGoneToo()
    {
        ShellTestScope scope;
        auto program = makeShellProgramDir();
        auto first = makeShellDataDir(QStringLiteral("datadisk"), numberedClients(1));
        auto wrong = makeShellDataDir(QStringLiteral("wrongdisk"));
        setSetting(program->path(), QStringLiteral("Path"), QStringLiteral("FilePath"), first->path());
        appState().setProgramFolder(program->path());
        MainMenuWindow window(appState(), screens());
        QVERIFY(start(window));
        QSignalSpy exits(&window, &MainMenuWindow::exitRequested);

        // Removing TID from the folder in use means that reloading it after the failed choice also
        // fails.
        QFile::remove(first->filePath(QStringLiteral("TID")));
        scope.messages().onDialog(QStringLiteral("frmDriveSelect"), chooseFolder(wrong->path()));
        scope.messages().answer(QMessageBox::No); // try again?
        scope.messages().answer(QMessageBox::No); // the old folder: try another drive?
        window.changeDrive();
        // When the old folder cannot be reloaded either, the last message is critical and the
        // window asks once to exit.
        QCOMPARE(scope.messages().last().text,
                 QStringLiteral("Reload of original data disk failed, aborting Program"));
        QCOMPARE(scope.messages().last().icon, QMessageBox::Critical);
        QCOMPARE(exits.count(), 1);
    }

    // The folder in use is gone and the one chosen holds no test
    // information: "Yes" to trying another drive offers the choice again,
    // and the next good folder is used.
    void changeDriveYesTriesAnotherDrive()
    {
        ShellTestScope scope;
        auto program = makeShellProgramDir();
        auto first = makeShellDataDir(QStringLiteral("datadisk"), numberedClients(1));
        auto second = makeShellDataDir(QStringLiteral("otherdisk"),
                                       clientRecords({{QStringLiteral("ann"), QStringLiteral("LEE")}}));
        QTemporaryDir empty;
        setSetting(program->path(), QStringLiteral("Path"), QStringLiteral("FilePath"), first->path());
        appState().setProgramFolder(program->path());
        MainMenuWindow window(appState(), screens());
        QVERIFY(start(window));
        QSignalSpy exits(&window, &MainMenuWindow::exitRequested);

        // The folder in use is removed entirely, so falling back to it is impossible and the only
        // way on is another drive.
        QVERIFY(QDir(first->path()).removeRecursively());
        scope.messages().onDialog(QStringLiteral("frmDriveSelect"), chooseFolder(empty.path()));
        scope.messages().answer(QMessageBox::Yes); // try another drive?
        scope.messages().onDialog(QStringLiteral("frmDriveSelect"), chooseFolder(second->path()));
        window.changeDrive();
        // The Yes answer opens the drive dialog a second time, where the good folder is chosen.
        QCOMPARE(scope.messages().dialogsRun(),
                 (QStringList{QStringLiteral("frmDriveSelect"), QStringLiteral("frmDriveSelect")}));
        // The only message is the no-test-information question for the empty folder. No retry or
        // reload message follows.
        QCOMPARE(scope.messages().shown().size(), 1);
        QCOMPARE(scope.messages().shown().first().text,
                 DataFolderSelection::noTestInformationText(empty.path()));
        QCOMPARE(exits.count(), 0);
        QCOMPARE(appState().dataFolder(), second->path());
        QCOMPARE(window.nameList()->count(), 1);
        QCOMPARE(Settings(program->path()).filePath(), second->path());
        QVERIFY(window.isVisible());
    }

    void driveDialogHelpAndBrowse()
    {
        ShellTestScope scope;
        auto data = makeShellDataDir(QStringLiteral("datadisk"));
        DriveSelectWindow dialog(QStringLiteral("/remembered/folder"), QString());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Veltrana"));
        QCOMPARE(dialog.drive(), QStringLiteral("/remembered/folder"));
        dialog.show();
        // The dialog is waited on until exposed, so the button clicks that follow reach a shown
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        dialog.findChild<QPushButton*>(QStringLiteral("cmdhelp"))->click();
        QCOMPARE(scope.messages().last().text,
                 QStringLiteral("Use the dropdown box to select the drive that the floppy data \n"
                                "diskette or USB Flash Drive is in. Floppy drives are usually A: or\n"
                                "B: and USB drives are usually E: or F:"));

        // Queued answer for the folder chooser that Browse opens. The chosen folder replaces the
        // one shown in the box.
        scope.messages().answerDirectory(data->path());
        dialog.findChild<QPushButton*>(QStringLiteral("cmdBrowse"))->click();
        QCOMPARE(dialog.drive(), data->path());
        // A cancelled chooser keeps the folder shown.
        scope.messages().answerDirectory(QString());
        dialog.findChild<QPushButton*>(QStringLiteral("cmdBrowse"))->click();
        QCOMPARE(dialog.drive(), data->path());
        dialog.findChild<QPushButton*>(QStringLiteral("cmdDone"))->click();
        QVERIFY(!dialog.isVisible());
        // Done closes the dialog as accepted.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void splashFadesInBeforeTheMainWindowShows()
    {
        ShellTestScope scope;
        auto program = makeShellProgramDir();
        auto data = makeShellDataDir(QStringLiteral("datadisk"), numberedClients(1));
        appState().setProgramFolder(program->path());
        MainMenuWindow window(appState(), screens());
        StartupOptions options;
        options.dataFolderOverride = data->path();
        // A five-millisecond fade leaves time to check the splash in each state before the main
        // window shows.
        options.fadeIntervalMs = 5;
        Startup startup(appState(), window, options);

        QStringList events;
        // Checked when the splash appears: it is visible and still fading, the main window is
        // hidden, only the initializing label shows, and the strip is at its start position.
        connect(&startup, &Startup::splashShown, this, [&](AboutWindow* splash) {
            events << QStringLiteral("splash");
            QVERIFY(splash->isVisible());
            QVERIFY(!splash->fadeDone());
            QVERIFY(!window.isVisible());
            QVERIFY(!splash->findChild<QWidget*>(QStringLiteral("sspMenuChoice"))->isVisibleTo(splash));
            QVERIFY(splash->findChild<QWidget*>(QStringLiteral("lblInitializing"))->isVisibleTo(splash));
            QCOMPARE(splash->stripTwips(0), AboutWindow::kStripStartTwips);
            // The splash pointer is captured by value because fadeFinished fires after the outer
            // lambda has returned.
            connect(splash, &AboutWindow::fadeFinished, this, [&, splash] {
                events << QStringLiteral("faded");
                QVERIFY(splash->stripTwips(0) < AboutWindow::kStripDoneTwips);
                QVERIFY(!window.isVisible());
            });
        });
        connect(&startup, &Startup::mainWindowShown, this, [&] { events << QStringLiteral("main"); });
        QVERIFY(startup.run());
        // The order proves that the fade finishes before the main window shows.
        QCOMPARE(events,
                 (QStringList{QStringLiteral("splash"), QStringLiteral("faded"), QStringLiteral("main")}));
        QVERIFY(window.isVisible());
        // No visible top-level window named frmAbout is left once start-up returns.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!(w->objectName() == QStringLiteral("frmAbout") && w->isVisible()),
                     "the splash is still shown");
    }

    void splashClosedEarlyFinishesItsFade()
    {
        AboutWindow splash(true);
        // A one-second interval cannot finish between show() and close(). Closing the window must
        // therefore complete the fade itself.
        splash.setFadeInterval(1000);
        splash.show();
        QVERIFY(!splash.fadeDone());
        splash.close();
        QVERIFY(splash.fadeDone());
    }

    void secondInstanceAsksTheFirstToShowItself()
    {
        auto program = makeShellProgramDir();
        // The key is derived from the program folder. A second process given the same
        // --program-dir computes the same key and finds the first.
        const QString key = SingleInstance::keyFor(program->path());
        SingleInstance first(key);
        QVERIFY(first.claim());
        QVERIFY(first.isPrimary());
        QSignalSpy raised(&first, &SingleInstance::activationRequested);

        const QString binary = QCoreApplication::applicationDirPath() + QStringLiteral("/veltrana");
        if (!QFileInfo(binary).isExecutable())
            QSKIP("the veltrana program is not built in this build folder");
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the second process run without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.start(binary, {QStringLiteral("--program-dir"), program->path()});
        QVERIFY(second.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
        QCOMPARE(second.exitCode(), 0);
        // The second process prints "already running" and exits with code 0 without starting up.
        QVERIFY(second.readAllStandardOutput().contains("already running"));
        // The first instance receives exactly one activation request from the second process.
        QCOMPARE(raised.count(), 1);
        // Nothing of the second run touched the program folder.
        QVERIFY(!settingsText(program->path()).contains(QStringLiteral("FilePath=")));
    }

    void socketLeftByACrashedRunIsReplaced()
    {
        auto program = makeShellProgramDir();
        // The "-stale" suffix keeps this socket path apart from the key other slots use for the
        // same program folder.
        const QString key = SingleInstance::keyFor(program->path()) + QStringLiteral("-stale");
        // Any server left at this path by an earlier run is removed first, so the stale file
        // written next is the only thing there.
        QLocalServer::removeServer(key);
        // A socket path that nobody listens on.
        writeAll(key, QByteArray());
        SingleInstance instance(key);
        // Claiming still succeeds: the file nobody listens on does not block the first instance.
        QVERIFY(instance.claim());
        QVERIFY(instance.isPrimary());
        SingleInstance later(key);
        // Once a live instance holds the key, a second claim on it fails.
        QVERIFY(!later.claim());
    }

    // Start-up without a usable secret code: staff set one, typed twice,
    // before the main menu shows.
    void withoutASecretCodeStaffSetOneBeforeTheMainMenu_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("missing") << QString();
        QTest::newRow("damaged") << QStringLiteral("not-a-hash");
    }

    void withoutASecretCodeStaffSetOneBeforeTheMainMenu()
    {
        QFETCH(QString, stored);
        ShellTestScope scope;
        auto program = makeShellProgramDir();
        auto data = makeShellDataDir(QStringLiteral("datadisk"), numberedClients(1));
        setSetting(program->path(), QStringLiteral("Path"), QStringLiteral("FilePath"), data->path());
        // Stores the row's value as SecretCode. An empty value stands for a missing code, and
        // "not-a-hash" for one that cannot be used.
        setSetting(program->path(), QStringLiteral("Settings"), QStringLiteral("SecretCode"), stored);
        appState().setProgramFolder(program->path());

        MainMenuWindow window(appState(), screens());
        QStringList prompts;
        bool menuShownDuringPrompt = false;
        // Builds one prompt action. The code is captured by value so each action types its own
        // entry; everything else is captured by reference.
        auto type = [&](const QString& code) {
            return [&, code](QDialog& dialog) {
                QVERIFY(QTest::qWaitForWindowActive(&dialog));
                // Remembers whether the main window was visible during any of the four prompts.
                menuShownDuringPrompt = menuShownDuringPrompt || window.isVisible();
                prompts << dialog.findChild<QLabel*>(QStringLiteral("lblHelpMsg"))->text();
                QTest::keyClicks(QApplication::focusWidget(), code);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            };
        };
        // Two entries that differ, then the same code twice.
        scope.messages().onDialog(QStringLiteral("frmMyInputBox"), type(QStringLiteral("Owl")));
        // Trace: "Owl" then "Ow1" differ and give "not the same". "Owl" then "owl" are accepted as
        // one code and give "is set".
        scope.messages().onDialog(QStringLiteral("frmMyInputBox"), type(QStringLiteral("Ow1")));
        scope.messages().onDialog(QStringLiteral("frmMyInputBox"), type(QStringLiteral("Owl")));
        scope.messages().onDialog(QStringLiteral("frmMyInputBox"), type(QStringLiteral("owl")));

        QVERIFY(start(window));
        QCOMPARE(scope.messages().pendingDialogs(), 0);
        QVERIFY(!menuShownDuringPrompt);
        QVERIFY(window.isVisible());
        // Four prompts in all: first entry, confirmation, then both again after the mismatch.
        QCOMPARE(prompts.size(), 4);
        QVERIFY2(prompts.at(0).startsWith(QStringLiteral("No secret code is set for this program")),
                 qPrintable(prompts.at(0)));
        QCOMPARE(prompts.at(1), QStringLiteral("Enter the new Secret Code again to confirm it."));
        QStringList texts;
        for (const ShownMessage& m : scope.messages().shown())
            texts << m.text;
        QCOMPARE(texts, (QStringList{QStringLiteral("The two codes are not the same.  Please try again."),
                                     QStringLiteral("The secret code is set.")}));
        const QString hash =
            Settings(program->path()).value(QStringLiteral("Settings"), QStringLiteral("SecretCode"));
        // The stored value is a hash that matches "OWL", though "Owl" and "owl" were typed, so
        // case does not count.
        QVERIFY(secretCodeMatches(QStringLiteral("OWL"), hash));
        // The typed code is never written to the settings file in any case.
        QVERIFY(!settingsText(program->path()).contains(QStringLiteral("Owl"), Qt::CaseInsensitive));
        // Setting the code adds exactly one event to the data folder's audit trail.
        QCOMPARE(test::auditEvents(data->path()), QStringList{QStringLiteral("secret code changed | - | ")});
    }

    void aUsableSecretCodeAsksNothing()
    {
        ShellTestScope scope;
        auto program = makeShellProgramDir();
        auto data = makeShellDataDir(QStringLiteral("datadisk"), numberedClients(1));
        setSetting(program->path(), QStringLiteral("Path"), QStringLiteral("FilePath"), data->path());
        appState().setProgramFolder(program->path());
        MainMenuWindow window(appState(), screens());
        QVERIFY(start(window));
        // With a usable secret code and a good FilePath, start-up runs no dialog at all.
        QVERIFY(scope.messages().dialogsRun().isEmpty());
    }

    // The socket lives in the user's own runtime folder, where another user
    // cannot put one first; a file at the old shared place stops nothing.
    void socketLivesInThePrivateRuntimeFolder()
    {
        auto program = makeShellProgramDir();
        const QString folder = SingleInstance::runtimeFolder();
        QVERIFY(!folder.isEmpty());
        // The runtime folder has no permission bits for its group or for other users.
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        const QString key = SingleInstance::keyFor(program->path());
        // The key is a path directly inside that private folder.
        QCOMPARE(QFileInfo(key).absolutePath(), QFileInfo(folder).absoluteFilePath());

        // What another user could create in the shared temporary folder.
        const QString shared = QDir::tempPath() + QLatin1Char('/') + QFileInfo(key).fileName();
        QLocalServer squatter;
        QLocalServer::removeServer(shared);
        QVERIFY(squatter.listen(shared));

        SingleInstance instance(key);
        // A server already listening at the shared path does not stop the claim, because the key
        // lies elsewhere.
        QVERIFY(instance.claim());
        QVERIFY(instance.isPrimary());
        QVERIFY(QFileInfo::exists(key));
        squatter.close();
    }

    void aRuntimeFolderOfAnotherUserIsNotUsed()
    {
        // XDG_RUNTIME_DIR names a folder that another user owns.
        QTemporaryDir foreign;
        const QString path = foreign.path() + QStringLiteral("/run");
        QVERIFY(QDir().mkdir(path));
        // The folder is first made owner-only, then given away with chown. That call fails without
        // the right privileges, and the test is then skipped.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        if (::chown(QFile::encodeName(path).constData(), 65534, 65534) != 0)
            QSKIP("cannot give a folder to another user here");
        const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
        // keyFor is the only call made while XDG_RUNTIME_DIR names the foreign folder. The
        // previous value is put back at once.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
        const QString key = SingleInstance::keyFor(QStringLiteral("/some/program"));
        qputenv("XDG_RUNTIME_DIR", previous);
        QVERIFY2(!key.startsWith(path), qPrintable(key));
        // An empty key is accepted. Any key that is returned must lie in a folder owned by the
        // effective user and closed to group and others.
        if (!key.isEmpty()) {
            const QFileInfo folder(QFileInfo(key).absolutePath());
            QCOMPARE(folder.ownerId(), ::geteuid());
            QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                             QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                     QFile::Permissions());
        }
    }
};

// QTEST_MAIN supplies main(): it creates the application object and runs the private slots in
// order, each _data slot giving rows to the test of the same name.
QTEST_MAIN(TestStartup)
#include "TestStartup.moc"
