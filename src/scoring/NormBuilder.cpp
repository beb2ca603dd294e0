// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring/NormBuilder.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace veltrana {

namespace {

// Indexed by scale number. Entry 0 is a placeholder so that scaleNumber's loop can start at 1.
constexpr std::array<const char*, 5> kScaleNames{"", "Truthfulness", "Alcohol", "Drugs", "DriverRisk"};

// The match is exact and case-sensitive. An empty or unknown name gives 0, which applyBlueprint
// treats as "not keyed".
int scaleNumber(const QString& name)
{
    for (int s = 1; s <= kKeyedScales; ++s)
        if (name == QLatin1String(kScaleNames[s]))
            return s;
    return 0;
}

Failure badInput(const QString& message)
{
    // Every input error is reported with the Damaged file error.
    return {FileError::Damaged, message};
}

// Percentile of a raw score: the percent of the group below it, rounded
// down, at most 99.
int percentBelow(qsizetype below, qsizetype total)
{
    // An empty group gives 99. normTable then stops at raw score 1, with highest 1 and percentile
    // 99.
    if (total <= 0)
        return 99;
    // The 64-bit product keeps 100 * below from overflowing. For example, 37 below out of 150
    // gives 3700 / 150 = 24. When the whole group is below, 100 is capped to 99.
    return std::min(99, static_cast<int>(100 * qint64(below) / qint64(total)));
}

// Group size check with the fallbacks described in the header.
std::vector<const SampleClient*> clientsForGroup(const std::vector<const SampleClient*>& valid, int race,
                                                 int gender, int minimum)
{
    auto groupOf = [](const SampleClient& c) {
        // Any gender other than 2 counts as 1, and any race outside 1 to 3 counts as 1, which
        // matches the "not given" groups of the scoring key.
        const int g = c.gender == 2 ? 2 : 1;
        const int r = (c.race >= 1 && c.race <= 3) ? c.race : 1;
        return std::pair{r, g};
    };
    std::vector<const SampleClient*> group;
    for (const SampleClient* c : valid)
        if (groupOf(*c) == std::pair{race, gender})
            group.push_back(c);
    // First choice is the exact race and gender group. If it has fewer than `minimum` clients,
    // every client of that gender is used, whatever the race. If that is still too few, the whole
    // valid sample is used. For example, with a minimum of 30, 12 Hispanic women and 80 women in
    // all, the 80 women are used.
    if (static_cast<int>(group.size()) >= minimum)
        return group;
    group.clear();
    for (const SampleClient* c : valid)
        if (groupOf(*c).second == gender)
            group.push_back(c);
    if (static_cast<int>(group.size()) >= minimum)
        return group;
    return valid;
}

// Writes values[first..last] separated by commas, 15 to a line, each line ending in CR LF. From 1
// to 32 this gives lines of 15, 15 and 2 values. When first > last nothing is written, not even a
// line break.
void appendValues(QString& text, const auto& values, int first, int last)
{
    int onLine = 0;
    for (int i = first; i <= last; ++i) {
        if (onLine > 0)
            text += QLatin1Char(',');
        text += QString::number(values[i]);
        if (++onLine == 15 || i == last) {
            text += QStringLiteral("\r\n");
            onLine = 0;
        }
    }
}

} // namespace

