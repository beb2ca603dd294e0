// SPDX-License-Identifier: GPL-3.0-or-later
#include "supervisor/SupervisorOptionsWindow.h"

#include "administer/VerifyWindow.h"
#include "records/DataFolderBackup.h"
#include "report/ScoreAndReport.h"
#include "report/ScoreExport.h"
#include "storage/SafeFile.h"
#include "supervisor/AuditTrailWindow.h"
#include "supervisor/DeleteNames.h"
#include "supervisor/MultiClientPrint.h"
#include "supervisor/PrintSelectedWindow.h"
#include "supervisor/ReportViewer.h"
#include "ui/AppState.h"
#include "ui/AuditNotice.h"
#include "ui/FieldHelpers.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"
#include "ui/MessageService.h"
#include "ui/SecretCodeCheck.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace veltrana {

namespace {

// Indexes of the two buttons of the MenuChoicePanel, in the order they are given to its
// constructor.
enum Choice
{
    kExecute = 0,
    kMainMenu = 1
};

// Shown by refuseWhenEmpty for each option that needs at least one client.
const QString kEmptyText = QStringLiteral("Database empty.\nCannot perform this function.");

// Builds a page that holds only explanatory text. Verify Data and Delete Names have no settings of
// their own, so their tab is this text and Execute acts on it.
QWidget* commentsTab(const QString& text, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* frame = new QGroupBox(QStringLiteral("Option Comments"), page);
    frame->setObjectName(QStringLiteral("fraOptionComments"));
    auto* label = new QLabel(text, frame);
    label->setObjectName(QStringLiteral("lblOptionComments"));
    label->setWordWrap(true);
    (new QVBoxLayout(frame))->addWidget(label);
    (new QVBoxLayout(page))->addWidget(frame);
    return page;
}

} // namespace

