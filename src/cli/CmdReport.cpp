// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliAudit.h"
#include "cli/CliDataFolder.h"
#include "cli/Options.h"
#include "cli/PdfExport.h"

#include "report/ScoreAndReport.h"
#include "storage/ExportTarget.h"

#include <QDir>
#include <QFileInfo>

namespace veltrana::cli {

namespace {

// Handles the report command, which either scores one client and writes the page and text report
// into the program folder, with an optional PDF, or writes every client of the data folder into
// the reports folder. Option errors return kExitUsage, while problems with files or data return
// kExitFailure.
int runReport(const QStringList& args, Io& io)
{
    QCommandLineParser parser;
    addProgramDirOption(parser);
    addDataDirOption(parser);
    parser.addOption(QCommandLineOption(QStringLiteral("client"),
                                        QStringLiteral("Client number (record number, from 1)."),
                                        QStringLiteral("number")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("all"),
        QStringLiteral("Report every client into the folder reports/ of the program folder "
                       "(client-NN.html and client-NN.prn).")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("pdf"), QStringLiteral("With --client: also write the report page as a PDF file."),
        QStringLiteral("file")));
    if (auto exit = parseOptions(
            parser, QStringLiteral("report"),
            QStringLiteral("Scores a client and writes the report: the page VUVEV.html and the text report "
                           "REPORT.PRN in the program folder. Prints the page's path."),
            args, io, {"data-dir"}))
        return *exit;

    const bool all = parser.isSet(QStringLiteral("all"));
    const bool one = parser.isSet(QStringLiteral("client"));
    // A single comparison catches both wrong cases, since it is true when both options are given
    // and also when neither is.
    if (all == one) {
        io.err << "veltrana-cli report: give either --client N or --all\n"
               << "Run 'veltrana-cli report --help' for usage.\n";
        return kExitUsage;
    }
    // The --all path never exports PDFs, so --pdf alongside it is a usage error rather than an
    // option that is quietly ignored.
    if (all && parser.isSet(QStringLiteral("pdf"))) {
        io.err << "veltrana-cli report: --pdf goes with --client N\n";
        return kExitUsage;
    }
    // The build's PDF support is checked before the data folder is opened, so a build without it
    // fails at once and writes nothing.
    if (parser.isSet(QStringLiteral("pdf")) && !pdfExportAvailable()) {
        io.err << "veltrana-cli report: PDF export is not available in this build (built without the desktop "
                  "program)\n";
        return kExitFailure;
    }
    // The client number stays 0 on the --all path, where it is never read.
    int client = 0;
    if (one) {
        const std::optional<int> number = intOption(parser, QStringLiteral("client"), io);
        if (!number)
            return kExitUsage;
        client = *number;
    }

    OpenDataFolder folder;
    if (!openDataFolder(QStringLiteral("report"), parser.value(QStringLiteral("data-dir")),
                        programFolderOption(parser), folder, io))
        return kExitFailure;
    const QString programFolder = folder.programFolder;

    // The PDF path is vetted before anything is scored, so a refused path leaves no page or text
    // report behind. A non-empty message from ownFileRefusal, checked against the program and data
    // folders, stops the command.
    if (parser.isSet(QStringLiteral("pdf"))) {
        const QString pdf = parser.value(QStringLiteral("pdf"));
        // The PDF replaces a plain file only: a link could lead the export
        // onto a file the user never named.
        if (QFileInfo(pdf).isSymLink()) {
            io.err << "veltrana-cli report: " << QDir::toNativeSeparators(pdf)
                   << " is a symbolic link; give the path of a plain file for the PDF\n";
            return kExitFailure;
        }
        const QString refusal = ownFileRefusal(pdf, {programFolder, folder.check.folder});
        if (!refusal.isEmpty()) {
            io.err << "veltrana-cli report: " << refusal << "\n";
            return kExitFailure;
        }
    }

    if (one) {
        // Record numbers run from 1 to recordCount. With 3 clients, --client 4 or --client 0 is
        // refused, and in an empty folder every number is refused.
        if (client < 1 || client > folder.table.recordCount()) {
            io.err << "veltrana-cli report: there is no client " << client << " in "
                   << QDir::toNativeSeparators(folder.check.folder) << " (it holds "
                   << folder.table.recordCount() << " client(s))\n";
            return kExitFailure;
        }
        // No targets are passed here, so scoreAndReport picks the file paths itself and reports
        // the page's path in htmlPath.
        const Result<report::WrittenReport> outcome =
            report::scoreAndReport(programFolder, folder.table, client, folder.agencies);
        if (!outcome) {
            io.err << "veltrana-cli report: " << outcome.message << "\n";
            return kExitFailure;
        }
        // The audit entry is made only after the report has been written, and it names only the
        // page's file name, not its folder.
        auditRead(QStringLiteral("report"), folder.check.folder, AuditEvent::ReportShown, {client},
                  QStringLiteral("written to %1").arg(QFileInfo(outcome->htmlPath).fileName()), io);
        // The page path is printed before the PDF is exported, so the caller learns where the page
        // is even when the export fails afterwards.
        io.out << QDir::toNativeSeparators(outcome->htmlPath) << "\n";
        if (parser.isSet(QStringLiteral("pdf"))) {
            const QString pdf = parser.value(QStringLiteral("pdf"));
            // The PDF is rendered from the HTML page that was just written, not from the client
            // record.
            const Result<void> exported = exportReportPdf(outcome->htmlPath, pdf);
            if (!exported) {
                io.err << "veltrana-cli report: " << exported.message << "\n";
                return kExitFailure;
            }
            auditRead(QStringLiteral("report"), folder.check.folder, AuditEvent::ReportSavedAsPdf, {client},
                      QStringLiteral("to %1").arg(QFileInfo(pdf).fileName()), io);
            io.out << QDir::toNativeSeparators(pdf) << "\n";
        }
        return kExitOk;
    }

    const QString reportsFolder = QDir(programFolder).filePath(QStringLiteral("reports"));
    // mkpath also succeeds when the folder already exists, so a repeated --all run reuses it.
    if (!QDir().mkpath(reportsFolder)) {
        io.err << "veltrana-cli report: the folder " << QDir::toNativeSeparators(reportsFolder)
               << " cannot be created\n";
        return kExitFailure;
    }
    // The user manual is copied only when the style sheet copy worked. The first failure's message
    // is the one reported, and no client is written after it.
    Result<void> copied = report::copyReportStyleSheet(programFolder, reportsFolder);
    if (copied)
        copied = report::copyUserManual(programFolder, reportsFolder);
    if (!copied) {
        io.err << "veltrana-cli report: " << copied.message << "\n";
        return kExitFailure;
    }
    // Every record number from 1 to recordCount is audited in one entry before any file is
    // written, so a failure partway through still leaves that entry in place.
    QList<int> everyone;
    for (int n = 1; n <= folder.table.recordCount(); ++n)
        everyone << n;
    auditRead(QStringLiteral("report"), folder.check.folder, AuditEvent::ReportShown, everyone,
              QStringLiteral("all clients written to reports/"), io);
    const QDir reports(reportsFolder);
    for (int n = 1; n <= folder.table.recordCount(); ++n) {
        // The number is zero-padded to at least two digits, so client 7 gives client-07. The width
        // is only a minimum, so client 123 gives client-123.
        const QString base = QStringLiteral("client-%1").arg(n, 2, 10, QLatin1Char('0'));
        report::ReportTargets targets{reports.filePath(base + QStringLiteral(".html")),
                                      reports.filePath(base + QStringLiteral(".prn"))};
        const Result<report::WrittenReport> outcome =
            report::scoreAndReport(programFolder, folder.table, n, folder.agencies, targets);
        // The loop stops at the first client that fails and returns a failure, and the files of
        // the earlier clients stay on disk.
        if (!outcome) {
            io.err << "veltrana-cli report: client " << n << ": " << outcome.message << "\n";
            return kExitFailure;
        }
        io.out << QDir::toNativeSeparators(outcome->htmlPath) << "\n";
    }
    return kExitOk;
}

} // namespace

} // namespace veltrana::cli

// Registers runReport under the command name "report" together with its one-line summary.
VELTRANA_CLI_COMMAND(report, "report", "Score a client and write the report (page and text report)",
                     veltrana::cli::runReport)
