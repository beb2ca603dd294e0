// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliDataFolder.h"
#include "cli/Options.h"

#include "records/FieldChecks.h"

namespace veltrana::cli {

namespace {

// Names come from the records file as they are; control characters (a
// scrambled "x" becomes DEL, for instance) are shown as "?" so that they
// cannot drive the terminal.
QString printable(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return out;
}

int runList(const QStringList& args, Io& io)
{
    QCommandLineParser parser;
    addDataDirOption(parser);
    addProgramDirOption(parser);
    if (auto exit =
            parseOptions(parser, QStringLiteral("list"),
                         QStringLiteral("Prints the client list of a data folder as the main menu shows "
                                        "it: number, \"-\", last name, \", \", first name."),
                         args, io, {"data-dir"}))
        return *exit;

    OpenDataFolder folder;
    if (!openDataFolder(QStringLiteral("list"), parser.value(QStringLiteral("data-dir")),
                        programFolderOption(parser), folder, io))
        return kExitFailure;

    for (int n = 1; n <= folder.table.recordCount(); ++n) {
        const ClientRecord& record = folder.table.slot(n);
        io.out << n << '-' << printable(ProperCase(record.value(Field::LastName)).trimmed()) << ", "
               << printable(ProperCase(record.value(Field::FirstName)).trimmed()) << '\n';
    }
    return kExitOk;
}

} // namespace

} // namespace veltrana::cli

VELTRANA_CLI_COMMAND(list, "list", "Print the client list of a data folder", veltrana::cli::runList)
