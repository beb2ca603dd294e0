// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestReportSupport.h"

#include "report/ProfileChart.h"
#include "report/ReportText.h"

#include <QDir>
#include <QFile>

using namespace veltrana;
using namespace veltrana::report;
using namespace veltrana::test;

namespace {

// Starts from the shared sample and changes one field, so each case differs from the sample report
// in exactly that value.
report::ReportInput inputWith(Field field, const QString& value)
{
    report::ReportInput input = sampleInput();
    input.client.setValue(field, value);
    return input;
}

} // namespace

TEST(ReportPage, PiecesInPageOrder)
{
    const QString page = htmlOf(sampleInput());
    ASSERT_TRUE(page.startsWith(
        QStringLiteral("<link rel='stylesheet' type='text/css' href='FLTAVstyles.css' /><DIV id='container' "
                       "class='container'>\r\n"
                       "<DIV id='cssHeader' class='cssHeader'>\r\n<DIV id='Generic1' class='cssHeading' "
                       "style='padding-top:0pt;padding-bottom:0pt;'>\r\n<B>Veltrana - Duzered</b>\r\n</DIV>"
                       "<div style='padding-top:15px;'></div><table id='tblHeader'>")));
    const char* order[] = {
        "<table id='tblDemographics'>",
        "<div style='padding-top:5px;'></div>",
        "TAV results are confidential",
        "<table id='History'>",
        "<pre id='summary'>",
        "<table id='preSummary' class='SummaryLabels'>",
        "Note:  The <b>Substance Use Disorder Scale</b>",
        "padding-top:10pt;padding-bottom:5pt;'>\r\n\r\n\r\nSEVERITY COMPARISONS\r\n</DIV>",
        "The Veltrana (TAV) integrates",
        "<br style=\"page-break-before:always\"><table id='tblHeader'>",
        "<td width='4%'>-2-<td width='48%' id='headerRight'>TAV Report</table>",
        "padding-top:1pt;padding-bottom:1pt;'>\r\nATTAINED SCALE SCORES\r\n</DIV>",
        "Each Veltrana (TAV) scale",
        "<b>Truthfulness Scale</b>",
        "<b>Alcohol Scale</b>",
        "<b>Drug Scale</b>",
        "Substance Use Disorder Criteria</b>",
        "<b>Driver Risk Scale</b>",
        "<b>Stress Management Scale</b>",
        "<br style=\"page-break-before:always\"><table id='tblHeader'>",
        "-3-",
        "TRUTHFULNESS SCALE INTERPRETATION",
        "A Truthfulness Scale score at or below the 89th percentile",
        "<div style='padding-top:px;'></div>",
        "<B>SIGNIFICANT ITEMS. </B>",
        "<table id='PreSigItems'>",
        "\r\n\r\n\r\nCLINICAL JUDGEMENT\r\n</DIV><p class='cssStandardParagraph'>Veltrana (TAV) reports are "
        "easily "
        "understood. Nevertheless, there are times when assessors ",
        "<br><table id='cssRECOMMENDS'>",
        "\r\n\r\n\r\nTAV Answers\r\n</DIV><DIV id='responseDIV' class='responseDIV'>\r\n",
        "<div class='copyright'>",
    };
    // at moves to one past each match, so the next piece must be found later in the page. A
    // repeated piece, such as the page-two and page-three header, must occur twice. A missing
    // piece leaves at where it was, so the later pieces are still checked in order.
    qsizetype at = 0;
    for (const char* piece : order) {
        const qsizetype found = page.indexOf(QString::fromLatin1(piece), at);
        EXPECT_GE(found, 0) << "missing or out of order: " << piece;
        if (found >= 0)
            at = found + 1;
    }
    // Two page breaks make the three pages that the footer test splits on.
    EXPECT_EQ(page.count(QStringLiteral("page-break-before:always")), 2);
    EXPECT_TRUE(page.endsWith(QStringLiteral("</DIV>")));
    // The scale sections run Truthfulness, Alcohol, Drugs, Substance Use Disorder, Driver Risk, Stress.
    EXPECT_LT(page.indexOf(QStringLiteral("DRG paragraph")), page.indexOf(QStringLiteral("SUD paragraph")));
    EXPECT_LT(page.indexOf(QStringLiteral("SUD paragraph")), page.indexOf(QStringLiteral("DR paragraph")));
}

