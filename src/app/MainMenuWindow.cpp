// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainMenuWindow.h"

#include "app/AboutWindow.h"
#include "app/DataFolderSelection.h"
#include "app/ScreenRouter.h"
#include "records/FieldChecks.h"
#include "report/ReportContent.h"
#include "ui/AppState.h"
#include "ui/FieldHelpers.h"
#include "ui/HelpLine.h"
#include "ui/LogoWidget.h"
#include "ui/MenuChoicePanel.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace veltrana {

namespace {
// This is also the help that activate() puts back when the data disk is not full.
const QString kAddNewClientHelp =
    QStringLiteral("Enter a new client. Test client on computer or enter data from answer sheet.");
const QString kListHelp = QStringLiteral("Use up or down arrow keys or mouse to select client.");
} // namespace

MainMenuWindow::MainMenuWindow(AppState& state, const ScreenRouter& router, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_router(router)
{
    setObjectName(QStringLiteral("frmMainMenu"));
    setWindowTitle(QStringLiteral("Veltrana"));

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);

    m_mainFrame = new QFrame(central);
    m_mainFrame->setObjectName(QStringLiteral("frMainMenu"));

    auto* logo = new LogoWidget(m_mainFrame);
    logo->setFixedSize(112, 112);

    m_choices = new MenuChoicePanel(
        {{QStringLiteral("Edit Current Client"), QStringLiteral("Edit client's information.")},
         {QStringLiteral("Add New Client"), kAddNewClientHelp},
         {QStringLiteral("Supervisor Options"),
          QStringLiteral("Print client report, verify data entry or delete client names.")},
         {QStringLiteral("Exit Application"), QStringLiteral("Quit the program.")}},
        m_mainFrame);
    // The choice buttons and the E&xit menu item both end in runChoice, which ignores them while a
    // path is running.
    connect(m_choices, &MenuChoicePanel::chosen, this, &MainMenuWindow::runChoice);

    m_clientFrame = new QGroupBox(QStringLiteral("Client List"), m_mainFrame);
    m_clientFrame->setObjectName(QStringLiteral("fraClient"));
    m_names = new QListWidget(m_clientFrame);
    m_names->setObjectName(QStringLiteral("lbNameDisplay"));
    m_names->setAccessibleName(QStringLiteral("Client List"));
    m_names->setSelectionMode(QAbstractItemView::SingleSelection);
    m_names->setMinimumSize(240, 180);
    // The list keeps its own font and colours while its frame is highlighted.
    QFont listFont = m_names->font();
    listFont.setBold(false);
    m_names->setFont(listFont);
    m_names->setPalette(QApplication::palette(m_names));
    // The filter drives the frame highlight, the help line and the Enter key of the list (see
    // eventFilter).
    m_names->installEventFilter(this);
    connect(m_names, &QListWidget::itemSelectionChanged, this, &MainMenuWindow::selectionChanged);
    auto* clientLayout = new QVBoxLayout(m_clientFrame);
    clientLayout->addWidget(m_names);
    // The frame starts plain; only focus on the list highlights it.
    setFrameHighlighted(m_clientFrame, false);

    m_helpLine = new HelpLine(m_mainFrame);

    auto* frameLayout = new QGridLayout(m_mainFrame);
    frameLayout->setContentsMargins(12, 12, 12, 12);
    frameLayout->setHorizontalSpacing(24);
    frameLayout->setVerticalSpacing(12);
    frameLayout->addWidget(logo, 0, 0, Qt::AlignHCenter);
    frameLayout->addWidget(m_choices, 1, 0, Qt::AlignTop);
    frameLayout->addWidget(m_clientFrame, 0, 1, 2, 1);
    frameLayout->addWidget(m_helpLine, 2, 0, 1, 2);
    frameLayout->setColumnStretch(1, 1);

    // The frame stays centred in the window whatever its size.
    auto* centring = new QGridLayout(central);
    centring->addWidget(m_mainFrame, 1, 1);
    centring->setRowStretch(0, 1);
    centring->setRowStretch(2, 1);
    centring->setColumnStretch(0, 1);
    centring->setColumnStretch(2, 1);

    // Tab from the last choice button (Exit Application) goes on to the client list.
    setTabOrder(m_choices->button(kHighestChoice), m_names);
    buildMenus();
    // A comfortable size that still fits small or highly scaled screens.
    QSize size(760, 560);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.95);
    resize(size);
}

void MainMenuWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    QAction* exitAction = bar->addAction(QStringLiteral("E&xit"));
    exitAction->setObjectName(QStringLiteral("mnuExit"));
    connect(exitAction, &QAction::triggered, this, [this] { runChoice(ExitApplication); });

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    QAction* changeDriveAction = options->addAction(QStringLiteral("&Change Drive"));
    changeDriveAction->setObjectName(QStringLiteral("mnuChangeDrive"));
    connect(changeDriveAction, &QAction::triggered, this, &MainMenuWindow::changeDrive);

    m_numLockAction = options->addAction(QStringLiteral("&Num Lock Always On"));
    m_numLockAction->setObjectName(QStringLiteral("mnuOptionsNumLock"));
    m_numLockAction->setCheckable(true);
    // The handler flips the window's own flag rather than reading the action's checked state, and
    // setNumLock sets the check mark to match. A failed settings write is reported, but the new
    // value stays in effect for this run.
    connect(m_numLockAction, &QAction::triggered, this, [this] {
        setNumLock(!m_numLock);
        const Result<void> written = m_state.settings().setNumLock(m_numLock);
        if (!written.ok())
            messages().stop(this, QStringLiteral("Data Disk Error"), DataFolderSelection::errorText(written));
    });

    m_printDosAction = options->addAction(QStringLiteral("&Print to DOS port"));
    m_printDosAction->setObjectName(QStringLiteral("mnuOptionsPrintDOS"));
    m_printDosAction->setCheckable(true);
    // This works the same way, but the flag lives in AppState rather than in the window.
    connect(m_printDosAction, &QAction::triggered, this, [this] {
        setPrintToDosPort(!m_state.printToDosPort);
        const Result<void> written = m_state.settings().setPrintDos(m_state.printToDosPort);
        if (!written.ok())
            messages().stop(this, QStringLiteral("Data Disk Error"), DataFolderSelection::errorText(written));
    });

    QAction* aboutAction = bar->addAction(QStringLiteral("&About..."));
    aboutAction->setObjectName(QStringLiteral("mnuHelpAbout"));
    connect(aboutAction, &QAction::triggered, this, &MainMenuWindow::showAbout);
}

void MainMenuWindow::setNumLock(bool on)
{
    m_numLock = on;
    m_numLockAction->setChecked(on);
}

void MainMenuWindow::setPrintToDosPort(bool on)
{
    m_state.printToDosPort = on;
    m_printDosAction->setChecked(on);
}

void MainMenuWindow::refreshNameDisplay()
{
    ClientTable& table = m_state.clients();
    // With no clients, or while listRefresh is false, the old items stay on display. The paths
    // clear listRefresh while their screens are open and set it again before calling activate().
    if (table.recordCount() <= 0 || !m_state.listRefresh)
        return;
    m_names->clear();
    // Slots are numbered from 1. Each item reads "n-Last, First", e.g. "3-Smith, Ann", and also
    // keeps n in Qt::UserRole. selectionChanged reads the number back from the text.
    for (int n = 1; n <= table.recordCount(); ++n) {
        // Names are listed in proper case; the client's record keeps the
        // letters as they were typed.
        const ClientRecord& record = table.slot(n);
        auto* item = new QListWidgetItem(QStringLiteral("%1-%2, %3")
                                             .arg(n)
                                             .arg(properCase(record.trimmed(Field::LastName)),
                                                  properCase(record.trimmed(Field::FirstName))),
                                         m_names);
        item->setData(Qt::UserRole, n);
    }
}

void MainMenuWindow::rebuildNameDisplay()
{
    // Clearing first means an empty table leaves an empty list rather than the previous names.
    // listRefresh is forced on for this one call and then put back.
    m_names->clear();
    const bool refresh = m_state.listRefresh;
    m_state.listRefresh = true;
    refreshNameDisplay();
    m_state.listRefresh = refresh;
}

