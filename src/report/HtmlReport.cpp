// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/HtmlReport.h"

#include "records/ClientRecord.h"
#include "report/ProfileChart.h"
#include "report/ReportText.h"

namespace veltrana::report {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
const QString kTitleStyle = QStringLiteral("padding-top:0pt;padding-bottom:0pt;");
const QString kSectionStyle = QStringLiteral("padding-top:10pt;padding-bottom:5pt;");
const QString kSubHeadingStyle = QStringLiteral("padding-top:1pt;padding-bottom:1pt;");
const QString kPageBreak = QStringLiteral("<br style=\"page-break-before:always\">");

// Scale sections in the order the page prints them.
constexpr int kSectionOrder[] = {kScaleTruthfulness, kScaleAlcohol,    kScaleDrugs,
                                 kScaleSud,          kScaleDriverRisk, kScaleStress};

// Builds an opening DIV whose id and class are both `name`, followed by a CRLF; for example,
// openDiv("container") gives "<DIV id='container' class='container'>" then CRLF.
QString openDiv(const QString& name)
{
    return QStringLiteral("<DIV id='") + name + QStringLiteral("' class='") + name + QStringLiteral("'>") +
           kLineBreak;
}

// Closes one DIV. Callers append it where a block ends; it is not paired with a particular openDiv
// call.
const QString kCloseDiv = QStringLiteral("</DIV>");

// The heading leaves its outer DIV open; browsers close it at the end of the page.
QString heading(const QString& text, const QString& style)
{
    // A heading is an outer cssHeader DIV holding one inner cssHeading DIV; only the inner one is
    // closed here.
    QString out = openDiv(QStringLiteral("cssHeader"));
    out += QStringLiteral("<DIV id='Generic1' class='cssHeading' style='") + style + QStringLiteral("'>");
    // Picks the line-break count by comparing the style text with kSectionStyle: section headings
    // get three CRLFs, the title and sub-headings one. These breaks only lay out the markup
    // source, since HTML collapses them to whitespace.
    out += style == kSectionStyle ? kLineBreak + kLineBreak + kLineBreak : kLineBreak;
    out += text + kLineBreak + kCloseDiv;
    return out;
}

// Running header for pages 2 and 3: the client-name placeholder in the left cell, `page` in the
// narrow middle cell and the report name on the right. The placeholder is filled in only by
// buildHtmlReport's final replacePlaceholders pass.
QString pageHeader(const QString& page)
{
    return QStringLiteral(
               "<table id='tblHeader'><tr><td width='48%' id='headerLeft'>NAME: <<TITLE_FIRST_LAST>>"
               "<td width='4%'>") +
           page + QStringLiteral("<td width='48%' id='headerRight'>TAV Report</table>");
}

} // namespace

// Two side-by-side tables inside one header table: identity fields on the left, report and agency
// fields on the right. Client values pass through htmlEscape; labels and the name placeholder go
// in as markup.
QString demographicsHtml(const ClientTexts& t)
{
    const auto e = htmlEscape;
    QString out;
    out += QLatin1String(
        "<table id='tblHeader'><tr><td width='50%' id='headerLeft'><table id='tblDemographics'><tr>");
    out += QLatin1String("<tr><td colspan='2'>NAME: <<TITLE_FIRST_LAST>>");
    out += QLatin1String("<tr><td width = '43%'>AGE: ") + e(t.age);
    out += QLatin1String("<td>SEX: ") + e(t.sex);
    out += QLatin1String("<tr><td colspan='2'>DATE OF BIRTH: ") + e(t.dateOfBirth);
    out += QLatin1String("<TR><td colspan='2'> ETHNICITY/RACE: ") + e(t.race);
    out += QLatin1String("<tr><td colspan='2'>MARITAL STATUS: </b>") + e(t.marital);
    out += QLatin1String("<tr><td colspan='2'>DRIVER'S LICENSE # </b>") + e(t.licence) +
           QLatin1String("</table>");
    out += QLatin1String("<td id='headerRight' style='text-align:right;'><table id='tblRightDemographics'>");
    out += QLatin1String("<tr><td colspan='2' style='text-align:left;'>CONFIDENTIAL REPORT");
    out += QLatin1String("<tr><td style='text-align:left;'>LAST 4 DIGITS OF SSN: &nbsp;") + e(t.ssnLast4);
    out += QLatin1String("<tr><td style='text-align:left;'>EDUCATION: &nbsp;") + e(t.education);
    out += QLatin1String("<tr><td style='text-align:left;'>DATE SCORED: &nbsp;") + e(t.dateScored);
    out += QLatin1String("<tr><td style='text-align:left;'>AGENCY: &nbsp;") + e(t.agency);
    out += QLatin1String("<tr><td style = 'text-align:left;'>COUNTY: &nbsp;") + e(t.county);
    // The first close ends the right-hand table and the second ends the outer header table.
    out += QLatin1String("</table></table>") + kCloseDiv;
    return out;
}

