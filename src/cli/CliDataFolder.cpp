// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliDataFolder.h"

#include "storage/ProgramFolder.h"

#include <QDir>

namespace veltrana::cli {

void addProgramDirOption(QCommandLineParser& parser)
{
    // The option takes a value named folder, which programFolderOption passes to
    // resolveProgramFolder.
    parser.addOption(QCommandLineOption(
        QStringLiteral("program-dir"),
        QStringLiteral("Program folder (settings, lists, scoring files). Default: $VELTRANA_HOME, else the "
                       "folder the program was installed with."),
        QStringLiteral("folder")));
}

void addDataDirOption(QCommandLineParser& parser)
{
    parser.addOption(QCommandLineOption(QStringLiteral("data-dir"),
                                        QStringLiteral("Data folder holding Data501.TAV and TID."),
                                        QStringLiteral("folder")));
}

QString programFolderOption(const QCommandLineParser& parser)
{
    // parser.value gives an empty string when --program-dir is unset, and resolveProgramFolder
    // then picks the fallback.
    return resolveProgramFolder(parser.value(QStringLiteral("program-dir")));
}

bool openDataFolder(const QString& command, const QString& dataFolder, const QString& programFolder,
                    OpenDataFolder& folder, Io& io, bool allowUpdateNeeded)
{
    // Set before validation, so the caller has the program folder even when the data folder fails.
    folder.programFolder = programFolder;
    // validateDataFolder fills table, agencies and counties in place and returns the check that
    // callers read later, for example check.folder and check.updateNeeded.
    folder.check =
        validateDataFolder(dataFolder, programFolder, folder.table, folder.agencies, folder.counties);
    const QStringList problems = folder.check.problems();
    for (const QString& problem : problems)
        io.err << "veltrana-cli " << command << ": " << problem << "\n";
    // Any problem fails the open, but only after every one of them has been printed.
    if (!problems.isEmpty())
        return false;
    // This is reached only when there are no problems. The message ends with the exact
    // convert-earlier command line to run, echoing the --data-dir that was given.
    if (folder.check.updateNeeded && !allowUpdateNeeded) {
        io.err << "veltrana-cli " << command << ": Data disk needs updating! The client records in "
               << QDir::toNativeSeparators(folder.check.folder)
               << " are in the earlier record layout. Convert them first with:\n"
               << "  veltrana-cli convert-earlier --data-dir " << dataFolder << " --agency NUMBER\n";
        return false;
    }
    return true;
}

} // namespace veltrana::cli
