// SPDX-License-Identifier: GPL-3.0-or-later
// score: scores one client and prints the numbers the report prints, as one
// line of JSON.
#include "cli/CliDataFolder.h"
#include "cli/Options.h"

#include "scoring/Scorer.h"
#include "scoring/ScoringData.h"

namespace veltrana::cli {

namespace {

// Writes elements 1 to 5 of a seven-element array as a JSON array, leaving out index 0 and index
// 6. For example, {9,10,20,30,40,50,9} gives [10,20,30,40,50].
QString jsonArray(const std::array<qint16, 7>& values)
{
    QString text = QStringLiteral("[");
    for (int s = 1; s <= 5; ++s) {
        if (s > 1)
            text += QLatin1Char(',');
        text += QString::number(values[size_t(s)]);
    }
    return text + QLatin1Char(']');
}

// Handles the score command: it reads one client record, scores it with the program folder's
// scoring data, and prints a single line of JSON on standard output.
int runScore(const QStringList& args, Io& io)
{
    QCommandLineParser parser;
    addProgramDirOption(parser);
    addDataDirOption(parser);
    parser.addOption({QStringLiteral("client"), QStringLiteral("Client number (record number, from 1)."),
                      QStringLiteral("N")});
    if (auto exit = parseOptions(
            parser, QStringLiteral("score"),
            QStringLiteral(
                "Scores client N of the data folder with the scoring data of the program folder and prints\n"
                "one line of JSON: {\"client\":N,\"raw\":[...],\"percentile\":[...],\"scored\":[...],\n"
                "\"omitted\":[...],\"sud_count\":C,\"sud_level\":L}, the arrays for scales 1 to 5\n"
                "(Truthfulness, Alcohol, Drugs, Driver Risk, Stress Management): raw scores after the\n"
                "court-history points and the Truthfulness correction, percentiles as the report prints\n"
                "them, scored-item and omitted counts; then the substance use disorder criteria count\n"
                "and level."),
            args, io, {"data-dir", "client"}))
        return *exit;
    // intOption writes its own message when the value is not a number, so this only maps that case
    // to a usage exit.
    const auto client = intOption(parser, QStringLiteral("client"), io);
    if (!client)
        return kExitUsage;

    OpenDataFolder folder;
    if (!openDataFolder(QStringLiteral("score"), parser.value(QStringLiteral("data-dir")),
                        programFolderOption(parser), folder, io))
        return kExitFailure;
    // Client numbers are 1-based, so the valid range is 1 to recordCount. This message quotes
    // --data-dir as the user gave it, not the folder that was resolved.
    if (*client < 1 || *client > folder.table.recordCount()) {
        io.err << "veltrana-cli score: no client " << *client << " in "
               << parser.value(QStringLiteral("data-dir")) << " (it holds " << folder.table.recordCount()
               << " clients)\n";
        return kExitFailure;
    }

    // The scoring data is read afresh from the program folder on each call, and a read error is
    // reported as damaged data.
    const auto data = loadScoringData(folder.programFolder);
    if (!data) {
        io.err << "veltrana-cli score: the scoring data is damaged: " << data.message << "\n";
        return kExitFailure;
    }
    // slot takes the same 1-based record number that was range-checked above.
    const ScoreResult result = scoreClient(folder.table.slot(*client), *data);
    // The JSON is assembled by hand. Every value is a number, so no quoting or escaping is needed.
    io.out << "{\"client\":" << *client << ",\"raw\":" << jsonArray(result.raw)
           << ",\"percentile\":" << jsonArray(result.percentile)
           << ",\"scored\":" << jsonArray(result.scoredCount) << ",\"omitted\":" << jsonArray(result.omitted)
           << ",\"sud_count\":" << result.sudCount << ",\"sud_level\":" << result.sudLevel << "}\n";
    return kExitOk;
}

} // namespace

} // namespace veltrana::cli

VELTRANA_CLI_COMMAND(score, "score", "Score one client and print the scale scores as JSON",
                     veltrana::cli::runScore)
