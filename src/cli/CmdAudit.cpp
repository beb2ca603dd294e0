// SPDX-License-Identifier: GPL-3.0-or-later
// audit: prints the audit trail of a data folder and checks its chain.
#include "cli/CliDataFolder.h"
#include "cli/Options.h"

#include "storage/AuditLog.h"

#include <QDir>

namespace veltrana::cli {

namespace {

// Either verifies the whole chain or prints the entries that pass the --since and --client
// filters. Returns kExitOk, kExitUsage or kExitFailure.
int runAudit(const QStringList& args, Io& io)
{
    QCommandLineParser parser;
    addDataDirOption(parser);
    parser.addOption({QStringLiteral("verify"),
                      QStringLiteral("Check the chain of the trail instead of printing it: prints \"intact\" "
                                     "(exit 0) or the first broken line and why (exit 1).")});
    parser.addOption({QStringLiteral("since"),
                      QStringLiteral("Print only lines of this UTC day (yyyy-mm-dd) or later."),
                      QStringLiteral("DATE")});
    parser.addOption({QStringLiteral("client"), QStringLiteral("Print only lines about client number N."),
                      QStringLiteral("N")});
    // parseOptions gives an exit code when the command must stop, and that code is returned as it
    // is; an empty result lets the command go on.
    if (auto exit = parseOptions(
            parser, QStringLiteral("audit"),
            QStringLiteral(
                "Prints the audit trail Audit.log of a data folder: one line per event that added, changed,\n"
                "showed, printed, exported or deleted client data, as tab-separated fields: UTC time, user,\n"
                "host, event, client number(s) (\"-\" for none), detail. Names, answers and scores are "
                "never\n"
                "in the trail. Each line of the file also holds the SHA-256 of the line before it, so that\n"
                "a removed, reordered, changed or cut line is found by --verify."),
            args, io, {"data-dir"}))
        return *exit;
    const QString dataFolder = parser.value(QStringLiteral("data-dir"));
    // A missing folder fails here, before AuditLog is asked to read or verify anything.
    if (!QDir(dataFolder).exists()) {
        io.err << "veltrana-cli audit: the data folder " << QDir::toNativeSeparators(dataFolder)
               << " was not found\n";
        return kExitFailure;
    }

    if (parser.isSet(QStringLiteral("verify"))) {
        // The filters mean nothing to a chain check, so combining them with --verify is a usage
        // error rather than being ignored.
        if (parser.isSet(QStringLiteral("since")) || parser.isSet(QStringLiteral("client"))) {
            io.err
                << "veltrana-cli audit: --verify checks the whole trail; it takes no --since or --client\n";
            return kExitUsage;
        }
        // The three outcomes are told apart in this order: intact, a trail that cannot be read
        // (reported on stderr), then a broken chain (reported on stdout with its line number and
        // reason).
        const AuditVerification v = AuditLog::verify(dataFolder);
        if (v.intact) {
            io.out << "intact (" << v.lineCount << " lines)\n";
            return kExitOk;
        }
        if (!v.readError.ok()) {
            io.err << "veltrana-cli audit: " << v.readError.message << "\n";
            return kExitFailure;
        }
        io.out << "broken at line " << v.brokenLine << ": " << v.reason << "\n";
        return kExitFailure;
    }

    // Stays invalid unless --since is given, and an invalid date filters nothing out.
    QDate since;
    if (parser.isSet(QStringLiteral("since"))) {
        // Qt::ISODate reads yyyy-mm-dd. A month of 13, for instance, gives an invalid date and a
        // usage exit.
        since = QDate::fromString(parser.value(QStringLiteral("since")), Qt::ISODate);
        if (!since.isValid()) {
            io.err << "veltrana-cli audit: --since wants a date as yyyy-mm-dd, not '"
                   << parser.value(QStringLiteral("since")) << "'\n";
            return kExitUsage;
        }
    }
    // An empty value means no client filter. When intOption cannot read the value it returns
    // nothing and the command ends with kExitUsage.
    std::optional<int> client;
    if (parser.isSet(QStringLiteral("client"))) {
        client = intOption(parser, QStringLiteral("client"), io);
        if (!client)
            return kExitUsage;
    }
    QList<AuditEntry> entries;
    const Result<void> read = AuditLog::read(dataFolder, entries);
    if (!read.ok()) {
        io.err << "veltrana-cli audit: " << read.message << "\n";
        return kExitFailure;
    }
    // Entries are printed in the order AuditLog::read returns them.
    for (const AuditEntry& e : entries) {
        // An entry without a valid time is reported and skipped rather than being fatal, so the
        // remaining lines still print.
        if (!e.timeUtc.isValid()) {
            io.err << "veltrana-cli audit: line " << e.lineNumber
                   << " is damaged; run with --verify for the whole check\n";
            continue;
        }
        // Only the UTC day is compared, so an entry from the same day as --since is kept.
        if (since.isValid() && e.timeUtc.date() < since)
            continue;
        // concerns decides whether the entry's client numbers include the requested one.
        if (client && !e.concerns(*client))
            continue;
        // The fields are tab-separated, in the order the help text lists.
        io.out << e.timeUtc.toString(Qt::ISODate) << '\t' << e.user << '\t' << e.host << '\t' << e.event
               << '\t' << e.clients << '\t' << e.detail << '\n';
    }
    return kExitOk;
}

} // namespace

} // namespace veltrana::cli

// Registers runAudit under the name audit with its one-line summary.
VELTRANA_CLI_COMMAND(audit, "audit", "Print or check the audit trail of a data folder",
                     veltrana::cli::runAudit)
