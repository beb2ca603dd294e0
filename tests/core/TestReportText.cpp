// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestReportSupport.h"

#include "report/ProfileChart.h"
#include "report/ReportText.h"

using namespace veltrana;
using namespace veltrana::report;
using namespace veltrana::test;

namespace {

// Splits at form feeds into pages. The text never ends in a form feed, so every piece is a real
// page and none is empty.
QStringList pagesOf(const QString& text)
{
    return text.split(QLatin1Char('\f'));
}

// Each page ends with CR LF, so the split leaves an empty last piece. Dropping it lets the line
// count match the printed lines.
QStringList linesOf(const QString& page)
{
    QStringList lines = page.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A client and scores that make the report as long as it gets: long names,
// every scale section, both significant-item groups full.
report::ReportInput longestInput()
{
    report::ReportInput input = sampleInput();
    input.client.setValue(Field::FirstName, QStringLiteral("Maximiliana-Josephina Ann"));
    input.client.setValue(Field::LastName, QStringLiteral("Featherstonehaugh-Wolfeschl"));
    input.client.setValue(Field::County, QStringLiteral("99-Abcdefghijklmnopqrstuv"));
    input.agencyName = QStringLiteral("A very long agency name that is cut");
    // Every item answered 1 with 3 points selects every significant entry, so both groups overflow
    // into an additional-items row.
    for (int n = 1; n <= 124; ++n) {
        input.score.answers[n] = 1;
        input.score.itemPoints[n] = 3;
    }
    // An empty relative path loads the narrative files straight from the source data folder, so
    // the longest shipped paragraphs are measured.
    auto shipped = NarrativeSet::load(sourceDataPath(QString()));
    EXPECT_TRUE(shipped.ok()) << shipped.message.toStdString();
    input.narratives = *shipped;
    input.score.percentile = {0, 97, 92, 95, 100, 90, 0};
    input.score.sudLevel = 3;
    input.score.tooManyTrue = true;
    return input;
}

} // namespace

// Tags are dropped, and <br> and </p> become line breaks. "&nbsp" counts with or without its
// semicolon, so "x: &nbspY" keeps the original blank plus one more. &#133; prints as three dots
// and &#9632; as "#". Decimal and hex numeric entities are decoded. A bare "&" or "<" and an
// unknown entity stay as written, and CR LF becomes LF.
TEST(ReportText, HtmlToText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<b>Bold</b> text", "Bold text"},
        {"a &amp; b &lt;c&gt; &quot;d&quot; &#39;e&#39;", "a & b <c> \"d\" 'e'"},
        {"x: &nbspY", "x:  Y"},
        {"&nbspDUI", " DUI"},
        {"A&nbsp;B", "A B"},
        {"one<br>two</p>three", "one\ntwo\nthree"},
        {"dots &#133;&#133; and block &#9632;", "dots ...... and block #"},
        {"O&#8217;Brien", "O\u2019Brien"},
        {"&#x41;&#66;", "AB"},
        {"5 < 6 and AT&T", "5 < 6 and AT&T"},
        {"&unknown; stays", "&unknown; stays"},
        {"line\r\nend", "line\nend"},
    };
    for (const auto& [html, text] : cases)
        EXPECT_EQ(htmlToText(QString::fromUtf8(html)), QString::fromUtf8(text)) << html;
}

// Lines break at blanks within the width. A run of more than two blanks shrinks to two ("a     b"
// gives "a  b"). A word longer than the width is cut into width-sized pieces, an empty line stays
// as an empty entry, and empty input still gives one empty line.
TEST(ReportText, WrapText)
{
    EXPECT_EQ(wrapText(QStringLiteral("aa bb cc"), 5), (QStringList{"aa bb", "cc"}));
    // Two blanks after a full stop stay inside a line and vanish at a break.
    EXPECT_EQ(wrapText(QStringLiteral("One.  Two.  Three"), 11), (QStringList{"One.  Two.", "Three"}));
    EXPECT_EQ(wrapText(QStringLiteral("a     b"), 10), (QStringList{"a  b"}));
    EXPECT_EQ(wrapText(QStringLiteral("abcdefghij"), 4), (QStringList{"abcd", "efgh", "ij"}));
    EXPECT_EQ(wrapText(QStringLiteral("a\n\nb"), 10), (QStringList{"a", "", "b"}));
    EXPECT_EQ(wrapText(QString(), 10), (QStringList{""}));
}

