// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Command.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace veltrana::cli;

namespace {

// The registry is already sorted by name; each name is padded to 18 columns so the summaries line
// up.
void printUsage(QTextStream& stream)
{
    stream << "Usage: veltrana-cli COMMAND [OPTIONS]\n\n"
              "Headless tool over the Veltrana core: client lists, scoring, reports, data folders.\n\n"
              "Commands:\n";
    for (const auto& command : CommandRegistry::all())
        stream << "  " << command.name.leftJustified(18) << command.summary << "\n";
    stream << "\nRun 'veltrana-cli COMMAND --help' for the options of one command,\n"
              "'veltrana-cli --version' for the version.\n";
}

} // namespace

int main(int argc, char** argv)
{
    // The application object must exist before arguments() is read and before any command uses Qt.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("veltrana-cli"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    Io io{out, err};

    // The program path is dropped; the first remaining word selects the command.
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        // A bare call prints usage to stderr and exits with the usage code, while an explicit help
        // request prints to stdout and exits 0.
        printUsage(err);
        return kExitUsage;
    }
    const QString name = args.takeFirst();
    // Only the first word is checked; VELTRANA_VERSION is joined to the literal at compile time.
    if (name == QLatin1String("--version")) {
        out << "veltrana-cli " VELTRANA_VERSION "\n";
        return kExitOk;
    }
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        printUsage(out);
        return kExitOk;
    }
    const Command* command = CommandRegistry::find(name);
    if (!command) {
        err << "veltrana-cli: unknown command '" << name << "'\n\n";
        printUsage(err);
        return kExitUsage;
    }
    // The command receives the arguments after its name, and its return value becomes the process
    // exit code.
    return command->run(args, io);
}