// Court history table. The arrest cell appears only when the client gave an arrest, and the blood
// alcohol cell always follows on the same row.
QString courtHistoryHtml(const ClientTexts& t)
{
    QString out =
        QStringLiteral("<table id='History'><tr><th colspan='2'><b>INFORMATION PROVIDED BY CLIENT</b><BR>"
                       "<BR><table width='96%'>");
    if (t.arrest)
        out += QLatin1String("<tr><td width='51%'>This arrest is for: &nbsp") + htmlEscape(*t.arrest);
    out += QLatin1String("<td>Blood Alcohol Level at time of arrest: &nbsp") + htmlEscape(t.bac);
    // History entries fill two columns: each left entry opens a new row at 51% width and each
    // right entry adds a cell to it. With three entries, row one holds entries 1 and 2 and row two
    // holds entry 3 alone. Labels are inserted as markup, and only the values are escaped.
    bool left = true;
    for (const auto& [label, value] : t.history) {
        out += left ? QLatin1String("<tr><td width='51%'>") : QLatin1String("<td>");
        out += label + htmlEscape(value);
        left = !left;
    }
    out += QLatin1String("</table></table>");
    return out;
}

// Uses only the Truthfulness percentile passed in. For whole numbers the tests `truth < 90` and
// `truth <= 89` agree, so 89 gets both the "rely upon" sentence and "accurate.", while 90 gets
// neither and ends "inaccurate.".
QString truthfulnessInterpretationHtml(int truth)
{
    QString out =
        QStringLiteral("<p class='cssStandardParagraph'>A Truthfulness Scale score at or below the 89th "
                       "percentile means these TAV test results are accurate or valid.  ");
    if (truth < 90)
        out += QLatin1String("You can rely upon this TAV report being accurate.  ");
    out += QLatin1String(
        "In contrast, a Truthfulness Scale score at or above the 90th percentile is inaccurate, "
        "invalid or ");
    out += QLatin1String("distorted due to the DUI offender's denial, problem minimization or attempts to "
                         "&quot;fake good&quot;. ");
    out += QLatin1String("In these instances, <B>all</B> TAV scale scores are inaccurate or invalid. ");
    out += QStringLiteral("<<TITLE_LAST>>\u2019s TAV report is ");
    out += truth <= 89 ? QLatin1String("accurate.") : QLatin1String("inaccurate.");
    out += QLatin1String("</p>");
    return out;
}

