// SPDX-License-Identifier: GPL-3.0-or-later
// What every screen-test fixture shares: a fresh empty program folder and
// data folder, a scripted message service that records every box and beep
// while the fixture lives, and the program state pointed at both folders.
#pragma once

#include "TestSupport.h"
#include "app/AppMain.h"

#include "ScriptedMessageService.h"
#include "records/ClientRecord.h"
#include "ui/AppState.h"

#include <QTest>

#include <memory>

namespace veltrana::test {

class ScreenFixture
{
public:
    ~ScreenFixture() { appState().reset(); }

    QString programFolder() const { return m_programDir->path(); }
    QString dataFolder() const { return m_dataDir->path(); }
    QString recordsFile() const { return m_dataDir->path() + "/Data501.TAV"; }
    QByteArray recordsBytes() const { return readAll(recordsFile()); }
    ClientRecord recordInFile(int n) const
    {
        return ClientRecord::fromBytes(recordsBytes().mid((n - 1) * kRecordLength, kRecordLength));
    }

    ScriptedMessageService& messages() { return m_messages; }

protected:
    ScreenFixture()
        : m_programDir(std::make_unique<QTemporaryDir>()), m_dataDir(makeDataDir()), m_scope(m_messages)
    {
        // Named as the program names itself, so that the titles checked are
        // the ones a user sees.
        setApplicationIdentity();
    }

    // Once the folders hold their files: a fresh program state on both
    // folders with the clients, the agency list and the county list loaded.
    void loadState()
    {
        AppState& s = appState();
        s.reset();
        s.setProgramFolder(programFolder());
        s.setDataFolder(dataFolder());
        QVERIFY(s.clients().loadAll(s.recordsFilePath()).ok());
        QVERIFY(s.agencies().load(programFolder() + "/agency.txt").ok());
        QVERIFY(s.counties().load(programFolder() + "/ctylist.txt").ok());
    }

private:
    std::unique_ptr<QTemporaryDir> m_programDir;
    std::unique_ptr<QTemporaryDir> m_dataDir;
    ScriptedMessageService m_messages;
    ScopedMessageService m_scope;
};

} // namespace veltrana::test