SupervisorOptionsWindow::SupervisorOptionsWindow(AppState& state, QWidget* parent)
    : ScreenWindow(parent), m_state(state)
{
    setObjectName(QStringLiteral("frmSupervisorOptions"));
    setWindowTitle(QStringLiteral("Supervisor Options"));

    auto* frControls = new QFrame(this);
    frControls->setObjectName(QStringLiteral("frControls"));

    m_tabs = new QTabWidget(frControls);
    m_tabs->setObjectName(QStringLiteral("sstSupervisorOperations"));
    // The style sheet is scoped by this tab widget's object name: a blue background for its pages
    // and white text for the frames, labels and radio buttons inside them.
    m_tabs->setStyleSheet(
        QStringLiteral("QTabWidget#sstSupervisorOperations > QWidget { background: rgb(0, 0, 255); }"
                       "QTabWidget#sstSupervisorOperations QGroupBox { color: white; }"
                       "QTabWidget#sstSupervisorOperations QLabel, "
                       "QTabWidget#sstSupervisorOperations QRadioButton { color: white; }"));

    auto* reportsPage = new QWidget(m_tabs);
    auto* reportsFrame = new QGroupBox(QStringLiteral("Choose Report Option"), reportsPage);
    reportsFrame->setObjectName(QStringLiteral("fraReportOption"));
    auto* optionsLayout = new QVBoxLayout(reportsFrame);
    const QStringList captions = {QStringLiteral("Print current client's report"),
                                  QStringLiteral("Select and print multiple clients' reports"),
                                  QStringLiteral("Print all clients' reports")};
    // Each button stores its index in m_printOption when checked, and runReportOption switches on
    // that index, so this caption order is the order of its cases 0, 1 and 2.
    for (int i = 0; i < captions.size(); ++i) {
        auto* option = new QRadioButton(captions.at(i), reportsFrame);
        option->setObjectName(QStringLiteral("optPrintOption_%1").arg(i));
        // The filter bolds the focused option and sets the help line; eventFilter recognises these
        // buttons through m_options.
        option->installEventFilter(this);
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                m_printOption = i;
        });
        optionsLayout->addWidget(option);
        m_options << option;
    }
    // The toggled handler is already connected, so checking the first button sets m_printOption to
    // 0.
    m_options.at(0)->setChecked(true);
    (new QVBoxLayout(reportsPage))->addWidget(reportsFrame);

    // Tabs are added as Reports, Verify Data, Delete Names, Records; onTabChanged and execute
    // compare the tab index with kReports, kVerifyData, kDeleteNames and kRecords.
    m_tabs->addTab(reportsPage, QStringLiteral("&Reports"));
    m_tabs->addTab(
        commentsTab(QStringLiteral("This option gives you the opportunity to re-enter the client's responses "
                                   "from the answer sheet. After you enter the responses, any differences "
                                   "from what was just entered and what was previously stored will be "
                                   "reported. This gives you the opportunity to correct any errors."),
                    m_tabs),
        QStringLiteral("&Verify Data"));
    m_tabs->addTab(
        commentsTab(QStringLiteral("This option will delete the client's name from the client database. USE "
                                   "WITH CAUTION! Once the name has been deleted on this data disk, it "
                                   "CANNOT be retrieved. All other associated client data, demographics, "
                                   "court history and responses will NOT be deleted. Use this option to "
                                   "protect client confidentiality when you are done with the disk."),
                    m_tabs),
        QStringLiteral("&Delete Names"));

    auto* recordsPage = new QWidget(m_tabs);
    auto* recordsFrame = new QGroupBox(QStringLiteral("Choose Records Option"), recordsPage);
    recordsFrame->setObjectName(QStringLiteral("fraRecordsOption"));
    auto* recordsLayout = new QVBoxLayout(recordsFrame);
    const QStringList recordsCaptions = {QStringLiteral("Audit Trail"), QStringLiteral("Back Up Data Disk"),
                                         QStringLiteral("Export Scores")};
    for (int i = 0; i < recordsCaptions.size(); ++i) {
        auto* option = new QRadioButton(recordsCaptions.at(i), recordsFrame);
        option->setObjectName(QStringLiteral("optRecordsOption_%1").arg(i));
        option->installEventFilter(this);
        // Each button stores its index in m_recordsOption, matching cases 0 (audit trail), 1
        // (backup) and 2 (export) in runRecordsOption.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                m_recordsOption = i;
        });
        recordsLayout->addWidget(option);
        m_recordsOptions << option;
    }
    // Checking the first button here, after its handler is connected, sets m_recordsOption to 0.
    m_recordsOptions.at(0)->setChecked(true);
    (new QVBoxLayout(recordsPage))->addWidget(recordsFrame);
    m_tabs->addTab(recordsPage, QStringLiteral("Re&cords"));

    auto* clientFrame = new QGroupBox(QStringLiteral("Current Client"), frControls);
    clientFrame->setObjectName(QStringLiteral("fraCurrentClient"));
    // "No Clients" remains only when the folder is empty; otherwise showCurrentClient replaces it
    // in the constructor.
    m_lblNameDisplay = new QLabel(QStringLiteral("No Clients"), clientFrame);
    m_lblNameDisplay->setObjectName(QStringLiteral("lblNameDisplay"));
    (new QVBoxLayout(clientFrame))->addWidget(m_lblNameDisplay);

    m_choices = new MenuChoicePanel(
        {{QStringLiteral("Execute Selection"), QStringLiteral("Perform the selected option.")},
         {QStringLiteral("Go to Main Menu"),
          QStringLiteral("Close the Utilities window returning to the Main Menu.")}},
        frControls);
    m_helpLine = new HelpLine(this);
    m_choices->setHelpLine(m_helpLine);

    auto* controlsLayout = new QVBoxLayout(frControls);
    controlsLayout->addWidget(m_tabs);
    controlsLayout->addWidget(clientFrame);
    controlsLayout->addWidget(m_choices, 0, Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(frControls, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addWidget(m_helpLine);
    resize(640, 520);

    connect(m_tabs, &QTabWidget::currentChanged, this, &SupervisorOptionsWindow::onTabChanged);
    // Clicking the tab of Verify Data or Delete Names moves the focus to Execute. The zero-delay
    // timer defers the move until the tab bar has finished with the click and the page switch.
    connect(m_tabs->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index == kVerifyData || index == kDeleteNames)
            QTimer::singleShot(0, this, [this] { m_choices->focusChoice(kExecute); });
    });
    connect(m_choices, &MenuChoicePanel::chosen, this, &SupervisorOptionsWindow::onChoice);

    // Load.
    if (m_state.clients().recordCount() >= 1)
        showCurrentClient();
    else
        m_emptyFolder = true;
}

