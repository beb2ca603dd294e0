// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/ClientRecord.h"
#include "scoring/ScoreResult.h"

#include <QString>

#include <optional>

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

// What a score-and-report run did. On failure `error` says what was wrong
// (a missing or damaged scoring data or narrative file, a file that could
// not be written) and no report file has been changed.
struct ReportOutcome
{
    bool ok = false;
    QString error;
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
std::optional<ReportDocument> buildReport(const QString& programFolder, const ClientRecord& client,
                                          const QString& agencyName, QString* error);

// Score and report: builds the report of `client` and writes the page
// (UTF-8 with a byte-order mark) and the text report. Each file is replaced
// only once its new contents are complete.
ReportOutcome scoreAndReport(const QString& programFolder, const ClientRecord& client,
                             const QString& agencyName, const ReportTargets& targets = {});

// The same for client slot `client` of a loaded client table; the agency
// name comes from the agency list.
ReportOutcome scoreAndReport(const QString& programFolder, const ClientTable& table, int client,
                             const AgencyList& agencies, const ReportTargets& targets = {});

// Copies the report's style sheet from the program folder into `folder`, so
// that pages written there render; true when it is there afterwards.
bool copyReportStyleSheet(const QString& programFolder, const QString& folder, QString* error = nullptr);

// Copies the user manual that the report's footer links, when the program
// folder holds one, into `folder`; true when nothing failed.
bool copyUserManual(const QString& programFolder, const QString& folder, QString* error = nullptr);

} // namespace veltrana::report
