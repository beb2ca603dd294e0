// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliDataFolder.h"
#include "Options.h"

#include "records/NameScrambler.h"

namespace veltrana::cli {

namespace {

int runScrambleNames(const QStringList& args, Io& io)
{
    QCommandLineParser parser;
    addDataDirOption(parser);
    addProgramDirOption(parser);
    parser.addOption(QCommandLineOption(
        QStringLiteral("yes"), QStringLiteral("Confirm: delete the names of every client of the data "
                                              "folder. This cannot be undone.")));
    if (auto exit =
            parseOptions(parser, QStringLiteral("scramble-names"),
                         QStringLiteral("Deletes the client names of a data folder for confidentiality: "
                                        "each name is scrambled and marked deleted; demographics, court "
                                        "history and answers stay. Do this only when every report has "
                                        "been printed."),
                         args, io, {"data-dir"}))
        return *exit;
    if (!parser.isSet(QStringLiteral("yes"))) {
        io.err << "veltrana-cli scramble-names: this deletes the client names of the whole data folder and "
                  "cannot be undone; add --yes to confirm.\n";
        return kExitUsage;
    }

    OpenDataFolder folder;
    if (!openDataFolder(QStringLiteral("scramble-names"), parser.value(QStringLiteral("data-dir")),
                        programFolderOption(parser), folder, io))
        return kExitFailure;
    if (folder.table.recordCount() < 1) {
        io.out << "Database empty.\n";
        return kExitOk;
    }
    int deleted = 0;
    int leftovers = 0;
    const FileResult result = scrambleNames(folder.table, &deleted, &leftovers);
    if (!result.ok()) {
        io.err << "veltrana-cli scramble-names: " << result.message << "\n"
               << "The names of " << deleted << " clients were deleted before the error.\n";
        return kExitFailure;
    }
    if (leftovers > 0)
        io.out << "Leftover temporary copies of the client records removed: " << leftovers << ".\n";
    io.out << "Process complete. Names deleted: " << deleted << " of " << folder.table.recordCount()
           << " clients.\n";
    return kExitOk;
}

} // namespace

} // namespace veltrana::cli

VELTRANA_CLI_COMMAND(scramble_names, "scramble-names", "Delete (scramble) every client name of a data folder",
                     veltrana::cli::runScrambleNames)
