// SPDX-License-Identifier: GPL-3.0-or-later
// Substance use disorder criteria, level, note phrase and the reconciliation
// with the Alcohol percentile.
#include "scoring/Scorer.h"

#include <gtest/gtest.h>

using namespace veltrana;

namespace {

// The answers that rule out every criterion: the section-1 criteria items
// False, the section-3 ones 4.
QString noCriterionAnswers()
{
    // The '1' fill matters only for items not named below.
    QString answers(124, QLatin1Char('1'));
    for (int item : {48, 50, 17, 54, 47, 22, 27, 32, 35, 63, 41})
        answers[item - 1] = QLatin1Char('2');
    for (int item : {109, 111, 113, 119, 120, 108, 112})
        answers[item - 1] = QLatin1Char('4');
    return answers;
}

// One item change per criterion that meets it from noCriterionAnswers().
constexpr std::array<std::pair<int, char>, 12> kMeetCriterion{{
    {0, '0'},
    {48, '1'},  // 1: item 48 no longer 2
    {109, '3'}, // 2
    {54, '1'},  // 3
    {111, '1'}, // 4
    {22, '1'},  // 5
    {119, '2'}, // 6
    {32, '1'},  // 7
    {120, '1'}, // 8
    {63, '1'},  // 9
    {108, '3'}, // 10
    {112, '2'}, // 11
}};

ScoreResult withAnswers(const QString& answers, int truthfulness = 20, int alcohol = 20)
{
    // classifySud reads the Truthfulness percentile from slot 1 and Alcohol from slot 2, so both
    // are preset. Tests pass Truthfulness 95, at or above 90, to switch reconciliation off.
    ScoreResult r;
    r.answers = loadAnswers(answers);
    r.percentile[1] = static_cast<qint16>(truthfulness);
    r.percentile[2] = static_cast<qint16>(alcohol);
    return r;
}

// Answers meeting the first `count` criteria.
QString meetingCriteria(int count)
{
    // kMeetCriterion is indexed by criterion number with a placeholder at 0, so the changes for
    // criteria 1 to count are applied; count must lie in 0..11.
    QString answers = noCriterionAnswers();
    for (int c = 1; c <= count; ++c)
        answers[kMeetCriterion[c].first - 1] = QLatin1Char(kMeetCriterion[c].second);
    return answers;
}

} // namespace

TEST(SudCriteria, EachCriterionAlone)
{
    for (int c = 1; c <= 11; ++c) {
        QString answers = noCriterionAnswers();
        answers[kMeetCriterion[c].first - 1] = QLatin1Char(kMeetCriterion[c].second);
        // Each criterion's change is applied alone to answers that rule out all the others.
        ScoreResult r = withAnswers(answers, 95); // no reconciliation
        classifySud(r);
        EXPECT_EQ(r.sudCount, 1) << "criterion " << c;
        for (int k = 1; k <= 11; ++k)
            EXPECT_EQ(r.sudCriteria[k], k == c) << "criterion " << c << " checking " << k;
    }
}

TEST(SudCriteria, PairsNeedBothAnswers)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, char>> changes;
        int criterion;
        bool met;
    };
    // A criterion is ruled out only by its exact ruling-out answers; any other value, including 0,
    // a blank, 3 or the out-of-range 5, meets it. Criterion 1, for example, needs both 48 and 50
    // answered 2 to be ruled out.
    const Case cases[] = {
        {"48 = 2 but 50 = 1: met", {{50, '1'}}, 1, true},
        {"48 = 2 and 50 = 2: not met", {}, 1, false},
        {"17 unanswered: met", {{17, '0'}}, 3, true},
        {"47 True, 111 = 4: met", {{47, '1'}}, 4, true},
        {"22 = 2, 113 = 3: met", {{113, '3'}}, 5, true},
        {"27 = 1: met", {{27, '1'}}, 6, true},
        {"35 blank: met", {{35, ' '}}, 9, true},
        {"41 = 2, 108 unanswered: met", {{108, '0'}}, 10, true},
        {"109 = 5 (no such answer) is not 4: met", {{109, '5'}}, 2, true},
        {"32 = 3 is not 2: met", {{32, '3'}}, 7, true},
    };
    for (const Case& c : cases) {
        QString answers = noCriterionAnswers();
        for (const auto& [item, value] : c.changes)
            answers[item - 1] = QLatin1Char(value);
        ScoreResult r = withAnswers(answers, 95);
        classifySud(r);
        EXPECT_EQ(r.sudCriteria[c.criterion], c.met) << c.name;
    }
}

TEST(SudCriteria, AllUnansweredMeetsEverything)
{
    // No '0' answer equals a ruling-out value, so all 11 criteria are met.
    ScoreResult r = withAnswers(QString(124, QLatin1Char('0')), 95);
    classifySud(r);
    EXPECT_EQ(r.sudCount, 11);
    EXPECT_EQ(r.sudLevel, 3);
    EXPECT_EQ(r.sudNotePhrase, QStringLiteral("is in the <B>Severe Problem Risk range</B>"));
}

TEST(SudLevel, FromCount)
{
    // Counts 0–1 give level 0, 2–3 give level 1, 4–5 give level 2, and 6 or more give level 3.
    const std::array<int, 12> levels{0, 0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3};
    for (int count = 0; count <= 11; ++count) {
        EXPECT_EQ(sudLevelForCount(count), levels[count]) << count;
        ScoreResult r = withAnswers(meetingCriteria(count), 95);
        classifySud(r);
        EXPECT_EQ(r.sudCount, count);
        EXPECT_EQ(r.sudLevel, levels[count]) << count;
    }
}