Result<void> applyBlueprint(const QString& tsv, ScoringData& data)
{
    // Lines are split on LF only. The header is trimmed, and the data lines lose a trailing CR
    // further down.
    const QStringList lines = tsv.split(QLatin1Char('\n'));
    if (lines.isEmpty())
        return badInput(QStringLiteral("blueprint: the file is empty"));
    // Columns are found by name in any order. A missing role column gives index -1, and cell()
    // then returns an empty text for it.
    const QStringList header = lines.first().trimmed().split(QLatin1Char('\t'));
    const qsizetype itemColumn = header.indexOf(QStringLiteral("item"));
    const qsizetype scaleColumn = header.indexOf(QStringLiteral("scale"));
    const qsizetype pointsColumn = header.indexOf(QStringLiteral("points"));
    const qsizetype roleColumn = header.indexOf(QStringLiteral("role"));
    if (itemColumn < 0 || scaleColumn < 0 || pointsColumn < 0)
        return badInput(
            QStringLiteral("blueprint: the header line needs the columns item, scale and points"));

    struct Keyed
    {
        int item;
        QString points;
    };
    // Indexed by scale number, like kScaleNames; slot 0 stays empty.
    std::array<std::vector<Keyed>, kKeyedScales + 1> scales;
    std::array<std::vector<int>, 3> stressRoles; // 1 numerator, 2 denominator
    // Indexed by item number 1 to 124; slot 0 is unused.
    std::array<bool, 125> seen{};
    for (qsizetype n = 1; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        // A column beyond the end of a short line reads as an empty cell rather than failing.
        auto cell = [&cells](qsizetype c) {
            return c >= 0 && c < cells.size() ? cells[c].trimmed() : QString();
        };
        bool ok = false;
        const int item = cell(itemColumn).toInt(&ok);
        if (!ok || item < 1 || item > 124)
            return badInput(QStringLiteral("blueprint line %1: item number \"%2\" is not 1 to 124")
                                .arg(n + 1)
                                .arg(cell(itemColumn)));
        // A repeated item is rejected even when neither of its lines keys it on a scale.
        if (seen[item])
            return badInput(QStringLiteral("blueprint line %1: item %2 appears twice").arg(n + 1).arg(item));
        seen[item] = true;
        const QString scaleName = cell(scaleColumn);
        // An item whose scale is empty or unknown is not keyed, but its roles below still count.
        if (const int s = scaleNumber(scaleName)) {
            const QString points = cell(pointsColumn);
            // Exactly four ASCII digits, one per answer 1 to 4. The ASCII check is needed because
            // isDigit also accepts other scripts' digits. Answer 0 always scores '0'.
            const bool digits = points.size() == 4 && std::all_of(points.begin(), points.end(), [](QChar c) {
                                    return c.isDigit() && c.unicode() < 128;
                                });
            if (!digits)
                return badInput(
                    QStringLiteral(
                        "blueprint line %1: item %2 is keyed on %3 but its points \"%4\" are not four digits")
                        .arg(n + 1)
                        .arg(item)
                        .arg(scaleName, points));
            scales[s].push_back({item, points});
        }
        // Roles are comma-separated. "stress-numerator,stress-denominator" puts the item on both
        // stress lists.
        const QStringList roles = cell(roleColumn).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (roles.contains(QStringLiteral("stress-numerator")))
            stressRoles[1].push_back(item);
        if (roles.contains(QStringLiteral("stress-denominator")))
            stressRoles[2].push_back(item);
    }
    for (int s = 1; s <= kKeyedScales; ++s) {
        if (static_cast<int>(scales[s].size()) > kMaxListItems)
            return badInput(QStringLiteral("blueprint: %1 items are keyed on %2, more than %3")
                                .arg(scales[s].size())
                                .arg(QLatin1String(kScaleNames[s]))
                                .arg(kMaxListItems));
        // Sorting by item number lets each list position line up with the same character of every
        // key string, whatever order the lines came in.
        std::sort(scales[s].begin(), scales[s].end(),
                  [](const Keyed& a, const Keyed& b) { return a.item < b.item; });
        auto& list = data.itemLists[s];
        list.fill(0);
        // Slot 0 of an item list holds the count, the items follow from slot 1, and the rest of
        // the list is zero.
        list[0] = static_cast<qint16>(scales[s].size());
        for (int a = 0; a <= 4; ++a)
            data.keyStrings[s][a].clear();
        // For example, Alcohol items 7 with "0123" and 3 with "1111" sort to 3 and 7. The list
        // becomes {2, 3, 7, 0, ...}. The key strings for answers 0 to 4 become "00", "10", "11",
        // "12" and "13".
        for (size_t j = 0; j < scales[s].size(); ++j) {
            list[j + 1] = static_cast<qint16>(scales[s][j].item);
            data.keyStrings[s][0] += QLatin1Char('0');
            for (int a = 1; a <= 4; ++a)
                data.keyStrings[s][a] += scales[s][j].points.at(a - 1);
        }
    }
    // Item lists 5 and 6 take the numerator and denominator items in the order their lines
    // appeared, unsorted. Unlike the keyed scales, an overlong list is cut to kMaxListItems rather
    // than rejected.
    for (int l = 5; l <= 6; ++l) {
        const auto& items = stressRoles[l - 4];
        auto& list = data.itemLists[l];
        list.fill(0);
        const int count = std::min<int>(static_cast<int>(items.size()), kMaxListItems);
        list[0] = static_cast<qint16>(count);
        for (int j = 0; j < count; ++j)
            list[j + 1] = static_cast<qint16>(items[j]);
    }
    return Result<void>::success();
}

