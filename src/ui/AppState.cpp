// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AppState.h"

#include "storage/ProgramFolder.h"
#include "storage/SecretCode.h"

namespace veltrana {

void AppState::setProgramFolder(const QString& folder)
{
    // Changing the folder rebuilds the settings at once from the new folder.
    m_programFolder = folder;
    m_settings = std::make_unique<Settings>(folder);
}

Settings& AppState::settings()
{
    // Created on first use from the current program folder, even when none has been set yet.
    if (!m_settings)
        m_settings = std::make_unique<Settings>(m_programFolder);
    return *m_settings;
}

const Settings& AppState::settings() const
{
    // The cast shares the lazy creation, so even a const call may create m_settings.
    return const_cast<AppState*>(this)->settings();
}

QString AppState::recordsFilePath() const
{
    return dataFile(m_dataFolder, datafiles::kRecords);
}

QString AppState::markerFilePath() const
{
    return dataFile(m_dataFolder, datafiles::kMarker);
}

QString AppState::itemDatabasePath() const
{
    return programFile(m_programFolder, programfiles::kItemDatabase);
}

QString AppState::secretCodeHash() const
{
    return settings().value(QString::fromLatin1(kSecretCodeSection), QString::fromLatin1(kSecretCodeKey));
}

void AppState::reset()
{
    m_programFolder.clear();
    m_settings.reset();
    m_dataFolder.clear();
    m_soundFolder.clear();
    m_clients.clear();
    m_agencies.clear();
    m_counties.clear();
    // The flags return to the defaults they are declared with; printToDosPort comes back as true.
    listRefresh = false;
    editMode = false;
    scanEditMode = false;
    continueFlag = false;
    namesDeleted = false;
    printToDosPort = true;
}

AppState& appState()
{
    // A function-local static, built on the first call and shared by every later one.
    static AppState state;
    return state;
}

} // namespace veltrana
