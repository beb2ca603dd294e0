// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliAudit.h"
#include "cli/CliDataFolder.h"
#include "cli/Options.h"

#include "records/NameScrambler.h"

namespace veltrana::cli {

namespace {

// Handles the scramble-names command, which scrambles every client name in a data folder after an
// explicit --yes. It writes the audit entry before changing anything, and on failure records that
// the change was not stored.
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
    // Without --yes the command exits with a usage error before the data folder is even opened, so
    // nothing can change.
    if (!parser.isSet(QStringLiteral("yes"))) {
        io.err << "veltrana-cli scramble-names: this deletes the client names of the whole data folder and "
                  "cannot be undone; add --yes to confirm.\n";
        return kExitUsage;
    }

    OpenDataFolder folder;
    if (!openDataFolder(QStringLiteral("scramble-names"), parser.value(QStringLiteral("data-dir")),
                        programFolderOption(parser), folder, io))
        return kExitFailure;
    // An empty folder is a success that writes no audit entry and calls no scrambler.
    if (folder.table.recordCount() < 1) {
        io.out << "Database empty.\n";
        return kExitOk;
    }
    // Only records whose trimmed NameDeleted field is not "1" are listed as pending, so names
    // already deleted are left out of the audit entry and its count.
    QList<int> pending;
    for (int n = 1; n <= folder.table.recordCount(); ++n)
        if (folder.table.slot(n).trimmed(Field::NameDeleted) != QLatin1String("1"))
            pending << n;
    // The audit entry must be stored before the names change, and if it cannot be written nothing
    // is scrambled. When nothing is pending, no entry is made but scrambleNames still runs.
    if (!pending.isEmpty() &&
        !auditBeforeStore(QStringLiteral("scramble-names"), folder.check.folder, AuditEvent::NamesDeleted,
                          pending, QStringLiteral("%1 clients").arg(pending.size()), io))
        return kExitFailure;
    int deleted = 0;
    int leftovers = 0;
    // scrambleNames reports through pointers how many names it deleted and how many leftover
    // temporary copies it removed. deleted is read even when it fails.
    const Result<void> result = scrambleNames(folder.table, &deleted, &leftovers);
    if (!result.ok()) {
        // The second entry marks the first one as not stored and gives how far the run got. Its
        // own result is ignored, because the command fails either way.
        AuditLog::append(folder.check.folder, AuditEvent::NamesDeleted, pending,
                         QStringLiteral("NOT STORED: stopped by an error after %1 of %2 clients")
                             .arg(deleted)
                             .arg(pending.size()));
        io.err << "veltrana-cli scramble-names: " << result.message << "\n"
               << "The names of " << deleted << " clients were deleted before the error.\n";
        return kExitFailure;
    }
    if (leftovers > 0)
        io.out << "Leftover temporary copies of the client records removed: " << leftovers << ".\n";
    // The total compares names deleted in this run with all records, including names that were
    // already deleted.
    io.out << "Process complete. Names deleted: " << deleted << " of " << folder.table.recordCount()
           << " clients.\n";
    return kExitOk;
}

} // namespace

} // namespace veltrana::cli

VELTRANA_CLI_COMMAND(scramble_names, "scramble-names", "Delete (scramble) every client name of a data folder",
                     veltrana::cli::runScrambleNames)
