// SPDX-License-Identifier: GPL-3.0-or-later
// Answer array, keyed scales, Stress Management ratio, omitted and scored
// counts, and the two Truthfulness validity rules.
#include "scoring/Scorer.h"
#include "scoring/ScoringData.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace veltrana;

namespace {

// Loads the "scoring/visible" fixture once into a function-local static, which C++ initialises
// only on the first call, so every later test shares that one ScoringData.
const ScoringData& visibleData()
{
    static const ScoringData data = [] {
        auto loaded = loadScoringData(test::fixturePath(QStringLiteral("scoring/visible")));
        // A failed load is recorded as a non-fatal failure carrying the loader's message. A
        // default-constructed ScoringData is then returned, so the calling test still runs and
        // fails on its own expectations.
        EXPECT_TRUE(loaded) << loaded.message.toStdString();
        return loaded ? *loaded : ScoringData{};
    }();
    return data;
}

bool inList(const ScoringData& data, int list, int item)
{
    // Entry 0 of each item list holds its length and entries 1 to that length hold item numbers,
    // so the scan covers only the filled positions.
    for (int j = 1; j <= data.itemLists[list][0]; ++j)
        if (data.itemLists[list][j] == item)
            return true;
    return false;
}

// Answers that earn no point anywhere: Truthfulness items admitted (True),
// the other section-1 items denied unless denying earns the point, section 2
// all "2", section 3 the answer that earns nothing (4 where it does).
QString cleanAnswers(const ScoringData& data)
{
    QString answers(124, QLatin1Char('0'));
    for (int item = 1; item <= 124; ++item) {
        // Items 1–84 are section 1, 85–106 section 2 and 107–124 section 3; item 100, for example,
        // falls in section 2.
        const int section = item <= 84 ? 1 : item <= 106 ? 2 : 3;
        int chosen = section == 1 ? 2 : section == 2 ? 2 : 4;
        // An item can sit on several lists. Each list it is on overwrites the choice when one of
        // its answers earns nothing, so the last such list decides, and a list where every answer
        // earns points leaves the earlier choice.
        for (int s = 1; s <= 4; ++s) {
            for (int j = 1; j <= data.itemLists[s][0]; ++j) {
                if (data.itemLists[s][j] != item)
                    continue;
                // Section 1 tries 2 before 1, and the repeated entries change nothing; sections 2
                // and 3 try 4 down to 1.
                const std::array<int, 4> preference =
                    section == 1 ? std::array<int, 4>{2, 1, 2, 1} : std::array<int, 4>{4, 3, 2, 1};
                for (int answer : preference) {
                    // keyPoints gives the points that answer earns on list s at list position j;
                    // the first answer in preference order that earns nothing is taken.
                    if (data.keyPoints(s, answer, j) == 0) {
                        chosen = answer;
                        break;
                    }
                }
            }
        }
        answers[item - 1] = QChar(u'0' + chosen);
    }
    return answers;
}

// Each call builds a fresh ScoreResult, so only the answers and what scoreRaw fills are set; the
// data defaults to the shared fixture.
ScoreResult scoreAnswers(const QString& answers, const ScoringData& data = visibleData())
{
    ScoreResult result;
    result.answers = loadAnswers(answers);
    scoreRaw(result, data);
    return result;
}

void setAnswer(QString& answers, int item, char value)
{
    // Item numbers are 1-based, so item 1 is the first character; the string must already reach
    // that item.
    answers[item - 1] = QLatin1Char(value);
}

} // namespace

TEST(AnswerArray, DigitsAreTheirValueAndEverythingElseIsNoAnswer)
{
    // The string is 7 + 117 = 124 characters. The returned array is indexed by item number, so
    // slot 0 lies outside the answers, slot 1 holds the first character and slot 124 the last.
    const auto a = loadAnswers(QStringLiteral("1209 x-") + QString(117, QLatin1Char('3')));
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[1], 1);
    EXPECT_EQ(a[2], 2);
    EXPECT_EQ(a[3], 0);
    EXPECT_EQ(a[4], 9);
    EXPECT_EQ(a[5], 0) << "blank";
    EXPECT_EQ(a[6], 0) << "letter";
    EXPECT_EQ(a[7], 0) << "minus sign";
    EXPECT_EQ(a[124], 3);
    // A short or empty string leaves the missing items unanswered.
    const auto shortOne = loadAnswers(QStringLiteral("11"));
    EXPECT_EQ(shortOne[2], 1);
    EXPECT_EQ(shortOne[3], 0);
    EXPECT_EQ(loadAnswers(QString())[1], 0);
}