// Shows the current client as first name, a space, then last name, from trimmed fields; on an
// empty table the label keeps its text.
void SupervisorOptionsWindow::showCurrentClient()
{
    const ClientTable& table = m_state.clients();
    if (table.recordCount() < 1)
        return;
    const ClientRecord& record = table.slot(table.currentClient());
    m_lblNameDisplay->setText(record.trimmed(Field::FirstName) + QLatin1Char(' ') +
                              record.trimmed(Field::LastName));
}

void SupervisorOptionsWindow::showEvent(QShowEvent* event)
{
    ScreenWindow::showEvent(event);
    // Only the first show sets the window up; later shows, such as when a modal child closes,
    // change nothing.
    if (m_activated)
        return;
    m_activated = true;
    if (m_emptyFolder) {
        // Sent back once the window is up, as its activation would.
        QTimer::singleShot(0, this, [this] {
            messages().show(
                this, QStringLiteral("Empty Data Disk"),
                QStringLiteral("There are no clients on this data disk.\nReturning to main menu."),
                QMessageBox::NoIcon);
            reject();
        });
        return;
    }
    m_choices->reset();
    // No currentChanged arrives for the tab shown at open, so the same setup runs here by hand.
    onTabChanged(m_tabs->currentIndex());
}

void SupervisorOptionsWindow::onTabChanged(int index)
{
    // m_lastTab is the page Execute acts on.
    m_lastTab = index;
    switch (index) {
    case kReports:
        m_helpLine->clear();
        showCurrentClient();
        // value() with a default falls back to the first button when the stored index is out of
        // range.
        m_options.value(m_printOption, m_options.at(0))->setFocus();
        break;
    case kVerifyData:
        m_helpLine->setText(QStringLiteral("Click Execute to perform data verification."));
        showCurrentClient();
        break;
    case kDeleteNames:
        m_helpLine->setText(QStringLiteral("Click Execute to perform delete names operation."));
        // Delete Names and Records act on every client, so the label names no single client.
        m_lblNameDisplay->setText(QStringLiteral("All Clients"));
        break;
    case kRecords:
        m_lblNameDisplay->setText(QStringLiteral("All Clients"));
        m_recordsOptions.value(m_recordsOption, m_recordsOptions.at(0))->setFocus();
        break;
    default:
        break;
    }
}

bool SupervisorOptionsWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* option = qobject_cast<QRadioButton*>(watched);
    // Only this window's radio buttons are handled; every other object passes straight to the base
    // class.
    if (option && (m_options.contains(option) || m_recordsOptions.contains(option))) {
        if (event->type() == QEvent::FocusIn) {
            setBold(option, true);
            m_helpLine->setText(
                m_options.contains(option)
                    ? QStringLiteral("Use the arrow keys or mouse to choose print option.")
                    : QStringLiteral("Use the arrow keys or mouse to choose records option."));
        } else if (event->type() == QEvent::FocusOut) {
            setBold(option, false);
        }
    }
    return ScreenWindow::eventFilter(watched, event);
}

void SupervisorOptionsWindow::onChoice(int index)
{
    // Any index other than kExecute closes the window with accept.
    if (index == kExecute)
        execute();
    else
        accept();
}

// Returns true after telling the user that the folder has no clients. Callers then break out of
// their case, so the window still closes.
bool SupervisorOptionsWindow::refuseWhenEmpty(const QString& title)
{
    if (m_state.clients().recordCount() >= 1)
        return false;
    messages().information(this, title, kEmptyText);
    return true;
}

