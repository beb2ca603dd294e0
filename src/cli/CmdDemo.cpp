// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliDataFolder.h"
#include "cli/Options.h"

#include "records/ClientRecord.h"
#include "records/DemoFolder.h"

#include <QDir>

namespace veltrana::cli {

namespace {

// Checks the client count, then leaves building the folder to createDemoDataFolder; this command
// writes nothing to the audit trail.
int runDemo(const QStringList& args, Io& io)
{
    QCommandLineParser parser;
    addProgramDirOption(parser);
    addDataDirOption(parser);
    parser.addOption(QCommandLineOption(QStringLiteral("clients"),
                                        QStringLiteral("Number of demo clients, 1 to 51 (default 12)."),
                                        QStringLiteral("count"), QStringLiteral("12")));
    if (auto exit = parseOptions(parser, QStringLiteral("demo"),
                                 QStringLiteral("Creates a data folder with fictional clients for trying the "
                                                "program. The folder is created when missing; a folder that "
                                                "already holds client records is left alone."),
                                 args, io, {"data-dir"}))
        return *exit;
    // --clients is 12 when not given. A value intOption cannot read ends the command with
    // kExitUsage.
    const std::optional<int> count = intOption(parser, QStringLiteral("clients"), io);
    if (!count)
        return kExitUsage;
    // Counts outside 1 to kMaxClients, such as 0, are refused before anything is created.
    if (*count < 1 || *count > kMaxClients) {
        io.err << "veltrana-cli demo: --clients must be from 1 to " << kMaxClients << "\n";
        return kExitUsage;
    }
    const QString dataFolder = parser.value(QStringLiteral("data-dir"));
    // The program folder is resolved the same way as in the other commands before the demo data is
    // made.
    const Result<void> made = createDemoDataFolder(dataFolder, programFolderOption(parser), *count);
    if (!made.ok()) {
        io.err << "veltrana-cli demo: " << made.message << "\n";
        return kExitFailure;
    }
    // The absolute path is printed, so a relative --data-dir shows where the folder actually is.
    io.out << "Created a data folder with " << *count << " demo clients in "
           << QDir::toNativeSeparators(QDir(dataFolder).absolutePath()) << "\n";
    return kExitOk;
}

} // namespace

} // namespace veltrana::cli

VELTRANA_CLI_COMMAND(demo, "demo", "Create a data folder with fictional demo clients", veltrana::cli::runDemo)
