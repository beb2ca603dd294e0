// SPDX-License-Identifier: GPL-3.0-or-later
// Court-history points, norm groups, percentile conversion with the
// low-evidence caps, Truthfulness corrections, Stress Management intervals,
// the refused-breath floor and the answer floors. The fixture key file has
// percentile = raw for Alcohol, Drugs and Driver Risk (race group 1, gender
// group 1), percentile = 5 x raw for Truthfulness, Stress Management bounds
// 10, 15, ... 230 with percentile = 2 x interval, and corrections of band,
// 2 x band, 3 x band and minus band for scales 2 to 5.
#include "scoring/Scorer.h"
#include "scoring/ScoringData.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace veltrana;

namespace {

// Returns the fixture key file loaded from the visible scoring fixture directory, which every test
// below reads through this function.
const ScoringData& visibleData()
{
    // The function-local static is built on the first call only, so all tests share one instance;
    // tests that need other tables copy it and change the copy instead of editing this one.
    static const ScoringData data = [] {
        auto loaded = loadScoringData(test::fixturePath(QStringLiteral("scoring/visible")));
        // EXPECT rather than ASSERT because gtest's ASSERT macros need a function returning void,
        // and this lambda returns ScoringData; a load failure is reported with the loader's
        // message.
        EXPECT_TRUE(loaded) << loaded.message.toStdString();
        // On a failed load the tests run against a default-constructed ScoringData instead of
        // dereferencing an empty result.
        return loaded ? *loaded : ScoringData{};
    }();
    return data;
}

// Visible data whose Truthfulness table gives 9, 10, 19, 89, 90, 94, 95 for
// raw scores 1 to 7 (every norm group).
ScoringData truthBandData()
{
    // Copied by value, so the shared fixture keeps its own Truthfulness tables for the other
    // tests.
    ScoringData data = visibleData();
    // Index 0 is never read because the loop starts at raw 1. Raw r reads table[r], which puts
    // raws on both sides of each band edge used in TruthfulnessCorrection.Bands: 9 and 10, 89 and
    // 90, 94 and 95.
    const std::array<qint16, 8> table{0, 9, 10, 19, 89, 90, 94, 95};
    // Tables are indexed [scale][race group][gender group], with scale 1 being Truthfulness. Every
    // race group 1 to 3 and gender group 1 to 2 is rewritten, so any NormGroup a test passes reads
    // the same values.
    for (int g = 1; g <= 3; ++g) {
        for (int x = 1; x <= 2; ++x) {
            NormTable& t = data.norms[1][g][x];
            // With highest 7, raw 8 falls past the table, which the Bands test expects to read 99.
            t.highest = 7;
            for (int r = 1; r <= 7; ++r)
                t.percentile[r] = table[r];
        }
    }
    return data;
}

// Every section-1 item False, section 2 "2", section 3 "4": no answer floor.
QString floorFreeAnswers()
{
    // Holds one character per item, 84 + 22 + 18 = 124 in all, and item n sits at index n - 1. The
    // floor tests show '2' is the answer that never counts for the section-1 floor items, and '4'
    // is not a counting answer for the section-3 floor items 116, 117, 121, 123 and 124.
    return QString(84, QLatin1Char('2')) + QString(22, QLatin1Char('2')) + QString(18, QLatin1Char('4'));
}

// Court-history form values as text. An empty string means the field was not given, and the table
// test shows an empty field adds no points.
struct Court
{
    // The fields are declared in the order courtRecord writes them, which is also the order the
    // "all together" case fills them positionally.
    const char* bac = "";
    const char* age = "";
    const char* lifetimeDui = "";
    const char* past5Mv = "";
    const char* past5Atf = "";
    const char* past5Alc = "";
    const char* past5Drg = "";
    const char* arrestReason = "";
    const char* accident = "";
    const char* reduced = "";
    const char* duiPending = "";
    const char* suspended = "";
    const char* numDuiSchools = "";
    const char* alcArrests = "";
    const char* duiReduced = "";
};

// Builds a record holding only the fifteen court-history fields and an answer string, so nothing
// except the court values can change the scores in the table test.
ClientRecord courtRecord(const Court& c)
{
    ClientRecord record;
    record.setValue(Field::BAC, QString::fromUtf8(c.bac));
    record.setValue(Field::Age, QString::fromUtf8(c.age));
    record.setValue(Field::LifetimeDUI, QString::fromUtf8(c.lifetimeDui));
    record.setValue(Field::Past5MV, QString::fromUtf8(c.past5Mv));
    record.setValue(Field::Past5ATF, QString::fromUtf8(c.past5Atf));
    record.setValue(Field::Past5ALC, QString::fromUtf8(c.past5Alc));
    record.setValue(Field::Past5DRG, QString::fromUtf8(c.past5Drg));
    record.setValue(Field::ArrestReason, QString::fromUtf8(c.arrestReason));
    record.setValue(Field::Accident, QString::fromUtf8(c.accident));
    record.setValue(Field::Reduced, QString::fromUtf8(c.reduced));
    record.setValue(Field::DUIPending, QString::fromUtf8(c.duiPending));
    record.setValue(Field::Suspended, QString::fromUtf8(c.suspended));
    record.setValue(Field::NumDUISchools, QString::fromUtf8(c.numDuiSchools));
    record.setValue(Field::ALCArrests, QString::fromUtf8(c.alcArrests));
    record.setValue(Field::DUIReduced, QString::fromUtf8(c.duiReduced));
    // The answers are set to the floor-free string so the record carries a full answer string that
    // triggers no answer floor.
    record.setValue(Field::Answers, floorFreeAnswers());
    return record;
}

// A result ready for conversion: given raw scores and scored counts.
ScoreResult prepared(std::array<int, 6> raw, std::array<int, 6> scored,
                     const QString& answers = floorFreeAnswers())
{
    // Arrays run 0 to 5 and only 1 to 5 are used. The scales are 1 Truthfulness, 2 Alcohol, 3
    // Drugs, 4 Driver Risk and 5 Stress Management, as the test names below show.
    ScoreResult r;
    // convertToPercentiles reads the answer floors from r.answers, so this argument is how the
    // floor tests plant their True answers.
    r.answers = loadAnswers(answers);
    // Slot 0 of both arrays is skipped. With the default `{}` for scored, every scale starts with
    // zero scored items.
    for (int s = 1; s <= 5; ++s) {
        r.raw[s] = static_cast<qint16>(raw[s]);
        r.scoredCount[s] = static_cast<qint16>(scored[s]);
    }
    return r;
}

} // namespace