void SupervisorOptionsWindow::execute()
{
    // m_lastTab comes from onTabChanged, so the option run is the one on the page last shown.
    switch (m_lastTab) {
    case kReports:
        // A refusal breaks to accept and closes the window, while a refused code returns and keeps
        // it open.
        if (refuseWhenEmpty(QStringLiteral("Print Report")))
            break;
        // Without the code nothing happens and the window stays.
        if (!askSecretCode(this, m_state))
            return;
        runReportOption();
        break;
    case kVerifyData:
        if (refuseWhenEmpty(QStringLiteral("Verify Data")))
            break;
        {
            // The verify window lives in its own scope so it is destroyed before accept closes
            // this window.
            VerifyWindow verify(m_state.clients(), this);
            messages().runModal(verify);
        }
        break;
    case kDeleteNames:
        if (refuseWhenEmpty(QStringLiteral("Delete Names")))
            break;
        // The result is not used: deleteClientNames shows its own messages, and the window closes
        // either way.
        deleteClientNames(this, m_state);
        break;
    // Records skips the empty-folder check, and its code check is given the stored code hash,
    // unlike the Reports tab.
    case kRecords:
        // The trail, the backup and the scores all hold client data.
        if (!askSecretCode(this, m_state, m_state.secretCodeHash()))
            return;
        runRecordsOption();
        break;
    default:
        break;
    }
    // Every path that did not return early, refusals included, closes the window.
    accept();
}

void SupervisorOptionsWindow::runReportOption()
{
    switch (m_printOption) {
    // Scores the current client, which writes the report page into the program folder, then opens
    // the viewer on it. The audit entry is written once the report exists, before the viewer is
    // loaded.
    case 0: {
        ClientTable& table = m_state.clients();
        const int current = table.currentClient();
        showHourglass();
        const Result<report::WrittenReport> report =
            report::scoreAndReport(m_state.programFolder(), table, current, m_state.agencies());
        showNormalPointer();
        if (!report) {
            messages().stop(this, QStringLiteral("Print Report"), report.message);
            return;
        }
        const ClientRecord& record = table.slot(current);
        auditReadEvent(this, m_state.dataFolder(), AuditEvent::ReportShown, {current});
        const Result<void> shown = showReportWindow(m_state.programFolder(),
                                                    record.trimmed(Field::FirstName) + QLatin1Char(' ') +
                                                        record.trimmed(Field::LastName),
                                                    this, m_state.dataFolder(), current);
        if (!shown)
            messages().stop(this, QStringLiteral("Print Report"), shown.message);
        break;
    }
    case 1: {
        // The selection window runs modally, and any printing happens inside it before this
        // returns.
        PrintSelectedWindow window(m_state, this);
        messages().runModal(window);
        break;
    }
    case 2:
        // printAllClientReports shows its own messages and makes client 1 current again.
        printAllClientReports(this, m_state);
        break;
    default:
        break;
    }
}

void SupervisorOptionsWindow::runRecordsOption()
{
    switch (m_recordsOption) {
    case 0: {
        AuditTrailWindow window(m_state.dataFolder(), this);
        messages().runModal(window);
        break;
    }
    case 1:
        backUpDataDisk();
        break;
    case 2:
        exportScoresToFile();
        break;
    default:
        break;
    }
}

