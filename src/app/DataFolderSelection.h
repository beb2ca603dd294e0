// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QString>

#include <functional>

class QWidget;

namespace veltrana {

class AppState;
struct ScreenRouter;
struct DataFolderCheck;

// Choosing and validating the data folder, at start-up and for Change Drive,
// with every message, retry and quit path of the data disk checks.
class DataFolderSelection
{
public:
    enum class Outcome
    {
        Selected,     // a usable folder is in use (and remembered as FilePath)
        KeptPrevious, // Change Drive gave up; the previous folder is in use again
        Quit,         // the program must end
    };

    // Asks for a folder; receives the remembered folder and the one in use,
    // returns the folder chosen. By default the drive dialog frmDriveSelect.
    using AskFolder = std::function<QString(const QString& remembered, const QString& current)>;

    // `router` opens the agency data update an older data folder needs.
    DataFolderSelection(AppState& state, const ScreenRouter& router, QWidget* parent);

    void setAskFolder(AskFolder ask) { m_ask = std::move(ask); }
    // A folder to try first at start-up instead of the FilePath setting; it
    // is used for this run only and not written as FilePath.
    void setOverride(const QString& folder) { m_override = folder; }

    // Start-up (`startup` true): the first candidate is the override or the
    // FilePath setting, later ones come from the dialog. Change Drive
    // (`startup` false): every candidate comes from the dialog, and giving up
    // returns to the folder that was in use.
    Outcome select(bool startup);

    // The message texts, for the screens and tests.
    static QString noTestInformationText(const QString& folder);
    static QString errorText(const Result<void>& result);
    static int errorNumber(FileError error);

private:
    enum class Verdict
    {
        Valid,
        Invalid,    // the folder failed a check: ask whether to try again
        TryAnother, // Yes to "No test information found ...": straight to the dialog
        GiveUp,     // No to "No test information found ..."
        Quit,       // Cancel in a write-protected message
    };

    Verdict validate(const QString& candidate);
    Outcome restorePrevious(const QString& previous);
    QString askFolder();

    AppState& m_state;
    const ScreenRouter& m_router;
    QWidget* m_parent;
    AskFolder m_ask;
    QString m_override;
};

} // namespace veltrana
