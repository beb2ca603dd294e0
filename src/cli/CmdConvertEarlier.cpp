// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliAudit.h"
#include "cli/CliDataFolder.h"
#include "cli/Options.h"

#include "records/EarlierLayout.h"
#include "storage/ProgramFolder.h"

namespace veltrana::cli {

namespace {

// Opens the folder allowing the earlier layout, checks the agency number, records the conversion
// in the trail and then converts.
int runConvertEarlier(const QStringList& args, Io& io)
{
    QCommandLineParser parser;
    addDataDirOption(parser);
    addProgramDirOption(parser);
    parser.addOption(QCommandLineOption(QStringLiteral("agency"),
                                        QStringLiteral("Agency number from the agency list, given to every "
                                                       "client."),
                                        QStringLiteral("number")));
    // The help text names the earlier 209-character layout and TEMP as the name under which the
    // old file is kept.
    if (auto exit =
            parseOptions(parser, QStringLiteral("convert-earlier"),
                         QStringLiteral("Updates a data folder whose client records are in the earlier "
                                        "209-character layout to the current layout. The old file is "
                                        "kept as TEMP in the data folder."),
                         args, io, {"data-dir", "agency"}))
        return *exit;
    // A value that intOption cannot read as a number ends the command with kExitUsage.
    const std::optional<int> agency = intOption(parser, QStringLiteral("agency"), io);
    if (!agency)
        return kExitUsage;

    const QString dataFolder = parser.value(QStringLiteral("data-dir"));
    OpenDataFolder folder;
    // Passing true lets a folder in the earlier layout through; any other problem still fails.
    if (!openDataFolder(QStringLiteral("convert-earlier"), dataFolder, programFolderOption(parser), folder,
                        io, true))
        return kExitFailure;
    // An index of 0 from indexOfNumber is treated as not in the list.
    if (folder.agencies.indexOfNumber(*agency) == 0) {
        io.err << "veltrana-cli convert-earlier: agency " << *agency << " is not in the agency list "
               << programFile(folder.programFolder, programfiles::kAgencyList) << "\n";
        return kExitUsage;
    }
    // On a folder already in the current layout the command succeeds without writing or auditing
    // anything.
    if (!folder.check.updateNeeded) {
        io.out << "The client records are already in the current layout; nothing to convert.\n";
        return kExitOk;
    }
    // The trail is written before the records are touched, so a conversion is never left
    // unrecorded. The folder used is the one the check resolved, not the raw option.
    if (!auditBeforeStore(QStringLiteral("convert-earlier"), folder.check.folder,
                          AuditEvent::DataFolderConverted, {}, QStringLiteral("agency %1").arg(*agency), io))
        return kExitFailure;
    // Converts in place and refreshes folder.table, whose record count the final message reports.
    const Result<void> converted =
        convertEarlierLayout(folder.check.folder, *agency, folder.programFolder, &folder.table);
    if (!converted.ok()) {
        io.err << "veltrana-cli convert-earlier: " << converted.message << "\n";
        return kExitFailure;
    }
    io.out << "Updated " << folder.table.recordCount() << " clients to the current layout with agency "
           << AgencyList::entryText(*agency, folder.agencies.nameOf(*agency)) << ".\n";
    return kExitOk;
}

} // namespace

} // namespace veltrana::cli

VELTRANA_CLI_COMMAND(convert_earlier, "convert-earlier", "Update a data folder of the earlier record layout",
                     veltrana::cli::runConvertEarlier)