TEST(ReportPage, EveryPlaceholderReplacedIncludingThoseOfNarrativeFiles)
{
    const QString page = htmlOf(sampleInput());
    // No "<<" anywhere shows that every placeholder was replaced, including those inside the
    // sample narrative texts, such as TRU paragraph 3.
    EXPECT_FALSE(page.contains(QStringLiteral("<<"))) << "a placeholder was left";
    EXPECT_TRUE(page.contains(QStringLiteral("NAME: Ms. Ann Lee")));
    EXPECT_TRUE(page.contains(QStringLiteral("TRU paragraph 3: Ms. Lee and her record.")));
    EXPECT_TRUE(page.contains(QStringLiteral("Ms. Lee\u2019s TAV report is accurate.")));
}

TEST(ReportPage, DemographicsHeader)
{
    const QString page = htmlOf(sampleInput());
    EXPECT_TRUE(page.contains(QStringLiteral(
        "<table id='tblHeader'><tr><td width='50%' id='headerLeft'><table id='tblDemographics'><tr>"
        "<tr><td colspan='2'>NAME: Ms. Ann Lee<tr><td width = '43%'>AGE: 34<td>SEX: Female"
        "<tr><td colspan='2'>DATE OF BIRTH: 02/03/1990<TR><td colspan='2'> ETHNICITY/RACE: Caucasian"
        "<tr><td colspan='2'>MARITAL STATUS: </b>Single<tr><td colspan='2'>DRIVER'S LICENSE # "
        "</b>A123-456-78-901-1"
        "</table><td id='headerRight' style='text-align:right;'><table id='tblRightDemographics'>"
        "<tr><td colspan='2' style='text-align:left;'>CONFIDENTIAL REPORT"
        "<tr><td style='text-align:left;'>LAST 4 DIGITS OF SSN: &nbsp;1234"
        "<tr><td style='text-align:left;'>EDUCATION: &nbsp;Some college"
        "<tr><td style='text-align:left;'>DATE SCORED: &nbsp;03/04/2025"
        "<tr><td style='text-align:left;'>AGENCY: &nbsp;Coastal Probati"
        "<tr><td style = 'text-align:left;'>COUNTY: &nbsp;10-Jarrowfen</table></table></DIV>")))
        << page.left(2000).toStdString();
}

