// SPDX-License-Identifier: GPL-3.0-or-later
// export: the scores of every client of a data folder as CSV or JSON.
#include "cli/CliAudit.h"
#include "cli/CliDataFolder.h"
#include "cli/Options.h"

#include "report/ScoreExport.h"
#include "storage/SafeFile.h"

#include <QDir>
#include <QFileInfo>

namespace veltrana::cli {

namespace {

// Builds the export options, opens the data folder, produces the bytes with exportScores, writes
// them to --out or standard output, and records the export in the trail.
int runExport(const QStringList& args, Io& io)
{
    QCommandLineParser parser;
    addProgramDirOption(parser);
    addDataDirOption(parser);
    parser.addOption({QStringLiteral("format"), QStringLiteral("csv or json."), QStringLiteral("FORMAT")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Write to FILE instead of the standard output."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("names"),
                      QStringLiteral("Add first name, middle initial and last name; a deleted name stays "
                                     "empty. Without it no name is written.")});
    parser.addOption({QStringLiteral("excel"),
                      QStringLiteral("With csv: begin with a UTF-8 byte-order mark, so that spreadsheet "
                                     "programs read accents right.")});
    if (auto exit = parseOptions(
            parser, QStringLiteral("export"),
            QStringLiteral(
                "Writes one row per client with the scores the report prints (the same scoring): client,\n"
                "[first_name, middle_initial, last_name,] test_date, agency_code, agency_name, county, age,\n"
                "gender, race; for truthfulness, alcohol, drugs, driver_risk and stress_management the\n"
                "_raw score, _percentile and _range (Low, Moderate, Problem, Severe Problem); sud_count,\n"
                "sud_level, truthfulness_validity, answers_scored, answers_omitted.\n"
                "CSV follows RFC 4180: a header row, fields quoted where needed, CR LF line ends, UTF-8.\n"
                "JSON is an array of objects with the same keys. The export is recorded in the audit trail."),
            args, io, {"data-dir", "format"}))
        return *exit;
    report::ScoreExportOptions options;
    // Lower-cased so that CSV or Json are accepted too; the error echoes the value as it was
    // typed.
    const QString format = parser.value(QStringLiteral("format")).toLower();
    if (format == QLatin1String("csv")) {
        options.format = report::ScoreExportFormat::Csv;
    } else if (format == QLatin1String("json")) {
        options.format = report::ScoreExportFormat::Json;
    } else {
        io.err << "veltrana-cli export: --format is csv or json, not '"
               << parser.value(QStringLiteral("format")) << "'\n";
        return kExitUsage;
    }
    options.names = parser.isSet(QStringLiteral("names"));
    options.excelBom = parser.isSet(QStringLiteral("excel"));
    // The byte-order mark applies only to CSV, so asking for it with JSON is a usage error.
    if (options.excelBom && options.format != report::ScoreExportFormat::Csv) {
        io.err << "veltrana-cli export: --excel goes with --format csv\n";
        return kExitUsage;
    }

    OpenDataFolder folder;
    // Opened without allowUpdateNeeded, so a folder in the earlier layout is refused with the
    // convert-earlier hint.
    if (!openDataFolder(QStringLiteral("export"), parser.value(QStringLiteral("data-dir")),
                        programFolderOption(parser), folder, io))
        return kExitFailure;
    const Result<QByteArray> bytes =
        report::exportScores(folder.programFolder, folder.table, folder.agencies, options);
    // A failed Result<QByteArray> tests false and carries the message.
    if (!bytes) {
        io.err << "veltrana-cli export: " << bytes.message << "\n";
        return kExitFailure;
    }
    const QString out = parser.value(QStringLiteral("out"));
    // An empty --out means standard output. With --out the file is written before auditing, so a
    // write failure exits before anything is recorded.
    if (!out.isEmpty()) {
        const Result<void> written = writeFileAtomically(out, *bytes);
        if (!written.ok()) {
            io.err << "veltrana-cli export: " << written.message << "\n";
            return kExitFailure;
        }
    }
    // Every record number from 1 to recordCount is listed, since every client is exported; 3
    // records give 1, 2, 3.
    QList<int> clients;
    for (int n = 1; n <= folder.table.recordCount(); ++n)
        clients << n;
    // Audited after the bytes exist but before they are printed. The detail reads like "csv, no
    // names, to standard output", using the lower-cased format.
    auditRead(QStringLiteral("export"), folder.check.folder, AuditEvent::ExportMade, clients,
              QStringLiteral("%1, %2, %3")
                  .arg(format, options.names ? QStringLiteral("with names") : QStringLiteral("no names"),
                       out.isEmpty() ? QStringLiteral("to standard output") : QFileInfo(out).fileName()),
              io);
    // When writing to standard output, the export itself is the whole output, and no summary line
    // is added to mix into the data.
    if (out.isEmpty()) {
        io.out << QString::fromUtf8(*bytes);
    } else {
        io.out << "Exported " << folder.table.recordCount() << " clients to " << QDir::toNativeSeparators(out)
               << "\n";
    }
    return kExitOk;
}

} // namespace

} // namespace veltrana::cli

VELTRANA_CLI_COMMAND(export_scores, "export", "Export the scores of every client as CSV or JSON",
                     veltrana::cli::runExport)
