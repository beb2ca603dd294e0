// SPDX-License-Identifier: GPL-3.0-or-later
// Building the scoring key file: item key from the blueprint, norm tables
// from a sample, and the written file reading back as written.
#include "scoring/NormBuilder.h"
#include "scoring/ScoringData.h"

#include "storage/Win1252.h"

#include "ResultAssertions.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace veltrana;

namespace {

SampleClient client(int gender, int race, std::array<int, 5> raw)
{
    SampleClient c;
    c.gender = gender;
    c.race = race;
    for (int s = 1; s <= 5; ++s)
        c.raw[s] = raw[s - 1];
    return c;
}

} // namespace

TEST(NormSample, ReadsTheDocumentedFormat)
{
    const QString text = QStringLiteral("# comment\n"
                                        "gender\trace\ttruthfulness\talcohol\tdrugs\tdriver_risk\tstress\n"
                                        "1\t2\t3\t4\t5\t6\t60\n"
                                        "\n"
                                        "2,0,0,10,0,1,45\r\n"
                                        "  0 6 99 1 2 3 240\n");
    const auto sample = readNormSample(text);
    ASSERT_TRUE(sample) << sample.message.toStdString();
    ASSERT_EQ(sample->size(), 3u);
    EXPECT_EQ((*sample)[0].race, 2);
    EXPECT_EQ((*sample)[0].raw[5], 60);
    EXPECT_EQ((*sample)[1].gender, 2);
    EXPECT_EQ((*sample)[1].raw[2], 10);
    EXPECT_EQ((*sample)[2].raw[1], 99);
    // What it writes, it reads.
    const auto again = readNormSample(writeNormSample(*sample));
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)[2].raw, (*sample)[2].raw);
}

TEST(NormSample, Errors)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "no clients"},
        {"# only a comment\n", "no clients"},
        {"1 1 1 1 1 1\n", "line 1: expected 7 values"},
        {"1 1 1 1 1 1 1\n1 1 1 x 1 1 1\n", "line 2: \"x\" is not a whole number"},
    };
    for (const auto& c : cases) {
        const auto sample = readNormSample(QString::fromLatin1(c.text));
        EXPECT_FALSE(sample) << c.text;
        EXPECT_TRUE(sample.message.contains(QLatin1String(c.message))) << sample.message.toStdString();
    }
}

TEST(NormTables, PercentOfTheGroupBelow)
{
    // Ten clients of one group with Alcohol raw 0, 0, 1, 1, 1, 1, 2, 3, 3, 5:
    // raw 1 has 20 % below it, raw 2 60 %, raw 3 70 %, raw 4 and 5 90 %, raw 6
    // 100 %, kept at 99, which ends the table.
    std::vector<SampleClient> sample;
    for (int raw : {0, 0, 1, 1, 1, 1, 2, 3, 3, 5})
        sample.push_back(client(1, 1, {0, raw, 0, 0, 60}));
    ScoringData data;
    setDefaultBoundsAndCorrections(data);
    computeNorms(sample, data, NormOptions{1});
    const NormTable& t = data.norms[2][1][1];
    EXPECT_EQ(t.highest, 6);
    const std::array<int, 7> expected{0, 20, 60, 70, 90, 90, 99};
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(t.percentile[r], expected[r]) << r;
    // A scale where everyone scores 0: raw 1 is above all -> 99 at once.
    EXPECT_EQ(data.norms[3][1][1].highest, 1);
    EXPECT_EQ(data.norms[3][1][1].percentile[1], 99);
}

TEST(NormTables, InvalidClientsAreLeftOutAndThinGroupsBorrow)
{
    std::vector<SampleClient> sample;
    for (int i = 0; i < 10; ++i)
        sample.push_back(client(1, 1, {0, 10, 0, 0, 60})); // men, race group 1
    for (int i = 0; i < 10; ++i)
        sample.push_back(client(2, 1, {0, 0, 0, 0, 60}));  // women, race group 1
    sample.push_back(client(1, 2, {0, 0, 0, 0, 60}));      // one Black man
    sample.push_back(client(1, 1, {99, 50, 50, 50, 200})); // invalid: left out
    ScoringData data;
    setDefaultBoundsAndCorrections(data);
    computeNorms(sample, data, NormOptions{5});
    // Men of race group 1: everyone at 10, so raw 10 is 0, raw 11 reaches 99.
    EXPECT_EQ(data.norms[2][1][1].percentile[10], 0);
    EXPECT_EQ(data.norms[2][1][1].highest, 11);
    // The single Black man is too few: his table is that of all men (11
    // clients: 1 at 0, 10 at 10): raw 10 has 1 of 11 below it, 9 %.
    EXPECT_EQ(data.norms[2][2][1].percentile[10], 9);
    EXPECT_EQ(data.norms[2][2][1].highest, 11);
    // Black women: nobody; women over all races have 10 clients at 0.
    EXPECT_EQ(data.norms[2][2][2].highest, 1);
}

