// SPDX-License-Identifier: GPL-3.0-or-later
// norms: builds the scoring key file TAVB.TXT, with norm tables computed from
// a sample of scored clients.
#include "cli/Command.h"
#include "cli/Options.h"

#include "scoring/NormBuilder.h"
#include "storage/Manifest.h"
#include "storage/SafeFile.h"
#include "storage/Win1252.h"

#include <QFile>
#include <QFileInfo>

using namespace veltrana;
using namespace veltrana::cli;

namespace {

// Reads the whole file and decodes it with win1252::decodeDataFile. If the file cannot be opened,
// the path and reason are printed and nothing is returned.
std::optional<QString> readText(const QString& path, Io& io)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        io.err << "veltrana-cli norms: cannot read " << path << ": " << file.errorString() << "\n";
        return std::nullopt;
    }
    return win1252::decodeDataFile(file.readAll());
}

// Loads the item key from --base and/or --blueprint, reads the sample, and computes the norms into
// the same ScoringData. It then checks that the written text reads back and writes it, together
// with an updated manifest when there is one.
int run(const QStringList& args, Io& io)
{
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("sample"), QStringLiteral("Norm sample (format below)."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Scoring key file to write (TAVB.TXT)."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("blueprint"),
                      QStringLiteral("Take the key strings and item lists from this item blueprint."),
                      QStringLiteral("FILE")});
    parser.addOption(
        {QStringLiteral("base"),
         QStringLiteral("Take the key strings, item lists, Stress Management bounds and Truthfulness "
                        "corrections from this existing key file (the blueprint, when given, still "
                        "supplies the key strings and item lists)."),
         QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("min-group"),
                      QStringLiteral("Smallest norm group with tables of its own (default 100)."),
                      QStringLiteral("N"), QStringLiteral("100")});
    const QString description = QStringLiteral(
        "Writes the scoring key file with norm tables computed from a sample of scored clients.\n"
        "\n"
        "Sample format: one client per line, seven whole numbers separated by tabs, commas or blanks:\n"
        "  gender race truthfulness alcohol drugs driver_risk stress\n"
        "gender and race are the codes of the client record (gender 1 male, 2 female, 0 not given; race\n"
        "1 Caucasian, 2 Black, 3 Hispanic, 4 Asian, 5 Native American, 6 Other, 0 not given); the five\n"
        "numbers are the raw scores of scales 1 to 5 after the court-history points and before any\n"
        "Truthfulness correction. Blank lines, lines starting with '#' and a header line starting with\n"
        "'gender' are skipped. Clients with a Truthfulness raw score of 99 (invalid) are left out.\n"
        "\n"
        "Each norm group (race group 1 to 3: Caucasian with not given and the other races, Black,\n"
        "Hispanic; gender group 1 to 2) gets the percentile of every raw score: the percent of the group\n"
        "scoring below it, rounded down, at most 99; a table ends at the first raw score that reaches 99.\n"
        "Alcohol, Drugs, Driver Risk and Stress Management are tabled on the raw scores after the\n"
        "Truthfulness correction each client gets from the new Truthfulness table (clients of band 10\n"
        "are left out of them). A group smaller than --min-group uses its gender over all races (or the\n"
        "whole sample). Stress Management percentiles are computed per interval of the bounds.\n"
        "\n"
        "The item key comes from --blueprint and/or --base; without --base the shipped Stress Management\n"
        "bounds and Truthfulness corrections are used.");
    // parseOptions is given --sample and --out as the options the command needs.
    if (auto exit = parseOptions(parser, QStringLiteral("norms"), description, args, io, {"sample", "out"}))
        return *exit;
    const QString blueprintPath = parser.value(QStringLiteral("blueprint"));
    const QString basePath = parser.value(QStringLiteral("base"));
    // At least one source for the item key is needed; both may be given.
    if (blueprintPath.isEmpty() && basePath.isEmpty()) {
        io.err << "veltrana-cli norms: give --blueprint or --base for the item key\n";
        return kExitUsage;
    }
    // --min-group is 100 when not given. A value intOption cannot read ends the command with
    // kExitUsage.
    const auto minGroup = intOption(parser, QStringLiteral("min-group"), io);
    if (!minGroup)
        return kExitUsage;

    ScoringData data;
    if (!basePath.isEmpty()) {
        const auto text = readText(basePath, io);
        if (!text)
            return kExitFailure;
        // The base file's name is passed along so that messages from readScoringKey can name it.
        const Result<void> read = readScoringKey(*text, QFileInfo(basePath).fileName(), data);
        if (!read) {
            io.err << "veltrana-cli norms: " << read.message << "\n";
            return kExitFailure;
        }
    } else {
        // Without --base, only the bounds and corrections are defaulted here; the blueprint,
        // required by the check above, supplies the key strings and item lists.
        setDefaultBoundsAndCorrections(data);
    }
    // Applied after the base, so the blueprint's key strings and item lists replace those read
    // from --base.
    if (!blueprintPath.isEmpty()) {
        const auto text = readText(blueprintPath, io);
        if (!text)
            return kExitFailure;
        const Result<void> applied = applyBlueprint(*text, data);
        if (!applied) {
            io.err << "veltrana-cli norms: " << applied.message << "\n";
            return kExitFailure;
        }
    }

    // The sample is read only once the key is ready, so a bad key file is reported first.
    const auto sampleText = readText(parser.value(QStringLiteral("sample")), io);
    if (!sampleText)
        return kExitFailure;
    // readNormSample turns the text into client rows. Its message is printed after the sample
    // path.
    const auto sample = readNormSample(*sampleText);
    if (!sample) {
        io.err << "veltrana-cli norms: " << parser.value(QStringLiteral("sample")) << ": " << sample.message
               << "\n";
        return kExitFailure;
    }
    NormOptions options;
    options.minimumGroupSize = *minGroup;
    // computeNorms writes the tables into data, next to the key taken from the base or the
    // blueprint.
    computeNorms(*sample, data, options);

    const QString text = writeScoringKey(data);
    // The file must read back exactly as the scoring reads it.
    ScoringData check;
    // The text is read back into a separate ScoringData, leaving data untouched. A failure stops
    // the command before anything is written.
    const Result<void> readBack = readScoringKey(text, QStringLiteral("TAVB.TXT"), check);
    if (!readBack) {
        io.err << "veltrana-cli norms: internal error, the written key file does not read back: "
               << readBack.message << "\n";
        return kExitFailure;
    }
    // A key file in a program folder with a manifest is written together
    // with its new sum, so that the re-normed file is accepted and nothing
    // else is.
    const QString outPath = parser.value(QStringLiteral("out"));
    // These Latin-1 bytes are both the content written and the input to the manifest sum, so the
    // two agree.
    const QByteArray bytes = text.toLatin1();
    QList<FileContents> files{{outPath, bytes}};
    // An empty optional means there is no manifest to update. An error result stops the command
    // before anything is written.
    const Result<std::optional<FileContents>> manifest = updatedManifestFor(outPath, bytes);
    if (!manifest) {
        io.err << "veltrana-cli norms: " << manifest.message << "\n";
        return kExitFailure;
    }
    if (*manifest)
        files.append(**manifest);
    // The key file and its manifest are written by one writeFilesTogether call.
    const Result<void> written = writeFilesTogether(files);
    if (!written.ok()) {
        io.err << "veltrana-cli norms: " << written.message << "\n";
        return kExitFailure;
    }
    // sample->size() is the number of rows readNormSample returned.
    io.out << "wrote " << outPath << " from " << sample->size() << " clients\n";
    if (*manifest)
        io.out << "updated " << (*manifest)->path << "\n";
    return kExitOk;
}

} // namespace

// Registers run as the norms command.
VELTRANA_CLI_COMMAND(norms, "norms", "Compute the norm tables of the scoring key file from a sample", run)
