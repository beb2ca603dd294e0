// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring/Scorer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace veltrana {

namespace {

// Section 1 (items 1..84) is answered True (1) or False (2).
constexpr int kSectionOneLast = 84;
constexpr int kTrueAnswerLimit = 79; // whole part of 84 x 0.95
// Nineteen or more False answers on the keyed Truthfulness items make the scale invalid; scoreRaw
// compares this with >=, while the True limit above is compared with >, so 80 True answers in
// section 1 are needed.
constexpr int kFalseTruthfulnessLimit = 19;
// Raw score that marks an invalid Truthfulness Scale; convertToPercentiles recognises invalidity
// by the tooManyTrue and tooManyFalse flags, not by this value.
constexpr qint16 kInvalidTruthfulnessRaw = 99;

// The numerator items are summed against the denominator items for the Stress Management ratio in
// scoreRaw; together they cover items 85 to 106 except 94 and 96.
constexpr std::array<int, 10> kStressNumerator{85, 87, 90, 92, 95, 98, 100, 102, 104, 106};
constexpr std::array<int, 10> kStressDenominator{86, 88, 89, 91, 93, 97, 99, 101, 103, 105};

// Each listed item answered anything but False (2), including no answer, adds one to the Alcohol
// or Drugs answer-floor count in convertToPercentiles.
constexpr std::array<int, 7> kAlcoholFloorItems{2, 14, 24, 34, 45, 61, 75};
constexpr std::array<int, 9> kDrugFloorItems{8, 31, 43, 47, 52, 68, 77, 82, 84};

// Returns the first non-space character in upper case, or a null QChar for empty or all-blank
// text, which matches none of the letters the callers test for.
QChar firstNonBlankUpper(const QString& text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return c.toUpper();
    return QChar();
}

// A count field of the court history: "N" or "n" (not known) counts as 0, as
// does any text without a number.
int countValue(const QString& text)
{
    const QChar first = firstNonBlankUpper(text);
    if (first == QLatin1Char('N'))
        return 0;
    // The fraction is cut off by the conversion, so "3.7" counts as 3.
    return static_cast<int>(numericValue(text));
}

// A code field: its numeric value (0 when empty or not a number).
int codeValue(const QString& text)
{
    return static_cast<int>(numericValue(text));
}

// Points of a count in a table of inclusive ranges {low, high, points}.
struct CountBand
{
    int low;
    int high;
    int points;
};

// The first band containing the count wins; a count below the first band, such as 0, or above the
// last earns 0 points.
template <size_t N> int bandPoints(int count, const std::array<CountBand, N>& bands)
{
    for (const CountBand& band : bands)
        if (count >= band.low && count <= band.high)
            return band.points;
    return 0;
}

// Only ever raises: a percentile already above the floor is left as it is.
void raiseTo(qint16& percentile, int floor)
{
    if (percentile < floor)
        percentile = static_cast<qint16>(floor);
}

} // namespace

// Parses a leading decimal number: leading spaces, an optional sign, digits and an optional
// fraction, stopping at the first other character, so " -1.5kg" gives -1.5 and "12/3" gives 12.
// With no digit at all it returns 0 and reports not-a-number, so "-" and "abc" both read 0, while
// ".5" counts as a number.
double numericValue(const QString& text, bool* isNumber)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    double sign = 1.0;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        if (text.at(i) == QLatin1Char('-'))
            sign = -1.0;
        ++i;
    }
    double value = 0.0;
    bool digits = false;
    while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        value = value * 10.0 + (text.at(i).unicode() - '0');
        digits = true;
        ++i;
    }
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        double scale = 0.1;
        while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
            value += scale * (text.at(i).unicode() - '0');
            scale /= 10.0;
            digits = true;
            ++i;
        }
    }
    if (isNumber)
        *isNumber = digits;
    return digits ? sign * value : 0.0;
}

NormGroup normGroup(const ClientRecord& record)
{
    NormGroup group;
    // Any gender code other than 2, including an empty field, falls into group 1; a race code
    // outside 1..3 falls into race group 1.
    group.gender = codeValue(record.value(Field::Gender)) == 2 ? 2 : 1;
    const int race = codeValue(record.value(Field::Race));
    group.race = (race >= 1 && race <= 3) ? race : 1;
    return group;
}