TEST(ReportText, LayoutFitsTheTextPrinter)
{
    for (const bool longest : {false, true}) {
        SCOPED_TRACE(longest ? "longest report" : "sample report");
        const QString text = textOf(longest ? longestInput() : sampleInput());
        ASSERT_FALSE(text.isEmpty());
        // Lines end in CR LF; the file ends with one, so the printer's dropped
        // last character is the final line feed.
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        EXPECT_FALSE(text.endsWith(QStringLiteral("\f")));
        // Every line feed belongs to a CR LF pair; no bare LF is allowed.
        EXPECT_EQ(text.count(QLatin1Char('\n')), text.count(QStringLiteral("\r\n")));
        const QStringList pages = pagesOf(text);
        EXPECT_GE(pages.size(), 3);
        for (qsizetype p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(testing::Message() << "page " << p + 1);
            const QStringList lines = linesOf(pages[p]);
            EXPECT_LE(lines.size(), kTextLinesPerPage);
            EXPECT_FALSE(lines.isEmpty());
            // Each page after the first opens with a header line that starts "NAME: ", ends with
            // "TAV Report" and carries the 1-based page number as "-N-".
            if (p > 0) {
                // A form feed follows the line end of the page before it.
                EXPECT_TRUE(pages[p - 1].endsWith(QStringLiteral("\r\n")));
                EXPECT_TRUE(lines.first().startsWith(QStringLiteral("NAME: ")));
                EXPECT_TRUE(lines.first().endsWith(QStringLiteral("TAV Report")));
                EXPECT_TRUE(lines.first().contains(QStringLiteral("-%1-").arg(p + 1)));
            }
            for (const QString& line : lines) {
                EXPECT_LE(line.size(), kTextWidth) << line.toStdString();
                EXPECT_FALSE(line.endsWith(QLatin1Char(' '))) << line.toStdString();
            }
        }
        // No template marker ("<<"), tag or HTML entity may survive into the printed text.
        EXPECT_FALSE(text.contains(QStringLiteral("<<")));
        EXPECT_FALSE(text.contains(QStringLiteral("<b>"), Qt::CaseInsensitive));
        EXPECT_FALSE(text.contains(QStringLiteral("&nbsp")));
        EXPECT_FALSE(text.contains(QStringLiteral("&#")));
        // The printer reads the file with a 16-bit length.
        EXPECT_LT(text.toUtf8().size(), kTextReportMaxBytes);
    }
}

TEST(ReportText, PagesFollowThePageBreaksOfThePage)
{
    const QString text = textOf(sampleInput());
    const QStringList pages = pagesOf(text);
    ASSERT_GE(pages.size(), 3);
    // Returns the 1-based number of the first page containing `piece`, or 0 when no page does.
    auto pageOf = [&](const QString& piece) {
        for (qsizetype p = 0; p < pages.size(); ++p)
            if (pages[p].contains(piece))
                return p + 1;
        return qsizetype(0);
    };
    EXPECT_EQ(pageOf(QStringLiteral("Veltrana - Duzered")), 1);
    EXPECT_EQ(pageOf(QStringLiteral("INFORMATION PROVIDED BY CLIENT")), 1);
    const qsizetype scales = pageOf(QStringLiteral("ATTAINED SCALE SCORES"));
    const qsizetype truth = pageOf(QStringLiteral("TRUTHFULNESS SCALE INTERPRETATION"));
    EXPECT_GT(scales, pageOf(QStringLiteral("SEVERITY COMPARISONS")));
    EXPECT_GT(truth, pageOf(QStringLiteral("Stress Management Scale")));
    // Each of the report's pages starts a sheet.
    EXPECT_TRUE(linesOf(pages[scales - 1]).value(2).startsWith(QStringLiteral("ATTAINED SCALE SCORES")));
    EXPECT_TRUE(
        linesOf(pages[truth - 1]).value(2).startsWith(QStringLiteral("TRUTHFULNESS SCALE INTERPRETATION")));
}