// A blank form for staff to fill in by hand: a labelled first line, four empty ruled rows, then a
// row of blanks over the "Staff signature" and "Date" captions.
QString observationsHtml()
{
    QString out =
        QStringLiteral("<br><table id='cssRECOMMENDS'><tr><td style='white-space:nowrap;' "
                       "valign='bottom'>OBSERVATIONS/COMMENTS:<td width='100%' class='cssRECOMMENDS'>&nbsp;");
    for (int i = 0; i < 4; ++i)
        out += QLatin1String("<tr><td class='cssRECOMMENDS' colspan='2'>&nbsp;");
    out += QLatin1String("<tr><td colspan='2'><table width='100%'>");
    out += QLatin1String("<tr><td class='cssRECOMMENDS'>&nbsp;<td>&nbsp;<td class='cssRECOMMENDS'>&nbsp;"
                         "<td style='text-align:right;'>");
    out += QLatin1String(
        "<tr><td style='width:200pt;text-align:center;'><b>Staff signature<td style='width:20pt;'>"
        "&nbsp;<td style='width:80pt;text-align:center;'><b>Date<td style='text-align:right;'>&nbsp;");
    out += QLatin1String("</table></table>");
    return out;
}

// Prints all 124 answers in three labelled rows (1-50, 51-100, 101-124), ten answers per cell.
QString responsesTableHtml(const ScoreResult& score)
{
    QString out = openDiv(QStringLiteral("responseDIV"));
    out += QLatin1String("<table class=\"tblResponses\"><tr><td class='ResponsesLabel'><b>1 - 50</b>"
                         "<td class='responses'>");
    for (int n = 1; n <= 124; ++n) {
        // Answers are indexed by item number, so index 0 is never read.
        const int answer = score.answers[n];
        // Section-one items show 1 as T, 2 as F and anything else as 0. Later items show one
        // digit, clamped so that 12 prints as 9 and -1 as 0.
        if (n <= kSectionOneLast)
            out += answer == 1 ? QLatin1Char('T') : answer == 2 ? QLatin1Char('F') : QLatin1Char('0');
        else
            out += QChar(QLatin1Char('0').unicode() + std::clamp(answer, 0, 9));
        // The new row label is added before the cell check below, so at items 50 and 100 the new
        // row gets its label and then its first answers cell.
        if (n == 50)
            out += QLatin1String("<tr><td class='ResponsesLabel'><b>51 - 100</b>");
        else if (n == 100)
            out += QLatin1String("<tr><td class='ResponsesLabel'><b>101 - 124</b>");
        // Every tenth item starts a new cell; after item 120 the last cell holds items 121 to 124.
        if (n % 10 == 0)
            out += QLatin1String("<td class='responses'>");
    }
    out += QLatin1String("</table>") + kCloseDiv;
    return out;
}