// Character n-1 of the answer string is item n; a short string leaves the missing items at 0, and
// characters beyond item kItemCount are ignored.
std::array<qint16, 125> loadAnswers(const QString& answers)
{
    std::array<qint16, 125> array{};
    for (int n = 1; n <= kItemCount && n <= answers.size(); ++n) {
        const QChar c = answers.at(n - 1);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            array[n] = static_cast<qint16>(c.unicode() - '0');
    }
    return array;
}

void scoreRaw(ScoreResult& result, const ScoringData& data)
{
    // The answers are saved before the reset and put back, so every other field starts from zero
    // whatever a previous run left in result.
    const auto answers = result.answers;
    result = ScoreResult{};
    result.answers = answers;

    for (int s = 1; s <= kKeyedScales; ++s) {
        const auto& list = data.itemLists[s];
        // Entry 0 of each item list holds its length, so positions j run from 1; j also selects
        // the item's points in keyPoints together with the scale and the answer.
        for (int j = 1; j <= list[0]; ++j) {
            const int item = list[j];
            if (item < 1 || item > kItemCount)
                continue; // the loader refuses such lists
            const int answer = answers[item];
            if (answer == 0)
                ++result.omitted[s];
            const int points = data.keyPoints(s, answer, j);
            result.itemPoints[item] = static_cast<qint16>(points);
            result.raw[s] = static_cast<qint16>(result.raw[s] + points);
            if (points > 0)
                ++result.scoredCount[s];
            if (s == kScaleTruthfulness && answer == 2)
                ++result.truthFalseCount;
        }
    }
    // The False count covers only items listed under Truthfulness, so answers to other items never
    // make the scale invalid this way.
    if (result.truthFalseCount >= kFalseTruthfulnessLimit) {
        result.raw[kScaleTruthfulness] = kInvalidTruthfulnessRaw;
        result.tooManyFalse = true;
    }

    // Stress Management: ratio of the stress items to the coping items; an
    // unanswered item counts as the calmest answer of its group.
    for (int item = 85; item <= 106; ++item)
        if (answers[item] == 0)
            ++result.omitted[kScaleStress];
    // Example: with all twenty ratio items unanswered, the numerator is 10 and the denominator 40,
    // so raw = 10 x 60 / 40 = 15; integer division drops any fraction.
    int numerator = 0;
    for (int item : kStressNumerator)
        numerator += answers[item] == 0 ? 1 : answers[item];
    int denominator = 0;
    for (int item : kStressDenominator)
        denominator += answers[item] == 0 ? 4 : answers[item];
    if (denominator > 0)
        result.raw[kScaleStress] = static_cast<qint16>((numerator * 60) / denominator);
    // Fixed at 4, so that in convertToPercentiles the Truthfulness correction always reaches the
    // Stress raw score.
    result.scoredCount[kScaleStress] = 4;

    for (int item = 1; item <= kSectionOneLast; ++item)
        if (answers[item] == 1)
            ++result.sectionOneTrueCount;
    // Checked after the False limit, so both flags can be set at once; either way the Truthfulness
    // raw reads 99.
    if (result.sectionOneTrueCount > kTrueAnswerLimit) {
        result.raw[kScaleTruthfulness] = kInvalidTruthfulnessRaw;
        result.tooManyTrue = true;
    }
}