Result<std::vector<SampleClient>> readNormSample(const QString& text)
{
    std::vector<SampleClient> sample;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        // Blank lines, lines starting with '#' and any line starting with "gender", such as the
        // header writeNormSample writes, are skipped.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1String("gender"), Qt::CaseInsensitive))
            continue;
        // Any run of tabs, commas, semicolons or spaces separates values, so "1, 2" and "1\t2"
        // both read as two values.
        static const QRegularExpression separators(QStringLiteral("[\\t,; ]+"));
        const QStringList cells = line.split(separators, Qt::SkipEmptyParts);
        if (cells.size() != 7) {
            return badInput(
                QStringLiteral("line %1: expected 7 values (gender, race and five raw scores), found %2")
                    .arg(n + 1)
                    .arg(cells.size()));
        }
        SampleClient client;
        std::array<int, 7> values{};
        for (int c = 0; c < 7; ++c) {
            bool ok = false;
            values[c] = cells[c].toInt(&ok);
            // Values must fit in 16 bits. "40000" is rejected with the same "not a whole number"
            // message as text that does not parse.
            if (!ok || values[c] < -32768 || values[c] > 32767) {
                return badInput(
                    QStringLiteral("line %1: \"%2\" is not a whole number").arg(n + 1).arg(cells[c]));
            }
        }
        client.gender = values[0];
        client.race = values[1];
        // Columns 3 to 7 become raw scores 1 to 5; raw slot 0 is unused.
        for (int s = 1; s <= 5; ++s)
            client.raw[s] = values[s + 1];
        sample.push_back(client);
    }
    if (sample.empty()) {
        return badInput(QStringLiteral("the sample holds no clients"));
    }
    return sample;
}

QString writeNormSample(const std::vector<SampleClient>& sample)
{
    // The header starts with "gender", so readNormSample skips it. Values are tab-separated and
    // lines end in LF, which readNormSample reads back.
    QString text = QStringLiteral("gender\trace\ttruthfulness\talcohol\tdrugs\tdriver_risk\tstress\n");
    for (const SampleClient& c : sample) {
        text += QStringLiteral("%1\t%2").arg(c.gender).arg(c.race);
        for (int s = 1; s <= 5; ++s)
            text += QLatin1Char('\t') + QString::number(c.raw[s]);
        text += QLatin1Char('\n');
    }
    return text;
}

namespace {

// Percentiles of raw scores 1..M from the sorted raw scores of a group.
NormTable normTable(const std::vector<int>& sorted)
{
    // Lower_bound counts the scores strictly below r. The table stops at the first raw score whose
    // percentile reaches 99, and that score becomes highest; if none reaches 99, highest stays
    // kMaxNormRaw. For sorted {2, 2, 5, 9}: raw 1 and 2 give 0, raw 3 to 5 give 50, raw 6 to 9
    // give 75, and raw 10 gives 99 with highest 10.
    NormTable table;
    const qsizetype total = static_cast<qsizetype>(sorted.size());
    table.highest = kMaxNormRaw;
    for (int r = 1; r <= kMaxNormRaw; ++r) {
        const auto below = std::lower_bound(sorted.begin(), sorted.end(), r) - sorted.begin();
        const int p = percentBelow(below, total);
        table.percentile[r] = static_cast<qint16>(p);
        if (p >= 99) {
            table.highest = static_cast<qint16>(r);
            break;
        }
    }
    return table;
}

int convert(const NormTable& table, int raw)
{
    // Anything above the table's highest is 99, and zero or negative raw scores are 0.
    // percentile[0] is never read.
    if (raw > table.highest)
        return 99;
    if (raw <= 0)
        return 0;
    return table.percentile[raw];
}

// Percentiles 0 to 9 give band 0, 10 to 19 give 1, and so on up to 80 to 89 giving 8. Then 90 to
// 94 give 9 and 95 to 99 give 10.
int band(int truthPercentile)
{
    if (truthPercentile < 10)
        return 0;
    if (truthPercentile < 90)
        return truthPercentile / 10;
    return truthPercentile < 95 ? 9 : 10;
}

} // namespace

