// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/ClientRecord.h"
#include "scoring/ScoreResult.h"
#include "storage/Result.h"

#include <QString>

namespace veltrana {
class AgencyList;
class ClientTable;
} // namespace veltrana

namespace veltrana::report {

// Where a score-and-report run writes its two files; an empty path means the
// program folder's VUVEV.html / REPORT.PRN.
struct ReportTargets
{
    QString htmlPath;
    QString textPath;
};

// What a score-and-report run wrote. A failed run (a missing or damaged
// scoring data or narrative file, a file that could not be written) has
// changed no report file.
struct WrittenReport
{
    QString htmlPath;
    QString textPath;
    ScoreResult score;
};

// The report of one client, built in memory.
struct ReportDocument
{
    QString html; // the page, placeholders replaced, without the final line break
    QString text; // the text report
    ScoreResult score;
};

// Loads the scoring data and narrative files of `programFolder`, scores
// `client` and builds both renderings of the report; nothing is written.
Result<ReportDocument> buildReport(const QString& programFolder, const ClientRecord& client,
                                   const QString& agencyName);

// Score and report: builds the report of `client` and writes the page
// (UTF-8 with a byte-order mark) and the text report. Each file is replaced
// only once its new contents are complete.
Result<WrittenReport> scoreAndReport(const QString& programFolder, const ClientRecord& client,
                                     const QString& agencyName, const ReportTargets& targets = {});

// The same for client slot `client` of a loaded client table; the agency
// name comes from the agency list.
Result<WrittenReport> scoreAndReport(const QString& programFolder, const ClientTable& table, int client,
                                     const AgencyList& agencies, const ReportTargets& targets = {});

// Copies the report's style sheet from the program folder into `folder`, so
// that pages written there render; success when it is there afterwards.
Result<void> copyReportStyleSheet(const QString& programFolder, const QString& folder);

// Copies the user manual that the report's footer links, when the program
// folder holds one, into `folder`; success when nothing failed.
Result<void> copyUserManual(const QString& programFolder, const QString& folder);

} // namespace veltrana::report