// Adds court-history points on top of the answer points in the Alcohol, Drugs and Driver Risk raw
// scores, so it must run after scoreRaw, which resets them; it also overwrites the three
// cap-release flags.
void addCourtHistoryPoints(ScoreResult& result, const ClientRecord& record)
{
    int alcohol = 0;
    int drugs = 0;
    int driverRisk = 0;
    bool flagAlcohol = false;
    bool flagDrugs = false;
    bool flagDriverRisk = false;

    // Blood alcohol, by age and prior DUI arrests. An age that is not a
    // number counts as adult; a prior count that is not a number as 0.
    {
        const QString bacText = record.value(Field::BAC);
        const QChar first = firstNonBlankUpper(bacText);
        double bac = 0.0;
        // A refused ("R") or "N" entry leaves bac at 0, which lies in no band and earns nothing.
        if (first != QLatin1Char('R') && first != QLatin1Char('N'))
            bac = numericValue(bacText);
        // Ten-thousandths are exact for the five characters the field holds.
        const long b = std::lround(bac * 10000.0);
        bool ageIsNumber = false;
        const double age = numericValue(record.value(Field::Age), &ageIsNumber);
        const bool underAge = ageIsNumber && age < 21.0;
        const bool prior = countValue(record.value(Field::LifetimeDUI)) >= 1;
        struct BacBand
        {
            long low;
            long high;
            std::array<int, 4> points; // under 21 prior 0, under 21 prior 1+, adult prior 0, adult prior 1+
        };
        static constexpr std::array<BacBand, 6> kBands{{
            {200, 700, {1, 1, 0, 0}},
            {800, 1400, {2, 2, 1, 2}},
            {1500, 1700, {3, 4, 3, 4}},
            {1800, 1900, {4, 5, 4, 5}},
            {2000, 2500, {6, 7, 6, 7}},
            {2600, 999900, {8, 8, 9, 10}},
        }};
        for (const BacBand& band : kBands) {
            if (b >= band.low && b <= band.high) {
                // Example: "0.08" rounds to 800, the second band; an adult with no prior DUI takes
                // column 2 and earns 1 point, and with a prior DUI 2 points. Only the first
                // matching band counts.
                alcohol += band.points[(underAge ? 0 : 2) + (prior ? 1 : 0)];
                flagAlcohol = true;
                break;
            }
        }
    }

    // Lifetime DUI arrests.
    {
        // Example: 3 lifetime DUI arrests earn 3 Alcohol and 2 Driver Risk points, and any arrest
        // at all releases both caps.
        const int count = countValue(record.value(Field::LifetimeDUI));
        static constexpr std::array<CountBand, 5> kAlcohol{
            {{1, 1, 1}, {2, 3, 3}, {4, 5, 4}, {6, 7, 5}, {8, 99, 7}}};
        static constexpr std::array<CountBand, 5> kDriver{
            {{1, 1, 1}, {2, 3, 2}, {4, 5, 3}, {6, 7, 4}, {8, 99, 5}}};
        alcohol += bandPoints(count, kAlcohol);
        driverRisk += bandPoints(count, kDriver);
        if (count > 0)
            flagAlcohol = flagDriverRisk = true;
    }

    // Traffic violations in the past five years.
    {
        const int count = countValue(record.value(Field::Past5MV));
        static constexpr std::array<CountBand, 4> kPoints{{{1, 1, 1}, {2, 3, 2}, {4, 5, 3}, {6, 99, 5}}};
        driverRisk += bandPoints(count, kPoints);
        if (count > 0)
            flagDriverRisk = true;
    }

    // At-fault accidents in the past five years.
    {
        const int count = countValue(record.value(Field::Past5ATF));
        static constexpr std::array<CountBand, 5> kPoints{
            {{2, 3, 2}, {4, 5, 3}, {6, 7, 4}, {8, 9, 6}, {10, 99, 8}}};
        driverRisk += bandPoints(count, kPoints);
        // A single at-fault accident earns no points, and only two or more release the Driver Risk
        // cap.
        if (count > 1)
            flagDriverRisk = true;
    }

    // Non-driving alcohol arrests.
    {
        const int count = countValue(record.value(Field::Past5ALC));
        static constexpr std::array<CountBand, 5> kPoints{
            {{2, 3, 1}, {4, 5, 3}, {6, 7, 4}, {8, 9, 5}, {10, 99, 8}}};
        alcohol += bandPoints(count, kPoints);
        // As with accidents, a single arrest earns nothing and releases no cap.
        if (count > 1)
            flagAlcohol = true;
    }

    // Non-driving drug arrests.
    {
        const int count = countValue(record.value(Field::Past5DRG));
        static constexpr std::array<CountBand, 5> kPoints{
            {{2, 3, 1}, {4, 5, 3}, {6, 7, 4}, {8, 9, 5}, {10, 99, 7}}};
        drugs += bandPoints(count, kPoints);
        if (count > 1)
            flagDrugs = true;
    }

    // What this arrest is for ("0", "N/A", "N" and anything else count as none).
    switch (codeValue(record.value(Field::ArrestReason))) {
    case 1:
        alcohol += 1;
        flagAlcohol = true;
        break;
    case 2:
        driverRisk += 1;
        flagDriverRisk = true;
        break;
    case 3:
        drugs += 1;
        flagDrugs = true;
        break;
    default:
        break;
    }

    // Yes answers about this arrest.
    const std::array<std::pair<Field, int>, 4> yesAnswers{
        {{Field::Accident, 2}, {Field::Reduced, 1}, {Field::DUIPending, 2}, {Field::Suspended, 2}}};
    for (const auto& [field, points] : yesAnswers) {
        // Code 1 is the yes answer; the pairs give 2 points for an accident, a pending DUI or a
        // suspension and 1 for a reduced charge.
        if (codeValue(record.value(field)) == 1) {
            driverRisk += points;
            flagDriverRisk = true;
        }
    }

    // DUI schools, alcohol-related reckless driving arrests, DUIs reduced.
    {
        static constexpr std::array<CountBand, 4> kSchools{{{1, 1, 1}, {2, 3, 2}, {4, 5, 4}, {6, 99, 6}}};
        static constexpr std::array<CountBand, 4> kAlcArrests{{{1, 1, 1}, {2, 3, 3}, {4, 5, 5}, {6, 99, 8}}};
        static constexpr std::array<CountBand, 4> kReduced{{{1, 1, 1}, {2, 3, 2}, {4, 5, 3}, {6, 99, 5}}};
        const int schools = countValue(record.value(Field::NumDUISchools));
        const int alcArrests = countValue(record.value(Field::ALCArrests));
        const int reduced = countValue(record.value(Field::DUIReduced));
        driverRisk += bandPoints(schools, kSchools) + bandPoints(alcArrests, kAlcArrests) +
                      bandPoints(reduced, kReduced);
        if (schools > 0 || alcArrests > 0 || reduced > 0)
            flagDriverRisk = true;
    }

    // The sums go on top of the answer points; the Truthfulness correction comes later in
    // convertToPercentiles, which is the stage at which SampleClient raw scores are taken.
    result.raw[kScaleAlcohol] = static_cast<qint16>(result.raw[kScaleAlcohol] + alcohol);
    result.raw[kScaleDrugs] = static_cast<qint16>(result.raw[kScaleDrugs] + drugs);
    result.raw[kScaleDriverRisk] = static_cast<qint16>(result.raw[kScaleDriverRisk] + driverRisk);
    result.capReleaseAlcohol = flagAlcohol;
    result.capReleaseDrugs = flagDrugs;
    result.capReleaseDriverRisk = flagDriverRisk;
}

