// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoring/ScoreResult.h"
#include "scoring/ScoringData.h"

#include "records/ClientRecord.h"

#include <QString>

#include <array>

namespace veltrana {

// The norm group that picks a client's norm tables: race group 1..3 (0 and
// every code from 4 up count as 1) and gender group 1..2 (anything but 2
// counts as 1).
struct NormGroup
{
    int race = 1;
    int gender = 1;
};
NormGroup normGroup(const ClientRecord& record);

// Answer array from the 124-character answer string: entry N is the digit
// value of character N, 0 for no answer, blanks and anything not a digit.
std::array<qint16, 125> loadAnswers(const QString& answers);

// Raw scores of the four keyed scales, Stress Management, omitted and
// scored-item counts, item points, and the two Truthfulness validity rules.
// Works on result.answers; clears every other scoring field of `result`.
void scoreRaw(ScoreResult& result, const ScoringData& data);

// Court-history points for Alcohol, Drugs and Driver Risk, and the three
// cap-release flags.
void addCourtHistoryPoints(ScoreResult& result, const ClientRecord& record);

// Percentiles by norm group with the low-evidence caps, the Truthfulness
// correction (band 10 stops here), Stress Management, the refused-breath
// floor and the Alcohol and Drugs answer floors.
void convertToPercentiles(ScoreResult& result, const ScoringData& data, NormGroup group,
                          const ClientRecord& record);

// Substance use disorder: criteria count, level, note phrase, and the
// reconciliation with the Alcohol percentile (which may change it).
void classifySud(ScoreResult& result);

// The whole scoring of one client: load answers, score raw, court-history
// points, percentiles, substance use disorder.
ScoreResult scoreClient(const ClientRecord& record, const ScoringData& data);

// Helpers shared with the report.
int sudLevelForCount(int count);      // 0..1 -> 0, 2..3 -> 1, 4..5 -> 2, 6.. -> 3
QString sudNotePhrase(int level);     // "is in the <B>Moderate Risk range</B>", ...
QString sudSectionLabel(int level);   // "Does Not Meet", "Moderate", "Problem", "Severe Problem"
int riskRange(int percentile);        // 0 low, 1 moderate, 2 problem, 3 severe; 0 outside 0..100
int truthfulnessBand(int percentile); // 0 none, 1..10

// Numeric value of a court-history text the way the scoring reads it:
// leading blanks skipped, then an optional sign, digits and a decimal
// fraction. `isNumber` tells whether any digit was found.
double numericValue(const QString& text, bool* isNumber = nullptr);

} // namespace veltrana
