// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace veltrana {

// Names of the two scoring data files in the program folder.
inline constexpr const char* kScoringKeyFileName = "TAVB.TXT";
inline constexpr const char* kSignificantItemsFileName = "TAVRPT.TXT";

// Limits of the in-memory tables; a file that asks for more is damaged.
inline constexpr int kMaxNormRaw = 110;      // highest raw score M of a norm table
inline constexpr int kStressIntervals = 45;  // Stress Management percentiles N and bounds
inline constexpr int kMaxListItems = 31;     // items C of one item list
inline constexpr int kItemLists = 6;         // item lists in the key file (1..4 are scored)
inline constexpr int kKeyedScales = 4;       // Truthfulness, Alcohol, Drugs, Driver Risk
inline constexpr int kCorrectionBands = 10;  // Truthfulness bands
inline constexpr int kSignificantItems = 42; // 21 alcohol, then 21 drug

// Race group 1..3 and gender group 1..2 select a norm table.
inline constexpr int kRaceGroups = 3;
inline constexpr int kGenderGroups = 2;

// The percentiles of raw scores 1..highest for one scale and norm group.
struct NormTable
{
    qint16 highest = 0;                               // M, 0..110
    std::array<qint16, kMaxNormRaw + 1> percentile{}; // index raw score 1..M (0 unused)
};

// The Stress Management percentiles of one norm group, by interval.
struct StressTable
{
    qint16 count = 0;                                      // N, 0..45
    std::array<qint16, kStressIntervals + 1> percentile{}; // index interval 1..N (0 unused)
};

// Everything the two scoring data files hold, as read for one scoring run.
// Indices follow the numbering the files use (scales, groups, answers,
// bands from 1; index 0 unused) so the tables read as the files do.
struct ScoringData
{
    // Key strings: keyStrings[scale 1..4][answer value 0..4]. Digit J (from 1)
    // is the points the J-th item of the scale's list earns for that answer.
    // Kept as text so that a leading zero stays.
    std::array<std::array<QString, 5>, kKeyedScales + 1> keyStrings{};

    // Norm tables for scales 1..4: norms[scale][race group 1..3][gender group 1..2].
    std::array<std::array<std::array<NormTable, kGenderGroups + 1>, kRaceGroups + 1>, kKeyedScales + 1>
        norms{};

    // Stress Management: percentiles per norm group and the 45 interval bounds
    // shared by all groups (index 1..45).
    std::array<std::array<StressTable, kGenderGroups + 1>, kRaceGroups + 1> stress{};
    std::array<qint16, kStressIntervals + 1> stressBounds{};

    // Item lists 1..6: itemLists[list][0] is the count, [1..count] the item
    // numbers in list order. Lists 1..4 belong to the keyed scales.
    std::array<std::array<qint16, kMaxListItems + 1>, kItemLists + 1> itemLists{};

    // Truthfulness corrections: corrections[scale 2..5][band 1..10], signed.
    std::array<std::array<qint16, kCorrectionBands + 1>, 6> corrections{};

    // Significant items 1..42 (1..21 the alcohol group, 22..42 the drug
    // group): item numbers and the texts printed for them.
    std::array<qint16, 56> significantItemNumbers{};
    std::array<QString, 56> significantItemTexts{};

    // Points that item J (from 1) of scale S's list earns for answer value A:
    // digit J of the key string; a missing digit, a non-digit or an answer
    // value without a key string earns 0.
    int keyPoints(int scale, int answer, int position) const;
};

// Reads TAVRPT.TXT, then TAVB.TXT, from `programFolder`, each completely and
// in the fixed order of its blocks. A failure's message names the file, the
// line and what was wrong: a missing file, a file that ends early, a count beyond its
// range, an item number outside 1..124, a percentile outside 0..100, Stress
// Management bounds that descend, a significant-item text that begins with
// another item's number, a value that is not a 16-bit number, or a file that
// differs from its sum in the program folder's manifest.
Result<ScoringData> loadScoringData(const QString& programFolder);

// The same readers over file contents already in memory (used by tests and
// by tools that build a key file); `fileName` only names the file in errors.
Result<void> readSignificantItems(const QString& text, const QString& fileName, ScoringData& data);
Result<void> readScoringKey(const QString& text, const QString& fileName, ScoringData& data);

} // namespace veltrana