// Builds three pages joined by page breaks: demographics, history, chart and severity; then the
// six scale sections; then the Truthfulness reading, significant items, the judgement,
// observations and the raw answers. Placeholders are replaced once over the whole text at the very
// end.
Result<QString> buildHtmlReport(const ReportInput& input)
{
    const ScoreResult& score = input.score;
    const ClientTexts texts = clientTexts(input.client, input.agencyName);
    // Not const because severityCode adds the problem and severe scale names to it. It must do so
    // before replacePlaceholders reads it, or the scale-name placeholders would go unfilled.
    PlaceholderValues values = placeholderValues(input.client);

    QString page;
    // Reserves room for the whole page up front so the many appends don't keep reallocating.
    page.reserve(48 * 1024);
    // The style sheet is linked by a relative name, so it resolves beside wherever the page is
    // saved.
    page += QStringLiteral("<link rel='stylesheet' type='text/css' href='") + QLatin1String(kStyleSheetFile) +
            QStringLiteral("' />");
    page += openDiv(QStringLiteral("container"));
    page += heading(QStringLiteral("<B>Veltrana - Duzered</b>"), kTitleStyle);
    page += QLatin1String("<div style='padding-top:15px;'></div>");
    page += demographicsHtml(texts);
    page += QLatin1String("<div style='padding-top:5px;'></div>");
    page += QLatin1String("<P class='cssStandardParagraph' style='margin-top:5pt;margin-bottom:1pt;'>") +
            kConfidentialityText + QLatin1String("</p>");
    page += QLatin1String("<div style='padding-top:15px;'></div>");
    page += courtHistoryHtml(texts);
    page += profileChartHtml(score);
    page += QLatin1String("<P class='cssStandardParagraph' style='margin-top:20pt;margin-bottom:1pt;'>");
    page += QLatin1String(
        "Note:  The <b>Substance Use Disorder Scale</b> is reported in terms of the risk range ");
    page +=
        QLatin1String("(does not meet, moderate, problem, or severe problem) within which it is scored. ");
    page += QLatin1String("<<TITLE_LAST>>'s Substance Use Disorder Scale score ") +
            sudNotePhrase(score.sudLevel) + QLatin1String(".</p>");
    page += heading(QStringLiteral("SEVERITY COMPARISONS"), kSectionStyle);
    // Besides returning the code, this call fills `values` with the scale names the summary's
    // placeholders use.
    page += severityParagraph(severityCode(score, values));
    // The same test that adds cautions to the scale sections also adds one under the severity
    // comparisons.
    if (truthfulnessInvalid(score))
        page += QLatin1String("<P class='cssStandardParagraph'>") + severityCaution() + QLatin1String("</p>");

    // Every page ends with the footer, so that a page read on its own still
    // says what the norms are.
    const QString footer =
        QLatin1String("<div class='copyright'>") + footerHtml(input.normsNote, false) + kCloseDiv;
    // The first of the three footers, each ending a page.
    page += footer;
    page += kPageBreak + pageHeader(QStringLiteral("-2-"));
    page += heading(QStringLiteral("ATTAINED SCALE SCORES"), kSubHeadingStyle);
    page += QLatin1String("<P class='cssStandardParagraph' style='margin-top:10pt;margin-bottom:1pt;'>");
    page += QLatin1String(
        "Each Veltrana (TAV) scale (Truthfulness, Alcohol, Drug, Substance Use Disorder, Driver "
        "Risk and Stress Management) ");
    page +=
        QLatin1String("is represented.  Attained scale scores are presented, explained, and as warranted, "
                      "score-related ");
    page += QLatin1String(" recommendations are made.</p><BR>");
    // The first section that fails aborts the whole report, returning its error with no partial
    // page.
    for (const int scale : kSectionOrder) {
        const Result<QString> section = scaleSection(scale, score, input.narratives);
        if (!section)
            return section.why();
        page += *section;
    }

    page += footer;
    page += kPageBreak + pageHeader(QStringLiteral("-3-"));
    page += heading(QStringLiteral("TRUTHFULNESS SCALE INTERPRETATION"), kSubHeadingStyle);
    // Only the percentile is passed, so a raw 99 shows here only through whatever percentile it
    // was given.
    page += truthfulnessInterpretationHtml(score.percentile[kScaleTruthfulness]);
    page += QLatin1String("<div style='padding-top:px;'></div>");
    page += QLatin1String("<P class='cssStandardParagraph' style='margin-top:25pt;margin-bottom:10pt;'>");
    page +=
        QLatin1String("<B>SIGNIFICANT ITEMS. </B> The following self-report answers help in understanding "
                      "<<TITLE_LAST>>'s alcohol and drug use or abuse.</p>");
    page += significantItemsTable(input.significantItems, score);
    page += heading(QStringLiteral("CLINICAL JUDGEMENT"), kSectionStyle);
    page +=
        QLatin1String("<p class='cssStandardParagraph'>") + clinicalJudgementText() + QLatin1String("</p>");
    page += observationsHtml();
    page += heading(QStringLiteral("TAV Answers"), kSectionStyle);
    page += responsesTableHtml(score);
    // The closing footer takes footerHtml's default second argument, unlike the footers on pages 1
    // and 2, which pass false.
    page += QLatin1String("<div class='copyright'>") + footerHtml(input.normsNote) + kCloseDiv;

    return replacePlaceholders(page, values);
}

} // namespace veltrana::report