TEST(ReportPage, DemographicValues)
{
    struct Case
    {
        const char* name;
        Field field;
        const char* value;
        const char* shows;
    };
    // Each expected piece includes the tag that follows the value, so the value must end exactly
    // there. For example, "3/4/2025" must become "03/04/2025" followed directly by "<tr>". Codes 0
    // and N, and the value N/A, all show as N/A.
    const Case cases[] = {
        {"age not available", Field::Age, "N", "AGE: N/A<td>"},
        {"birth date not available", Field::DateOfBirth, "N/A", "DATE OF BIRTH: N/A<TR>"},
        {"sex not given", Field::Gender, "0", "SEX: N/A<tr>"},
        {"male", Field::Gender, "1", "SEX: Male<tr>"},
        {"race 0", Field::Race, "0", "ETHNICITY/RACE: N/A<tr>"},
        {"race 5", Field::Race, "5", "ETHNICITY/RACE: Native American<tr>"},
        {"race 6", Field::Race, "6", "ETHNICITY/RACE: Other<tr>"},
        {"marital 5", Field::MaritalStatus, "5", "MARITAL STATUS: </b>Widowed<tr>"},
        {"education 2", Field::Education, "2", "EDUCATION: &nbsp;Did not complete H.S.<tr>"},
        {"education 0", Field::Education, "0", "EDUCATION: &nbsp;N/A<tr>"},
        {"date scored reformatted", Field::TestDate, "3/4/2025", "DATE SCORED: &nbsp;03/04/2025<tr>"},
        {"ssn trimmed", Field::SSNLast4, " 12", "LAST 4 DIGITS OF SSN: &nbsp;12<tr>"},
        {"county trimmed", Field::County, "  67-Pinecarrow  ", "COUNTY: &nbsp;67-Pinecarrow</table>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString page = htmlOf(inputWith(c.field, QString::fromLatin1(c.value)));
        EXPECT_TRUE(page.contains(QString::fromLatin1(c.shows)));
    }
}

TEST(ReportPage, CourtHistoryRows)
{
    struct Case
    {
        const char* name;
        Field field;
        const char* value;
        const char* shows;  // expected piece, or empty
        const char* absent; // piece that must not be there, or empty
    };
    // Rows alternate two cells: the first opens with "<tr><td width='51%'>" and the second with
    // "<td>", and the last closes both tables. Arrest reason 5 drops the arrest row, so the BAC
    // row opens the table. A count given as N stays N instead of becoming N/A.
    const Case cases[] = {
        {"arrest DUI", Field::ArrestReason, "1",
         "<table width='96%'><tr><td width='51%'>This arrest is for: &nbspDUI<td>", ""},
        {"arrest reckless", Field::ArrestReason, "2", "This arrest is for: &nbspReckless Driving<td>", ""},
        {"arrest drugs", Field::ArrestReason, "3", "This arrest is for: &nbspDrugs<td>", ""},
        {"arrest other", Field::ArrestReason, "4", "This arrest is for: &nbspOther<td>", ""},
        {"arrest 0", Field::ArrestReason, "0", "This arrest is for: &nbspN/A<td>", ""},
        {"arrest N", Field::ArrestReason, "N", "This arrest is for: &nbspN/A<td>", ""},
        {"arrest 5 prints no row", Field::ArrestReason, "5",
         "<table width='96%'><td>Blood Alcohol Level at time of arrest: &nbsp.12", "This arrest is for"},
        {"BAC refused lower case", Field::BAC, "r", "Blood Alcohol Level at time of arrest: &nbspRefused<tr>",
         ""},
        {"BAC refused", Field::BAC, "R", "Blood Alcohol Level at time of arrest: &nbspRefused<tr>", ""},
        {"BAC not available", Field::BAC, "N", "Blood Alcohol Level at time of arrest: &nbspN/A<tr>", ""},
        {"BAC lower-case n", Field::BAC, "n", "Blood Alcohol Level at time of arrest: &nbspN/A<tr>", ""},
        {"DUI date N", Field::DUIDate, "N", "<tr><td width='51%'>Date of present DUI arrest: &nbspN/A<td>",
         ""},
        {"accident yes", Field::Accident, "1", "<td>In this arrest, did you have an accident: &nbspYes<tr>",
         ""},
        {"accident N", Field::Accident, "N", "did you have an accident: &nbspN/A<tr>", ""},
        {"reduced 0", Field::Reduced, "0",
         "<tr><td width='51%'>Was this arrest reduced to Reckless Driving? &nbspN/A<td>", ""},
        {"pending yes", Field::DUIPending, "1", "<td>Other DUI offenses pending? &nbspYes<tr>", ""},
        {"suspended no", Field::Suspended, "2",
         "<tr><td width='51%'>Driver's license suspended or revoked: &nbspNo<td>", ""},
        {"schools yes", Field::DUISchools, "1", "<td>Previously attended a DUI School? &nbspYes<tr>", ""},
        {"count of schools", Field::NumDUISchools, "3",
         "<tr><td width='51%'># of DUI schools previously attended: &nbsp3<td>", ""},
        {"lifetime DUI", Field::LifetimeDUI, "12", "<td># of lifetime DUI arrests: &nbsp12<tr>", ""},
        {"count N stays", Field::ALCArrests, "N",
         "<tr><td width='51%'># of Lifetime alcohol reckless driving arrests: &nbspN<td>", ""},
        {"reduced count", Field::DUIReduced, "4",
         "<td>Lifetime DUI's reduced to reckless driving: &nbsp4<tr>", ""},
        {"alcohol arrests", Field::Past5ALC, "5",
         "<tr><td width='51%'># of non-driving alcohol arrests: &nbsp5<td>", ""},
        {"drug arrests", Field::Past5DRG, "6", "<td># of non-driving drug arrests: &nbsp6<tr>", ""},
        {"accidents", Field::Past5ATF, "7",
         "<tr><td width='51%'># of at fault accidents in past 5 years: &nbsp7<td>", ""},
        {"violations last", Field::Past5MV, "8",
         "<td># of traffic violations in past 5 years: &nbsp8</table></table>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString page = htmlOf(inputWith(c.field, QString::fromLatin1(c.value)));
        // Restricts the check to the history table, which ends where the profile chart's
        // "<BR><BR><pre" begins.
        const QString history =
            between(page, QStringLiteral("<table id='History'>"), QStringLiteral("<BR><BR><pre"));
        ASSERT_FALSE(history.isEmpty());
        EXPECT_TRUE(history.contains(QString::fromLatin1(c.shows))) << history.toStdString();
        // An empty absent string means the case has no negative check.
        if (*c.absent) {
            EXPECT_FALSE(history.contains(QString::fromLatin1(c.absent)));
        }
    }
}

TEST(ReportPage, SubstanceUseDisorderNotePhrase)
{
    const char* phrases[] = {"<B>Does Not Meet Substance Use Classification Criteria</B>",
                             "is in the <B>Moderate Risk range</B>", "is in the <B>Problem Risk range</B>",
                             "is in the <B>Severe Problem Risk range</B>"};
    // sudLevel runs 0 to 3 and indexes phrases directly.
    for (int level = 0; level <= 3; ++level) {
        report::ReportInput input = sampleInput();
        input.score.sudLevel = static_cast<qint16>(level);
        EXPECT_TRUE(
            htmlOf(input).contains(QStringLiteral("Ms. Lee's Substance Use Disorder Scale score %1.</p>")
                                       .arg(QString::fromLatin1(phrases[level]))))
            << level;
    }
}

TEST(ReportPage, TruthfulnessInterpretationAroundThe90thPercentile)
{
    const QString rely = QStringLiteral("You can rely upon this TAV report being accurate.  ");
    // This function returns the template before placeholder substitution, which is why
    // <<TITLE_LAST>> is still in the expected text. The reliance sentence appears at the 89th
    // percentile and is gone from the 90th.
    const QString at89 = truthfulnessInterpretationHtml(89);
    EXPECT_TRUE(at89.contains(rely));
    EXPECT_TRUE(at89.endsWith(QStringLiteral("<<TITLE_LAST>>\u2019s TAV report is accurate.</p>")));
    const QString at90 = truthfulnessInterpretationHtml(90);
    EXPECT_FALSE(at90.contains(rely));
    EXPECT_TRUE(at90.endsWith(QStringLiteral("<<TITLE_LAST>>\u2019s TAV report is inaccurate.</p>")));
    EXPECT_TRUE(
        at90.contains(QStringLiteral("attempts to &quot;fake good&quot;. In these instances, <B>all</B>")));
}

TEST(ReportPage, ResponsesTable)
{
    ScoreResult score = sampleScore();
    // In section 1, answer 1 shows as T, 2 as F and 0 as 0, so answers 1 to 10 read TF0FFFFFFF.
    score.answers[1] = 1;
    score.answers[2] = 2;
    score.answers[3] = 0;
    score.answers[84] = 3; // section 1 knows only True and False
    // Section 2 starts at answer 85, where digits are shown as they are. Answers 81 to 90
    // therefore read FFF0422222, with the 3 at 84 shown as 0 and the 4 at 85 shown as 4.
    score.answers[85] = 4;
    score.answers[124] = 3;
    const QString table = responsesTableHtml(score);
    EXPECT_TRUE(table.startsWith(
        QStringLiteral("<DIV id='responseDIV' class='responseDIV'>\r\n<table class=\"tblResponses\"><tr><td "
                       "class='ResponsesLabel'>"
                       "<b>1 - 50</b><td class='responses'>TF0FFFFFFF<td class='responses'>FFFFFFFFFF")));
    EXPECT_TRUE(table.contains(QStringLiteral(
        "FFFFFFFFFF<tr><td class='ResponsesLabel'><b>51 - 100</b><td class='responses'>FFFFFFFFFF")));
    EXPECT_TRUE(table.contains(QStringLiteral("FFF0422222<td class='responses'>")));
    EXPECT_TRUE(table.contains(QStringLiteral(
        "2222222222<tr><td class='ResponsesLabel'><b>101 - 124</b><td class='responses'>2222222222")));
    EXPECT_TRUE(table.endsWith(QStringLiteral("<td class='responses'>2223</table></DIV>")));
    // Cells hold ten answers and rows hold fifty. Rows 1-50 and 51-100 have five cells each;
    // 101-124 has 10, 10 and 4 answers, ending in 2223. That makes 5 + 5 + 3 = 13 cells.
    EXPECT_EQ(table.count(QStringLiteral("<td class='responses'>")), 13);
}

TEST(ReportPage, ObservationsBlock)
{
    const QString block = observationsHtml();
    EXPECT_TRUE(
        block.startsWith(QStringLiteral("<br><table id='cssRECOMMENDS'><tr><td style='white-space:nowrap;' "
                                        "valign='bottom'>OBSERVATIONS/COMMENTS:"
                                        "<td width='100%' class='cssRECOMMENDS'>&nbsp;")));
    // Four blank rows for handwritten comments follow the first line.
    EXPECT_EQ(block.count(QStringLiteral("<tr><td class='cssRECOMMENDS' colspan='2'>&nbsp;")), 4);
    EXPECT_TRUE(block.contains(QStringLiteral("<b>Staff signature<td style='width:20pt;'>&nbsp;")));
    EXPECT_TRUE(block.endsWith(QStringLiteral("</table></table>")));
}

TEST(ReportPage, ProfileChartRows)
{
    // Truthfulness 55, Alcohol 100, Drugs 0, Driver Risk 90, Stress 91.
    const std::array<int, 5> p = {55, 100, 0, 90, 91};
    // Each bar column is five characters wide and six characters separate the columns.
    const QString b = QStringLiteral("&#9632;");
    const QString full = b + b + b + b + b;
    // Rows 3, 6 and 9 are dotted with &#133; where other rows have spaces; row 0 uses underscores.
    const QString d = QStringLiteral("&#133;");
    // A bar shows its value on the highest row it reaches and is a full run of five squares below
    // that. The value is padded with squares to five characters: "100%" takes one trailing square,
    // "91%" and "55%" one on each side, and "0%" two before and one after.
    auto rep = [](const QString& s, int n) { return s.repeated(n); };
    // Top row: only Alcohol reaches 100 and shows its value there.
    EXPECT_EQ(profileChartRowHtml(11, p), QStringLiteral("    100 |") + rep(QStringLiteral(" "), 11) +
                                              QStringLiteral("      100%") + b +
                                              rep(QStringLiteral(" "), 11) + rep(QStringLiteral(" "), 11) +
                                              rep(QStringLiteral(" "), 11) + QStringLiteral("    "));
    // The 90th percentile line (threshold 91): Stress 91 shows its value; 90 stays below it.
    EXPECT_EQ(profileChartRowHtml(9, p), rep(d, 4) + QStringLiteral("90") + d + d + QStringLiteral("|") +
                                             rep(d, 6) + rep(d, 5) + rep(d, 6) + full + rep(d, 6) +
                                             rep(d, 5) + rep(d, 6) + rep(d, 5) + rep(d, 6) + b +
                                             QStringLiteral("91%") + b + rep(d, 24));
    // Row 8 (threshold 90): Driver Risk shows 90.
    EXPECT_TRUE(profileChartRowHtml(8, p).contains(b + QStringLiteral("90%") + b));
    // Row 4 (threshold 50): Truthfulness 55 with one leading square.
    EXPECT_EQ(profileChartRowHtml(4, p), QStringLiteral("        |      ") + b + QStringLiteral("55%") + b +
                                             QStringLiteral("      ") + full + QStringLiteral("           ") +
                                             QStringLiteral("      ") + full + QStringLiteral("      ") +
                                             full + rep(QStringLiteral(" "), 9));
    // Base line: Drugs 0 shows its value with two leading squares.
    EXPECT_EQ(profileChartRowHtml(0, p), QStringLiteral("      0 |______") + full + QStringLiteral("______") +
                                             full + QStringLiteral("______") + b + b + QStringLiteral("0%") +
                                             b + QStringLiteral("______") + full + QStringLiteral("______") +
                                             full + rep(QStringLiteral("_"), 24));
    // Rows 3 and 6 are the 40th and 70th percentile lines.
    EXPECT_TRUE(
        profileChartRowHtml(6, p).startsWith(rep(d, 4) + QStringLiteral("70") + d + d + QStringLiteral("|")));
    // Together with row 6, this shows the labelled percentile lines sit on rows 3, 6 and 9.
    EXPECT_TRUE(
        profileChartRowHtml(3, p).startsWith(rep(d, 4) + QStringLiteral("40") + d + d + QStringLiteral("|")));
    // The bottom rows end in different amounts of padding: four spaces on row 2, nine on row 1.
    EXPECT_TRUE(profileChartRowHtml(2, p).endsWith(full + QStringLiteral("    ")));
    EXPECT_TRUE(profileChartRowHtml(1, p).endsWith(full + QStringLiteral("         ")));
}

TEST(ReportPage, ProfileChartFrame)
{
    ScoreResult score = sampleScore();
    const QString chart = profileChartHtml(score);
    EXPECT_TRUE(chart.startsWith(QStringLiteral("<BR><BR><pre id='summary'>") +
                                 QString(34, QLatin1Char(' ')) +
                                 QStringLiteral("<B><U>TAV Profile</U></B>\r\n\r\n    100 |")));
    // Two line breaks after the title plus one for each of the twelve chart rows (0 to 11).
    EXPECT_EQ(chart.count(QStringLiteral("\r\n")), 2 + 12);
    EXPECT_TRUE(chart.endsWith(QStringLiteral(
        "\r\n</pre><table id='preSummary' class='SummaryLabels'><tr><td id = 'preSummaryLabel2' "
        "class='SummaryLabel'>"
        "<td id = 'preSummaryLabel3' class='SummaryLabel'>Truthfulness<td id = 'preSummaryLabel4' "
        "class='SummaryLabel'>Alcohol<td id = 'preSummaryLabel5' class='SummaryLabel'>Drugs<td id = "
        "'preSummaryLabel6' class='SummaryLabel'>Driver Risk<td id = 'preSummaryLabel7' "
        "class='SummaryLabel'>Stress "
        "Mgmt<td id = 'preSummaryLabel8' class='SummaryLabel'></table>")));
}

TEST(ReportPage, ClientTextIsEscapedAndNeverExpanded)
{
    struct Case
    {
        const char* name;
        Field field;
        const char* value;
        const char* shows;
        const char* never;
    };
    // Escaping happens after names are cased, so "<b>Al</b> & Co" comes out lower case after its
    // first character, and "<<he_she>>" in a name cannot act as a placeholder. Dates, counts, the
    // licence and the county are escaped too, with ' as &#39; and " as &quot;.
    const Case cases[] = {
        {"markup in a name", Field::LastName, "<b>Al</b> & Co", "Ms. &lt;b&gt;al&lt;/b&gt; &amp; co",
         "<b>al</b>"},
        {"placeholder in a name", Field::FirstName, "<<TITLE_LAST>>", "Ms. &lt;&lt;title_last&gt;&gt; Lee",
         "<<"},
        {"placeholder in a name, upper case kept out", Field::LastName, "<<he_she>>",
         "NAME: Ms. Ann &lt;&lt;he_she&gt;&gt;", "<<"},
        {"licence", Field::DriversLicense, "<i>A1</i>&2", "&lt;i&gt;A1&lt;/i&gt;&amp;2", "<i>A1"},
        {"county", Field::County, "10-A&B <i>", "COUNTY: &nbsp;10-A&amp;B &lt;i&gt;", "<i>"},
        {"date scored", Field::TestDate, "<<he_she>>", "DATE SCORED: &nbsp;&lt;&lt;he_she&gt;&gt;", "<<"},
        {"count", Field::LifetimeDUI, "<1", "lifetime DUI arrests: &nbsp&lt;1", "&nbsp<1"},
        {"quote in a licence", Field::DriversLicense, "A'1\"2", "A&#39;1&quot;2", "A'1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString page = htmlOf(inputWith(c.field, QString::fromLatin1(c.value)));
        EXPECT_TRUE(page.contains(QString::fromLatin1(c.shows))) << page.left(1500).toStdString();
        EXPECT_FALSE(page.contains(QString::fromLatin1(c.never)));
    }
    report::ReportInput input = sampleInput();
    // The agency name comes from the input rather than the client record, and it is escaped the
    // same way.
    input.agencyName = QStringLiteral("<A&B>");
    EXPECT_TRUE(htmlOf(input).contains(QStringLiteral("AGENCY: &nbsp;&lt;A&amp;B&gt;<tr>")));
}

TEST(ReportPage, NamesWithAccentsAndApostrophes)
{
    report::ReportInput input = sampleInput();
    input.client.setValue(Field::FirstName, QStringLiteral("JOSÉ"));
    // The first letter is raised and the rest lowered. The curly apostrophe does not start a new
    // word, so "o’brien" becomes "O’brien", and "JOSÉ" becomes "José". Gender 1 gives the title
    // Mr.
    input.client.setValue(Field::LastName, QStringLiteral("o\u2019brien"));
    input.client.setValue(Field::Gender, QStringLiteral("1"));
    const QString page = htmlOf(input);
    EXPECT_TRUE(page.contains(QStringLiteral("NAME: Mr. José O\u2019brien")));
    EXPECT_TRUE(page.contains(QStringLiteral("Mr. O\u2019brien\u2019s TAV report is accurate.")));
}

TEST(ReportPage, TruthfulnessMadeInvalidByTrueAnswersSaysSo)
{
    report::ReportInput input = sampleInput();
    input.score.percentile[kScaleTruthfulness] = 99;
    input.score.tooManyTrue = true;
    const QString page = htmlOf(input);
    const QString note =
        QStringLiteral("This Truthfulness Scale is inaccurate because there were an excessive number "
                       "of True responses in Section 1.");
    EXPECT_TRUE(page.contains(note));
    // Right after the Truthfulness section, before the Alcohol section.
    EXPECT_LT(page.indexOf(QStringLiteral("TRU paragraph 8")), page.indexOf(note));
    EXPECT_LT(page.indexOf(note), page.indexOf(QStringLiteral("<b>Alcohol Scale</b>")));
    // The note follows the tooManyTrue flag, not the percentile: with 99 kept and the flag
    // cleared, the note is gone.
    input.score.tooManyTrue = false;
    EXPECT_FALSE(htmlOf(input).contains(note));
}

TEST(ReportPage, ShortNarrativeFileFailsTheWholePage)
{
    report::ReportInput input = sampleInput();
    std::array<QString, 6> texts;
    for (int s = 0; s < 6; ++s)
        texts[s] = QStringLiteral("L\nP\n");
    // Every narrative text is the same single label and paragraph.
    input.narratives = NarrativeSet::fromTexts(texts);
    for (int s = 1; s <= 5; ++s)
        input.score.percentile[s] = 0;
    input.score.percentile[kScaleStress] = 60; // pair 5 of a one-pair file
    // A narrative file that runs short fails the whole build with no HTML, and the message names
    // the file concerned, here TAVSC.txt.
    const Result<QString> page = buildHtmlReport(input);
    EXPECT_FALSE(page.ok());
    EXPECT_TRUE(page.message.contains(QStringLiteral("TAVSC.txt")));
}

// With the Truthfulness Scale at or above the 90th percentile (guarded) or
// invalid, no later section may read as a finding: each one carries the
// caution, low scores included, in the page and in the text report. The
// shipped narrative files are used, as a court reads them.
TEST(ReportPage, InvalidOrGuardedTruthfulnessCautionsEveryLaterSection)
{
    const auto shipped = NarrativeSet::load(QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR));
    ASSERT_TRUE(shipped) << shipped.message.toStdString();
    struct Case
    {
        const char* name;
        int truth;
        int truthRaw;
        bool tooManyTrue;
        bool cautioned;
    };
    // The caution starts at the 90th percentile: 89 is not cautioned and 90 is. The two 99 cases
    // cover too many False and too many True answers.
    const Case cases[] = {
        {"accurate", 60, 5, false, false},     {"cautious", 89, 14, false, false},
        {"guarded", 92, 16, false, true},      {"guarded low edge", 90, 15, false, true},
        {"invalid", 97, 18, false, true},      {"too many False", 99, 99, false, true},
        {"too many True", 99, 99, true, true},
    };
    // Section headings in page order; each section runs to the next one.
    const QStringList headings = {QStringLiteral("Alcohol Scale"), QStringLiteral("Drug Scale"),
                                  QStringLiteral("Substance Use Disorder Criteria"),
                                  QStringLiteral("Driver Risk Scale"),
                                  QStringLiteral("Stress Management Scale")};
    const QString caution = QStringLiteral("must not be relied on");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        report::ReportInput input = sampleInput();
        input.narratives = *shipped;
        input.score.raw[kScaleTruthfulness] = static_cast<qint16>(c.truthRaw);
        input.score.tooManyTrue = c.tooManyTrue;
        // Low results everywhere else: the ones a defensive client reaches.
        input.score.percentile = {0, static_cast<qint16>(c.truth), 5, 3, 10, 12, 0};
        input.score.sudLevel = 0;
        // Only the case with the Truthfulness percentile at 97 also marks Stress as not scoreable,
        // with 6 omitted answers, so a not-scoreable section must carry the caution too.
        input.score.omitted[kScaleStress] = c.truth == 97 ? 6 : 0; // a not-scoreable section too
        const QString page = htmlOf(input);
        const qsizetype scalesStart = page.indexOf(QStringLiteral("ATTAINED SCALE SCORES"));
        const qsizetype scalesEnd = page.indexOf(QStringLiteral("TRUTHFULNESS SCALE INTERPRETATION"));
        ASSERT_GT(scalesStart, 0);
        ASSERT_GT(scalesEnd, scalesStart);
        const QString sections = page.mid(scalesStart, scalesEnd - scalesStart);
        qsizetype at = sections.indexOf(QStringLiteral("Truthfulness Scale"));
        ASSERT_GE(at, 0);
        // Each section runs from its heading to the next one. at moves forward after each, so the
        // headings must also appear in this order.
        for (qsizetype h = 0; h < headings.size(); ++h) {
            // A not-scoreable section names its scale by title ("Stress Management Scale: ").
            const qsizetype start = sections.indexOf(headings[h], at);
            ASSERT_GT(start, at) << headings[h].toStdString();
            const qsizetype end =
                h + 1 < headings.size() ? sections.indexOf(headings[h + 1], start) : sections.size();
            ASSERT_GT(end, start) << headings[h].toStdString();
            const QString section = sections.mid(start, end - start);
            EXPECT_EQ(section.contains(caution), c.cautioned) << headings[h].toStdString();
            at = start;
        }
        // The Truthfulness section itself says why the results that follow
        // cannot be used, and when too many True answers were given, only that.
        const QString truthSection = sections.left(sections.indexOf(headings[0]));
        if (c.tooManyTrue) {
            EXPECT_TRUE(truthSection.contains(QStringLiteral("excessive number of True responses")));
            EXPECT_FALSE(truthSection.contains(QStringLiteral("deny nearly every small fault")));
        } else if (c.cautioned) {
            EXPECT_TRUE(truthSection.contains(caution));
            EXPECT_TRUE(
                truthSection.contains(QStringLiteral("must not be read as the absence of a problem")));
        }
        // The severity comparisons on the first page carry it as well.
        const QString firstPage = page.left(scalesStart);
        // The first page, before the attained scale scores, must carry the caution exactly when
        // the later sections do.
        EXPECT_EQ(firstPage.contains(caution), c.cautioned);

        // The text report: each of the five later sections cautioned.
        const QString text = textOf(input).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        const qsizetype textCautions = text.count(QStringLiteral("this result is not a measure"));
        EXPECT_EQ(textCautions, c.cautioned ? 5 : 0);
    }
}

// The footer says what the norms are: the shipped wording, or the
// publisher's own from NORMNOTE.TXT in the program folder once they have
// re-normed (an empty file: no note). It links the user manual.
TEST(ReportPage, FooterSaysWhatTheNormsAreAndLinksTheManual)
{
    auto program = makeProgramDir();
    const QString noteFile = QDir(program->path()).filePath(QLatin1String(kNormsNoteFile));
    ASSERT_TRUE(QFile::exists(noteFile)) << "the program folder ships the note";
    const QString shipped = loadNormsNote(program->path());
    EXPECT_TRUE(shipped.contains(QStringLiteral("illustrative")));
    EXPECT_TRUE(shipped.contains(QStringLiteral("simulated sample")));
    EXPECT_TRUE(shipped.contains(QStringLiteral("not validated for clinical or court decisions")));
    EXPECT_TRUE(shipped.contains(QStringLiteral("veltrana-cli norms")));
    EXPECT_TRUE(QFile::exists(QDir(program->path()).filePath(QLatin1String(kUserManualFile))));

    struct Case
    {
        const char* name;
        std::optional<QByteArray> file; // nothing: no file
        QString expected;               // empty: no note at all
    };
    const Case cases[] = {
        {"no file", std::nullopt, defaultNormsNote()},
        {"publisher's wording", QByteArray("Norms: 4,210 clients of Acme & Co,\r\nrenormed 2027 <b>.\r\n"),
         QStringLiteral("Norms: 4,210 clients of Acme & Co, renormed 2027 <b>.")},
        {"empty file", QByteArray(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no note file and writes one only when the case supplies bytes.
        QFile::remove(noteFile);
        if (c.file) {
            QFile f(noteFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.file);
        }
        const QString note = loadNormsNote(program->path());
        // A missing file gives the default wording. A file's CRLF line breaks collapse to single
        // spaces with the trailing ones dropped. An empty file gives an empty note.
        EXPECT_EQ(note, c.expected);
        report::ReportInput input = sampleInput();
        input.normsNote = note;
        const QString page = htmlOf(input);
        const qsizetype footer = page.indexOf(QStringLiteral("<div class='copyright'>"));
        ASSERT_GT(footer, 0);
        const QString footerHtml = page.mid(footer);
        // Each of the three pages ends with the footer.
        const QStringList pages = page.split(QStringLiteral("<br style=\"page-break-before:always\">"));
        // Splitting on the two page breaks gives three pages, each of which must carry its own
        // footer.
        ASSERT_EQ(pages.size(), 3);
        for (const QString& onePage : pages)
            EXPECT_TRUE(onePage.contains(QStringLiteral("<div class='copyright'>")));
        EXPECT_TRUE(footerHtml.contains(QStringLiteral("<a href='TAVManual.html'>TAV User Manual</a>")));
        if (!c.expected.isEmpty()) {
            // In HTML the note is escaped, so the "<b>" from the file never appears raw.
            EXPECT_TRUE(footerHtml.contains(htmlEscape(c.expected)));
        }
        EXPECT_FALSE(footerHtml.contains(QStringLiteral("<b>.")));
        // The text report carries the note unescaped. simplified() on both sides makes line
        // wrapping and spacing irrelevant, and with no note, none of the default wording may
        // appear.
        const QString text = textOf(input).simplified();
        if (!c.expected.isEmpty()) {
            EXPECT_TRUE(text.contains(c.expected.simplified()));
        } else {
            EXPECT_FALSE(text.contains(QStringLiteral("illustrative")));
        }
        EXPECT_TRUE(text.contains(QStringLiteral("TAV User Manual (TAVManual.html in the program folder)")));
    }
}
