// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/ReportContent.h"

#include <QString>

#include <optional>

namespace veltrana::report {

// Style sheet the page links; it lies beside the page.
inline constexpr const char* kStyleSheetFile = "FLTAVstyles.css";

// Builds the whole report page for one client, placeholders replaced. Fails
// only when a narrative file is too short for the pair the scores choose.
Result<QString> buildHtmlReport(const ReportInput& input);

// Pieces of the page, exposed for the tests.
QString demographicsHtml(const ClientTexts& texts);
QString courtHistoryHtml(const ClientTexts& texts);
QString truthfulnessInterpretationHtml(int truthfulnessPercentile);
QString responsesTableHtml(const ScoreResult& score);
QString observationsHtml();

} // namespace veltrana::report
