// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ScoreAndReport.h"

#include "report/HtmlReport.h"
#include "report/TextReport.h"

#include "records/ClientTable.h"
#include "records/CodeLists.h"
#include "scoring/Scorer.h"
#include "scoring/ScoringData.h"
#include "storage/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace veltrana::report {

namespace {

// Default file names inside the program folder, used when a ReportTargets path is empty; for
// example, an empty htmlPath with folder C:/TAV resolves to C:/TAV/VUVEV.html.
const QString kHtmlFile = QStringLiteral("VUVEV.html");
const QString kTextFile = QStringLiteral("REPORT.PRN");

} // namespace

// Steps run in order: scoring data, then narratives, then scoring. The first load that fails
// returns its reason, so nothing is scored or rendered after a failure.
Result<ReportDocument> buildReport(const QString& programFolder, const ClientRecord& client,
                                   const QString& agencyName)
{
    const Result<ScoringData> data = loadScoringData(programFolder);
    if (!data)
        return data.why();
    Result<report::NarrativeSet> narratives = report::NarrativeSet::load(programFolder);
    if (!narratives)
        return narratives.why();

    ReportInput input;
    input.client = client;
    input.agencyName = agencyName;
    // Both renderers read this one ScoreResult, so the page and the text report always show the
    // same scores; the same score is also copied into the document.
    input.score = scoreClient(client, *data);
    input.narratives = std::move(*narratives);
    input.normsNote = loadNormsNote(programFolder);
    // Slots 1..kSignificantItems of the scoring data become a zero-based list, so entry i-1 holds
    // file entry i; slot 0 is never read here.
    input.significantItems.reserve(kSignificantItems);
    for (int i = 1; i <= kSignificantItems; ++i)
        input.significantItems.push_back({data->significantItemNumbers[i], data->significantItemTexts[i]});

    ReportDocument document;
    document.score = input.score;
    // Both renderings must succeed before either is moved into the document; if the text report
    // fails, the page already built is dropped and only the reason is returned.
    Result<QString> html = report::buildHtmlReport(input);
    if (!html)
        return html.why();
    Result<QString> text = report::buildTextReport(input);
    if (!text)
        return text.why();
    document.html = std::move(*html);
    document.text = std::move(*text);
    return document;
}

Result<WrittenReport> scoreAndReport(const QString& programFolder, const ClientRecord& client,
                                     const QString& agencyName, const ReportTargets& targets)
{
    WrittenReport outcome;
    // Paths are resolved before anything is built. On failure the outcome is discarded and no path
    // is reported.
    outcome.htmlPath =
        targets.htmlPath.isEmpty() ? QDir(programFolder).filePath(kHtmlFile) : targets.htmlPath;
    outcome.textPath =
        targets.textPath.isEmpty() ? QDir(programFolder).filePath(kTextFile) : targets.textPath;

    Result<ReportDocument> document = buildReport(programFolder, client, agencyName);
    if (!document)
        return document.why();
    outcome.score = document->score;

    // The page is UTF-8 with a byte-order mark, so that browsers read names
    // with accents right; its first element follows the mark directly.
    QByteArray htmlBytes("\xEF\xBB\xBF");
    // ReportDocument.html is kept without its final line break, so one CR LF is added here. The
    // text report is encoded exactly as built.
    htmlBytes += (document->html + QLatin1String("\r\n")).toUtf8();
    const QByteArray textBytes = document->text.toUtf8();

    // The page and the text report are replaced together or not at all, so
    // that a print never mixes one client's page with another's text report.
    const Result<void> written =
        writeFilesTogether({{outcome.htmlPath, htmlBytes}, {outcome.textPath, textBytes}});
    // The storage error code is passed on unchanged; only the message gains the "The report was
    // not written" prefix.
    if (!written.ok())
        return Failure{written.error, QStringLiteral("The report was not written: %1").arg(written.message)};
    return outcome;
}

Result<WrittenReport> scoreAndReport(const QString& programFolder, const ClientTable& table, int client,
                                     const AgencyList& agencies, const ReportTargets& targets)
{
    // Client slots are 1-based. With 10 records, 1..10 are valid, and 0 or 11 fails with
    // FileError::Other naming the count before any file is read.
    if (client < 1 || client > table.recordCount())
        return Failure{FileError::Other,
                       QStringLiteral("There is no client %1: the data folder holds %2 client(s).")
                           .arg(client)
                           .arg(table.recordCount())};
    const ClientRecord& record = table.slot(client);
    // The agency name is found through the numeric value of the record's stored agency code. What
    // an unknown code yields is up to AgencyList::nameOf.
    const int agency = codeNumber(record.value(Field::AgencyCode));
    return scoreAndReport(programFolder, record, agencies.nameOf(agency), targets);
}

namespace {

// Copies the program folder's file `name` (`what` in a message) into `folder`.
Result<void> copyProgramFile(const QString& programFolder, const QString& folder, const char* name,
                             const char* what)
{
    const QString from = QDir(programFolder).filePath(QString::fromLatin1(name));
    const QString to = QDir(folder).filePath(QString::fromLatin1(name));
    // When source and destination are the same existing file, the copy is skipped.
    // canonicalFilePath is empty for a missing file, so two missing paths would compare equal; the
    // exists check rules that case out.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath() && QFileInfo::exists(to))
        return Result<void>::success();
    // A failed copy keeps its error code, and its message is prefixed with `what`, e.g. "The style
    // sheet was not copied: ...".
    const Result<void> copied = copyFileAtomically(from, to);
    if (!copied.ok())
        return Failure{copied.error,
                       QStringLiteral("%1 was not copied: %2").arg(QLatin1String(what), copied.message)};
    return Result<void>::success();
}

} // namespace

Result<void> copyReportStyleSheet(const QString& programFolder, const QString& folder)
{
    return copyProgramFile(programFolder, folder, report::kStyleSheetFile, "The style sheet");
}

Result<void> copyUserManual(const QString& programFolder, const QString& folder)
{
    // A program folder without a manual counts as success and nothing is copied.
    // copyReportStyleSheet, by contrast, always attempts its copy.
    if (!QFileInfo::exists(QDir(programFolder).filePath(QLatin1String(report::kUserManualFile))))
        return Result<void>::success();
    return copyProgramFile(programFolder, folder, report::kUserManualFile, "The user manual");
}

} // namespace veltrana::report