// BAC "r" prints as "Refused", and arrest reason 5 drops the "This arrest is for" line. Item 1
// answered 1 prints T and item 3 answered 0 prints 0. Item 2, answered 1 with points, prints T and
// selects alcohol entry 1. The percentile of 94 picks the narrative pair labelled 7.
TEST(ReportText, ContentsOfTheSections)
{
    report::ReportInput input = sampleInput();
    input.client.setValue(Field::BAC, QStringLiteral("r"));
    input.client.setValue(Field::ArrestReason, QStringLiteral("5"));
    input.score.answers[1] = 1;
    input.score.answers[3] = 0;
    input.score.itemPoints[2] = 1;
    input.score.answers[2] = 1;
    input.score.percentile[kScaleTruthfulness] = 94;
    const QString text = textOf(input);
    // Joining the pages removes the form feeds, so lines from all pages are searched as one list,
    // page headers included.
    const QStringList lines = linesOf(text.split(QLatin1Char('\f')).join(QString()));
    auto hasLine = [&](const QString& line) { return lines.contains(line); };
    // "ANN" and "lee" print as "Ann Lee" with the title from gender 2. The agency name is cut at
    // the column end ("Coastal Probati").
    EXPECT_TRUE(hasLine(QStringLiteral("NAME: Ms. Ann Lee                         CONFIDENTIAL REPORT")));
    EXPECT_TRUE(
        hasLine(QStringLiteral("AGE: 34     SEX: Female                   LAST 4 DIGITS OF SSN: 1234")));
    EXPECT_TRUE(hasLine(QStringLiteral("MARITAL STATUS: Single                    AGENCY: Coastal Probati")));
    EXPECT_TRUE(hasLine(QStringLiteral("Blood Alcohol Level at time of arrest: Refused")));
    EXPECT_FALSE(text.contains(QStringLiteral("This arrest is for")));
    EXPECT_TRUE(hasLine(QStringLiteral("In this arrest, did you have an accident: No")));
    // The scale heading with the chosen pair's label and the percentile, right-aligned.
    EXPECT_TRUE(hasLine(QStringLiteral("Truthfulness Scale") +
                        QString(kTextWidth - 18 - 15, QLatin1Char(' ')) + QStringLiteral("TRU label 7 94%")));
    EXPECT_TRUE(hasLine(QStringLiteral("TRU paragraph 7: Ms. Lee and her record.")));
    EXPECT_TRUE(hasLine(QStringLiteral("Does Not Meet Substance Use Disorder Criteria")));
    // The page's typographic apostrophe prints as a plain one.
    EXPECT_TRUE(QString(text)
                    .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                    .contains(QStringLiteral("Ms. Lee's TAV report is")));
    EXPECT_FALSE(text.contains(QStringLiteral("You can rely upon")));
    // Significant items side by side.
    EXPECT_TRUE(hasLine(QStringLiteral("ALCOHOL                                  DRUG")));
    // Drug entry 118 shows beside alcohol entry 1 because sampleScore's answer 2 selects it for
    // the drug group.
    EXPECT_TRUE(hasLine(
        QStringLiteral("2. Text of entry 1.                      118. States recovering drug user.")));
    // Answers in groups of ten.
    EXPECT_TRUE(hasLine(QStringLiteral("1 - 50     TT0FFFFFFF FFFFFFFFFF FFFFFFFFFF FFFFFFFFFF FFFFFFFFFF")));
    EXPECT_TRUE(hasLine(QStringLiteral("101 - 124  2222222222 2222222222 2222")));
    // The profile chart in plain characters, Truthfulness on the 90th percentile line.
    EXPECT_TRUE(hasLine(QStringLiteral("....90..|......#94%#") + QString(52, QLatin1Char('.'))));
}

// Percentiles are indexed by scale from 1: Truth 55, Alcohol 100, Drugs 0, Driver Risk 90, Stress
// 91. The chart has two lines above, twelve grid lines and two label lines. A bar top carries its
// percentile, as in "100%#" and "#91%#", and a percentile of 0 shows "##0%#" on the bottom line.
TEST(ReportText, ProfileChartInPlainCharacters)
{
    ScoreResult score = sampleScore();
    score.percentile = {0, 55, 100, 0, 90, 91, 0};
    const QStringList chart = profileChartText(score);
    ASSERT_EQ(chart.size(), 2 + 12 + 2);
    EXPECT_EQ(chart[2], QStringLiteral("    100 |                 100%#"));
    EXPECT_EQ(chart[4],
              QStringLiteral("....90..|.................#####............................#91%#........"));
    EXPECT_EQ(chart[13],
              QStringLiteral("      0 |______#####______#####______##0%#______#####______#####________"));
    EXPECT_EQ(chart[14], QStringLiteral("               Truth     Alcohol     Drugs     Driver     Stress"));
    EXPECT_EQ(chart[15], QStringLiteral("                                                Risk       Mgmt"));
}

