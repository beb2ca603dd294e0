// SPDX-License-Identifier: GPL-3.0-or-later
// veltrana-cli items: lists the items of one language of the item database.
#include "cli/Options.h"

#include "inventory/ItemBank.h"

#include <QCommandLineParser>

namespace {

using namespace veltrana;
using namespace veltrana::cli;

// Lists the items of the chosen language with their item types. Database errors and an unknown
// language exit with kExitFailure.
int runItems(const QStringList& args, Io& io)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("program-dir"), QStringLiteral("Program folder that holds tav.db."),
                      QStringLiteral("folder")});
    parser.addOption({QStringLiteral("language"), QStringLiteral("Item table to list: English or Spanish."),
                      QStringLiteral("name")});
    if (auto exit =
            parseOptions(parser, QStringLiteral("items"),
                         QStringLiteral("Prints one line per item: ID, item type, number of choices and "
                                        "statement, separated by tabs. The item type is the one the "
                                        "answer-sheet grid uses, which reads the English table."),
                         args, io, {"program-dir", "language"}))
        return *exit;

    // The database path comes from --program-dir through pathInProgramDir.
    ItemBank bank(ItemBank::pathInProgramDir(parser.value(QStringLiteral("program-dir"))));
    const auto languages = bank.languages();
    if (!languages) {
        io.err << "veltrana-cli items: " << languages.message << "\n";
        return kExitFailure;
    }
    const QString language = parser.value(QStringLiteral("language"));
    // The language must match a name in the database exactly. The message lists the names present,
    // or none.
    if (!languages->contains(language)) {
        io.err << "veltrana-cli items: unknown language \"" << language << "\"; languages present: "
               << (languages->isEmpty() ? QStringLiteral("none") : languages->join(QStringLiteral(", ")))
               << "\n";
        return kExitFailure;
    }
    const auto rows = bank.rows(language);
    if (!rows) {
        io.err << "veltrana-cli items: " << rows.message << "\n";
        return kExitFailure;
    }
    // The answer-sheet grid types every item from the English table; without
    // one the language's own answers decide.
    std::vector<int> types;
    // Grid types come from gridItemTypes whenever an English table exists, whichever language is
    // being listed.
    if (languages->contains(QStringLiteral("English"))) {
        const auto gridTypes = bank.gridItemTypes();
        if (!gridTypes) {
            io.err << "veltrana-cli items: " << gridTypes.message << "\n";
            return kExitFailure;
        }
        types = *gridTypes;
    } else {
        // Each type is derived from the row itself by itemTypeOf.
        for (const ItemRow& row : *rows)
            types.push_back(itemTypeOf(row));
    }
    // types is indexed by row position, so the i-th type goes with the i-th row.
    for (size_t i = 0; i < rows->size(); ++i) {
        const ItemRow& row = (*rows)[i];
        // One tab-separated line per item: ID, type, choiceCount and the statement.
        io.out << row.id << '\t' << types[i] << '\t' << choiceCount(row) << '\t' << row.question << '\n';
    }
    return kExitOk;
}

} // namespace

VELTRANA_CLI_COMMAND(items, "items", "List the items of one language of the item database", runItems)
