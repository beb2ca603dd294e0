// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/Command.h"

#include "records/ClientTable.h"
#include "records/CodeLists.h"
#include "records/DataFolder.h"

#include <QCommandLineParser>

namespace veltrana::cli {

// The --program-dir and --data-dir options that commands over a data folder
// share.
void addProgramDirOption(QCommandLineParser& parser);
void addDataDirOption(QCommandLineParser& parser);

// The program folder: --program-dir, else $VELTRANA_HOME, else the default.
QString programFolderOption(const QCommandLineParser& parser);

// A data folder opened the way the program opens it.
struct OpenDataFolder
{
    QString programFolder;
    ClientTable table;
    AgencyList agencies;
    CountyList counties;
    DataFolderCheck check;
};

// Validates `dataFolder` as the program does at start-up. On failure prints
// every problem on io.err and returns false. A folder that needs the update
// of the earlier record layout also fails, unless `allowUpdateNeeded`.
bool openDataFolder(const QString& command, const QString& dataFolder, const QString& programFolder,
                    OpenDataFolder& folder, Io& io, bool allowUpdateNeeded = false);

} // namespace veltrana::cli