// Example: percentile 57 gives band 5, 92 gives band 9, and 95 or more gives band 10; below 10
// there is no band and no correction.
int truthfulnessBand(int percentile)
{
    if (percentile < 10)
        return 0;
    if (percentile < 90)
        return percentile / 10;
    if (percentile < 95)
        return 9;
    return 10;
}

// Scale 1 comes first in the loop, and its band adds the correction to the raw scores of scales
// 2..5 before later iterations look those scales up in their own tables, so the Truthfulness step
// must stay first.
void convertToPercentiles(ScoreResult& result, const ScoringData& data, NormGroup group,
                          const ClientRecord& record)
{
    result.normRace = group.race;
    result.normGender = group.gender;
    result.conversionStopped = false;
    result.truthBand = 0;

    for (int s = 1; s <= kKeyedScales; ++s) {
        // Tables are indexed by scale, then by race group 1..3 and gender group 1..2 as normGroup
        // returns them.
        const NormTable& table = data.norms[s][group.race][group.gender];
        const int raw = result.raw[s];
        if (s == kScaleTruthfulness && (result.tooManyTrue || result.tooManyFalse))
            result.percentile[s] = 99; // an invalid Truthfulness Scale reads 99 whatever the table holds
        else if (raw > table.highest)
            result.percentile[s] = 99;
        else if (raw <= 0)
            result.percentile[s] = 0;
        else
            result.percentile[s] = table.percentile[raw];

        // Low-evidence caps, lifted by court-history evidence.
        const bool released = (s == kScaleAlcohol && result.capReleaseAlcohol) ||
                              (s == kScaleDrugs && result.capReleaseDrugs) ||
                              (s == kScaleDriverRisk && result.capReleaseDriverRisk);
        // Without a release flag, a scale with few scoring items is capped: two scored items at
        // 38, one at 28 and none at 7; three or more items are not capped, and Truthfulness is
        // never capped.
        if (s >= kScaleAlcohol && !released) {
            const int count = result.scoredCount[s];
            if (count == 2 && result.percentile[s] > 38)
                result.percentile[s] = 38;
            else if (count == 1 && result.percentile[s] > 28)
                result.percentile[s] = 28;
            else if (count == 0 && result.percentile[s] > 7)
                result.percentile[s] = 7;
        }

        if (s == kScaleTruthfulness) {
            const int band = truthfulnessBand(result.percentile[kScaleTruthfulness]);
            result.truthBand = band;
            // Corrections go only to scales with at least one scored item; Stress always qualifies
            // because scoreRaw sets its count to 4.
            if (band >= 1 && band <= 9) {
                for (int other = kScaleAlcohol; other <= kScaleStress; ++other)
                    if (result.scoredCount[other] >= 1)
                        result.raw[other] =
                            static_cast<qint16>(result.raw[other] + data.corrections[other][band]);
            } else if (band == 10) {
                // Band 10 sets every other percentile to 99 and returns at once, skipping the
                // Stress interval lookup, the refused-test floor and the answer floors; the
                // corrected raw scores are still recorded.
                for (int other = kScaleAlcohol; other <= kScaleStress; ++other) {
                    result.percentile[other] = 99;
                    if (result.scoredCount[other] >= 1)
                        result.raw[other] =
                            static_cast<qint16>(result.raw[other] + data.corrections[other][band]);
                }
                result.conversionStopped = true;
                return;
            }
        }
    }

    // Stress Management by interval.
    const int stressRaw = result.raw[kScaleStress];
    // A Stress raw score of 0 or below reads 99.
    if (stressRaw <= 0) {
        result.percentile[kScaleStress] = 99;
    } else {
        const StressTable& table = data.stress[group.race][group.gender];
        // Interval i covers raw scores above bound i up to and including bound i+1; a raw score in
        // no interval leaves the percentile unchanged.
        for (int i = 1; i < kStressIntervals; ++i) {
            if (data.stressBounds[i] < stressRaw && stressRaw <= data.stressBounds[i + 1]) {
                result.percentile[kScaleStress] = table.percentile[i];
                break;
            }
        }
    }

    // Refused breath test.
    if (firstNonBlankUpper(record.value(Field::BAC)) == QLatin1Char('R'))
        raiseTo(result.percentile[kScaleAlcohol], 54);

    // The floors run after the table lookup and the caps, so they can lift a capped percentile;
    // for example, two counted answers lift an Alcohol percentile of 28 to 54.
    const auto& a = result.answers;
    // Alcohol answer floor.
    int alcoholCount = 0;
    for (int item : kAlcoholFloorItems)
        if (a[item] != 2)
            ++alcoholCount;
    // For items 116 and 123 only answers 1 or 2 count, while for the listed items any answer
    // except 2 counts, including no answer.
    if (a[116] == 1 || a[116] == 2)
        ++alcoholCount;
    if (a[123] == 1 || a[123] == 2)
        ++alcoholCount;
    result.alcoholFloorCount = static_cast<qint16>(alcoholCount);
    if (alcoholCount == 1)
        raiseTo(result.percentile[kScaleAlcohol], 19);
    else if (alcoholCount == 2)
        raiseTo(result.percentile[kScaleAlcohol], 54);
    else if (alcoholCount == 3)
        raiseTo(result.percentile[kScaleAlcohol], 79);
    else if (alcoholCount >= 4)
        raiseTo(result.percentile[kScaleAlcohol], 92);

    // Drugs answer floor.
    int drugCount = 0;
    for (int item : kDrugFloorItems)
        if (a[item] != 2)
            ++drugCount;
    if (a[117] == 1 || a[117] == 2)
        ++drugCount;
    // Item 121 counts on answers 2 or 3, unlike items 117 and 124, which count on 1 or 2.
    if (a[121] == 2 || a[121] == 3)
        ++drugCount;
    if (a[124] == 1 || a[124] == 2)
        ++drugCount;
    result.drugFloorCount = static_cast<qint16>(drugCount);
    // Example: five counted answers lift the Drugs percentile to at least 80.
    if (drugCount == 1)
        raiseTo(result.percentile[kScaleDrugs], 20);
    else if (drugCount >= 2 && drugCount <= 3)
        raiseTo(result.percentile[kScaleDrugs], 55);
    else if (drugCount >= 4 && drugCount <= 5)
        raiseTo(result.percentile[kScaleDrugs], 80);
    else if (drugCount >= 6)
        raiseTo(result.percentile[kScaleDrugs], 93);
}