// Template markers and markup typed into client fields are printed as typed. The last name
// "<<he_she>>" is not expanded, not even where a narrative paragraph inserts the name, and
// "&nbsp;" is not decoded.
TEST(ReportText, ClientTextIsNeverExpandedOrTakenForMarkup)
{
    report::ReportInput input = sampleInput();
    input.client.setValue(Field::LastName, QStringLiteral("<<he_she>>"));
    input.client.setValue(Field::FirstName, QStringLiteral("<b>al</b> & co"));
    input.client.setValue(Field::DriversLicense, QStringLiteral("&nbsp;<i>"));
    const QString text = textOf(input);
    EXPECT_TRUE(text.contains(QStringLiteral("NAME: Ms. <b>al</b> & co <<he_she>>")));
    EXPECT_TRUE(text.contains(QStringLiteral("TRU paragraph 3: Ms. <<he_she>> and her record.")));
    EXPECT_TRUE(text.contains(QStringLiteral("DRIVER'S LICENSE # &nbsp;<i>")));
}

// The test expects 7 omitted Driver Risk items to make that scale not scoreable, so the fixed
// message replaces its paragraph. Line ends become blanks so that the wrapped sentence can be
// matched whole.
TEST(ReportText, NotScoreableAndTooManyTrue)
{
    report::ReportInput input = sampleInput();
    input.score.omitted[kScaleDriverRisk] = 7;
    input.score.tooManyTrue = true;
    const QString text = textOf(input).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    EXPECT_TRUE(
        text.contains(QStringLiteral("Driver Risk Scale: This scale is inaccurate and not scoreable because "
                                     "the respondent omitted or skipped an excessive number of items.")));
    EXPECT_FALSE(text.contains(QStringLiteral("DR paragraph")));
    // Too many True answers: that reason alone, not the paragraph of the
    // Truthfulness percentile as well.
    EXPECT_TRUE(text.contains(QStringLiteral("This Truthfulness Scale is inaccurate because there were an "
                                             "excessive number of True responses in Section 1.")));
    EXPECT_FALSE(text.contains(QStringLiteral("TRU paragraph")));
}

// The text report goes to any printer: typographic punctuation from the
// narrative files, the fixed texts or the client's own fields prints as
// plain punctuation, while the letters of names stay as they are.
TEST(ReportText, PlainPunctuationOnly)
{
    report::ReportInput input = sampleInput();
    input.client.setValue(Field::LastName, QStringLiteral("O\u2019Brien\u2013Núñez"));
    input.client.setValue(Field::FirstName, QStringLiteral("Zoë"));
    // Six narrative texts, each an "L" label line and one paragraph repeated once per pair (4, 8,
    // 7, 7, 4 and 7 times). Curly quotes, dashes, an ellipsis, a no-break space and guillemets are
    // placed where the page will print them.
    input.narratives = report::NarrativeSet::fromTexts(
        {QStringLiteral(
             "L\r\n\u201CQuoted\u201D \u2018single\u2019 \u2014 dash \u2013 and\u2026\u00A0end\r\n")
             .repeated(4),
         QStringLiteral("L\r\nTRU \u00ABcomillas\u00BB\r\n").repeated(8),
         QStringLiteral("L\r\nALC\r\n").repeated(7), QStringLiteral("L\r\nDRG\r\n").repeated(7),
         QStringLiteral("L\r\nDR\r\n").repeated(4), QStringLiteral("L\r\nSC\r\n").repeated(7)});
    const QString text = textOf(input);
    for (const QChar c : text) {
        // Any character outside ASCII must be a letter, so accented letters in names pass while
        // typographic punctuation fails.
        const bool plain = c.unicode() < 0x80 || c.isLetter();
        EXPECT_TRUE(plain) << "U+" << QString::number(c.unicode(), 16).toStdString();
    }
    const QString joined = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    EXPECT_TRUE(joined.contains(QStringLiteral("\"Quoted\" 'single' - dash - and... end")));
    EXPECT_TRUE(joined.contains(QStringLiteral("TRU \"comillas\"")));
    // Compared without case, since the name may be printed with changed capitals.
    EXPECT_TRUE(joined.contains(QStringLiteral("Zoë O'Brien-Núñez"), Qt::CaseInsensitive));
    EXPECT_TRUE(joined.contains(QStringLiteral("O'Brien-Núñez's TAV report is"), Qt::CaseInsensitive));
}
