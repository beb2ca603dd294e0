// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoring/ScoreResult.h"

#include <QString>
#include <QStringList>

#include <array>

namespace veltrana::report {

// Lowest percentile of each chart row, row 0 (the base line) to row 11.
extern const std::array<int, 12> kChartRowThresholds;

// The preformatted profile chart of the percentiles of scales 1..5, with its
// label row, as page markup.
QString profileChartHtml(const ScoreResult& score);

// One chart row as page markup, without its line break.
QString profileChartRowHtml(int row, const std::array<int, 5>& percentiles);

// The same chart as plain fixed-pitch lines for the text report, at most
// 72 characters wide: dots for the 40th, 70th and 90th percentile lines and
// '#' for the bars.
QStringList profileChartText(const ScoreResult& score);

} // namespace veltrana::report
