// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DataFolderSelection.h"

#include "app/DriveSelectWindow.h"
#include "app/ScreenRouter.h"
#include "records/DataFolder.h"
#include "storage/ProgramFolder.h"
#include "ui/AppState.h"
#include "ui/FieldHelpers.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFileInfo>

namespace veltrana {

namespace {
// Shared by the settings write in select and the write-protect check in validate. In both places
// OK retries and Cancel ends the program.
const QString kWriteProtectedText =
    QStringLiteral("Data disk write protected!\n\nSet the data disk to writable and replace in drive.");

// Empty paths never match, so an empty override never causes the settings write to be skipped.
// Both sides are made absolute and cleaned, so "data/" and "./data" compare equal when resolved
// from the same working directory.
bool sameFolder(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}
} // namespace

DataFolderSelection::DataFolderSelection(AppState& state, const ScreenRouter& router, QWidget* parent)
    : m_state(state), m_router(router), m_parent(parent)
{
    // Default asker: a modal drive dialog whose drive() value is returned as the candidate.
    // setAskFolder replaces it.
    m_ask = [this](const QString& remembered, const QString& current) {
        DriveSelectWindow dialog(remembered, current, m_parent);
        messages().runModal(dialog);
        return dialog.drive();
    };
}

// WriteProtected and InUse both map to 70, and ChangedByOther and Other fall through to 75. For
// example, errorText of a DiskFull result with message "full" gives "Error 61: full".
int DataFolderSelection::errorNumber(FileError error)
{
    switch (error) {
    case FileError::None:
        return 0;
    case FileError::NotFound:
        return 53;
    case FileError::WriteProtected:
        return 70;
    case FileError::DiskFull:
        return 61;
    case FileError::TooManyRecords:
        return 9;
    case FileError::Damaged:
        return 62;
    case FileError::InUse:
        return 70;
    case FileError::ChangedByOther:
    case FileError::Other:
        break;
    }
    return 75;
}

QString DataFolderSelection::errorText(const Result<void>& result)
{
    return QStringLiteral("Error %1: %2").arg(errorNumber(result.error)).arg(result.message);
}

QString DataFolderSelection::noTestInformationText(const QString& folder)
{
    return QStringLiteral("No test information found on drive ") + QDir::toNativeSeparators(folder) +
           QStringLiteral(", would you like to try another drive?");
}

QString DataFolderSelection::askFolder()
{
    showNormalPointer();
    return m_ask(m_state.settings().filePath(), m_state.dataFolder());
}

DataFolderSelection::Outcome DataFolderSelection::select(bool startup)
{
    // Captured before the loop because every validate call overwrites the state's data folder with
    // the candidate it checked. restorePrevious needs this value to undo that change.
    const QString previous = m_state.dataFolder();
    bool firstPass = startup;
    QString candidate;
    for (;;) {
        // Trace at start-up: the first pass tries the override or FilePath. If that proves Invalid
        // and the user answers Yes, the next pass takes its candidate from the dialog. On Change
        // Drive, the dialog supplies the candidate from the first pass on.
        if (firstPass)
            candidate = m_override.isEmpty() ? m_state.settings().filePath() : m_override;
        else
            candidate = askFolder();
        firstPass = false;

        const Verdict verdict = validate(candidate);
        if (verdict == Verdict::Valid)
            break;
        if (verdict == Verdict::Quit)
            return Outcome::Quit;
        if (verdict == Verdict::TryAnother)
            continue;
        if (verdict == Verdict::Invalid) {
            const auto answer = messages().question(
                m_parent, QStringLiteral("Data Disk Error"),
                QStringLiteral("Drive select unsuccessful, would you like to try again?"));
            if (answer == QMessageBox::Yes)
                continue;
        }
        // Giving up: at start-up the program ends; Change Drive goes back to
        // the folder that was in use.
        return startup ? Outcome::Quit : restorePrevious(previous);
    }

    // Remember the folder for the next start (an override is for this run
    // only). A settings file that cannot be written is reported, and the
    // folder is used all the same.
    if (!(startup && !m_override.isEmpty() && sameFolder(candidate, m_override))) {
        // The write is skipped only when a start-up override was accepted as is; a folder chosen
        // in the dialog is remembered even at start-up. The value saved is the folder validate
        // stored in the state. When write-protected, Cancel ends the program although the folder
        // passed validation. Any other failure is shown once and the folder is used anyway.
        for (;;) {
            const Result<void> written = m_state.settings().setFilePath(m_state.dataFolder());
            if (written.ok())
                break;
            if (written.error == FileError::WriteProtected) {
                if (messages().stop(m_parent, QStringLiteral("Data Disk Error"), kWriteProtectedText,
                                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
                    continue;
                return Outcome::Quit;
            }
            messages().stop(m_parent, QStringLiteral("Data Disk Error"), errorText(written));
            break;
        }
    }
    return Outcome::Selected;
}

DataFolderSelection::Outcome DataFolderSelection::restorePrevious(const QString& previous)
{
    // Validating again also puts the previous folder back in the state, and it may show its own
    // messages. An empty previous folder or a failed check ends the program.
    if (!previous.isEmpty() && validate(previous) == Verdict::Valid)
        return Outcome::KeptPrevious;
    messages().stop(m_parent, QStringLiteral("Data Disk Error"),
                    QStringLiteral("Reload of original data disk failed, aborting Program"));
    return Outcome::Quit;
}

// Each pass sets the state's data folder before any verdict, so even a rejected candidate stays in
// use until another one is validated. The order of checks decides which message appears. A missing
// folder or marker asks about another drive first, and a write-protect error on records, agency
// copy or write check wins over their other errors.
DataFolderSelection::Verdict DataFolderSelection::validate(const QString& candidate)
{
    const QString title = QStringLiteral("Data Disk Error");
    for (;;) {
        showHourglass();
        DataFolderCheck check = validateDataFolder(candidate, m_state.programFolder(), m_state.clients(),
                                                   m_state.agencies(), m_state.counties());
        showNormalPointer();
        m_state.setDataFolder(check.folder);

        // No folder, or no marker file: nothing to test here.
        if (check.folderMissing || check.records.error == FileError::NotFound || check.markerMissing) {
            const auto answer = messages().question(m_parent, title, noTestInformationText(candidate));
            return answer == QMessageBox::Yes ? Verdict::TryAnother : Verdict::GiveUp;
        }

        // Write-protected: OK retries the check, Cancel ends the program.
        const bool writeProtected = check.records.error == FileError::WriteProtected ||
                                    check.agencyCopy.error == FileError::WriteProtected ||
                                    check.writeCheck.error == FileError::WriteProtected;
        if (writeProtected) {
            if (messages().stop(m_parent, title, kWriteProtectedText,
                                QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
                continue;
            return Verdict::Quit;
        }

        if (!check.records.ok()) {
            messages().stop(m_parent, title, errorText(check.records));
            return Verdict::Invalid;
        }
        if (check.markerWrong) {
            messages().stop(m_parent, title, QStringLiteral("This is not a Veltrana data disk."));
            return Verdict::Invalid;
        }
        if (!check.agencyCopy.ok()) {
            messages().stop(m_parent, title, errorText(check.agencyCopy));
            return Verdict::Invalid;
        }
        // Only the first failing result of these three is reported.
        for (const Result<void>* list : {&check.agencyList, &check.countyList, &check.writeCheck}) {
            if (!list->ok()) {
                messages().stop(m_parent, title, errorText(*list));
                return Verdict::Invalid;
            }
        }

        if (check.updateNeeded) {
            // Records of the earlier layout: the agency data update converts
            // them (and copies the agency list in), then the folder is checked
            // again. Leaving the update without converting leaves the folder
            // unusable.
            messages().stop(m_parent, QStringLiteral("Update Data Disk"),
                            QStringLiteral("Data disk needs updating!\n\nClick OK to continue."));
            // The update is judged by its effect. The folder is checked again only if the agency
            // copy file now exists; otherwise the candidate is Invalid.
            ScreenRouter::open(m_router.agencyUpdate, m_parent, QStringLiteral("agency data update"));
            if (QFileInfo(dataFile(check.folder, datafiles::kAgencyCopy)).isFile())
                continue;
            return Verdict::Invalid;
        }
        return Verdict::Valid;
    }
}

} // namespace veltrana
