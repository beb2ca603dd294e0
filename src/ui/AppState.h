// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/ClientTable.h"
#include "records/CodeLists.h"
#include "storage/Settings.h"

#include <QString>

#include <memory>

namespace veltrana {

// The state the program keeps for the whole run and the screens share: the
// folders, the client table of the data folder, the agency and county lists,
// the settings file and the flags through which screens tell each other what
// happened.
class AppState
{
public:
    // Sets the program folder and opens its settings file.
    void setProgramFolder(const QString& folder);
    QString programFolder() const { return m_programFolder; }
    // The settings file of the program folder (setProgramFolder first).
    Settings& settings();
    const Settings& settings() const;

    // The data folder in use and the files derived from it.
    QString dataFolder() const { return m_dataFolder; }
    void setDataFolder(const QString& folder) { m_dataFolder = folder; }
    QString recordsFilePath() const;
    QString markerFilePath() const;

    // Folder of the spoken-item sound files (SndPath).
    QString soundFolder() const { return m_soundFolder; }
    void setSoundFolder(const QString& folder) { m_soundFolder = folder; }
    // The item bank of the program folder.
    QString itemDatabasePath() const;

    ClientTable& clients() { return m_clients; }
    AgencyList& agencies() { return m_agencies; }
    CountyList& counties() { return m_counties; }

    // The supervisors' secret code as stored (a salted hash), or empty.
    QString secretCodeHash() const;

    // The main menu rebuilds its client list on its next activation.
    bool listRefresh = false;
    // The client information, court history and answer-sheet screens work on
    // an existing client (Edit Current Client) rather than a new one.
    bool editMode = false;
    // The answer-sheet screen was opened from Edit Current Client.
    bool scanEditMode = false;
    // Set by a screen the user confirmed; the caller opens the next screen of
    // its path when it is set, and clears it.
    bool continueFlag = false;
    // Client names were deleted during this run.
    bool namesDeleted = false;
    // Settings/PrintDOS.
    bool printToDosPort = true;

    // Everything back to the state before start-up (tests).
    void reset();

private:
    QString m_programFolder;
    std::unique_ptr<Settings> m_settings;
    QString m_dataFolder;
    QString m_soundFolder;
    ClientTable m_clients;
    AgencyList m_agencies;
    CountyList m_counties;
};

// The state of the running program. Only the program's start-up (AppMain)
// and the tests reach it here; every screen receives it as a parameter.
AppState& appState();

} // namespace veltrana
