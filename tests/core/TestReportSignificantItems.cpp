// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestReportSupport.h"

#include "report/SignificantItems.h"

using namespace veltrana;
using namespace veltrana::report;
using namespace veltrana::test;

namespace {

// Scores where the given items earned points.
ScoreResult withPoints(std::initializer_list<int> items)
{
    // Starts from sampleScore, where every item is answered 2 and earns no points, so only the
    // listed items carry points; itemPoints is indexed by item number.
    ScoreResult score = sampleScore();
    for (const int item : items)
        score.itemPoints[item] = 1;
    return score;
}

// Returns the rows of one significant-item group: the text after that group's "<tr><th>NAME"
// header cell up to the next "</table>". It is empty when the header is missing, because between
// returns an empty string when `from` is absent.
QString groupTable(const QString& page, const char* group)
{
    return between(page, QStringLiteral("<tr><th>%1").arg(QString::fromLatin1(group)),
                   QStringLiteral("</table>"));
}

} // namespace

// Each case starts from sampleScore and changes only one item's answer and points, so the result
// shows how isSignificantItemSelected treats that item alone.
TEST(SignificantItems, Selection)
{
    struct Case
    {
        const char* name;
        int item;
        int answer;
        int points;
        bool selected;
    };
    // Points alone select an item, even an unanswered one (24). Items 118 and 122 are selected by
    // their answer without any points: 118 on answer 1 or 3 but not 4 or 0, and 122 on answer 2
    // but not 4. Item 121 with answer 3 and no points stays out, and item 125 is never selected.
    const Case cases[] = {
        {"points earned", 14, 1, 1, true},
        {"no points", 14, 2, 0, false},
        {"points for an unanswered item", 24, 0, 1, true},
        {"118 answered 1 without points", 118, 1, 0, true},
        {"118 answered 3", 118, 3, 0, true},
        {"118 answered 4", 118, 4, 0, false},
        {"118 unanswered", 118, 0, 0, false},
        {"122 answered 2", 122, 2, 0, true},
        {"122 answered 4", 122, 4, 0, false},
        {"121 answered 3 needs points", 121, 3, 0, false},
        {"item outside 1..124", 125, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreResult score = sampleScore();
        // Only items up to 124 are written into the score. Item 125 is only passed to
        // isSignificantItemSelected, so no write lands past the last item.
        if (c.item <= 124) {
            score.answers[c.item] = static_cast<qint16>(c.answer);
            score.itemPoints[c.item] = static_cast<qint16>(c.points);
        }
        EXPECT_EQ(isSignificantItemSelected(c.item, score), c.selected);
    }
}

// significantItemText takes an entry (item number and file text), the group it is shown in, and
// the score. It returns the text to print, or no value when the entry is left out of that group.
TEST(SignificantItems, AnswerDependentTexts)
{
    struct Case
    {
        int item;
        int answer;
        SigGroup group;
        const char* text; // nullptr: the entry is left out
    };
    const SigGroup A = SigGroup::Alcohol;
    const SigGroup D = SigGroup::Drug;
    // Eight items (110, 116, 117, 118, 121, 122, 123, 124) swap the file text for a fixed text
    // chosen by answer and group. For 118 and 122 the group also decides: 118 answered 3 prints
    // the same text in both groups, 1 only under alcohol and 2 only under drug. 122 answered 3
    // shows in both groups, 1 only under alcohol and 2 only under drug.
    const Case cases[] = {
        {110, 1, D, "110. One drug treatment program."},
        {110, 2, D, "110. Two or three drug programs."},
        {110, 3, D, "110. Four or more drug programs."},
        {110, 4, D, nullptr},
        {116, 1, A, "116. Drinking a serious problem."},
        {116, 2, A, "116. Drinking a moderate problem."},
        {116, 3, A, nullptr},
        {117, 1, D, "117. Drugs are serious problem"},
        {117, 2, D, "117. Drugs are moderate problem"},
        {117, 4, D, nullptr},
        {118, 1, A, "118. States recovering alcoholic."},
        {118, 3, A, "118. Recovering alcoholic/drugs."},
        {118, 2, A, nullptr},
        {118, 3, D, "118. Recovering alcoholic/drugs."},
        {118, 2, D, "118. States recovering drug user."},
        {118, 1, D, nullptr},
        {121, 2, D, "121. Rates drug use moderate"},
        {121, 3, D, "121. Rates drug use severe"},
        {121, 4, D, nullptr},
        {122, 1, A, "122. Present Arrest: Alcohol"},
        {122, 3, A, "122. Both Alcohol & Drugs"},
        {122, 2, A, nullptr},
        {122, 2, D, "122. Present Arrest: Drugs"},
        {122, 3, D, "122. Both Alcohol & Drugs"},
        {122, 1, D, nullptr},
        {123, 1, A, "123. Wants help."},
        {123, 2, A, "123. May need help."},
        {123, 3, A, nullptr},
        {124, 1, D, "124. States wants help"},
        {124, 2, D, "124. States may need help"},
        {124, 3, D, nullptr},
        // Any other item shows the file's text, whatever the answer.
        {107, 3, A, "107. From the file."},
        // An unanswered item is skipped, even one of the eight above.
        {116, 0, A, "116. Skipped item."},
        {45, 0, A, "45. Skipped item."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " answered " << c.answer);
        ScoreResult score = sampleScore();
        score.answers[c.item] = static_cast<qint16>(c.answer);
        // The file text is "<item>. From the file.". An expected "From the file." means the text
        // passed through unchanged. "Skipped item." means that, for answer 0, it was replaced by
        // the item number followed by a fixed text.
        const std::optional<QString> text =
            significantItemText({c.item, QStringLiteral("%1. From the file.").arg(c.item)}, c.group, score);
        // value_or turns a missing text into a readable mismatch instead of throwing
        // bad_optional_access. In the else branch, gtest streams the message only when the
        // expectation fails, that is only when `text` holds a value, so `text->` is not reached on
        // an empty optional.
        if (c.text)
            EXPECT_EQ(text.value_or(QStringLiteral("(left out)")), QString::fromUtf8(c.text));
        else
            EXPECT_FALSE(text.has_value()) << text->toStdString();
    }
}

// significantItemRows always returns at most six rows. With more than six texts it keeps the first
// five and replaces the sixth with "* Additional Items: #" and the numbers of entries six onward,
// separated by ", " with " and " before the last. For example, 8 texts give "#6, 7 and 8.".
TEST(SignificantItems, AdditionalItemsRow)
{
    struct Case
    {
        int selected;
        const char* last; // the sixth row
    };
    const Case cases[] = {
        {6, "6. Sixth."},
        {7, "* Additional Items: #6 and 7."},
        {8, "* Additional Items: #6, 7 and 8."},
        {10, "* Additional Items: #6, 7, 8, 9 and 10."},
    };
    const char* words[] = {"First", "Second",  "Third",  "Fourth", "Fifth",
                           "Sixth", "Seventh", "Eighth", "Ninth",  "Tenth"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        QStringList texts;
        for (int i = 1; i <= c.selected; ++i)
            texts << QStringLiteral("%1. %2.").arg(i).arg(QString::fromLatin1(words[i - 1]));
        const QStringList rows = significantItemRows(texts);
        // ASSERT rather than EXPECT, since rows[5] and rows.mid are read next and would go out of
        // range on a shorter list.
        ASSERT_EQ(rows.size(), 6);
        EXPECT_EQ(rows.mid(0, 5), texts.mid(0, 5));
        EXPECT_EQ(rows[5], QString::fromLatin1(c.last));
    }
    // Item numbers are cut at the first full stop; a text without one counts whole.
    EXPECT_EQ(
        significantItemRows({"1.", "2.", "3.", "4.", "5.", "116. Drinking a serious problem.", "Odd text"})
            .last(),
        QStringLiteral("* Additional Items: #116 and Odd text."));
    // Six texts or fewer come back unchanged, with no padding rows added.
    EXPECT_EQ(significantItemRows({"1. a", "2. b"}), (QStringList{"1. a", "2. b"}));
}

// Items 118 and 122 are selected by answer, and sampleScore answers them 2, which would put them
// in the drug group. Answer 4 keeps both out, so the drug group is empty and the alcohol group
// holds exactly the seven entries with points: five rows plus "#34 and 35".
TEST(SignificantItems, GroupsInFileOrderWithAnAdditionalRow)
{
    // Alcohol: entries 1..7 earned points (items 2, 14, 17, 22, 24, 34, 35); drug: none.
    report::ReportInput input = sampleInput();
    input.score = withPoints({2, 14, 17, 22, 24, 34, 35});
    input.score.answers[118] = 4;
    input.score.answers[122] = 4;
    const QString page = htmlOf(input);
    // Row texts come from sampleSignificantItems as "<item>. Text of entry <n>.", in file order.
    const QString alcohol = groupTable(page, "ALCOHOL");
    EXPECT_EQ(alcohol,
              QStringLiteral("<tr><td class='SignificantItem'>2. Text of entry 1.</td>"
                             "<tr><td class='SignificantItem'>14. Text of entry 2.</td>"
                             "<tr><td class='SignificantItem'>17. Text of entry 3.</td>"
                             "<tr><td class='SignificantItem'>22. Text of entry 4.</td>"
                             "<tr><td class='SignificantItem'>24. Text of entry 5.</td>"
                             "<tr><td class='SignificantItem'>* Additional Items: #34 and 35.</td>"));
    // No drug entry selected: the group shows the no-significant-items entry.
    EXPECT_EQ(
        groupTable(page, "DRUG"),
        QStringLiteral("<tr><td class='SignificantItem'><tr><td>* No significant items were selected. Check "
                       "this client's Truthfulness Scale score to corroborate client motivation and "
                       "truthfulness.</td>"));
    // The alcohol group opens the left cell and the drug group the right cell of the PreSigItems
    // table. The page closes both tables right after the no-items text of the drug group.
    EXPECT_TRUE(page.contains(QStringLiteral("<table id='PreSigItems'><tr><td class='cssLeftSig'><table "
                                             "class='cssSIGITEMSTABLE'><tr><th>ALCOHOL<tr>")));
    EXPECT_TRUE(
        page.contains(QStringLiteral("</table><td class='cssRightSig'><table class='cssSIGITEMSTABLE'>"
                                     "<tr><th>DRUG<tr>")));
    EXPECT_TRUE(page.contains(QStringLiteral("truthfulness.</td></table></table>")));
}

TEST(SignificantItems, SharedItemsShowPerGroupAndLeftOutEntriesDoNotCount)
{
    report::ReportInput input = sampleInput();
    input.score = sampleScore();
    input.score.answers[118] = 2; // recovering drug user: drug text, left out of the alcohol group
    input.score.answers[122] = 3; // both: in both groups
    input.score.answers[116] = 3; // points but answer 3: left out
    input.score.itemPoints[116] = 1;
    input.score.answers[110] = 0; // points on an unanswered item: skipped
    input.score.itemPoints[110] = 2;
    const QString page = htmlOf(input);
    // Alcohol shows only 122: 118 answered 2 is left out of alcohol, and 116 answered 3 is left
    // out despite its points. Because a left-out entry takes no row, no additional-items row is
    // made either.
    EXPECT_EQ(groupTable(page, "ALCOHOL"),
              QStringLiteral("<tr><td class='SignificantItem'>122. Both Alcohol & "
                             "Drugs</td>"));
    // Drug rows follow file order (110, 118, 122). Item 110 still shows with its skipped-item
    // text, because its points select it even though it is unanswered.
    EXPECT_EQ(groupTable(page, "DRUG"),
              QStringLiteral("<tr><td class='SignificantItem'>110. Skipped item.</td>"
                             "<tr><td class='SignificantItem'>118. States recovering drug "
                             "user.</td><tr><td class='SignificantItem'>122. Both "
                             "Alcohol & Drugs</td>"));
}

TEST(SignificantItems, ShippedFileMatchesTheItemsTheReportLooksAt)
{
    // Every shipped entry is an item keyed on Alcohol or Drugs (so it can earn
    // points) or one of the two items selected by their answer, and each
    // text starts with its item number.
    QString error;
    const QByteArray bytes = readAll(sourceDataPath(QStringLiteral("TAVRPT.TXT")));
    ASSERT_FALSE(bytes.isEmpty());
    // The data file uses CR LF line ends. It starts with the 42 item numbers, comma-separated over
    // one or more lines, followed by the entry texts.
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    QList<int> numbers;
    qsizetype line = 0;
    // Reads whole lines until 42 numbers are collected. Afterwards `line` indexes the first line
    // after the numbers, which the text blocks below are counted from.
    while (numbers.size() < 42 && line < lines.size()) {
        for (const QString& value : lines[line].split(QLatin1Char(',')))
            numbers << value.trimmed().toInt();
        ++line;
    }
    ASSERT_EQ(numbers.size(), 42);
    const QString blueprint = QString::fromUtf8(readAll(sourceDataPath(QStringLiteral("blueprint.tsv"))));
    QHash<int, QStringList> rows;
    // Each blueprint row is keyed by the item number in column 0; column 2 holds the scale and
    // column 4 the significant-item tags. Rows with fewer than five columns, such as a trailing
    // empty line, are skipped.
    for (const QString& row : blueprint.split(QLatin1Char('\n'))) {
        const QStringList cols = row.split(QLatin1Char('\t'));
        if (cols.size() > 4)
            rows.insert(cols[0].toInt(), cols);
    }
    // One line is skipped before each block of 21 texts. The alcohol texts therefore start at
    // line+1 and the drug texts at line+1+21+1 = line+23.
    const QStringList alcoholTexts = lines.mid(line + 1, 21);
    const QStringList drugTexts = lines.mid(line + 23, 21);
    for (int i = 0; i < 42; ++i) {
        const int item = numbers[i];
        const bool alcohol = i < 21;
        SCOPED_TRACE(testing::Message() << "entry " << i + 1 << " item " << item);
        ASSERT_TRUE(rows.contains(item));
        const QString scale = rows[item][2];
        // Items 118 and 122 are exempt from the scale check because they are selected by their
        // answer rather than by points on the group's scale.
        EXPECT_TRUE(scale == QLatin1String(alcohol ? "Alcohol" : "Drugs") || item == 118 || item == 122);
        EXPECT_TRUE(rows[item][4].contains(QLatin1String(alcohol ? "sig-alcohol" : "sig-drug")));
        const QString text = alcohol ? alcoholTexts.value(i) : drugTexts.value(i - 21);
        EXPECT_TRUE(text.startsWith(QStringLiteral("%1. ").arg(item))) << text.toStdString();
        EXPECT_LE(text.size(), 37) << "fits a column of the text report";
    }
}