void computeNorms(const std::vector<SampleClient>& sample, ScoringData& data, const NormOptions& options)
{
    std::vector<const SampleClient*> valid;
    // Clients with a raw Truthfulness score of exactly 99 are left out of every table and every
    // group size.
    for (const SampleClient& c : sample)
        if (c.raw[kScaleTruthfulness] != 99)
            valid.push_back(&c);

    for (int g = 1; g <= kRaceGroups; ++g) {
        for (int x = 1; x <= kGenderGroups; ++x) {
            const auto group = clientsForGroup(valid, g, x, options.minimumGroupSize);

            std::vector<int> truth;
            for (const SampleClient* c : group)
                truth.push_back(c->raw[kScaleTruthfulness]);
            std::sort(truth.begin(), truth.end());
            // The Truthfulness table is built first because the bands used to correct the other
            // scales are read from it.
            data.norms[kScaleTruthfulness][g][x] = normTable(truth);

            // The other scales are converted after the Truthfulness correction,
            // so their tables are built from corrected raw scores; clients in
            // band 10 are not converted at all and stay out.
            std::array<std::vector<int>, 6> corrected;
            for (const SampleClient* c : group) {
                // The band comes from this group's own Truthfulness table. The same client can
                // fall in different bands for different race and gender groups through the
                // fallbacks.
                const int b = band(convert(data.norms[kScaleTruthfulness][g][x], c->raw[kScaleTruthfulness]));
                if (b == 10)
                    continue;
                for (int s = kScaleAlcohol; s <= kScaleStress; ++s) {
                    // The scoring corrects a scale that has scored items; a raw
                    // score above 0 stands for that here.
                    const int raw = c->raw[s];
                    // For example, band 7 with an Alcohol raw score of 12 and the default
                    // correction of 2 gives 14.
                    corrected[s].push_back(b > 0 && raw > 0 ? raw + data.corrections[s][b] : raw);
                }
            }
            for (int s = kScaleAlcohol; s <= kScaleStress; ++s)
                std::sort(corrected[s].begin(), corrected[s].end());
            // Only the keyed scales from Alcohol up get percentile tables. The stress scores are
            // turned into the interval table below instead.
            for (int s = kScaleAlcohol; s <= kKeyedScales; ++s)
                data.norms[s][g][x] = normTable(corrected[s]);

            const std::vector<int>& stress = corrected[kScaleStress];
            StressTable& table = data.stress[g][x];
            // The table is reset so that no percentile from an earlier run stays beyond the
            // intervals written now.
            table = StressTable{};
            table.count = kStressIntervals - 1;
            for (int i = 1; i < kStressIntervals; ++i) {
                // Upper_bound counts the scores at or below bound i. For corrected stress {10, 14,
                // 20, 30} and bound 14, that is 2 of 4, so 50.
                const auto below = std::upper_bound(stress.begin(), stress.end(), int(data.stressBounds[i])) -
                                   stress.begin();
                table.percentile[i] =
                    static_cast<qint16>(percentBelow(below, static_cast<qsizetype>(stress.size())));
            }
        }
    }
}

void setDefaultBoundsAndCorrections(ScoringData& data)
{
    // Fine intervals where most clients fall, wider ones towards the top;
    // the last bound is far above the highest ratio answers 1 to 4 can give
    // so that every positive raw score finds an interval.
    static constexpr std::array<qint16, kStressIntervals> kBounds{
        14,  18,  21,  24,  26,  28,  30,  32,  34,  36,  38,  40,  42,  44,  46,
        48,  50,  53,  56,  59,  62,  65,  68,  72,  76,  80,  85,  90,  95,  100,
        106, 112, 118, 125, 132, 140, 150, 160, 170, 180, 192, 205, 220, 240, 999};
    // Bounds are stored from index 1; index 0 is unused.
    for (int i = 1; i <= kStressIntervals; ++i)
        data.stressBounds[i] = kBounds[i - 1];

    // Defensive answering (a high Truthfulness percentile) hides problems:
    // the higher the band, the more points go back to the other scales.
    static constexpr std::array<std::array<qint16, kCorrectionBands>, 4> kCorrections{{
        {0, 0, 0, 0, 1, 1, 2, 3, 4, 5},   // Alcohol
        {0, 0, 0, 0, 0, 1, 1, 2, 3, 4},   // Drugs
        {0, 0, 0, 0, 0, 1, 1, 2, 3, 4},   // Driver Risk
        {0, 0, 0, 0, 2, 3, 5, 7, 10, 12}, // Stress Management
    }};
    // Only bands 1 to kCorrectionBands of scales 2 to 5 are written. Band 0, which computeNorms
    // never corrects, is left as it was.
    for (int s = 2; s <= 5; ++s)
        for (int b = 1; b <= kCorrectionBands; ++b)
            data.corrections[s][b] = kCorrections[s - 2][b - 1];
}