TEST(CourtHistoryPoints, Table)
{
    struct Case
    {
        const char* name;
        Court court;
        int alcohol, drugs, driverRisk;
        bool flagAlcohol, flagDrugs, flagDriverRisk;
    };
    // Builds a Court with only BAC, age and lifetime DUIs given. The lifetime DUI count also
    // scores on its own, so cases with a prior list the BAC points plus the DUI points, for
    // example "+3 DUI" for two priors.
    auto bac = [](const char* b, const char* age, const char* prior = "") {
        Court c;
        c.bac = b;
        c.age = age;
        c.lifetimeDui = prior;
        return c;
    };
    // Generic lambda: the setter fills a single field, so each case isolates one court question.
    auto one = [](auto setter) {
        Court c;
        setter(c);
        return c;
    };
    // In "all together", Alcohol gains 4 for BAC .16 at age 30 with two priors, 3 for two lifetime
    // DUIs, 3 for four alcohol arrests and 1 for the DUI arrest, giving 11. Drugs gains 3 for five
    // drug arrests. The ten Driver Risk terms follow field order from lifetime DUIs to reduced
    // DUIs and total 17.
    const Case cases[] = {
        {"nothing given", Court{}, 0, 0, 0, false, false, false},
        // Blood alcohol.
        {"BAC refused", bac("R", "30"), 0, 0, 0, false, false, false},
        {"BAC refused, lower case, leading blank", bac(" r", "30"), 0, 0, 0, false, false, false},
        {"BAC not available", bac("N", "30"), 0, 0, 0, false, false, false},
        {"BAC not a number", bac("x.20", "30"), 0, 0, 0, false, false, false},
        {"BAC .019 below every band", bac(".019", "19"), 0, 0, 0, false, false, false},
        {"BAC .02 under 21", bac(".02", "19"), 1, 0, 0, true, false, false},
        {"BAC .05 adult: no points, flag set", bac(".05", "35"), 0, 0, 0, true, false, false},
        {"BAC .07 adult", bac("0.07", "21"), 0, 0, 0, true, false, false},
        {"BAC .075 between bands", bac(".075", "35"), 0, 0, 0, false, false, false},
        {"BAC .08 adult prior 0", bac(".08", "35"), 1, 0, 0, true, false, false},
        {"BAC .08 under 21 prior 0", bac(".08", "20"), 2, 0, 0, true, false, false},
        {"BAC .14 adult prior 2 (+3 DUI)", bac(".14", "40", "2"), 2 + 3, 0, 2, true, false, true},
        {"BAC .145 between bands", bac(".145", "40"), 0, 0, 0, false, false, false},
        {"BAC .15 under 21 prior 0", bac(".15", "18"), 3, 0, 0, true, false, false},
        {"BAC .17 under 21 prior 1", bac(".17", "18", "1"), 4 + 1, 0, 1, true, false, true},
        {"BAC .18 adult prior 0", bac(".18", "50"), 4, 0, 0, true, false, false},
        {"BAC .19 adult prior 1", bac(".19", "50", "1"), 5 + 1, 0, 1, true, false, true},
        {"BAC .20 under 21 prior 0", bac(".20", "20"), 6, 0, 0, true, false, false},
        {"BAC .25 adult prior 1", bac(".25", "22", "1"), 7 + 1, 0, 1, true, false, true},
        {"BAC .26 under 21 prior 1", bac(".26", "20", "1"), 8 + 1, 0, 1, true, false, true},
        {"BAC .30 age 35 one prior DUI", bac(".30", "35", "1"), 10 + 1, 0, 1, true, false, true},
        {"BAC 99.99 adult prior 0", bac("99.99", "60"), 9, 0, 0, true, false, false},
        {"age 21 is adult", bac(".26", "21"), 9, 0, 0, true, false, false},
        {"age N counts as adult", bac(".26", "N"), 9, 0, 0, true, false, false},
        {"age not given counts as adult", bac(".26", ""), 9, 0, 0, true, false, false},
        {"lifetime DUI N counts as prior 0", bac(".26", "40", "N"), 9, 0, 0, true, false, false},
        {"lifetime DUI n with blanks counts as prior 0", bac(".26", "40", " n"), 9, 0, 0, true, false, false},
        // Lifetime DUI arrests.
        {"DUI 1", one([](Court& c) { c.lifetimeDui = "1"; }), 1, 0, 1, true, false, true},
        {"DUI 3", one([](Court& c) { c.lifetimeDui = "3"; }), 3, 0, 2, true, false, true},
        {"DUI 4", one([](Court& c) { c.lifetimeDui = "4"; }), 4, 0, 3, true, false, true},
        {"DUI 7", one([](Court& c) { c.lifetimeDui = "7"; }), 5, 0, 4, true, false, true},
        {"DUI 8", one([](Court& c) { c.lifetimeDui = "8"; }), 7, 0, 5, true, false, true},
        {"DUI 99", one([](Court& c) { c.lifetimeDui = "99"; }), 7, 0, 5, true, false, true},
        {"DUI negative adds nothing", one([](Court& c) { c.lifetimeDui = "-1"; }), 0, 0, 0, false, false,
         false},
        // Traffic violations.
        {"violations 1", one([](Court& c) { c.past5Mv = "1"; }), 0, 0, 1, false, false, true},
        {"violations 3", one([](Court& c) { c.past5Mv = "3"; }), 0, 0, 2, false, false, true},
        {"violations 5", one([](Court& c) { c.past5Mv = "5"; }), 0, 0, 3, false, false, true},
        {"violations 6", one([](Court& c) { c.past5Mv = "6"; }), 0, 0, 5, false, false, true},
        {"violations N", one([](Court& c) { c.past5Mv = "N"; }), 0, 0, 0, false, false, false},
        // At-fault accidents.
        {"accidents 1: nothing, no flag", one([](Court& c) { c.past5Atf = "1"; }), 0, 0, 0, false, false,
         false},
        {"accidents 2", one([](Court& c) { c.past5Atf = "2"; }), 0, 0, 2, false, false, true},
        {"accidents 5", one([](Court& c) { c.past5Atf = "5"; }), 0, 0, 3, false, false, true},
        {"accidents 6", one([](Court& c) { c.past5Atf = "6"; }), 0, 0, 4, false, false, true},
        {"accidents 9", one([](Court& c) { c.past5Atf = "9"; }), 0, 0, 6, false, false, true},
        {"accidents 10", one([](Court& c) { c.past5Atf = "10"; }), 0, 0, 8, false, false, true},
        // Non-driving alcohol arrests.
        {"alcohol arrests 1: nothing, no flag", one([](Court& c) { c.past5Alc = "1"; }), 0, 0, 0, false,
         false, false},
        {"alcohol arrests 2", one([](Court& c) { c.past5Alc = "2"; }), 1, 0, 0, true, false, false},
        {"alcohol arrests 4", one([](Court& c) { c.past5Alc = "4"; }), 3, 0, 0, true, false, false},
        {"alcohol arrests 7", one([](Court& c) { c.past5Alc = "7"; }), 4, 0, 0, true, false, false},
        {"alcohol arrests 8", one([](Court& c) { c.past5Alc = "8"; }), 5, 0, 0, true, false, false},
        {"alcohol arrests 10", one([](Court& c) { c.past5Alc = "10"; }), 8, 0, 0, true, false, false},
        // Non-driving drug arrests.
        {"drug arrests 1: nothing, no flag", one([](Court& c) { c.past5Drg = "1"; }), 0, 0, 0, false, false,
         false},
        {"drug arrests 3", one([](Court& c) { c.past5Drg = "3"; }), 0, 1, 0, false, true, false},
        {"drug arrests 5", one([](Court& c) { c.past5Drg = "5"; }), 0, 3, 0, false, true, false},
        {"drug arrests 6", one([](Court& c) { c.past5Drg = "6"; }), 0, 4, 0, false, true, false},
        {"drug arrests 9", one([](Court& c) { c.past5Drg = "9"; }), 0, 5, 0, false, true, false},
        {"drug arrests 12", one([](Court& c) { c.past5Drg = "12"; }), 0, 7, 0, false, true, false},
        // This arrest.
        {"arrest for DUI", one([](Court& c) { c.arrestReason = "1"; }), 1, 0, 0, true, false, false},
        {"arrest for reckless driving", one([](Court& c) { c.arrestReason = "2"; }), 0, 0, 1, false, false,
         true},
        {"arrest for drugs", one([](Court& c) { c.arrestReason = "3"; }), 0, 1, 0, false, true, false},
        {"arrest for other", one([](Court& c) { c.arrestReason = "4"; }), 0, 0, 0, false, false, false},
        {"arrest N", one([](Court& c) { c.arrestReason = "N"; }), 0, 0, 0, false, false, false},
        {"arrest 0", one([](Court& c) { c.arrestReason = "0"; }), 0, 0, 0, false, false, false},
        // Yes answers.
        {"accident yes", one([](Court& c) { c.accident = "1"; }), 0, 0, 2, false, false, true},
        {"accident no", one([](Court& c) { c.accident = "2"; }), 0, 0, 0, false, false, false},
        {"reduced yes", one([](Court& c) { c.reduced = "1"; }), 0, 0, 1, false, false, true},
        {"DUI pending yes", one([](Court& c) { c.duiPending = "1"; }), 0, 0, 2, false, false, true},
        {"suspended yes", one([](Court& c) { c.suspended = "1"; }), 0, 0, 2, false, false, true},
        // DUI schools, alcohol reckless arrests, DUIs reduced.
        {"schools 1", one([](Court& c) { c.numDuiSchools = "1"; }), 0, 0, 1, false, false, true},
        {"schools 3", one([](Court& c) { c.numDuiSchools = "3"; }), 0, 0, 2, false, false, true},
        {"schools 4", one([](Court& c) { c.numDuiSchools = "4"; }), 0, 0, 4, false, false, true},
        {"schools 6", one([](Court& c) { c.numDuiSchools = "6"; }), 0, 0, 6, false, false, true},
        {"reckless arrests 1", one([](Court& c) { c.alcArrests = "1"; }), 0, 0, 1, false, false, true},
        {"reckless arrests 2", one([](Court& c) { c.alcArrests = "2"; }), 0, 0, 3, false, false, true},
        {"reckless arrests 5", one([](Court& c) { c.alcArrests = "5"; }), 0, 0, 5, false, false, true},
        {"reckless arrests 6", one([](Court& c) { c.alcArrests = "6"; }), 0, 0, 8, false, false, true},
        {"reduced DUIs 1", one([](Court& c) { c.duiReduced = "1"; }), 0, 0, 1, false, false, true},
        {"reduced DUIs 3", one([](Court& c) { c.duiReduced = "3"; }), 0, 0, 2, false, false, true},
        {"reduced DUIs 4", one([](Court& c) { c.duiReduced = "4"; }), 0, 0, 3, false, false, true},
        {"reduced DUIs 99", one([](Court& c) { c.duiReduced = "99"; }), 0, 0, 5, false, false, true},
        {"reduced DUIs N", one([](Court& c) { c.duiReduced = "N"; }), 0, 0, 0, false, false, false},
        // Everything at once adds up.
        {"all together", Court{".16", "30", "2", "2", "3", "4", "5", "1", "1", "1", "1", "1", "2", "1", "1"},
         4 + 3 + 3 + 1, 3, 2 + 2 + 2 + 2 + 1 + 2 + 2 + 2 + 1 + 1, true, true, true},
    };
    // SCOPED_TRACE prefixes every failure with the case name, because the loop body is shared by
    // all the cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Distinct base raws make a point that lands on the wrong scale show up as a mismatch
        // rather than cancelling out.
        ScoreResult r = prepared({0, 0, 5, 6, 7, 0}, {});
        // Because every flag starts true, each case that expects false proves the step writes the
        // flag outright instead of only ever setting it.
        r.capReleaseAlcohol = r.capReleaseDrugs = r.capReleaseDriverRisk = true; // cleared by the step
        addCourtHistoryPoints(r, courtRecord(c.court));
        EXPECT_EQ(r.raw[2], 5 + c.alcohol);
        EXPECT_EQ(r.raw[3], 6 + c.drugs);
        EXPECT_EQ(r.raw[4], 7 + c.driverRisk);
        EXPECT_EQ(r.capReleaseAlcohol, c.flagAlcohol);
        EXPECT_EQ(r.capReleaseDrugs, c.flagDrugs);
        EXPECT_EQ(r.capReleaseDriverRisk, c.flagDriverRisk);
    }
}