TEST(SudLevel, Texts)
{
    EXPECT_EQ(sudNotePhrase(0), QStringLiteral("<B>Does Not Meet Substance Use Classification Criteria</B>"));
    EXPECT_EQ(sudNotePhrase(1), QStringLiteral("is in the <B>Moderate Risk range</B>"));
    EXPECT_EQ(sudNotePhrase(2), QStringLiteral("is in the <B>Problem Risk range</B>"));
    EXPECT_EQ(sudNotePhrase(3), QStringLiteral("is in the <B>Severe Problem Risk range</B>"));
    EXPECT_EQ(sudSectionLabel(0), QStringLiteral("Does Not Meet"));
    EXPECT_EQ(sudSectionLabel(1), QStringLiteral("Moderate"));
    EXPECT_EQ(sudSectionLabel(2), QStringLiteral("Problem"));
    EXPECT_EQ(sudSectionLabel(3), QStringLiteral("Severe Problem"));
}

TEST(SudReconciliation, Table)
{
    struct Case
    {
        const char* name;
        int count;
        int truthfulness;
        int alcohol;
        int level;
        int alcoholAfter;
    };
    // The level is compared with the Alcohol risk range. At distance 0 or 1 nothing changes, and
    // at distance 2 the level moves one step toward the range. At distance 3 the level moves one
    // step and Alcohol is set to 88 or 42, one range nearer the level. For example, count 0 (level
    // 0) with Alcohol 95 (range 3) gives level 1 and Alcohol 88 (range 2). Truthfulness of 90 or
    // more skips all of it.
    const Case cases[] = {
        {"level 0, Alcohol 95: Alcohol 88, level 1", 0, 50, 95, 1, 88},
        {"level 0, Alcohol 90: Alcohol 88, level 1", 1, 50, 90, 1, 88},
        {"level 3, Alcohol 20: Alcohol 42, level 2", 6, 50, 20, 2, 42},
        {"level 3, Alcohol 0: Alcohol 42, level 2", 11, 50, 0, 2, 42},
        {"level 1, Alcohol 92: level 2, Alcohol stays", 2, 50, 92, 2, 92},
        {"level 0, Alcohol 75: level 1", 0, 50, 75, 1, 75},
        {"level 3, Alcohol 50: level 2", 7, 50, 50, 2, 50},
        {"level 2, Alcohol 10: level 1", 4, 50, 10, 1, 10},
        {"level 1, Alcohol 100: level 2", 2, 50, 100, 2, 100},
        {"level 2, Alcohol 100: distance 1, nothing", 5, 50, 100, 2, 100},
        {"level 1, Alcohol 75: distance 1, nothing", 3, 50, 75, 1, 75},
        {"level 0, Alcohol 69: distance 1, nothing", 0, 50, 69, 0, 69},
        {"level 0, Alcohol 70: distance 2, level 1", 0, 50, 70, 1, 70},
        {"level 3, Alcohol 39: distance 3", 6, 50, 39, 2, 42},
        {"level 3, Alcohol 40: distance 2, level 2", 6, 50, 40, 2, 40},
        {"equal ranges: nothing", 4, 50, 80, 2, 80},
        {"Alcohol above 100 counts as range 0", 6, 50, 101, 2, 42},
        {"Truthfulness 89 still reconciles", 0, 89, 95, 1, 88},
        {"Truthfulness 90: no reconciliation", 0, 90, 95, 0, 95},
        {"Truthfulness 99: no reconciliation", 11, 99, 10, 3, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreResult r = withAnswers(meetingCriteria(c.count), c.truthfulness, c.alcohol);
        classifySud(r);
        // Only the level, the Alcohol percentile and the phrase change; the criteria count and
        // both before-values keep what was there first.
        EXPECT_EQ(r.sudCount, c.count) << "the count is not reconciled";
        EXPECT_EQ(r.sudLevel, c.level);
        EXPECT_EQ(r.percentile[2], c.alcoholAfter);
        EXPECT_EQ(r.sudNotePhrase, sudNotePhrase(c.level)) << "phrase follows the level";
        EXPECT_EQ(r.sudLevelBeforeReconciliation, sudLevelForCount(c.count));
        EXPECT_EQ(r.alcoholPercentileBeforeReconciliation, c.alcohol);
    }
}

TEST(RiskRanges, Bounds)
{
    const std::array<std::pair<int, int>, 11> cases{
        {{0, 0}, {39, 0}, {40, 1}, {69, 1}, {70, 2}, {89, 2}, {90, 3}, {99, 3}, {100, 3}, {101, 0}, {-1, 0}}};
    for (const auto& [percentile, range] : cases)
        EXPECT_EQ(riskRange(percentile), range) << percentile;
}

TEST(RiskRanges, NamesMatchTheSudLevels)
{
    const std::array<const char*, 4> names{"Low", "Moderate", "Problem", "Severe Problem"};
    // kRiskRangeLows holds each range's lowest percentile. Range 0 skips the label check because
    // sudSectionLabel(0) reads "Does Not Meet", not "Low".
    for (int range = kRangeLow; range <= kRangeSevere; ++range) {
        EXPECT_EQ(riskRangeName(range), QString::fromLatin1(names[size_t(range)])) << range;
        // The lowest percentile of a range lies in it, the one below it in the range before.
        EXPECT_EQ(riskRange(kRiskRangeLows[size_t(range)]), range) << range;
        if (range > kRangeLow) {
            EXPECT_EQ(riskRange(kRiskRangeLows[size_t(range)] - 1), range - 1) << range;
            // A substance use disorder level above 0 is named as the range of its number.
            EXPECT_EQ(sudSectionLabel(range), riskRangeName(range)) << range;
        }
    }
    // Numbers outside the four ranges are named Low.
    EXPECT_EQ(riskRangeName(-1), QStringLiteral("Low"));
    EXPECT_EQ(riskRangeName(4), QStringLiteral("Low"));
}