void MainMenuWindow::activate()
{
    updateEditChoice();
    refreshNameDisplay();
    m_choices->reset();
    // After each activation Edit Current Client starts disabled; updateEditChoice enables it again
    // once the list has focus and a selection.
    m_choices->setChoiceEnabled(EditCurrentClient, false);
    // The records file holds at most 51 clients: no new client beyond that,
    // and the choice says so.
    const bool full = m_state.clients().recordCount() >= kMaxClients;
    m_choices->setChoiceEnabled(AddNewClient, !full);
    const QString addHelp =
        full ? QStringLiteral(
                   "This data disk holds %1 clients, the most it can hold. Use Options, Change Drive "
                   "for new clients.")
                   .arg(kMaxClients)
             : kAddNewClientHelp;
    m_choices->setHelp(AddNewClient, addHelp);
    // The tooltip is set only when the disk is full; an empty string removes it.
    m_choices->button(AddNewClient)->setToolTip(full ? addHelp : QString());
    // This is skipped on the first activation, because m_unloadOthers starts false. On each later
    // one, every other visible top-level dialog is closed, so nothing is left open over the menu.
    if (m_unloadOthers) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible() && qobject_cast<QDialog*>(w))
                w->close();
    }
    m_unloadOthers = true;
    // Unless the user is in the list, focus goes to the first enabled choice: Add New Client, or
    // Supervisor Options when the disk is full.
    if (!m_names->hasFocus())
        focusFirstChoice();
}

void MainMenuWindow::focusFirstChoice()
{
    // The choices are scanned from 0 to kHighestChoice; if none is enabled, the focus stays where
    // it is.
    for (int i = 0; i <= kHighestChoice; ++i) {
        if (m_choices->isChoiceEnabled(i)) {
            m_choices->focusChoice(i);
            return;
        }
    }
}

void MainMenuWindow::updateEditChoice()
{
    m_choices->setChoiceEnabled(EditCurrentClient, !m_names->selectedItems().isEmpty());
}

void MainMenuWindow::selectionChanged()
{
    const QList<QListWidgetItem*> selected = m_names->selectedItems();
    if (!selected.isEmpty()) {
        // The client's number is the text before the first "-".
        const QString text = selected.first()->text();
        bool ok = false;
        // For "12-Smith, Ann" the section is "12" and the number is 12. Text with no valid number,
        // or a number out of range, leaves the current client as it was.
        const int number = text.section(QLatin1Char('-'), 0, 0).toInt(&ok);
        if (ok && number >= 1 && number <= m_state.clients().recordCount())
            m_state.clients().setCurrentClient(number);
    }
    // The Edit choice follows only changes made while the list has focus.
    if (m_names->hasFocus())
        updateEditChoice();
}

bool MainMenuWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_names)
        return QMainWindow::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::FocusIn:
        // With no clients the list refuses focus: it is passed to Add New Client and the event is
        // consumed.
        if (m_state.clients().recordCount() < 1) {
            m_choices->focusChoice(AddNewClient);
            return true;
        }
        setFrameHighlighted(m_clientFrame, true);
        m_helpLine->setText(kListHelp);
        // Arriving by keyboard with nothing selected selects the current
        // client, so the arrow keys start from there.
        if (m_names->selectedItems().isEmpty() && m_names->count() > 0) {
            const int current = m_state.clients().currentClient();
            // For example, current client 4 with 10 items selects row 3; a current client of 0 or
            // one beyond the list selects row 0.
            const int row = (current >= 1 && current <= m_names->count()) ? current - 1 : 0;
            m_names->setCurrentRow(row);
        }
        updateEditChoice();
        break;
    case QEvent::FocusOut:
        setFrameHighlighted(m_clientFrame, false);
        m_helpLine->clear();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter moves the focus to Edit Current Client rather than running it, and only when that
        // choice is enabled; otherwise the list gets the key as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            m_choices->isChoiceEnabled(EditCurrentClient)) {
            m_choices->focusChoice(EditCurrentClient);
            return true;
        }
        break;
    }
    case QEvent::KeyRelease:
        // A key release rechecks the Edit choice after the arrow keys have moved the selection.
        updateEditChoice();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainMenuWindow::runChoice(int index)
{
    // m_inPath blocks re-entry, so a choice made while a path's modal screens are open does
    // nothing.
    if (m_inPath)
        return;
    switch (index) {
    case EditCurrentClient:
        editPath();
        break;
    case AddNewClient:
        newClientPath();
        break;
    case SupervisorOptions:
        supervisorPath();
        break;
    case ExitApplication:
        // Listeners see exitRequested before the window closes.
        emit exitRequested();
        close();
        break;
    default:
        break;
    }
}