// Example: 5 criteria give level 2, and 0 or 1 criteria give level 0.
int sudLevelForCount(int count)
{
    if (count >= 6)
        return 3;
    if (count >= 4)
        return 2;
    if (count >= 2)
        return 1;
    return 0;
}

// The phrases carry <B> tags for the report's bold text; any level outside 1..3 gets the
// does-not-meet phrase.
QString sudNotePhrase(int level)
{
    switch (level) {
    case 1:
        return QStringLiteral("is in the <B>Moderate Risk range</B>");
    case 2:
        return QStringLiteral("is in the <B>Problem Risk range</B>");
    case 3:
        return QStringLiteral("is in the <B>Severe Problem Risk range</B>");
    default:
        return QStringLiteral("<B>Does Not Meet Substance Use Classification Criteria</B>");
    }
}

QString sudSectionLabel(int level)
{
    switch (level) {
    case 1:
        return QStringLiteral("Moderate");
    case 2:
        return QStringLiteral("Problem");
    case 3:
        return QStringLiteral("Severe Problem");
    default:
        return QStringLiteral("Does Not Meet");
    }
}

// Maps a percentile to a range 0..3 on the same steps as the substance use disorder level, so the
// two can be compared; values outside 0..100 give 0.
int riskRange(int percentile)
{
    if (percentile >= 0 && percentile <= 39)
        return 0;
    if (percentile >= 40 && percentile <= 69)
        return 1;
    if (percentile >= 70 && percentile <= 89)
        return 2;
    if (percentile >= 90 && percentile <= 100)
        return 3;
    return 0;
}