QString writeScoringKey(const ScoringData& data)
{
    static constexpr std::array<const char*, 6> kTitles{"",      "Truthfulness", "Alcohol",
                                                        "Drugs", "Driver Risk",  "Stress Management"};
    static constexpr std::array<const char*, 4> kRaces{
        "", "Caucasian (and not given, Asian, Native American, Other)", "Black", "Hispanic"};
    static constexpr std::array<const char*, 3> kGenders{"", "male (and not given)", "female"};
    const QString crlf = QStringLiteral("\r\n");
    QString text;

    for (int s = 1; s <= kKeyedScales; ++s) {
        text +=
            QStringLiteral("Key strings, scale %1 %2: points of each listed item for answers 0, 1, 2, 3, 4")
                .arg(s)
                .arg(QLatin1String(kTitles[s])) +
            crlf;
        // Each scale gets five quoted lines, for answers 0 to 4, each holding one character per
        // listed item.
        for (int a = 0; a <= 4; ++a)
            text += QLatin1Char('"') + data.keyStrings[s][a] + QLatin1Char('"') + crlf;
    }

    for (int s = 1; s <= kKeyedScales; ++s) {
        text +=
            QStringLiteral(
                "Norm tables, scale %1 %2: highest raw score, then the percentile of each raw score from 1")
                .arg(s)
                .arg(QLatin1String(kTitles[s])) +
            crlf;
        for (int g = 1; g <= kRaceGroups; ++g) {
            for (int x = 1; x <= kGenderGroups; ++x) {
                const NormTable& table = data.norms[s][g][x];
                text += QStringLiteral("Race group %1 %2, gender group %3 %4")
                            .arg(g)
                            .arg(QLatin1String(kRaces[g]))
                            .arg(x)
                            .arg(QLatin1String(kGenders[x])) +
                        crlf;
                // The highest raw score comes first, then the percentiles of raw scores 1 up to
                // it.
                text += QString::number(table.highest) + crlf;
                appendValues(text, table.percentile, 1, table.highest);
            }
        }
    }

    text += QStringLiteral("Stress Management norm tables: per race group 1 to 3 and gender group 1 to 2, "
                           "the number of intervals, then the percentile of each interval") +
            crlf;
    for (int g = 1; g <= kRaceGroups; ++g) {
        for (int x = 1; x <= kGenderGroups; ++x) {
            const StressTable& table = data.stress[g][x];
            text += QString::number(table.count) + crlf;
            // The interval count comes first, then that many percentiles.
            appendValues(text, table.percentile, 1, table.count);
        }
    }

    text += QStringLiteral("Stress Management interval bounds 1 to 45: interval I holds the raw scores above "
                           "bound I up to bound I+1") +
            crlf;
    appendValues(text, data.stressBounds, 1, kStressIntervals);

    text += QStringLiteral("Item lists 1 to 6: Truthfulness, Alcohol, Drugs, Driver Risk, Stress items "
                           "counted in the ratio, Stress items dividing it; each the count, then the items") +
            crlf;
    for (int l = 1; l <= kItemLists; ++l) {
        const auto& list = data.itemLists[l];
        // A list with no items writes only its count line "0", because appendValues writes nothing
        // for an empty range.
        text += QString::number(list[0]) + crlf;
        appendValues(text, list, 1, list[0]);
    }

    text += QStringLiteral("Truthfulness corrections: for Alcohol, Drugs, Driver Risk and Stress Management, "
                           "the points added in bands 1 to 10") +
            crlf;
    for (int s = 2; s <= 5; ++s)
        appendValues(text, data.corrections[s], 1, kCorrectionBands);
    return text;
}

} // namespace veltrana
