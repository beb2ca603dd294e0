// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/Placeholders.h"
#include "scoring/ScoreResult.h"
#include "scoring/Scorer.h"
#include "storage/Result.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace veltrana::report {

// Narrative file of each report scale 0..5, in the program folder.
extern const std::array<const char*, 6> kNarrativeFiles;

// Number of pairs the pair selection can choose for each scale.
extern const std::array<int, 6> kNarrativePairCount;

// Pair number (1-based) chosen for a scale by its percentile, or by the level
// for scale 0; 0 when the value lies outside every range.
int narrativePair(int scale, int value);

// The label line and paragraph line of one pair.
struct NarrativePair
{
    QString label;
    QString paragraph;
};

// The lines of the six narrative files, read once per report.
class NarrativeSet
{
public:
    // Reads every narrative file of `folder`. A missing or unreadable file, a
    // file changed against the program folder's manifest, and a damaged file
    // (see narrativeDamage) are errors naming the file.
    static Result<NarrativeSet> load(const QString& folder);
    // From file texts, for tests.
    static NarrativeSet fromTexts(const std::array<QString, 6>& texts);

    // Pair K of a scale's file (lines 2K-1 and 2K). Pair 0 is the empty pair;
    // a file with fewer lines than the pair needs gives nothing.
    std::optional<NarrativePair> pair(int scale, int number) const;

private:
    std::array<QStringList, 6> m_lines;
};

// Text of one narrative file: its lines without their line ends.
QStringList narrativeLines(const QString& text);

// Why the lines of scale `scale`'s narrative file cannot be read as its
// pairs, naming `fileName` and the line; empty when they can. Damaged: an
// odd number of lines (trailing blank lines aside), which puts every label
// and paragraph out of step, or fewer lines than the scale's pairs need.
// Whole pairs after the last one read are allowed.
QString narrativeDamage(const QStringList& lines, int scale, const QString& fileName);

// Heading of a scale section ("Truthfulness Scale", "Problem Substance Use
// Disorder Criteria", ...); the level's section label and note phrase are
// the scoring's sudSectionLabel and sudNotePhrase.
QString sectionHeading(int scale, int sudLevel);
// Title of a scale in the not-scoreable paragraph (empty for scale 0).
QString scaleTitle(int scale);

// Severity comparisons: counts the problem and severe substance scales into
// `values` (in the order Alcohol, Drug, Substance Use Disorder) and returns
// the two-digit code, severe count first.
QString severityCode(const ScoreResult& score, PlaceholderValues& values);
// Summary paragraph for a code ("00" ... "30"), with its placeholders.
QString severitySummary(const QString& code);
// The whole severity comparisons paragraph, markup included.
QString severityParagraph(const QString& code);

// The not-scoreable paragraph of a scale.
QString notScoreableParagraph(int scale);
// The second wording for a Truthfulness Scale made invalid by too many True
// answers in section 1; the Truthfulness section prints it in place of its
// paragraph.
QString tooManyTrueText();

// Whether the Truthfulness Scale makes the other scores unreliable: invalid
// (raw 99) or at or above the 90th percentile.
bool truthfulnessInvalid(const ScoreResult& score);
// The caution that every later scale section carries then, and the one
// below the severity comparisons.
QString validityCaution();
QString severityCaution();

// What one scale section shows.
struct SectionContent
{
    bool notScoreable = false; // 5 or more of the scale's items omitted
    QString heading;           // left part of the heading
    QString result;            // label line, a blank, the percentile and "%" (empty for scale 0)
    QString paragraph;         // the chosen pair's paragraph line; for a Truthfulness Scale made
                               // invalid by too many True answers, that reason alone
    QString caution;           // set on the other scales when the Truthfulness Scale is invalid
};

// The content of a scale's section; an error when the narrative file is too
// short for the chosen pair.
Result<SectionContent> sectionContent(int scale, const ScoreResult& score, const NarrativeSet& narratives);

// One scale section: the not-scoreable paragraph when 5 or more of its items
// were omitted, else the heading table and the chosen pair's paragraph.
// An error when the narrative file is too short for the chosen pair.
Result<QString> scaleSection(int scale, const ScoreResult& score, const NarrativeSet& narratives);

} // namespace veltrana::report
