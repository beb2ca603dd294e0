// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/ReportContent.h"

#include <QString>

#include <optional>

namespace veltrana::report {

// Layout of the text report: fixed-pitch lines that fit Courier New at 11.5
// points on letter paper with half-inch margins.
inline constexpr int kTextWidth = 78;
inline constexpr int kTextLinesPerPage = 52;
// The text-report printer reads the file with a 16-bit length.
inline constexpr int kTextReportMaxBytes = 32766;

// The report as plain text: lines of at most kTextWidth characters ending in
// CR LF, a form feed between pages (after the last line break of a page), no
// markup. The page breaks of the page come first; a page that overflows goes
// on on a new page under the same header. Fails like buildHtmlReport.
Result<QString> buildTextReport(const ReportInput& input);

} // namespace veltrana::report