// Race codes 1, 2 and 3 pass through, and every other race code tried, including 0, 4, 5, 6, 9 and
// blank, becomes race group 1. Gender 2 stays 2, and any other value tried becomes 1.
TEST(NormGroup, GenderAndRaceCodes)
{
    struct Case
    {
        const char* gender;
        const char* race;
        int expectedRace;
        int expectedGender;
    };
    // Each case is gender, race, expected race group, expected gender group.
    const Case cases[] = {
        {"1", "1", 1, 1}, {"2", "1", 1, 2}, {"0", "2", 2, 1}, {" ", "3", 3, 1}, {"2", "0", 1, 2},
        {"1", "4", 1, 1}, {"1", "5", 1, 1}, {"2", "6", 1, 2}, {"1", " ", 1, 1}, {"3", "9", 1, 1},
    };
    for (const Case& c : cases) {
        ClientRecord record;
        record.setValue(Field::Gender, QString::fromLatin1(c.gender));
        record.setValue(Field::Race, QString::fromLatin1(c.race));
        // Only Gender and Race are set on the record, so the group comes from those two fields
        // alone.
        const NormGroup g = normGroup(record);
        EXPECT_EQ(g.race, c.expectedRace) << c.gender << "/" << c.race;
        EXPECT_EQ(g.gender, c.expectedGender) << c.gender << "/" << c.race;
    }
}