TEST(NormTables, OtherScalesAreTabledAfterTheTruthfulnessCorrection)
{
    ScoringData data;
    setDefaultBoundsAndCorrections(data);
    for (int b = 1; b <= 10; ++b)
        data.corrections[2][b] = 10;
    // Truthfulness: ten at 0, ten at 1 and one at 2, so raw 1 is at 47 (band 4) and
    // its clients' Alcohol 3 is converted as 13; one more client at
    // Truthfulness 2 reaches 95 (band 10) and is left out of Alcohol.
    std::vector<SampleClient> sample;
    for (int i = 0; i < 10; ++i)
        sample.push_back(client(1, 1, {0, 3, 0, 0, 60}));
    for (int i = 0; i < 10; ++i)
        sample.push_back(client(1, 1, {1, 3, 0, 0, 60}));
    sample.push_back(client(1, 1, {2, 80, 0, 0, 60}));
    computeNorms(sample, data, NormOptions{1});
    EXPECT_EQ(data.norms[1][1][1].percentile[1], 47);
    EXPECT_EQ(data.norms[1][1][1].percentile[2], 95);
    const NormTable& alcohol = data.norms[2][1][1];
    EXPECT_EQ(alcohol.percentile[3], 0);
    EXPECT_EQ(alcohol.percentile[4], 50);
    EXPECT_EQ(alcohol.percentile[13], 50);
    EXPECT_EQ(alcohol.highest, 14) << "the band-10 client's 80 is not in the table";
}

TEST(NormTables, StressIntervals)
{
    ScoringData data;
    setDefaultBoundsAndCorrections(data);
    std::vector<SampleClient> sample;
    for (int stress : {15, 15, 20, 60, 240})
        sample.push_back(client(1, 1, {0, 0, 0, 0, stress}));
    computeNorms(sample, data, NormOptions{1});
    const StressTable& t = data.stress[1][1];
    EXPECT_EQ(t.count, 44);
    // Interval I holds the raw scores above bound I; its percentile is the
    // percent at or below bound I.
    ASSERT_LT(data.stressBounds[1], 15);
    ASSERT_EQ(data.stressBounds[2], 18);
    ASSERT_EQ(data.stressBounds[44], 240);
    EXPECT_EQ(t.percentile[1], 0);
    EXPECT_EQ(t.percentile[2], 40);
    EXPECT_EQ(t.percentile[43], 80);
    EXPECT_EQ(t.percentile[44], 99);
    for (int i = 2; i <= 44; ++i)
        EXPECT_GE(t.percentile[i], t.percentile[i - 1]);
}

TEST(KeyFileWriter, WrittenFileReadsBackUnchanged)
{
    ScoringData data;
    setDefaultBoundsAndCorrections(data);
    ASSERT_TRUE(test::succeeded(applyBlueprint(
        win1252::decodeDataFile(test::readAll(test::sourceDataPath(QStringLiteral("blueprint.tsv")))),
        data)));
    std::vector<SampleClient> sample;
    for (int i = 0; i < 300; ++i)
        sample.push_back(client(1 + i % 3, i % 7, {i % 17, i % 41, i % 23, i % 29, 15 + i % 200}));
    computeNorms(sample, data, NormOptions{10});
    data.corrections[4][3] = -2;

    ScoringData back;
    ASSERT_TRUE(test::succeeded(readScoringKey(writeScoringKey(data), QStringLiteral("TAVB.TXT"), back)));
    for (int s = 1; s <= 4; ++s) {
        for (int a = 0; a <= 4; ++a)
            EXPECT_EQ(back.keyStrings[s][a], data.keyStrings[s][a]);
        for (int g = 1; g <= 3; ++g)
            for (int x = 1; x <= 2; ++x) {
                EXPECT_EQ(back.norms[s][g][x].highest, data.norms[s][g][x].highest);
                EXPECT_EQ(back.norms[s][g][x].percentile, data.norms[s][g][x].percentile);
            }
    }
    for (int g = 1; g <= 3; ++g)
        for (int x = 1; x <= 2; ++x)
            EXPECT_EQ(back.stress[g][x].percentile, data.stress[g][x].percentile);
    EXPECT_EQ(back.stressBounds, data.stressBounds);
    EXPECT_EQ(back.itemLists, data.itemLists);
    EXPECT_EQ(back.corrections, data.corrections);
}