void classifySud(ScoreResult& result)
{
    const auto& a = result.answers;
    auto is = [&a](int item, int value) { return a[item] == value; };
    // Each criterion is met unless the answers that rule it out were given.
    const std::array<bool, 12> met{
        false,
        !(is(48, 2) && is(50, 2)),
        !is(109, 4),
        !(is(17, 2) && is(54, 2)),
        !(is(47, 2) && is(111, 4)),
        !(is(22, 2) && is(113, 4)),
        !(is(27, 2) && is(119, 4)),
        !is(32, 2),
        !is(120, 4),
        !(is(35, 2) && is(63, 2)),
        !(is(41, 2) && is(108, 4)),
        !is(112, 4),
    };
    // Index 0 stays false and is left out of the count, so sudCount is the number of criteria
    // 1..11 met; an empty answer array meets all eleven, because no ruling-out answer was given.
    result.sudCriteria = met;
    const int count = static_cast<int>(std::count(met.begin() + 1, met.end(), true));
    result.sudCount = static_cast<qint16>(count);
    int level = sudLevelForCount(count);
    result.sudLevelBeforeReconciliation = static_cast<qint16>(level);
    result.alcoholPercentileBeforeReconciliation = result.percentile[kScaleAlcohol];

    // Reconciliation runs only while the Truthfulness percentile is 89 or less, so an invalid
    // scale (read as 99) or band 9 or 10 keeps the unreconciled level. Example: 7 criteria give
    // level 3, and an Alcohol percentile of 20 is range 0, a distance of 3, so the percentile
    // becomes 42 and the level 2. With level 1 and range 3 the distance is 2, and the level moves
    // one step to 2.
    if (result.percentile[kScaleTruthfulness] <= 89) {
        const int range = riskRange(result.percentile[kScaleAlcohol]);
        const int distance = std::abs(range - level);
        if (distance == 3 && level == 3) {
            result.percentile[kScaleAlcohol] = 42;
            level = 2;
        } else if (distance == 3 && level == 0) {
            result.percentile[kScaleAlcohol] = 88;
            level = 1;
        } else if (distance == 2) {
            level += range > level ? 1 : -1;
        }
    }
    result.sudLevel = static_cast<qint16>(level);
    result.sudNotePhrase = sudNotePhrase(level);
}

// The order matters: scoreRaw resets everything but the answers, the court history adds to the raw
// scores and sets the cap releases, conversion needs both, and classification reconciles the
// finished Alcohol percentile.
ScoreResult scoreClient(const ClientRecord& record, const ScoringData& data)
{
    ScoreResult result;
    result.answers = loadAnswers(record.value(Field::Answers));
    scoreRaw(result, data);
    addCourtHistoryPoints(result, record);
    convertToPercentiles(result, data, normGroup(record), record);
    classifySud(result);
    return result;
}

} // namespace veltrana