// Checks that convertToPercentiles reads the table for the NormGroup it is given and stores that
// group on the result in normRace and normGender.
TEST(PercentileConversion, NormGroupPicksItsTable)
{
    // Fixture tables of race group G, gender group X add 10 (G - 1) + 5 (X - 1).
    for (int g = 1; g <= 3; ++g) {
        for (int x = 1; x <= 2; ++x) {
            // Five scored items on each scale keep the low-evidence caps out of play, since the
            // cap tests show three or more items leave the table value alone.
            ScoreResult r = prepared({0, 0, 20, 20, 20, 0}, {0, 0, 5, 5, 5, 4});
            convertToPercentiles(r, visibleData(), NormGroup{g, x}, ClientRecord());
            // Example: race group 3, gender group 2 gives 20 + 20 + 5 = 45.
            const int expected = 20 + 10 * (g - 1) + 5 * (x - 1);
            EXPECT_EQ(r.percentile[2], expected) << g << "/" << x;
            EXPECT_EQ(r.percentile[4], expected) << g << "/" << x;
            EXPECT_EQ(r.normRace, g);
            EXPECT_EQ(r.normGender, x);
        }
    }
}

// In the default norm group, the fixture's highest raw score M for Alcohol, Drugs and Driver Risk
// is 98. Raws up to M are looked up, anything above M reads 99, and zero or negative raws read 0.
TEST(PercentileConversion, TableLimits)
{
    struct Case
    {
        const char* name;
        int raw;
        int percentile;
    };
    // Case names spell out M; the two numbers are the raw score and the expected percentile.
    const Case cases[] = {
        {"raw at the highest raw score M converts through the table", 98, 98},
        {"M + 1 gives 99", 99, 99},
        {"far above M", 500, 99},
        {"raw 1", 1, 1},
        {"raw 0", 0, 0},
        {"negative raw", -4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreResult r = prepared({0, 0, c.raw, c.raw, c.raw, 0}, {0, 0, 5, 5, 5, 4});
        // A default NormGroup reaches the race 1, gender 1 tables, which the empty-table test
        // below relies on when it edits norms[3][1][1].
        convertToPercentiles(r, visibleData(), NormGroup{}, ClientRecord());
        EXPECT_EQ(r.percentile[2], c.percentile);
        EXPECT_EQ(r.percentile[3], c.percentile);
        EXPECT_EQ(r.percentile[4], c.percentile);
    }
}

// A table whose highest is 0 has no entries, so every positive raw is above it and reads 99. Raw 0
// still reads 0, so the zero-and-negative rule comes before the table-length check.
TEST(PercentileConversion, EmptyTableSendsEveryPositiveRawTo99)
{
    ScoringData data = visibleData();
    // Empties only the Drugs table of race 1, gender 1. Scale 3 is the one converted below, and
    // the default NormGroup lands on that table.
    data.norms[3][1][1].highest = 0;
    for (const auto& [raw, expected] : std::array<std::pair<int, int>, 3>{{{0, 0}, {1, 99}, {40, 99}}}) {
        ScoreResult r = prepared({0, 0, 0, raw, 0, 0}, {0, 0, 0, 5, 0, 4});
        convertToPercentiles(r, data, NormGroup{}, ClientRecord());
        EXPECT_EQ(r.percentile[3], expected) << raw;
    }
}

// With fewer than three scored items and no court-history release, the percentile is lowered to a
// cap: 38 for two items, 28 for one, 7 for none. A cap only lowers, so 38, 28 and 7 themselves
// stay. A set release flag skips the cap, even at zero items.
TEST(PercentileConversion, LowEvidenceCaps)
{
    struct Case
    {
        const char* name;
        int raw;
        int scored;
        bool released;
        int percentile;
    };
    // Each case is a raw score, a scored count, whether the release flag is set, and the expected
    // percentile; with table = raw, the raw is also the uncapped percentile.
    const Case cases[] = {
        {"two items, 60 -> 38", 60, 2, false, 38},
        {"two items, 38 stays", 38, 2, false, 38},
        {"two items, 39 -> 38", 39, 2, false, 38},
        {"one item, 60 -> 28", 60, 1, false, 28},
        {"one item, 28 stays", 28, 1, false, 28},
        {"no item, 60 -> 7", 60, 0, false, 7},
        {"no item, 7 stays", 7, 0, false, 7},
        {"three items, no cap", 60, 3, false, 60},
        {"court history lifts the cap", 60, 1, true, 60},
        {"court history lifts the cap, no item", 60, 0, true, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int s = 2; s <= 4; ++s) {
            // Every case is run on Alcohol, Drugs and Driver Risk in turn. The other scales keep
            // five scored items and raw 0, and Stress keeps its four.
            std::array<int, 6> raw{}, scored{0, 0, 5, 5, 5, 4};
            raw[s] = c.raw;
            scored[s] = c.scored;
            ScoreResult r = prepared(raw, scored);
            // Only the flag belonging to the scale under test is set, matching how each flag pairs
            // with exactly one scale.
            r.capReleaseAlcohol = c.released && s == 2;
            r.capReleaseDrugs = c.released && s == 3;
            r.capReleaseDriverRisk = c.released && s == 4;
            convertToPercentiles(r, visibleData(), NormGroup{}, ClientRecord());
            EXPECT_EQ(r.percentile[s], c.percentile) << "scale " << s;
        }
    }
}

// With one scored item on each of the three scales, only Alcohol has its flag set, so only Alcohol
// keeps 60 and the other two are held at 28.
TEST(PercentileConversion, EachFlagLiftsOnlyItsOwnScale)
{
    ScoreResult r = prepared({0, 0, 60, 60, 60, 0}, {0, 0, 1, 1, 1, 4});
    r.capReleaseAlcohol = true;
    convertToPercentiles(r, visibleData(), NormGroup{}, ClientRecord());
    EXPECT_EQ(r.percentile[2], 60);
    EXPECT_EQ(r.percentile[3], 28);
    EXPECT_EQ(r.percentile[4], 28);
}

// Drugs and Driver Risk have zero scored items here but raw 0, so their caps cannot change the
// Alcohol result.
TEST(PercentileConversion, OnlyOneAlcoholItemScoredShowsTableSixtyAs28)
{
    // A table entry of 60 with one scored Alcohol item and no court-history
    // flag is shown as 28.
    ScoreResult r = prepared({0, 0, 60, 0, 0, 0}, {0, 0, 1, 0, 0, 4});
    convertToPercentiles(r, visibleData(), NormGroup{}, ClientRecord());
    EXPECT_EQ(r.percentile[2], 28);
}

// The band is the Truthfulness percentile divided by 10, rounded down, for 10 to 94. Below 10 it
// is 0, and from 95 up it is 10. The band is added to each scale's raw score through the fixture's
// corrections before conversion. Band 10 stops conversion, and scales 2 to 5 read 99.
TEST(TruthfulnessCorrection, Bands)
{
    const ScoringData data = truthBandData();
    struct Case
    {
        const char* name;
        int truthRaw;
        int truthPercentile;
        int band;
    };
    // The truth raw selects the entry of truthBandData. Raw 8 lies past highest 7, so it reads 99,
    // and 99 is band 10.
    const Case cases[] = {
        {"T 0: none", 0, 0, 0},     {"T 9: none", 1, 9, 0},       {"T 10: band 1", 2, 10, 1},
        {"T 19: band 1", 3, 19, 1}, {"T 89: band 8", 4, 89, 8},   {"T 90: band 9", 5, 90, 9},
        {"T 94: band 9", 6, 94, 9}, {"T 95: band 10", 7, 95, 10}, {"above the table: 99, band 10", 8, 99, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Alcohol, Drugs, Driver Risk at raw 30 with items scored, Stress 60.
        ScoreResult r = prepared({0, c.truthRaw, 30, 30, 30, 60}, {0, 1, 5, 5, 5, 4});
        convertToPercentiles(r, data, NormGroup{}, ClientRecord());
        EXPECT_EQ(r.percentile[1], c.truthPercentile);
        EXPECT_EQ(r.truthBand, c.band);
        // Corrections of the fixture: band, 2 x band, 3 x band, minus band.
        EXPECT_EQ(r.raw[2], 30 + c.band);
        EXPECT_EQ(r.raw[3], 30 + 2 * c.band);
        EXPECT_EQ(r.raw[4], 30 + 3 * c.band);
        // Stress is the one scale whose correction subtracts, so a higher band lowers its raw.
        EXPECT_EQ(r.raw[5], 60 - c.band);
        // Band 10 is checked apart because there the corrections still change the raws, but no
        // percentile is looked up.
        if (c.band == 10) {
            EXPECT_TRUE(r.conversionStopped);
            for (int s = 2; s <= 5; ++s)
                EXPECT_EQ(r.percentile[s], 99) << "scale " << s;
        } else {
            EXPECT_FALSE(r.conversionStopped);
            // The corrected raw score is the one converted.
            EXPECT_EQ(r.percentile[2], 30 + c.band);
            EXPECT_EQ(r.percentile[3], 30 + 2 * c.band);
            EXPECT_EQ(r.percentile[4], 30 + 3 * c.band);
            // Stress: interval I holds raw 5I + 6 .. 5I + 10, percentile 2I.
            const int stressRaw = 60 - c.band;
            // Example: band 9 gives Stress raw 51, and (51 - 6) / 5 = 9 is the interval, so the
            // percentile is 18.
            EXPECT_EQ(r.percentile[5], 2 * ((stressRaw - 6) / 5));
        }
    }
}

// A scale with zero scored items keeps its raw score uncorrected, even at band 10. A scale with
// scored items is corrected by its own multiple.
TEST(TruthfulnessCorrection, ScalesWithoutScoredItemsAreNotCorrected)
{
    const ScoringData data = truthBandData();
    for (int truthRaw : {2, 7}) { // band 1 and band 10
        // Raw 2 reads 10, which is band 1. Raw 7 reads 95, which is band 10.
        ScoreResult r = prepared({0, truthRaw, 30, 30, 30, 60}, {0, 1, 0, 5, 0, 4});
        convertToPercentiles(r, data, NormGroup{}, ClientRecord());
        const int band = truthRaw == 2 ? 1 : 10;
        EXPECT_EQ(r.raw[2], 30) << "Alcohol has no scored item";
        EXPECT_EQ(r.raw[3], 30 + 2 * band);
        EXPECT_EQ(r.raw[4], 30) << "Driver Risk has no scored item";
        EXPECT_EQ(r.raw[5], 60 - band) << "Stress Management always counts 4";
    }
}

// When tooManyFalse is set, Truthfulness reads 99 and band 10 even though this table would give 5
// for raw 99. Alcohol then reads 99 because conversion stopped.
TEST(TruthfulnessCorrection, InvalidTruthfulnessReads99WhateverTheTable)
{
    // A table long enough to reach raw 99 must not turn the invalid marker
    // into an ordinary percentile.
    ScoringData data = visibleData();
    for (int g = 1; g <= 3; ++g)
        for (int x = 1; x <= 2; ++x) {
            data.norms[1][g][x].highest = 110;
            for (int raw = 1; raw <= 110; ++raw)
                data.norms[1][g][x].percentile[raw] = 5;
        }
    ScoreResult r = prepared({0, 99, 30, 30, 30, 60}, {0, 19, 5, 5, 5, 4});
    // tooManyFalse is set by hand, as the scoring step would set it, and the raw of 99 is chosen
    // to fall inside the enlarged table.
    r.tooManyFalse = true;
    convertToPercentiles(r, data, NormGroup{}, ClientRecord());
    EXPECT_EQ(r.percentile[1], 99);
    EXPECT_EQ(r.truthBand, 10);
    EXPECT_EQ(r.percentile[2], 99);
}

// Under band 10, neither the answer floors nor the refused-breath floor are applied. The zero
// floor counts show that the floor step never ran, not that it found nothing.
TEST(TruthfulnessCorrection, BandTenSkipsFloorsAndRefusal)
{
    const ScoringData data = truthBandData();
    QString answers = floorFreeAnswers();
    // Items are 1-based and the answer string is 0-based, so item n is written at index n - 1.
    answers[1] = QLatin1Char('1'); // item 2: Alcohol floor
    answers[7] = QLatin1Char('1'); // item 8: Drugs floor
    ClientRecord record;
    record.setValue(Field::BAC, QStringLiteral("R"));
    // Truthfulness raw 7 reads 95 from truthBandData, which is band 10.
    ScoreResult r = prepared({0, 7, 30, 30, 30, 60}, {0, 1, 5, 5, 5, 4}, answers);
    convertToPercentiles(r, data, NormGroup{}, record);
    EXPECT_TRUE(r.conversionStopped);
    EXPECT_EQ(r.alcoholFloorCount, 0) << "the floors were not reached";
    EXPECT_EQ(r.drugFloorCount, 0);
    // Stress reads 99 from the stopped conversion, not from its interval table.
    EXPECT_EQ(r.percentile[5], 99);
}

TEST(StressManagement, Intervals)
{
    struct Case
    {
        const char* name;
        int raw;
        int percentile;
    };
    // Example: raw 230 is at bound 45, the top of interval 44, so it reads 88. Raw 231 is past the
    // last bound, so it reads 0.
    const Case cases[] = {
        {"at bound 1: no interval", 10, 0},
        {"below bound 1", 3, 0},
        {"just above bound 1: interval 1", 11, 2},
        {"at bound 2: interval 1", 15, 2},
        {"just above bound 2: interval 2", 16, 4},
        {"60: interval 10", 60, 20},
        {"at bound 45: interval 44", 230, 88},
        {"above bound 45: no interval", 231, 0},
        {"zero: 99", 0, 99},
        {"negative: 99", -3, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The other scales have raw 0 and three scored items, so only the Stress conversion is
        // tested.
        ScoreResult r = prepared({0, 0, 0, 0, 0, c.raw}, {0, 0, 3, 3, 3, 4});
        convertToPercentiles(r, visibleData(), NormGroup{}, ClientRecord());
        EXPECT_EQ(r.percentile[5], c.percentile);
    }
}

// A BAC of R, matched in any case and after leading blanks, raises the Alcohol percentile to at
// least 54 and never lowers it. N and numeric BAC values leave the table value alone.
TEST(Floors, RefusedBreathTest)
{
    struct Case
    {
        const char* name;
        const char* bac;
        int raw;
        int percentile;
    };
    // Each case is the BAC text, the Alcohol raw, and the expected percentile.
    const Case cases[] = {
        {"refused raises 10 to 54", "R", 10, 54}, {"refused, lower case with blank", " r", 10, 54},
        {"refused keeps 60", "R", 60, 60},        {"refused keeps 54", "R", 54, 54},
        {"not refused", ".10", 10, 10},           {"not available", "N", 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClientRecord record;
        record.setValue(Field::BAC, QString::fromLatin1(c.bac));
        ScoreResult r = prepared({0, 0, c.raw, 0, 0, 60}, {0, 0, 5, 5, 5, 4});
        convertToPercentiles(r, visibleData(), NormGroup{}, record);
        EXPECT_EQ(r.percentile[2], c.percentile);
    }
}

// Counts the floor items 2, 14, 24, 34, 45, 61, 75, 116 and 123. A section-1 item counts for any
// answer but 2, including 0 for unanswered. Items 116 and 123 count only when answered 1 or 2. The
// floor is 19 for one item, 54 for two, 79 for three and 92 for four or more. The percentile
// becomes the larger of the table value and the floor.
TEST(Floors, AlcoholAnswerFloor)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, char>> answers;
        int count;
        int floor;
    };
    // Each case lists item and answer pairs written over the floor-free answers, then the expected
    // count and floor.
    const Case cases[] = {
        {"none", {}, 0, 0},
        {"item 2 True", {{2, '1'}}, 1, 19},
        {"items 2 and 14 True", {{2, '1'}, {14, '1'}}, 2, 54},
        {"unanswered floor item counts", {{24, '0'}}, 1, 19},
        {"a digit other than 2 counts", {{34, '3'}}, 1, 19},
        {"116 answered 1", {{116, '1'}}, 1, 19},
        {"116 answered 2", {{116, '2'}}, 1, 19},
        {"116 answered 3 does not count", {{116, '3'}}, 0, 0},
        {"116 unanswered does not count", {{116, '0'}}, 0, 0},
        {"123 answered 2", {{123, '2'}}, 1, 19},
        {"three", {{45, '1'}, {61, '1'}, {123, '1'}}, 3, 79},
        {"four", {{2, '1'}, {14, '1'}, {24, '1'}, {75, '1'}}, 4, 92},
        {"all nine",
         {{2, '1'}, {14, '1'}, {24, '1'}, {34, '1'}, {45, '1'}, {61, '1'}, {75, '1'}, {116, '1'}, {123, '1'}},
         9,
         92},
        {"other items do not count", {{3, '1'}, {117, '1'}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString answers = floorFreeAnswers();
        for (const auto& [item, value] : c.answers)
            answers[item - 1] = QLatin1Char(value);
        // Raw 5 is below every floor, 60 is above 19 and 54 but below 79, and 95 is above them
        // all. Together they show the floor lifts but never lowers.
        for (int raw : {5, 60, 95}) {
            ScoreResult r = prepared({0, 0, raw, 0, 0, 60}, {0, 0, 5, 5, 5, 4}, answers);
            convertToPercentiles(r, visibleData(), NormGroup{}, ClientRecord());
            EXPECT_EQ(r.alcoholFloorCount, c.count);
            EXPECT_EQ(r.percentile[2], std::max(raw, c.floor)) << "raw " << raw;
        }
    }
}

// Counts the floor items 8, 31, 43, 47, 52, 68, 77, 82, 84, 117, 121 and 124. Section-1 items
// count unless answered 2. Items 117 and 124 count when answered 1 or 2, and item 121 counts when
// answered 2 or 3. The floor is 20 for one item, 55 for two or three, 80 for four or five, and 93
// for six or more.
TEST(Floors, DrugsAnswerFloor)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, char>> answers;
        int count;
        int floor;
    };
    // In "three", item 52 is unanswered and still counts, like the unanswered Alcohol item.
    const Case cases[] = {
        {"none", {}, 0, 0},
        {"item 8 True", {{8, '1'}}, 1, 20},
        {"two", {{31, '1'}, {43, '1'}}, 2, 55},
        {"three", {{47, '1'}, {52, '0'}, {68, '1'}}, 3, 55},
        {"four", {{77, '1'}, {82, '1'}, {84, '1'}, {117, '2'}}, 4, 80},
        {"five", {{8, '1'}, {31, '1'}, {43, '1'}, {121, '2'}, {124, '1'}}, 5, 80},
        {"six", {{8, '1'}, {31, '1'}, {43, '1'}, {47, '1'}, {52, '1'}, {121, '3'}}, 6, 93},
        {"all twelve",
         {{8, '1'},
          {31, '1'},
          {43, '1'},
          {47, '1'},
          {52, '1'},
          {68, '1'},
          {77, '1'},
          {82, '1'},
          {84, '1'},
          {117, '1'},
          {121, '2'},
          {124, '2'}},
         12,
         93},
        {"121 answered 1 does not count", {{121, '1'}}, 0, 0},
        {"121 answered 4 does not count", {{121, '4'}}, 0, 0},
        {"117 answered 3 does not count", {{117, '3'}}, 0, 0},
        {"124 answered 1", {{124, '1'}}, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString answers = floorFreeAnswers();
        for (const auto& [item, value] : c.answers)
            answers[item - 1] = QLatin1Char(value);
        for (int raw : {5, 60, 95}) {
            ScoreResult r = prepared({0, 0, 0, raw, 0, 60}, {0, 0, 5, 5, 5, 4}, answers);
            convertToPercentiles(r, visibleData(), NormGroup{}, ClientRecord());
            EXPECT_EQ(r.drugFloorCount, c.count);
            EXPECT_EQ(r.percentile[3], std::max(raw, c.floor)) << "raw " << raw;
        }
    }
}

// Tests the order of the steps: if the floor came first, the cap would pull 54 back down to 28.
TEST(Floors, FloorsComeAfterTheCaps)
{
    // One scored Alcohol item caps 60 at 28; two floor answers then lift it to 54.
    QString answers = floorFreeAnswers();
    answers[1] = QLatin1Char('1');
    answers[13] = QLatin1Char('1');
    // Only Alcohol has a single scored item. Drugs and Driver Risk have raw 0, so their results
    // play no part.
    ScoreResult r = prepared({0, 0, 60, 0, 0, 60}, {0, 0, 1, 5, 5, 4}, answers);
    convertToPercentiles(r, visibleData(), NormGroup{}, ClientRecord());
    EXPECT_EQ(r.percentile[2], 54);
}

// Runs scoreClient on a full record, so item scoring, court points and conversion all happen in
// one call, and checks that the court points are in the raw score before the cap and floors are
// applied.
TEST(ScoreClient, WholeRunInOrder)
{
    // Alcohol items 2 and 14 True (2 raw points, floor count 2), BAC .30 age
    // 35 one prior DUI (+10 +1, flags), arrest for DUI (+1): raw 14, no cap,
    // Truthfulness 0 (no correction), floor 54 above the table's 14.
    ClientRecord record;
    QString answers = floorFreeAnswers();
    answers[1] = QLatin1Char('1');
    answers[13] = QLatin1Char('1');
    // Items whose False answer earns a point (the Truthfulness items and the
    // False-keyed Driver Risk items) are answered True.
    const ScoringData& data = visibleData();
    // itemLists[s][0] holds the item count for scale s, and entries 1 to that count are item
    // numbers. Scale 5 is left out.
    for (int s = 1; s <= 4; ++s)
        for (int j = 1; j <= data.itemLists[s][0]; ++j)
            if (data.itemLists[s][j] <= 84 && data.keyPoints(s, 2, j) > 0)
                answers[data.itemLists[s][j] - 1] = QLatin1Char('1');
    record.setValue(Field::Answers, answers);
    record.setValue(Field::Gender, QStringLiteral("1"));
    record.setValue(Field::Race, QStringLiteral("1"));
    record.setValue(Field::BAC, QStringLiteral(".30"));
    record.setValue(Field::Age, QStringLiteral("35"));
    record.setValue(Field::LifetimeDUI, QStringLiteral("1"));
    record.setValue(Field::ArrestReason, QStringLiteral("1"));
    // The same ScoringData reference is passed, so the item lists read above match the key used
    // here.
    const ScoreResult r = scoreClient(record, data);
    EXPECT_EQ(r.raw[1], 0);
    EXPECT_EQ(r.percentile[1], 0);
    EXPECT_EQ(r.raw[2], 2 + 10 + 1 + 1);
    EXPECT_EQ(r.alcoholFloorCount, 2);
    EXPECT_EQ(r.percentile[2], 54);
    // Driver Risk raw 1 comes only from the prior DUI, because its False-keyed items were answered
    // True above.
    EXPECT_EQ(r.raw[4], 1) << "the prior DUI adds a Driver Risk point";
    EXPECT_EQ(r.percentile[4], 1) << "cap released by the prior DUI";
}