TEST(Blueprint, KeyFromTheShippedBlueprint)
{
    ScoringData data;
    ASSERT_TRUE(test::succeeded(applyBlueprint(
        win1252::decodeDataFile(test::readAll(test::sourceDataPath(QStringLiteral("blueprint.tsv")))),
        data)));
    for (int s = 1; s <= 4; ++s) {
        EXPECT_GT(data.itemLists[s][0], 0);
        EXPECT_LE(data.itemLists[s][0], 31);
        for (int j = 2; j <= data.itemLists[s][0]; ++j)
            EXPECT_LT(data.itemLists[s][j - 1], data.itemLists[s][j]) << "lists in item order";
    }
    // The stress items of the ratio, as roles.
    EXPECT_EQ(data.itemLists[5][0], 10);
    EXPECT_EQ(data.itemLists[5][1], 85);
    EXPECT_EQ(data.itemLists[6][0], 10);
    EXPECT_EQ(data.itemLists[6][1], 86);
    // Floor and criteria items answered True (1) mean the problem is present:
    // in section 1 they earn their point on True, never on False.
    for (int item : {2,  14, 24, 34, 45, 61, 75, 8,  31, 43, 47, 52, 68,
                     77, 82, 84, 48, 50, 17, 54, 22, 27, 32, 35, 63, 41}) {
        bool keyed = false;
        for (int s = 2; s <= 4; ++s)
            for (int j = 1; j <= data.itemLists[s][0]; ++j)
                if (data.itemLists[s][j] == item) {
                    keyed = true;
                    EXPECT_GT(data.keyPoints(s, 1, j), 0) << item;
                    EXPECT_EQ(data.keyPoints(s, 2, j), 0) << item;
                }
        EXPECT_TRUE(keyed) << item;
    }
    // Section-3 criteria items: 4 means the criterion is absent and earns nothing.
    for (int item : {108, 109, 111, 112, 113, 119, 120})
        for (int s = 2; s <= 4; ++s)
            for (int j = 1; j <= data.itemLists[s][0]; ++j)
                if (data.itemLists[s][j] == item) {
                    EXPECT_EQ(data.keyPoints(s, 4, j), 0) << item;
                    EXPECT_GT(data.keyPoints(s, 1, j), data.keyPoints(s, 3, j)) << item;
                }
}

TEST(Blueprint, Errors)
{
    const struct
    {
        const char* name;
        const char* text;
        const char* message;
    } cases[] = {
        {"no points column", "item\tscale\n1\tAlcohol\n", "columns item, scale and points"},
        {"item out of range", "item\tscale\tpoints\n125\tAlcohol\t1000\n", "not 1 to 124"},
        {"item twice", "item\tscale\tpoints\n3\tAlcohol\t1000\n3\tDrugs\t1000\n", "appears twice"},
        {"points not four digits", "item\tscale\tpoints\n3\tAlcohol\t10\n", "not four digits"},
    };
    for (const auto& c : cases) {
        ScoringData data;
        const Result<void> applied = applyBlueprint(QString::fromLatin1(c.text), data);
        EXPECT_FALSE(applied) << c.name;
        EXPECT_TRUE(applied.message.contains(QLatin1String(c.message)))
            << c.name << ": " << applied.message.toStdString();
    }
    // Too many items on one scale.
    QString many = QStringLiteral("item\tscale\tpoints\n");
    for (int i = 1; i <= 32; ++i)
        many += QStringLiteral("%1\tDrugs\t1000\n").arg(i);
    ScoringData data;
    const Result<void> applied = applyBlueprint(many, data);
    EXPECT_FALSE(applied);
    EXPECT_TRUE(applied.message.contains(QStringLiteral("more than 31"))) << applied.message.toStdString();
}