void MainMenuWindow::editPath()
{
    // The path needs a client table with at least one record and a current client; otherwise it
    // returns without calling activate().
    if (m_state.clients().recordCount() < 1 || m_state.clients().currentClient() < 1)
        return;
    // continueFlag is cleared so that only a screen the user confirms leads on to the next one.
    // The main frame is hidden while the modal screens run.
    m_inPath = true;
    m_state.editMode = true;
    m_state.scanEditMode = false;
    m_state.listRefresh = false;
    m_state.continueFlag = false;
    m_mainFrame->hide();
    const ScreenRouter& router = m_router;
    ScreenRouter::open(router.clientInformation, this, QStringLiteral("client information"));
    // The flag is cleared before each following screen so that it is that screen's own
    // confirmation that counts. Leaving any screen without confirming ends the path.
    if (m_state.continueFlag) {
        m_state.continueFlag = false;
        ScreenRouter::open(router.courtHistory, this, QStringLiteral("court history"));
        if (m_state.continueFlag) {
            m_state.continueFlag = false;
            ScreenRouter::open(router.answerSheet, this, QStringLiteral("answer-sheet entry"));
        }
    }
    m_mainFrame->show();
    // The order is: listRefresh on before activate() so the list is rebuilt, and m_inPath off so
    // choices work again.
    m_state.listRefresh = true;
    m_inPath = false;
    activate();
}

void MainMenuWindow::newClientPath()
{
    // runChoice is public, so the limit is checked here as well as by disabling the button.
    if (m_state.clients().recordCount() >= kMaxClients) {
        messages().information(
            this, QStringLiteral("Add New Client"),
            QStringLiteral("This data disk already holds %1 clients, the most it can hold.\n\n"
                           "Use another data disk (Options, Change Drive) for new clients.")
                .arg(kMaxClients));
        return;
    }
    m_inPath = true;
    m_state.editMode = false;
    m_state.scanEditMode = false;
    m_state.listRefresh = false;
    m_state.continueFlag = false;
    m_mainFrame->hide();
    ScreenRouter::open(m_router.entryMethod, this, QStringLiteral("entry-method"));
    m_mainFrame->show();
    m_state.listRefresh = true;
    m_inPath = false;
    activate();
}

void MainMenuWindow::supervisorPath()
{
    // Unlike the other paths, this one leaves scanEditMode and continueFlag as they are and needs
    // no client.
    m_inPath = true;
    m_state.editMode = false;
    m_state.listRefresh = false;
    m_mainFrame->hide();
    ScreenRouter::open(m_router.supervisorOptions, this, QStringLiteral("supervisor options"));
    m_mainFrame->show();
    m_state.listRefresh = true;
    m_inPath = false;
    activate();
}

void MainMenuWindow::changeDrive()
{
    // Startup calls select(true); here false is passed for a running program.
    if (m_inPath)
        return;
    DataFolderSelection selection(m_state, m_router, this);
    const DataFolderSelection::Outcome outcome = selection.select(false);
    // Quit ends the program as Exit does. After Selected, the unfinished test is offered with
    // m_inPath set, so menu choices stay blocked. Any other outcome only refreshes the menu.
    if (outcome == DataFolderSelection::Outcome::Quit) {
        emit exitRequested();
        close();
        return;
    }
    if (outcome == DataFolderSelection::Outcome::Selected && m_router.unfinishedTest) {
        m_inPath = true;
        m_router.unfinishedTest(this);
        m_inPath = false;
    }
    // The list is cleared and rebuilt whatever the outcome, so slot numbers match the records of
    // the folder now in use.
    m_names->clearSelection();
    rebuildNameDisplay();
    activate();
}

void MainMenuWindow::showAbout()
{
    AboutWindow about(false, this);
    about.setFadeInterval(m_aboutFadeMs);
    // The manual path is the program folder joined with report::kUserManualFile. A missing file,
    // or no program to open it, gives a message over the About window, which stays open.
    about.setManualPath(QDir(m_state.programFolder()).filePath(QLatin1String(report::kUserManualFile)));
    connect(&about, &AboutWindow::manualRequested, this, [this, &about](const QString& path) {
        if (!QFileInfo::exists(path)) {
            messages().exclamation(&about, QStringLiteral("User Manual"),
                                   QStringLiteral("The user manual %1 is not in the program folder.")
                                       .arg(QDir::toNativeSeparators(path)));
            return;
        }
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            messages().exclamation(&about, QStringLiteral("User Manual"),
                                   QStringLiteral("No program could be found to show %1. Open it in a web "
                                                  "browser.")
                                       .arg(QDir::toNativeSeparators(path)));
    });
    messages().runModal(about);
    // activate() runs after About so the choices and focus are reset.
    activate();
}

void MainMenuWindow::closeEvent(QCloseEvent* event)
{
    // The close is always accepted.
    event->accept();
    QMainWindow::closeEvent(event);
}

} // namespace veltrana
