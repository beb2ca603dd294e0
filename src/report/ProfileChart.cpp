// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ProfileChart.h"

#include <climits>

namespace veltrana::report {

// Row r holds percentiles from this value up to one below the next entry, and row 11 has no upper
// bound. For example, 75 falls in row 6 (71..79), which prints the number; rows 0..5 show full
// bars and rows 7..11 stay blank.
const std::array<int, 12> kChartRowThresholds = {0, 10, 30, 40, 50, 60, 71, 80, 90, 91, 96, 100};

namespace {

// The glyphs a chart is drawn with: the page uses character references, the
// text report plain characters.
struct ChartGlyphs
{
    QString dot;   // dotted boundary rows
    QString block; // one fifth of a bar
    int tailWidth; // characters after the last column
};

// Each HTML glyph is a multi-character reference, so chartRow sizes its reservation by the dot's
// length.
const ChartGlyphs kHtmlGlyphs{QStringLiteral("&#133;"), QStringLiteral("&#9632;"), 24};
const ChartGlyphs kTextGlyphs{QStringLiteral("."), QStringLiteral("#"), 8};

bool isDottedRow(int row)
{
    // These rows are drawn with dots and labelled 90, 70 and 40 on the axis.
    return row == 9 || row == 6 || row == 3;
}

// Appends `s` to `line` `n` times.
void appendRepeated(QString& line, const QString& s, int n)
{
    for (int i = 0; i < n; ++i)
        line += s;
}

std::array<int, 5> chartPercentiles(const ScoreResult& score)
{
    // Index 0 of the percentiles is not charted; the five bars are scales 1..5.
    return {score.percentile[1], score.percentile[2], score.percentile[3], score.percentile[4],
            score.percentile[5]};
}

QString chartRow(int row, const std::array<int, 5>& percentiles, const ChartGlyphs& g)
{
    // Every line is a 4-character margin, a 5-character axis label, then per scale a 6-character
    // gap and a 5-character cell, then the tail. In text glyphs a dotted row is 4 + 5 + 5 × 11 + 8
    // = 72 characters.
    const bool dotted = isDottedRow(row);
    const QString blank(QLatin1Char(' '));
    const QString& fill = dotted ? g.dot : blank;
    QString line;
    line.reserve(160 + 60 * g.dot.size());
    // Margin.
    appendRepeated(line, fill, 4);
    // Scale label and axis.
    if (row == 11) {
        line += QLatin1String("100 |");
    } else if (dotted) {
        line += QLatin1String(row == 9 ? "90" : row == 6 ? "70" : "40");
        line += g.dot;
        line += g.dot;
        line += QLatin1Char('|');
    } else if (row == 0) {
        line += QLatin1String("  0 |");
    } else {
        line += QLatin1String("    |");
    }
    // One gap and one bar cell per scale.
    const int threshold = kChartRowThresholds[row];
    // Without an upper bound, row 11 shows as a number any value of 100 or more.
    const int above = row < 11 ? kChartRowThresholds[row + 1] : INT_MAX;
    for (const int p : percentiles) {
        if (row == 0)
            line += QLatin1String("______");
        else
            appendRepeated(line, fill, 6);
        // A scale below this row leaves its cell empty, a scale above this row fills it, and a
        // scale within this row prints its number.
        if (p < threshold) {
            appendRepeated(line, fill, 5);
        } else if (p < above) {
            const QString number = QString::number(p);
            // Blocks pad the number to three characters, so the cell stays 5 wide: 7 gives
            // "##7%#", 75 gives "#75%#" and 100 gives "100%#".
            appendRepeated(line, g.block, std::max<int>(0, 3 - int(number.size())));
            line += number;
            line += QLatin1Char('%');
            line += g.block;
        } else {
            appendRepeated(line, g.block, 5);
        }
    }
    // Tail.
    if (row == 0)
        line += QString(g.tailWidth, QLatin1Char('_'));
    else if (dotted)
        appendRepeated(line, g.dot, g.tailWidth);
    else if (row == 1 || row == 4 || row == 7 || row == 10)
        line += QString(std::min(9, g.tailWidth), QLatin1Char(' '));
    else
        line += QString(4, QLatin1Char(' '));
    return line;
}

} // namespace

QString profileChartRowHtml(int row, const std::array<int, 5>& percentiles)
{
    // Draws with the page glyphs, the same as each row of profileChartHtml.
    return chartRow(row, percentiles, kHtmlGlyphs);
}

QString profileChartHtml(const ScoreResult& score)
{
    const auto percentiles = chartPercentiles(score);
    QString text = QStringLiteral("<BR><BR><pre id='summary'>");
    text += QString(34, QLatin1Char(' ')) + QLatin1String("<B><U>TAV Profile</U></B>");
    text += QLatin1String("\r\n\r\n");
    // Rows are emitted from 11 (top, 100) down to 0 (the base line).
    for (int row = 11; row >= 0; --row)
        text += chartRow(row, percentiles, kHtmlGlyphs) + QLatin1String("\r\n");
    text += QLatin1String("</pre>");
    // The first and last label cells are empty, so the five named cells line up under the five
    // bars.
    text += QLatin1String("<table id='preSummary' class='SummaryLabels'><tr>");
    text += QLatin1String("<td id = 'preSummaryLabel2' class='SummaryLabel'>");
    text += QLatin1String("<td id = 'preSummaryLabel3' class='SummaryLabel'>Truthfulness");
    text += QLatin1String("<td id = 'preSummaryLabel4' class='SummaryLabel'>Alcohol");
    text += QLatin1String("<td id = 'preSummaryLabel5' class='SummaryLabel'>Drugs");
    text += QLatin1String("<td id = 'preSummaryLabel6' class='SummaryLabel'>Driver Risk");
    text += QLatin1String("<td id = 'preSummaryLabel7' class='SummaryLabel'>Stress Mgmt");
    text += QLatin1String("<td id = 'preSummaryLabel8' class='SummaryLabel'>");
    text += QLatin1String("</table>");
    return text;
}

QStringList profileChartText(const ScoreResult& score)
{
    const auto percentiles = chartPercentiles(score);
    QStringList lines;
    lines << QString(30, QLatin1Char(' ')) + QLatin1String("TAV Profile") << QString();
    for (int row = 11; row >= 0; --row) {
        QString line = chartRow(row, percentiles, kTextGlyphs);
        // Trailing spaces are removed from each line; dotted rows and the base line end in glyphs
        // and keep their width.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        lines << line;
    }
    // Column labels under the bar cells (each cell is 5 wide after a 6-wide gap).
    const std::array<std::pair<const char*, const char*>, 5> labels = {
        {{"Truth", ""}, {"Alcohol", ""}, {"Drugs", ""}, {"Driver", "Risk"}, {"Stress", "Mgmt"}}};
    // The label lines are 64 characters wide: 9 for margin and axis, plus 11 per scale.
    QString first(9 + 5 * 11, QLatin1Char(' '));
    QString second = first;
    for (int k = 0; k < 5; ++k) {
        // Each cell starts 6 after its scale's 11-character slot and has its middle 2 further on.
        // For "Alcohol" (k = 1), centre 28 minus half of 7 gives start 25, so it spans 25..31.
        const int centre = 9 + k * 11 + 6 + 2;
        auto place = [&](QString& line, const char* label) {
            const QString text = QString::fromLatin1(label);
            const int start = centre - static_cast<int>(text.size()) / 2;
            // An empty second label replaces zero characters with nothing, leaving the line as it
            // was.
            line.replace(start, text.size(), text);
        };
        place(first, labels[k].first);
        place(second, labels[k].second);
    }
    while (first.endsWith(QLatin1Char(' ')))
        first.chop(1);
    while (second.endsWith(QLatin1Char(' ')))
        second.chop(1);
    lines << first << second;
    return lines;
}

} // namespace veltrana::report
