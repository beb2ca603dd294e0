// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoring/ScoreResult.h"
#include "scoring/ScoringData.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace veltrana {

// Building a scoring key file: the item key from the item blueprint, the norm
// tables from a sample of scored clients, and the file text itself.

// Item key from the blueprint (tab-separated, header line with at least the
// columns "item", "scale" and "points"). Every item keyed on Truthfulness,
// Alcohol, Drugs or DriverRisk joins its scale's list in item order; its
// "points" are four digits, the points for answers 1 to 4 (an unanswered
// item earns 0). Lists 5 and 6 receive the Stress Management items of the
// blueprint's "stress-numerator" and "stress-denominator" roles (the key file
// carries them for reference; scoring does not use them).
Result<void> applyBlueprint(const QString& tsv, ScoringData& data);

// One client of a norm sample: the gender and race codes of the client record
// (0..9) and the raw scores of scales 1..5 after the court-history points and
// before any Truthfulness correction (index 0 unused).
struct SampleClient
{
    int gender = 0;
    int race = 0;
    std::array<int, 6> raw{};
};

// Reads a norm sample: tab- or comma-separated lines "gender race
// truthfulness alcohol drugs driver_risk stress"; blank lines, lines starting
// with '#' and a header line starting with "gender" are skipped.
Result<std::vector<SampleClient>> readNormSample(const QString& text);

// Writes the sample in the same format, with a header line.
QString writeNormSample(const std::vector<SampleClient>& sample);

struct NormOptions
{
    // A norm group with fewer clients than this takes the tables of its
    // gender group over all races (or of the whole sample when that is small
    // too), so that thin groups do not get erratic tables.
    int minimumGroupSize = 100;
};

// Fills the norm tables of scales 1..4 and the Stress Management tables from
// the sample, using the Stress Management bounds and the Truthfulness
// corrections already in `data`. Clients with an invalid Truthfulness Scale
// (raw 99) are left out. The percentile of a raw score is the percent of the
// group scoring below it, rounded down, at most 99; a table ends at the first
// raw score that reaches 99 (every higher raw score converts to 99 anyway).
// The Truthfulness table comes first; the other scales are tabled on their
// raw scores after the Truthfulness correction each client would get (a raw
// score above 0 is corrected, as a scale with scored items is), leaving out
// the clients of band 10, whose other scales are not converted.
void computeNorms(const std::vector<SampleClient>& sample, ScoringData& data,
                  const NormOptions& options = {});

// The Stress Management interval bounds and Truthfulness corrections that the
// shipped key file uses; a publisher may keep them or bring others through
// an existing key file.
void setDefaultBoundsAndCorrections(ScoringData& data);

// The key file text (blocks A to F) for `data`, readable by readScoringKey.
QString writeScoringKey(const ScoringData& data);

} // namespace veltrana
