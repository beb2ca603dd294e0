// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the scoring key file and the significant-items file: the two
// primitives, the block order, the errors, and the shipped files.
#include "scoring/NormBuilder.h"
#include "scoring/ScoringData.h"

#include "storage/Win1252.h"

#include "ResultAssertions.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

using namespace veltrana;

namespace {

// Reads a fixture from the visible scoring folder and decodes it as data files are decoded, so the
// damage cases below start from the text the loader itself would see.
QString fixtureText(const QString& name)
{
    return win1252::decodeDataFile(
        test::readAll(test::fixturePath(QStringLiteral("scoring/visible/") + name)));
}

// Minimal key file: every count 0 except what a case changes.
QString minimalKey(const QString& blockA = {}, const QString& itemLists = {})
{
    // Builds blocks in the order the reader expects. Block A is four key blocks, each a heading
    // and five values. Block B is four norm headings, each followed by six tables of heading plus
    // count 0, so no percentiles. Then come six empty stress tables, 45 bounds, six list counts
    // and four correction lines.
    QString text;
    // A non-empty blockA replaces all four generated key blocks, so a caller must supply every
    // scale itself.
    if (blockA.isEmpty()) {
        for (int s = 1; s <= 4; ++s)
            text += QStringLiteral("keys %1\n\"0\",\"1\",\"2\",\"3\",\"4\"\n").arg(s);
    } else {
        text += blockA;
    }
    for (int s = 1; s <= 4; ++s) {
        text += QStringLiteral("norms %1\n").arg(s);
        for (int g = 0; g < 6; ++g)
            text += QStringLiteral("group\n0\n");
    }
    // Six stress tables with count 0, the same six race and gender pairs as each scale's norm
    // tables.
    text += QStringLiteral("stress\n0\n0\n0\n0\n0\n0\n");
    text += QStringLiteral("bounds\n");
    for (int i = 1; i <= 45; ++i)
        text += QString::number(i * 5) + (i % 15 == 0 ? QStringLiteral("\n") : QStringLiteral(","));
    text += QStringLiteral("lists\n");
    // The default is six zero counts; a caller's itemLists replaces all six lists at once.
    text += itemLists.isEmpty() ? QStringLiteral("0\n0\n0\n0\n0\n0\n") : itemLists;
    text += QStringLiteral("corrections\n");
    // Scales 2 to 5 each get the ten values 1 … 10, one per band, so corrections[s][b] reads back
    // as b.
    for (int s = 2; s <= 5; ++s)
        text += QStringLiteral("1,2,3,4,5,6,7,8,9,10\n");
    return text;
}

// Replaces the occurrence-th line that equals from exactly; it matches whole lines, never parts of
// a line.
QString replaceLine(const QString& text, const QString& from, const QString& to, int occurrence = 1)
{
    // Splits on CR LF only, so it fits fixtures that end lines with CR LF; on other line ends no
    // line matches and the expectation below fails.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    int seen = 0;
    for (QString& line : lines) {
        // ++seen runs only for lines equal to from, so occurrence counts matches, not lines:
        // occurrence 2 replaces the second exact match.
        if (line == from && ++seen == occurrence) {
            line = to;
            break;
        }
    }
    // Records a failure naming the line sought when fewer matches exist than asked for; the text
    // then comes back unchanged.
    EXPECT_EQ(seen, occurrence) << from.toStdString();
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

// Indexes as the error messages name them: keyStrings[scale][answer], norms[scale][race
// group][gender group] and stress[race group][gender group]. itemLists[list] holds its count at
// [0]. Significant items run 1 to 42, with 1 to 21 under alcohol and 22 to 42 under drug.
TEST(ScoringDataFiles, VisibleFixtureReadsInBlockOrder)
{
    const auto data = loadScoringData(test::fixturePath(QStringLiteral("scoring/visible")));
    ASSERT_TRUE(data) << data.message.toStdString();
    EXPECT_EQ(data->keyStrings[1][2], QString(24, QLatin1Char('1')));
    EXPECT_EQ(data->keyStrings[2][0], QString(27, QLatin1Char('0'))) << "zeros kept as text";
    EXPECT_EQ(data->norms[1][1][1].highest, 20);
    EXPECT_EQ(data->norms[1][3][2].percentile[3], 15);
    EXPECT_EQ(data->norms[2][1][1].highest, 98);
    EXPECT_EQ(data->norms[2][1][1].percentile[57], 57);
    EXPECT_EQ(data->norms[4][2][2].percentile[57], 72);
    EXPECT_EQ(data->norms[4][3][1].percentile[98], 99);
    EXPECT_EQ(data->stress[3][2].count, 44);
    EXPECT_EQ(data->stress[3][2].percentile[44], 88);
    EXPECT_EQ(data->stressBounds[1], 10);
    EXPECT_EQ(data->stressBounds[45], 230);
    // itemLists[5][0] is 0, the count of list 5, so an empty list reads as its count alone.
    EXPECT_EQ(data->itemLists[1][0], 24);
    EXPECT_EQ(data->itemLists[2][1], 2);
    EXPECT_EQ(data->itemLists[5][0], 0);
    EXPECT_EQ(data->corrections[3][10], 20);
    EXPECT_EQ(data->corrections[5][4], -4);
    EXPECT_EQ(data->significantItemNumbers[1], 2);
    EXPECT_EQ(data->significantItemNumbers[21], 123);
    EXPECT_EQ(data->significantItemNumbers[22], 8);
    EXPECT_EQ(data->significantItemNumbers[42], 124);
    // A text keeps its leading item number and its final full stop.
    EXPECT_EQ(data->significantItemTexts[1], QStringLiteral("2. Alcohol fixture text 2."));
    EXPECT_EQ(data->significantItemTexts[42], QStringLiteral("124. Drug fixture text 124."));
}

// Each case puts its own scale-1 block ahead of three fixed ones. The checks on keyStrings[4][4]
// and corrections[5][10] prove the reader ends block A after exactly five values per scale,
// however the values were laid out.
TEST(ScoringDataFiles, ReadPrimitives)
{
    struct Case
    {
        const char* name;
        QString blockA;
        QString expectedKey1; // key string of scale 1, answer 0
        QString expectedKey2; // scale 1, answer 1
    };
    // rest holds answers 2 to 4 of scale 1, so each case controls only the heading and the first
    // two values.
    const QString rest = QStringLiteral("\"1\",\"2\",\"3\"\n");
    // Scales 2 to 4 use unquoted values under a bare heading; their last value makes
    // keyStrings[4][4] read "4".
    auto otherScales = [] {
        QString t;
        for (int s = 2; s <= 4; ++s)
            t += QStringLiteral("keys\n0,1,2,3,4\n");
        return t;
    };
    // Together the cases define a value. Quoted or not, it is kept as text with its leading zeros.
    // Blanks before it are skipped and blanks after it dropped. A comma or any line end (LF, CR LF
    // or a lone CR) closes it, and quotes let a comma inside. A heading is one whole line,
    // whatever it holds, even nothing.
    const Case cases[] = {
        {"leading zero kept in quotes", QStringLiteral("h\n\"0120\",\"0001\",") + rest,
         QStringLiteral("0120"), QStringLiteral("0001")},
        {"leading zero kept without quotes", QStringLiteral("h\n0120,0001,") + rest, QStringLiteral("0120"),
         QStringLiteral("0001")},
        {"leading blanks skipped, trailing dropped", QStringLiteral("h\n   0120  ,\t 7 ,") + rest,
         QStringLiteral("0120"), QStringLiteral("7")},
        {"one value per line", QStringLiteral("h\n0120\n0001\n1\n2\n3\n"), QStringLiteral("0120"),
         QStringLiteral("0001")},
        {"quoted value holds a comma", QStringLiteral("h\n\"01,20\",\"x\",") + rest, QStringLiteral("01,20"),
         QStringLiteral("x")},
        {"heading holds commas and quotes", QStringLiteral("Keys, scale 1, \"answers\" 0,1\n5,6,") + rest,
         QStringLiteral("5"), QStringLiteral("6")},
        {"empty heading line", QStringLiteral("\n5,6,") + rest, QStringLiteral("5"), QStringLiteral("6")},
        {"line ends CR LF", QStringLiteral("h\r\n5,6,\"1\",\"2\",\"3\"\r\n"), QStringLiteral("5"),
         QStringLiteral("6")},
        {"line ends CR", QStringLiteral("h\r5,6,\"1\",\"2\",\"3\"\r"), QStringLiteral("5"),
         QStringLiteral("6")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoringData data;
        // The non-empty block A replaces minimalKey's own key blocks, so only the case's layout is
        // read.
        ASSERT_TRUE(test::succeeded(
            readScoringKey(minimalKey(c.blockA + otherScales()), QStringLiteral("TAVB.TXT"), data)));
        EXPECT_EQ(data.keyStrings[1][0], c.expectedKey1);
        EXPECT_EQ(data.keyStrings[1][1], c.expectedKey2);
        EXPECT_EQ(data.keyStrings[4][4], QStringLiteral("4")) << "the blocks after A still line up";
        EXPECT_EQ(data.corrections[5][10], 10);
    }
}

TEST(ScoringDataFiles, EmptyNormTableConsumesItsHeadingAndCount)
{
    ScoringData data;
    // A table with count 0 is its heading and count alone. Were percentiles sought after a 0, the
    // bounds and corrections checked next would be misread.
    ASSERT_TRUE(test::succeeded(readScoringKey(minimalKey(), QStringLiteral("TAVB.TXT"), data)));
    EXPECT_EQ(data.norms[2][1][1].highest, 0);
    // 225 is 45 × 5, the last bound minimalKey writes.
    EXPECT_EQ(data.stressBounds[45], 225);
    EXPECT_EQ(data.corrections[2][3], 3);

    // List 1 has count 2 and items 5 and 124 on one line. Lists 2 to 5 are empty, and list 6 has
    // count 1 and item 1. Counts and items may share a line or not.
    const QString lists = QStringLiteral("2\n5,124\n0\n0\n0\n0\n1\n1\n");
    ASSERT_TRUE(test::succeeded(readScoringKey(minimalKey({}, lists), QStringLiteral("TAVB.TXT"), data)));
    EXPECT_EQ(data.itemLists[1][0], 2);
    EXPECT_EQ(data.itemLists[1][2], 124);
    EXPECT_EQ(data.itemLists[6][1], 1);
}

TEST(ScoringDataFiles, SignificantItemsHeadingWithCommaShiftsTheTexts)
{
    QString numbers;
    // i == 42 closes the short fifth line, which holds only 41 and 42.
    for (int i = 1; i <= 42; ++i)
        numbers += QString::number(i) + (i % 10 == 0 || i == 42 ? QStringLiteral("\n") : QStringLiteral(","));
    QString alcohol = QStringLiteral("ALCOHOL\n");
    for (int i = 1; i <= 21; ++i)
        alcohol += QStringLiteral("%1. text, with comma %1\n").arg(i);
    QString drug;
    for (int i = 22; i <= 42; ++i)
        drug += QStringLiteral("%1. drug text %1\n").arg(i);

    ScoringData data;
    ASSERT_TRUE(test::succeeded(readSignificantItems(numbers + alcohol + QStringLiteral("DRUG\n") + drug,
                                                     QStringLiteral("TAVRPT.TXT"), data)));
    EXPECT_EQ(data.significantItemNumbers[42], 42);
    EXPECT_EQ(data.significantItemTexts[1], QStringLiteral("1. text, with comma 1"))
        << "texts are whole lines";
    EXPECT_EQ(data.significantItemTexts[22], QStringLiteral("22. drug text 22"));

    // Texts without leading numbers shift silently; numbered texts show the
    // shift, and the file is refused at the first text that moved.
    QString unnumbered;
    for (int i = 22; i <= 42; ++i)
        unnumbered += QStringLiteral("drug text %1\n").arg(i);
    // The heading before the drug texts is read as one value that ends at its comma. So " second
    // group" becomes text 22 and each drug text moves one item later. The last line, "drug text
    // 42", is never read, and nothing fails because these texts carry no number.
    ASSERT_TRUE(test::succeeded(
        readSignificantItems(numbers + alcohol + QStringLiteral("DRUG, second group\n") + unnumbered,
                             QStringLiteral("TAVRPT.TXT"), data)));
    EXPECT_EQ(data.significantItemTexts[22], QStringLiteral(" second group"));
    EXPECT_EQ(data.significantItemTexts[23], QStringLiteral("drug text 22"));
    EXPECT_EQ(data.significantItemTexts[42], QStringLiteral("drug text 41"));

    const Result<void> shifted =
        readSignificantItems(numbers + alcohol + QStringLiteral("DRUG, second group\n") + drug,
                             QStringLiteral("TAVRPT.TXT"), data);
    EXPECT_FALSE(shifted);
    EXPECT_EQ(shifted.message,
              QStringLiteral("TAVRPT.TXT: line 29: the text of significant item 23 begins with 22, but "
                             "its item number is 23"));
}

// Each case must fail with a message that starts with the file name and a colon and contains the
// given words. The cases cover cut files, out-of-range counts and items, and values that are not
// 16-bit whole numbers.
TEST(ScoringDataFiles, DamagedFiles)
{
    // The cases edit these fixtures directly, so they depend on the exact lines the fixtures hold.
    const QString key = fixtureText(QStringLiteral("TAVB.TXT"));
    const QString rpt = fixtureText(QStringLiteral("TAVRPT.TXT"));
    struct Case
    {
        const char* name;
        bool keyFile; // else the significant-items file
        QString text;
        const char* expected; // part of the message
    };
    // "98", "20", "44", "24" and "0" must each stand alone on a line of the key fixture; each
    // expected message ties the replaced value to its limit. In the list cases a lone 0 becomes
    // count 1 followed by item 125 or item 0. The significant-item numbers begin with 2, so
    // swapping the first character makes item 1 read 0 or 125.
    const Case cases[] = {
        {"key file empty", true, QString(), "ends early"},
        {"key file cut inside block B", true, key.left(key.indexOf(QStringLiteral("Norms of scale 3"))),
         "ends early"},
        {"key file cut before the corrections end", true, key.left(key.size() - 8), "ends early"},
        {"key file without the last heading", true, key.left(key.indexOf(QStringLiteral("Corrections"))),
         "ends early"},
        {"M above 110", true, replaceLine(key, QStringLiteral("98"), QStringLiteral("111")),
         "outside 0 to 110"},
        {"negative M", true, replaceLine(key, QStringLiteral("20"), QStringLiteral("-1")),
         "outside 0 to 110"},
        {"N above 45", true, replaceLine(key, QStringLiteral("44"), QStringLiteral("46")), "outside 0 to 45"},
        {"C above 31", true, replaceLine(key, QStringLiteral("24"), QStringLiteral("32")), "outside 0 to 31"},
        {"item 125 in a list", true, replaceLine(key, QStringLiteral("0"), QStringLiteral("1\r\n125"), 1),
         "outside 1 to 124"},
        {"item 0 in a list", true, replaceLine(key, QStringLiteral("0"), QStringLiteral("1\r\n0"), 2),
         "outside 1 to 124"},
        {"a percentile that is not a number", true,
         replaceLine(key, QStringLiteral("20"), QStringLiteral("20\r\nfive")), "not a whole number"},
        {"a number beyond 16 bits", true, replaceLine(key, QStringLiteral("98"), QStringLiteral("70000")),
         "not a whole number"},
        {"an empty value", true, replaceLine(key, QStringLiteral("44"), QStringLiteral("")),
         "not a whole number"},
        {"significant items empty", false, QString(), "ends early"},
        {"significant item 0", false, QStringLiteral("0") + rpt.mid(1), "outside 1 to 124"},
        {"significant item 125", false, QStringLiteral("125") + rpt.mid(1), "outside 1 to 124"},
        {"significant items cut before the last text", false,
         rpt.left(rpt.indexOf(QStringLiteral("124. Drug"))), "ends early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh ScoringData per case keeps one case's partial read away from the next.
        ScoringData data;
        // Both readers take text, file name and target the same way; each case calls only the
        // reader for its file.
        const Result<void> read = c.keyFile
                                      ? readScoringKey(c.text, QStringLiteral("TAVB.TXT"), data)
                                      : readSignificantItems(c.text, QStringLiteral("TAVRPT.TXT"), data);
        const QString& error = read.message;
        EXPECT_FALSE(read);
        // The name passed to the reader prefixes every message, whichever check failed.
        EXPECT_TRUE(
            error.startsWith(c.keyFile ? QStringLiteral("TAVB.TXT: ") : QStringLiteral("TAVRPT.TXT: ")))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.expected))) << error.toStdString();
    }
}

// What can only be damage is refused with the file and the line that shows it.
TEST(ScoringDataFiles, DamageNamesFileAndLine)
{
    // A key file with one norm table of two raw scores (its percentiles on
    // lines 12 and 13), one Stress Management table of two intervals (lines
    // 65 and 66) and the 45 bounds on line 73.
    auto keyWith = [](const QString& percentiles, const QString& stress, const QString& bounds) {
        QString text;
        for (int s = 1; s <= 4; ++s)
            text += QStringLiteral("keys %1\n\"0\",\"1\",\"2\",\"3\",\"4\"\n").arg(s);
        for (int s = 1; s <= 4; ++s) {
            text += QStringLiteral("norms %1\n").arg(s);
            for (int g = 0; g < 6; ++g)
                text += s == 1 && g == 0 ? QStringLiteral("group\n2\n") + percentiles
                                         : QStringLiteral("group\n0\n");
        }
        text += QStringLiteral("stress\n2\n") + stress + QStringLiteral("0\n0\n0\n0\n0\n");
        text += QStringLiteral("bounds\n") + bounds;
        text += QStringLiteral("lists\n0\n0\n0\n0\n0\n0\n");
        text += QStringLiteral("corrections\n");
        for (int s = 2; s <= 5; ++s)
            text += QStringLiteral("1,2,3,4,5,6,7,8,9,10\n");
        return text;
    };
    // All 45 bounds, 5 to 225, on one line, rising strictly.
    QString ascending;
    for (int i = 1; i <= 45; ++i)
        ascending += QString::number(i * 5) + (i == 45 ? QStringLiteral("\n") : QStringLiteral(","));
    QString descending = ascending;
    // Bound 12 is 60 and bound 13 is 65. The swap puts 65 before 60, so bound 13 falls below bound
    // 12 and is refused.
    descending.replace(QStringLiteral(",60,65,"), QStringLiteral(",65,60,"));

    QString numbers;
    for (int i = 1; i <= 42; ++i)
        numbers += QString::number(i) + (i == 42 ? QStringLiteral("\n") : QStringLiteral(","));
    // Writes "N. text" for each item, except that the chosen item gets the given text.
    auto itemsWith = [&](int item, const QString& text) {
        QString file = numbers + QStringLiteral("ALCOHOL\n");
        for (int i = 1; i <= 42; ++i) {
            if (i == 22)
                file += QStringLiteral("DRUG\n");
            file += (i == item ? text : QStringLiteral("%1. text").arg(i)) + QLatin1Char('\n');
        }
        return file;
    };

    struct Case
    {
        const char* name;
        bool keyFile;
        QString text;
        const char* expected;
    };
    // "  31. Shifted." shows that blanks before a leading number are skipped before the number is
    // compared.
    const Case cases[] = {
        {"percentile above 100", true,
         keyWith(QStringLiteral("50\n150\n"), QStringLiteral("1\n2\n"), ascending),
         "TAVB.TXT: line 13: the percentile of raw score 2 of scale 1, race group 1, gender group 1 is 150, "
         "outside 0 to 100"},
        {"negative percentile", true,
         keyWith(QStringLiteral("-1\n50\n"), QStringLiteral("1\n2\n"), ascending),
         "TAVB.TXT: line 12: the percentile of raw score 1 of scale 1"},
        {"Stress Management percentile above 100", true,
         keyWith(QStringLiteral("1\n2\n"), QStringLiteral("1\n101\n"), ascending),
         "TAVB.TXT: line 66: the percentile of interval 2 of the Stress Management table of race group 1, "
         "gender group 1 is 101, outside 0 to 100"},
        {"Stress bounds not ascending", true,
         keyWith(QStringLiteral("1\n2\n"), QStringLiteral("1\n2\n"), descending),
         "TAVB.TXT: line 73: Stress Management bound 13 is 60, below bound 12 (65)"},
        {"text of another item", false, itemsWith(5, QStringLiteral("6. Another item's text.")),
         "TAVRPT.TXT: line 7: the text of significant item 5 begins with 6, but its item number is 5"},
        {"drug text of another item", false, itemsWith(30, QStringLiteral("  31. Shifted.")),
         "TAVRPT.TXT: line 33: the text of significant item 30 begins with 31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoringData data;
        const Result<void> read = c.keyFile
                                      ? readScoringKey(c.text, QStringLiteral("TAVB.TXT"), data)
                                      : readSignificantItems(c.text, QStringLiteral("TAVRPT.TXT"), data);
        EXPECT_FALSE(read);
        // startsWith on the whole expected prefix pins the file, the line and the wording, unlike
        // the looser contains check above.
        EXPECT_TRUE(read.message.startsWith(QLatin1String(c.expected))) << read.message.toStdString();
    }

    // The same files with the damage taken out are read.
    ScoringData data;
    // The percentiles 0 and 100 are accepted, bounding the values -1, 101 and 150 that were
    // refused above.
    EXPECT_TRUE(test::succeeded(
        readScoringKey(keyWith(QStringLiteral("50\n100\n"), QStringLiteral("0\n100\n"), ascending),
                       QStringLiteral("TAVB.TXT"), data)));
    // A numbered text passes when its number is its own item number.
    EXPECT_TRUE(test::succeeded(readSignificantItems(itemsWith(5, QStringLiteral("5. Its own text.")),
                                                     QStringLiteral("TAVRPT.TXT"), data)));
}

// Files that an installation or a publisher may hold and that read as valid.
TEST(ScoringDataFiles, UnusualButValidFilesAreRead)
{
    // These edits give shapes that stay valid: a key string shorter than its list, a non-digit in
    // a key string, a heading made of values, falling percentiles, a text with no number and two
    // equal bounds. Of these shapes only falling bounds would be refused.
    const QString key = fixtureText(QStringLiteral("TAVB.TXT"));
    const QString rpt = fixtureText(QStringLiteral("TAVRPT.TXT"));
    struct Case
    {
        const char* name;
        QString key;
        QString rpt;
    };
    const Case cases[] = {
        {"a key string shorter than its list",
         replaceLine(key, QStringLiteral("\"111111111111111111111111\""), QStringLiteral("\"1111\"")), rpt},
        {"a key string holding a non-digit",
         replaceLine(key, QStringLiteral("\"111111111111111111111111\""),
                     QStringLiteral("\"11111x111111111111111111\"")),
         rpt},
        {"headings with any text",
         replaceLine(
             key,
             QStringLiteral(
                 "Corrections: Alcohol band, Drugs 2 x band, Driver Risk 3 x band, Stress minus band"),
             QStringLiteral("150, -3, \"x\"")),
         rpt},
        {"percentiles of 0 and 100 in any order",
         replaceLine(key, QStringLiteral("5,10,15,20,25,30,35,40,45,50"),
                     QStringLiteral("100,0,15,20,25,30,35,40,45,50")),
         rpt},
        {"a significant-item text without a leading number", key,
         QString(rpt).replace(QStringLiteral("2. Alcohol fixture text 2."), QStringLiteral("Drinks daily."))},
        {"equal Stress Management bounds",
         replaceLine(key, QStringLiteral("10,15,20,25,30,35,40,45,50,55"),
                     QStringLiteral("10,10,20,25,30,35,40,45,50,55")),
         rpt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Catches an edit that matched nothing, which would leave a case testing the untouched
        // fixtures; QString::replace reports no such miss.
        EXPECT_NE(c.key + c.rpt, key + rpt) << "the case changes a file";
        ScoringData data;
        EXPECT_TRUE(test::succeeded(readScoringKey(c.key, QStringLiteral("TAVB.TXT"), data)));
        EXPECT_TRUE(test::succeeded(readSignificantItems(c.rpt, QStringLiteral("TAVRPT.TXT"), data)));
    }
    // The short key string's missing digits earn nothing.
    ScoringData data;
    // Re-reads the first case, where scale 1's answer-2 key string is "1111".
    ASSERT_TRUE(test::succeeded(readScoringKey(cases[0].key, QStringLiteral("TAVB.TXT"), data)));
    // keyPoints(scale, answer, position) takes the digit at that position. Position 4 holds 1,
    // while position 5 lies past the four-character string and yields 0.
    EXPECT_EQ(data.keyPoints(1, 2, 4), 1);
    EXPECT_EQ(data.keyPoints(1, 2, 5), 0);
}

TEST(ScoringDataFiles, MissingFilesNameTheFile)
{
    // Each pass copies the fixture folder afresh and removes one file, so only that file is
    // absent. The message must start with its name.
    for (const char* missing : {"TAVRPT.TXT", "TAVB.TXT"}) {
        QTemporaryDir dir;
        test::copyTree(test::fixturePath(QStringLiteral("scoring/visible")), dir.path());
        QFile::remove(dir.filePath(QString::fromLatin1(missing)));
        const auto data = loadScoringData(dir.path());
        EXPECT_FALSE(data);
        EXPECT_TRUE(
            data.message.startsWith(QString::fromLatin1(missing) + QStringLiteral(": the file is missing")))
            << data.message.toStdString();
    }
    // For a folder that does not exist the test asks only for some message, not for which file it
    // names.
    const auto data = loadScoringData(QStringLiteral("/nonexistent/folder"));
    EXPECT_FALSE(data);
    EXPECT_FALSE(data.message.isEmpty());
}

TEST(ScoringDataFiles, TextsAreUtf8OrWindows1252)
{
    // Item 1's text is replaced in the raw bytes, before any decoding. The first byte set is
    // Windows-1252 and the second UTF-8, as the test name says, and both must decode to the
    // expected characters.
    QByteArray rpt = test::readAll(test::fixturePath(QStringLiteral("scoring/visible/TAVRPT.TXT")));
    const QByteArray original = "2. Alcohol fixture text 2.";
    for (const auto& [bytes, expected] :
         std::array<std::pair<QByteArray, QString>, 2>{{{QByteArray("2. Caf\xE9 \x92"
                                                                    "a\x92"
                                                                    "."),
                                                         QStringLiteral("2. Café ’a’.")},
                                                        {QByteArray("2. Caf\xC3\xA9 \xE2\x80\x99"
                                                                    "a."),
                                                         QStringLiteral("2. Café ’a.")}}}) {
        // A fresh directory per encoding, so the second pass never reads the first pass's file.
        QTemporaryDir dir;
        test::copyTree(test::fixturePath(QStringLiteral("scoring/visible")), dir.path());
        QByteArray changed = rpt;
        changed.replace(original, bytes);
        test::writeAll(dir.filePath(QStringLiteral("TAVRPT.TXT")), changed);
        const auto data = loadScoringData(dir.path());
        ASSERT_TRUE(data) << data.message.toStdString();
        EXPECT_EQ(data->significantItemTexts[1], expected);
    }
}

// The files delivered with the program: readable, consistent with the item
// blueprint, and with tables that make sense.
TEST(ShippedScoringData, ReadsAndFitsTheBlueprint)
{
    // Loads from the program folder the build defines, so these checks cover the shipped files
    // rather than the fixtures.
    const auto data = loadScoringData(QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR));
    ASSERT_TRUE(data) << data.message.toStdString();

    ScoringData fromBlueprint;
    // The blueprint is decoded like the data files and applied to an empty ScoringData. Lists 1 to
    // 4 and their five key strings must then equal the shipped key file's.
    ASSERT_TRUE(test::succeeded(applyBlueprint(
        win1252::decodeDataFile(test::readAll(test::sourceDataPath(QStringLiteral("blueprint.tsv")))),
        fromBlueprint)));
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(data->itemLists[s], fromBlueprint.itemLists[s]) << "list " << s;
        for (int a = 0; a <= 4; ++a)
            EXPECT_EQ(data->keyStrings[s][a], fromBlueprint.keyStrings[s][a])
                << "scale " << s << " answer " << a;
        EXPECT_GE(data->itemLists[1][0], 19) << "the 19-False rule needs 19 Truthfulness items";
    }
    // The Drug scale counts the client's own use: not the friends item (12)
    // nor the attitude item (72).
    for (int j = 1; j <= data->itemLists[3][0]; ++j) {
        EXPECT_NE(data->itemLists[3][j], 12);
        EXPECT_NE(data->itemLists[3][j], 72);
    }

    for (int s = 1; s <= 4; ++s) {
        for (int g = 1; g <= 3; ++g) {
            for (int x = 1; x <= 2; ++x) {
                // Each table, for race groups 1 to 3 and gender groups 1 to 2, must be non-empty,
                // with percentiles in 0 to 100 that never fall as raw scores rise. The reader
                // alone would accept falling ones.
                const NormTable& t = data->norms[s][g][x];
                EXPECT_GT(t.highest, 0);
                if (s == 1) {
                    EXPECT_LT(t.highest, 99) << "raw 99 must stay above the Truthfulness table";
                }
                for (int r = 1; r <= t.highest; ++r) {
                    EXPECT_GE(t.percentile[r], 0);
                    EXPECT_LE(t.percentile[r], 100);
                    if (r > 1) {
                        EXPECT_GE(t.percentile[r], t.percentile[r - 1]) << "scale " << s << " raw " << r;
                    }
                }
            }
        }
    }
    // The first and last bounds must leave room for every ratio from 15 to 240. The shipped bounds
    // must rise strictly, though the reader accepts equal ones.
    EXPECT_LT(data->stressBounds[1], 15) << "the lowest ratio (15) must find an interval";
    EXPECT_GE(data->stressBounds[45], 240) << "the highest ratio (240) must find an interval";
    for (int i = 2; i <= 45; ++i)
        EXPECT_LT(data->stressBounds[i - 1], data->stressBounds[i]);
    for (int g = 1; g <= 3; ++g)
        for (int x = 1; x <= 2; ++x) {
            // Each race and gender pair has 44 stress intervals, whose percentiles must never
            // fall.
            EXPECT_EQ(data->stress[g][x].count, 44);
            for (int i = 2; i <= 44; ++i)
                EXPECT_GE(data->stress[g][x].percentile[i], data->stress[g][x].percentile[i - 1]);
        }
    // For scales 2 to 5, each band's correction must be at least the band before it's.
    for (int s = 2; s <= 5; ++s)
        for (int b = 2; b <= 10; ++b)
            EXPECT_GE(data->corrections[s][b], data->corrections[s][b - 1])
                << "more defensive, more added back";
}

TEST(ShippedScoringData, SignificantItemsCanBeSelected)
{
    const auto data = loadScoringData(QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR));
    ASSERT_TRUE(data) << data.message.toStdString();
    // The answers for which an item earns points on its keyed scale.
    auto pointAnswers = [&](int item) {
        std::vector<int> answers;
        for (int s = 1; s <= 4; ++s)
            for (int j = 1; j <= data->itemLists[s][0]; ++j)
                if (data->itemLists[s][j] == item)
                    for (int a = 1; a <= 4; ++a)
                        if (data->keyPoints(s, a, j) > 0)
                            answers.push_back(a);
        return answers;
    };
    // Each significant item except 118 and 122 must earn points on some answer.
    for (int i = 1; i <= 42; ++i) {
        const int item = data->significantItemNumbers[i];
        if (item == 118 || item == 122)
            continue; // selected by their answers
        EXPECT_FALSE(pointAnswers(item).empty()) << "significant item " << item << " never earns points";
    }
    // The items whose report text depends on the answer earn points for the
    // answers that have a text.
    const std::vector<std::pair<int, std::vector<int>>> answerTexts{
        {110, {1, 2, 3}}, {116, {1, 2}}, {117, {1, 2}}, {121, {2, 3}}, {123, {1, 2}}, {124, {1, 2}}};
    for (const auto& [item, answers] : answerTexts) {
        const auto earning = pointAnswers(item);
        for (int a : answers)
            EXPECT_NE(std::find(earning.begin(), earning.end(), a), earning.end())
                << "item " << item << " answer " << a;
    }
}