void SupervisorOptionsWindow::backUpDataDisk()
{
    const QString title = QStringLiteral("Back Up Data Disk");
    const QString folder = messages().getExistingDirectory(
        this, QStringLiteral("Choose the folder for the backup (for example a USB stick)"), QDir::homePath());
    // An empty string means the chooser was cancelled; nothing is written.
    if (folder.isEmpty())
        return;
    const QString archive = QDir(folder).filePath(defaultBackupFileName());
    // An existing archive with the default name is replaced only after an explicit Yes.
    if (QFileInfo::exists(archive) &&
        messages().question(this, title,
                            QStringLiteral("%1 already exists.\n\nReplace it with a new backup?")
                                .arg(QDir::toNativeSeparators(archive))) != QMessageBox::Yes)
        return;

    QProgressDialog progress(this);
    progress.setObjectName(QStringLiteral("dlgBackupProgress"));
    progress.setWindowTitle(title);
    progress.setLabelText(QStringLiteral("Writing the backup..."));
    progress.setRange(0, 100);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setWindowModality(Qt::WindowModal);
    progress.setValue(0);
    showHourglass();
    BackupSummary summary;
    Result<void> result =
        createBackup(m_state.dataFolder(), archive, &summary, [&progress](qint64 done, qint64 total) {
            // Writing fills 0 to 90 of the bar, the read-back sets 95 and the end 100; for
            // example, 3 MB of 6 MB written shows 45, and a total of zero shows 90. A cancel is
            // passed back to createBackup as false.
            progress.setValue(total > 0 ? int(done * 90 / total) : 90);
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
    if (result.ok()) {
        progress.setLabelText(QStringLiteral("Reading the backup back to check it..."));
        progress.setValue(95);
        QApplication::processEvents();
        // The archive is read back only after a successful write. A failed read-back keeps its own
        // message behind a prefix saying the file was written but is not sound.
        result = verifyBackup(archive);
        if (!result.ok())
            result.message = QStringLiteral("The backup was written but did not read back correctly:\n\n") +
                             result.message;
    }
    progress.setValue(100);
    progress.close();
    showNormalPointer();
    if (!result.ok()) {
        messages().stop(this, title, result.message);
        return;
    }
    // The audit entry is written only after both writing and checking succeeded. Its detail gives
    // the file count and the archive's file name.
    auditReadEvent(
        this, m_state.dataFolder(), AuditEvent::BackupMade, {},
        QStringLiteral("%1 files to %2").arg(summary.files.size()).arg(QFileInfo(archive).fileName()));
    messages().information(
        this, title,
        QStringLiteral("The data disk was backed up to\n%1\n\nThe backup was read back and "
                       "checked: %2 files, every sum matches.")
            .arg(QDir::toNativeSeparators(archive))
            .arg(summary.files.size()));
}

void SupervisorOptionsWindow::exportScoresToFile()
{
    const QString title = QStringLiteral("Export Scores");
    // The suggested name carries today's date in ISO form (year, month, day), in the home folder.
    QString path = messages().getSaveFileName(
        this, title,
        QDir(QDir::homePath())
            .filePath(
                QStringLiteral("veltrana-scores-%1.csv").arg(QDate::currentDate().toString(Qt::ISODate))),
        QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    // A name with no suffix gets ".csv"; a name with any other suffix is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    report::ScoreExportOptions options;
    // excelBom is set for every export made from this window.
    options.excelBom = true;
    showHourglass();
    const Result<QByteArray> bytes =
        report::exportScores(m_state.programFolder(), m_state.clients(), m_state.agencies(), options);
    Result<void> written;
    // The file is written only when the export succeeded, and the message shown is the one from
    // whichever step failed.
    if (bytes)
        written = writeFileAtomically(path, *bytes);
    showNormalPointer();
    if (!bytes || !written.ok()) {
        messages().stop(this, title, bytes ? written.message : bytes.message);
        return;
    }
    // Every slot is recorded, since the export covers the whole client table. The detail notes csv
    // without names and the file's name.
    QList<int> clients;
    for (int n = 1; n <= m_state.clients().recordCount(); ++n)
        clients << n;
    auditReadEvent(this, m_state.dataFolder(), AuditEvent::ExportMade, clients,
                   QStringLiteral("csv, no names, %1").arg(QFileInfo(path).fileName()));
    messages().information(this, title,
                           QStringLiteral("The scores of %1 clients were exported to\n%2")
                               .arg(m_state.clients().recordCount())
                               .arg(QDir::toNativeSeparators(path)));
}

} // namespace veltrana