TEST(RawScores, UnansweredStringsScoreAsAllItemsOmitted)
{
    const ScoringData& data = visibleData();
    const struct
    {
        const char* name;
        QString answers;
    } cases[] = {
        {"124 zeros", QString(124, QLatin1Char('0'))},
        {"124 blanks (no answers stored yet)", QString(124, QLatin1Char(' '))},
        {"empty", QString()},
        {"letters", QString(124, QLatin1Char('x'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScoreResult r = scoreAnswers(c.answers);
        for (int s = 1; s <= 4; ++s) {
            // With nothing answered, every item on scales 1 to 4 counts as omitted, so each
            // omitted count equals the list length stored at entry 0.
            EXPECT_EQ(r.omitted[s], data.itemLists[s][0]) << "scale " << s;
            EXPECT_EQ(r.raw[s], 0) << "scale " << s;
            EXPECT_EQ(r.scoredCount[s], 0) << "scale " << s;
        }
        // Stress Management covers items 85–106, which is 22 items, all omitted here.
        EXPECT_EQ(r.omitted[5], 22);
        EXPECT_EQ(r.raw[5], 15) << "(10 x 1 x 60) / (10 x 4)";
        // The scored count for scale 5 is 4 here and in every stress-ratio case below.
        EXPECT_EQ(r.scoredCount[5], 4);
        // No True or False answers exist here, so neither validity flag can be set.
        EXPECT_FALSE(r.tooManyTrue);
        EXPECT_FALSE(r.tooManyFalse);
    }
}

TEST(RawScores, StressManagementRatio)
{
    // Raw Stress Management is the sum of the numerator answers times 60, divided by the sum of
    // the denominator answers; items 94 and 96 are on neither side.
    const std::array<int, 10> numerator{85, 87, 90, 92, 95, 98, 100, 102, 104, 106};
    const std::array<int, 10> denominator{86, 88, 89, 91, 93, 97, 99, 101, 103, 105};
    struct Case
    {
        const char* name;
        char numeratorAnswer;
        char denominatorAnswer;
        char others; // items 94 and 96
        int raw;
        int omitted;
    };
    // All 4 gives 40 x 60 / 40 = 60. Numerator 4 with denominator 1 gives 40 x 60 / 10 = 240, and
    // numerator 1 with denominator 4 gives 10 x 60 / 40 = 15. Numerator 9 gives 90 x 60 / 10 =
    // 540. In the unanswered cases, the omitted 12 are the 10 blank items plus items 94 and 96.
    const Case cases[] = {
        {"all 4", '4', '4', '4', 60, 0},
        {"numerator 4, denominator 1", '4', '1', '1', 240, 0},
        {"numerator 1, denominator 4", '1', '4', '1', 15, 0},
        {"items 94 and 96 do not count", '2', '2', '4', 60, 0},
        {"numerator 3, denominator 2: 1800/20", '3', '2', '1', 90, 0},
        {"numerator 2, denominator 3: 1200/30", '2', '3', '1', 40, 0},
        {"numerator 1, denominator 3: 600/30", '1', '3', '1', 20, 0},
        // Unanswered numerator items count 1, denominator items 4.
        {"numerator unanswered, denominator 1", '0', '1', '0', 60, 12},
        {"numerator 4, denominator unanswered", '4', '0', '0', 60, 12},
        // A digit above the four choices is scored as its number.
        {"numerator 9, denominator 1", '9', '1', '1', 540, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clean answers earn nothing on scales 1 to 4, and only their section-2 items are
        // overwritten, so the stress ratio is the only thing that changes between cases.
        QString answers = cleanAnswers(visibleData());
        for (int item : numerator)
            setAnswer(answers, item, c.numeratorAnswer);
        for (int item : denominator)
            setAnswer(answers, item, c.denominatorAnswer);
        setAnswer(answers, 94, c.others);
        setAnswer(answers, 96, c.others);
        const ScoreResult r = scoreAnswers(answers);
        EXPECT_EQ(r.raw[5], c.raw);
        EXPECT_EQ(r.omitted[5], c.omitted);
        EXPECT_EQ(r.scoredCount[5], 4);
    }
}

TEST(RawScores, StressRatioDropsTheFraction)
{
    // Numerator 9 x 2 + 1 x 3 = 21, denominator 10 x 3 = 30: 1260 / 30 = 42;
    // numerator 11 (one item 2): 660 / 40 = 16.5 -> 16.
    QString answers = cleanAnswers(visibleData());
    for (int item : {85, 87, 90, 92, 95, 98, 100, 102, 104, 106})
        setAnswer(answers, item, '1');
    for (int item : {86, 88, 89, 91, 93, 97, 99, 101, 103, 105})
        setAnswer(answers, item, '4');
    // This is set after the loop so it replaces item 85's '1' rather than being reset by it.
    setAnswer(answers, 85, '2');
    EXPECT_EQ(scoreAnswers(answers).raw[5], 16);
}

TEST(RawScores, KeyStringDigitGivesThePointsOfTheListPosition)
{
    // A small key: Alcohol lists items 30, 10, 20 in that order.
    ScoringData data;
    // Resetting the list first leaves zeros in every position past the three filled ones.
    data.itemLists[2] = {};
    data.itemLists[2][0] = 3;
    data.itemLists[2][1] = 30;
    data.itemLists[2][2] = 10;
    data.itemLists[2][3] = 20;
    // keyStrings[2][a] is the string for answer a. The digit at index j - 1 gives the points of
    // list position j, so here item 30 (position 1) reads '0', item 10 reads '1' and item 20 reads
    // '2'.
    data.keyStrings[2][0] = QStringLiteral("0120"); // leading zero kept; unanswered items may earn points
    data.keyStrings[2][1] = QStringLiteral("35");   // third digit missing -> 0
    data.keyStrings[2][2] = QStringLiteral("x4 ");  // non-digits -> 0
    data.keyStrings[2][3] = QStringLiteral("777");

    struct Case
    {
        const char* name;
        char a30, a10, a20;
        int raw, scored, omitted;
        int points30, points10, points20;
    };
    // Raw is the sum of the item points, and the scored count is the number of items earning more
    // than zero. Answer 1 gives 3 + 5 + 0 = 8 with 2 scored, and answer 3 gives 7 + 7 + 7 = 21
    // with 3 scored. Omitted counts only items answered 0, so answers 5 and 9 are not omitted
    // although no string gives them points.
    const Case cases[] = {
        {"all unanswered use the answer-0 string", '0', '0', '0', 3, 2, 3, 0, 1, 2},
        {"answer 1: digits 3, 5 and a missing one", '1', '1', '1', 8, 2, 0, 3, 5, 0},
        {"answer 2: non-digits earn nothing", '2', '2', '2', 4, 1, 0, 0, 4, 0},
        {"section-1 item answered 3 uses the answer-3 string", '3', '3', '3', 21, 3, 0, 7, 7, 7},
        {"answer 4 has an empty string", '4', '4', '4', 0, 0, 0, 0, 0, 0},
        {"answers 5 and 9 have no string: answered, no points", '5', '9', '9', 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString answers(124, QLatin1Char('0'));
        setAnswer(answers, 30, c.a30);
        setAnswer(answers, 10, c.a10);
        setAnswer(answers, 20, c.a20);
        const ScoreResult r = scoreAnswers(answers, data);
        EXPECT_EQ(r.raw[2], c.raw);
        EXPECT_EQ(r.scoredCount[2], c.scored);
        EXPECT_EQ(r.omitted[2], c.omitted);
        EXPECT_EQ(r.itemPoints[30], c.points30);
        EXPECT_EQ(r.itemPoints[10], c.points10);
        EXPECT_EQ(r.itemPoints[20], c.points20);
    }
}

TEST(RawScores, CleanAnswersEarnNothing)
{
    // Raw 60 on scale 5 means the clean numerator and denominator answers sum to the same total.
    const ScoreResult r = scoreAnswers(cleanAnswers(visibleData()));
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(r.raw[s], 0) << "scale " << s;
        EXPECT_EQ(r.omitted[s], 0) << "scale " << s;
    }
    EXPECT_EQ(r.raw[5], 60);
}

TEST(RawScores, KeyedAnswersEarnTheirPointsOnTheirScale)
{
    const ScoringData& data = visibleData();
    // Every item of every list: answer it with each value and compare the
    // change with the key string digit of its position.
    for (int s = 1; s <= 4; ++s) {
        for (int j = 1; j <= data.itemLists[s][0]; ++j) {
            const int item = data.itemLists[s][j];
            for (char value : {'1', '2', '3', '4'}) {
                QString answers = cleanAnswers(data);
                setAnswer(answers, item, value);
                const ScoreResult r = scoreAnswers(answers);
                const int expected = data.keyPoints(s, value - '0', j);
                // ASSERT stops at the first mismatch instead of repeating it across the remaining
                // items and answers.
                ASSERT_EQ(r.raw[s], expected) << "scale " << s << " item " << item << " answer " << value;
                EXPECT_EQ(r.itemPoints[item], expected);
                EXPECT_EQ(r.scoredCount[s], expected > 0 ? 1 : 0);
            }
        }
    }
}

TEST(TruthfulnessValidity, FalseAnswersOnTheTruthfulnessItems)
{
    const ScoringData& data = visibleData();
    // The loop below needs enough listed items to reach 19 falses, the point where the rule takes
    // over.
    ASSERT_GE(data.itemLists[1][0], 19);
    for (int falses : {0, 1, 18, 19, 20}) {
        SCOPED_TRACE(falses);
        QString answers = cleanAnswers(data);
        // Answer '2' is False; the first falses items of the Truthfulness list are turned False.
        for (int j = 1; j <= falses; ++j)
            setAnswer(answers, data.itemLists[1][j], '2');
        const ScoreResult r = scoreAnswers(answers);
        EXPECT_EQ(r.truthFalseCount, falses);
        // Below 19, each False earns one point, so 18 falses give raw 18. From 19 on, raw becomes
        // 99 and tooManyFalse is set.
        EXPECT_EQ(r.raw[1], falses >= 19 ? 99 : falses);
        EXPECT_EQ(r.tooManyFalse, falses >= 19);
        EXPECT_EQ(r.scoredCount[1], falses) << "the scored count keeps the points earned";
    }
}

TEST(TruthfulnessValidity, FalseAnswersOffTheListDoNotCount)
{
    QString answers = cleanAnswers(visibleData());
    // Every section-1 item off the Truthfulness list turns False, yet the count stays 0 because
    // only listed items are counted.
    for (int item = 1; item <= 84; ++item)
        if (!inList(visibleData(), 1, item))
            setAnswer(answers, item, '2');
    const ScoreResult r = scoreAnswers(answers);
    EXPECT_EQ(r.truthFalseCount, 0);
    EXPECT_FALSE(r.tooManyFalse);
}

TEST(TruthfulnessValidity, TrueAnswersInSectionOne)
{
    const ScoringData& data = visibleData();
    for (int trues : {79, 80, 84}) {
        SCOPED_TRACE(trues);
        // Truthfulness items stay True (admitted); others turn True in item order.
        QString answers = cleanAnswers(data);
        int count = 0;
        for (int item = 1; item <= 84; ++item)
            if (answers[item - 1] == QLatin1Char('1'))
                ++count;
        for (int item = 1; item <= 84 && count < trues; ++item) {
            if (answers[item - 1] != QLatin1Char('1')) {
                setAnswer(answers, item, '1');
                ++count;
            }
        }
        // This fails if section 1 held too few non-True items to reach the target.
        ASSERT_EQ(count, trues);
        const ScoreResult r = scoreAnswers(answers);
        EXPECT_EQ(r.sectionOneTrueCount, trues);
        // At 80 or more section-1 Trues, tooManyTrue is set and raw Truthfulness becomes 99; 79
        // stays below the limit.
        EXPECT_EQ(r.tooManyTrue, trues >= 80);
        EXPECT_EQ(r.raw[1] == 99, trues >= 80);
    }
    // True answers beyond item 84 do not count.
    QString answers = cleanAnswers(data);
    for (int item = 85; item <= 124; ++item)
        setAnswer(answers, item, '1');
    EXPECT_LT(scoreAnswers(answers).sectionOneTrueCount, 80);
}

TEST(RawScores, EveryRunStartsClean)
{
    // One ScoreResult is scored twice. The second call must give the same raw scores and clear
    // what was set between the calls, here a percentile and capReleaseAlcohol.
    ScoreResult r;
    r.answers = loadAnswers(QString(124, QLatin1Char('1')));
    scoreRaw(r, visibleData());
    const auto first = r.raw;
    r.percentile[2] = 77;
    r.capReleaseAlcohol = true;
    scoreRaw(r, visibleData());
    EXPECT_EQ(r.raw, first);
    EXPECT_EQ(r.percentile[2], 0);
    EXPECT_FALSE(r.capReleaseAlcohol);
}
