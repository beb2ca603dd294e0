// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the screen tests of the program shell.
#pragma once

#include "TestSupport.h"

#include "ScriptedMessageService.h"
#include "app/AppMain.h"
#include "app/ScreenRouter.h"
#include "records/ClientRecord.h"
#include "records/EarlierLayout.h"
#include "ui/AppState.h"

#include <QDir>
#include <QFile>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace veltrana::test {

// A program folder holding only what start-up reads: the settings file and
// the agency and county lists of the source tree. `withSettings` false leaves
// the settings file out.
inline std::unique_ptr<QTemporaryDir> makeShellProgramDir(bool withSettings = true)
{
    auto dir = std::make_unique<QTemporaryDir>();
    QStringList files{QStringLiteral("agency.txt"), QStringLiteral("ctylist.txt")};
    if (withSettings)
        files << QStringLiteral("tavtest.ini");
    for (const QString& name : files)
        QFile::copy(sourceDataPath(name), dir->filePath(name));
    return dir;
}

// Client records with the given first and last names, as the records file
// holds them.
inline QByteArray clientRecords(const QList<QPair<QString, QString>>& names)
{
    QByteArray bytes;
    for (const auto& [first, last] : names) {
        ClientRecord record;
        record.setValue(Field::FirstName, first);
        record.setValue(Field::LastName, last);
        record.setValue(Field::Answers, QString(kItemCount, QLatin1Char('1')));
        record.setValue(Field::EditCount, QStringLiteral("0"));
        record.setValue(Field::NameDeleted, QStringLiteral("0"));
        bytes += record.bytes();
    }
    return bytes;
}

// `count` clients named First<n> / Last<n>.
inline QByteArray numberedClients(int count)
{
    QList<QPair<QString, QString>> names;
    for (int n = 1; n <= count; ++n)
        names.append({QStringLiteral("First%1").arg(n), QStringLiteral("Last%1").arg(n)});
    return clientRecords(names);
}

// `count` records of the earlier 209-character layout.
inline QByteArray earlierRecords(int count)
{
    QByteArray bytes;
    for (int n = 1; n <= count; ++n) {
        QByteArray record(kEarlierRecordLength, ' ');
        const QByteArray name = "Early" + QByteArray::number(n);
        record.replace(0, name.size(), name);
        record[207] = '0';
        record[208] = '0';
        bytes += record;
    }
    return bytes;
}

// A data folder from a fixture of tests/fixtures/gui with `records` as its
// records file (none when empty).
inline std::unique_ptr<QTemporaryDir> makeShellDataDir(const QString& fixture, const QByteArray& records = {},
                                                       bool withAgencyList = true)
{
    auto dir = makeDataDir(QStringLiteral("gui/") + fixture);
    if (!records.isEmpty())
        writeAll(dir->filePath(QStringLiteral("Data501.TAV")), records);
    if (withAgencyList)
        QFile::copy(sourceDataPath(QStringLiteral("agency.txt")),
                    dir->filePath(QStringLiteral("agency.txt")));
    return dir;
}

// Writes `key=value` into the settings file of `programDir`.
inline void setSetting(const QString& programDir, const QString& section, const QString& key,
                       const QString& value)
{
    Settings(programDir).setValue(section, key, value);
}

// The screen router the tests hand to the main menu, as the program hands
// it the one it builds; a test puts its own screens in.
inline ScreenRouter& screens()
{
    static ScreenRouter router;
    return router;
}

// A fresh state for each test: an empty program state, an empty screen
// router, a scripted message service and a home folder of its own (the
// default data folder lies there).
class ShellTestScope
{
public:
    ShellTestScope() : m_home(std::make_unique<QTemporaryDir>()), m_scope(m_messages)
    {
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_home->path()));
        setApplicationIdentity();
        appState().reset();
        screens() = ScreenRouter{};
    }
    ~ShellTestScope()
    {
        screens() = ScreenRouter{};
        appState().reset();
        qputenv("HOME", m_oldHome);
    }
    ScriptedMessageService& messages() { return m_messages; }
    QString home() const { return m_home->path(); }

private:
    std::unique_ptr<QTemporaryDir> m_home;
    ScriptedMessageService m_messages;
    ScopedMessageService m_scope;
    QByteArray m_oldHome;
};

} // namespace veltrana::test
