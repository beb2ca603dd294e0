// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/TextReport.h"

#include "records/ClientRecord.h"
#include "report/HtmlReport.h"
#include "report/ProfileChart.h"
#include "report/ReportText.h"

namespace veltrana::report {

namespace {

// The order in which page 2 prints the scale sections; the Substance Use Disorder section comes
// between Drugs and Driver Risk.
constexpr int kSectionOrder[] = {kScaleTruthfulness, kScaleAlcohol,    kScaleDrugs,
                                 kScaleSud,          kScaleDriverRisk, kScaleStress};

QString centred(const QString& text)
{
    // The pad is half the spare width, rounded down; for example, 11 spare characters give 5
    // blanks. Text at or above kTextWidth gets no pad.
    const int pad = std::max(0, (kTextWidth - static_cast<int>(text.size())) / 2);
    return QString(pad, QLatin1Char(' ')) + text;
}

// Left text and right text on one line when both fit, else on two lines.
QStringList leftRight(const QString& left, const QString& right)
{
    if (right.isEmpty())
        return wrapText(left, kTextWidth);
    // Both parts share a line only when at least two blanks fit between them, and the right text
    // then ends at the right margin. Otherwise the left text wraps and the right text follows on
    // its own right-aligned line, cut to the width.
    if (left.size() + 2 + right.size() <= kTextWidth)
        return {left + QString(kTextWidth - left.size() - right.size(), QLatin1Char(' ')) + right};
    QStringList lines = wrapText(left, kTextWidth);
    lines << QString(std::max<qsizetype>(0, kTextWidth - right.size()), QLatin1Char(' ')) +
                 right.left(kTextWidth);
    return lines;
}

// Two columns side by side; a left entry too wide for its column takes the
// whole line.
QStringList twoColumns(const QStringList& left, const QStringList& right, int leftWidth)
{
    QStringList lines;
    const qsizetype n = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Rows are paired by index, and value(i) gives an empty string where one column is
        // shorter.
        const QString l = left.value(i);
        const QString r = right.value(i);
        if (r.isEmpty()) {
            lines << wrapText(l, kTextWidth);
        } else if (l.size() < leftWidth) {
            lines << l.leftJustified(leftWidth) + r.left(kTextWidth - leftWidth);
        } else {
            lines << wrapText(l, kTextWidth);
            lines << QString(leftWidth, QLatin1Char(' ')) + r.left(kTextWidth - leftWidth);
        }
    }
    return lines;
}

QStringList sideBySide(const QStringList& left, const QStringList& right, int columnWidth, int gap)
{
    QStringList lines;
    const qsizetype n = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < n; ++i) {
        // leftJustified pads but never cuts, so a left line longer than columnWidth+gap pushes the
        // right column further along.
        QString line = left.value(i).leftJustified(columnWidth + gap) + right.value(i);
        // Trailing blanks are dropped, so a row with an empty right column does not end in
        // padding.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        lines << line;
    }
    return lines;
}

// Collects lines into pages: blocks are kept on one page when they fit on
// one, and every page after the first starts with the running header.
class TextPages
{
public:
    explicit TextPages(QString header) : m_header(std::move(header)) {}

    void block(const QStringList& lines)
    {
        // A block moves whole to a new page when three conditions all hold: it would overflow, it
        // fits in at most kTextLinesPerPage-3 lines, and the current page has content beyond its
        // header. Any other block flows line by line and breaks wherever the page fills.
        if (m_current.size() + lines.size() > kTextLinesPerPage && lines.size() <= kTextLinesPerPage - 3 &&
            m_current.size() > headerLines())
            newPage();
        for (const QString& line : lines) {
            if (m_current.size() >= kTextLinesPerPage)
                newPage();
            m_current << line;
        }
    }
    void blank()
    {
        // No blank line is added at the top of a page, on a full page, or after another blank.
        // Repeated calls therefore give at most one blank line.
        if (m_current.size() > headerLines() && m_current.size() < kTextLinesPerPage &&
            !m_current.last().isEmpty())
            m_current << QString();
    }
    void newPage()
    {
        // Trailing blank lines are removed before the page is stored, so no page ends in blanks.
        while (!m_current.isEmpty() && m_current.last().isEmpty())
            m_current.removeLast();
        m_pages << m_current;
        m_current.clear();
        // The new page starts with a header numbered one past the stored page count, followed by a
        // blank line. This makes headerLines 2 from the second page on.
        m_current << pageHeader(static_cast<int>(m_pages.size()) + 1) << QString();
    }
    QString text() const
    {
        // text() works on copies, so it stays const and can be called more than once. The open
        // last page is trimmed of trailing blanks the same way newPage trims.
        QList<QStringList> pages = m_pages;
        QStringList last = m_current;
        while (!last.isEmpty() && last.last().isEmpty())
            last.removeLast();
        pages << last;
        QString out;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            // A form feed starts each page after the first, and every line ends in CR LF.
            if (p > 0)
                out += QLatin1Char('\f');
            for (const QString& line : pages[p])
                out += line + QLatin1String("\r\n");
        }
        return out;
    }

private:
    // The first page carries no running header; each later page has a header line plus a blank.
    int headerLines() const { return m_pages.isEmpty() ? 0 : 2; }
    QString pageHeader(int page) const
    {
        const QString number = QStringLiteral("-%1-").arg(page);
        const QString right = QStringLiteral("TAV Report");
        // The header text is cut to leave room for the number, the right label and four blanks.
        // The number sits near the centre but at least two blanks after the header text, and "TAV
        // Report" ends at the right margin.
        QString line = m_header.left(kTextWidth - number.size() - right.size() - 4);
        const int middle = (kTextWidth - static_cast<int>(number.size())) / 2;
        line = line.leftJustified(std::max<int>(middle, static_cast<int>(line.size()) + 2)) + number;
        return line.leftJustified(kTextWidth - right.size()) + right;
    }

    QString m_header;
    QList<QStringList> m_pages;
    QStringList m_current;
};

} // namespace

Result<QString> buildTextReport(const ReportInput& input)
{
    const ScoreResult& score = input.score;
    const ClientTexts t = clientTexts(input.client, input.agencyName);
    PlaceholderValues values = placeholderValues(input.client);
    // The severity code is derived from the score together with the client's placeholder values.
    const QString severity = severityParagraph(severityCode(score, values));
    // Fixed and narrative text is page markup with placeholders; client text
    // is used as it is and never passes through the placeholder replacement.
    const auto placeholders = placeholderTable(values);
    auto plain = [&](const QString& html) {
        return plainPunctuation(htmlToText(replacePlaceholders(html, placeholders))).trimmed();
    };
    auto paragraph = [&](const QString& html) { return wrapText(plain(html), kTextWidth); };

    const QString name =
        values.title + QLatin1Char(' ') + values.firstName + QLatin1Char(' ') + values.lastName;
    TextPages pages(QStringLiteral("NAME: ") + name);

    // Page 1: client, court history, profile, severity comparisons.
    pages.block({centred(QStringLiteral("Veltrana - Duzered")), QString()});
    // Left entries shorter than 42 characters share a line with the matching right entry; longer
    // ones take the whole line.
    pages.block(twoColumns(
        {QStringLiteral("NAME: ") + name,
         (QStringLiteral("AGE: ") + t.age).leftJustified(12) + QStringLiteral("SEX: ") + t.sex,
         QStringLiteral("DATE OF BIRTH: ") + t.dateOfBirth, QStringLiteral("ETHNICITY/RACE: ") + t.race,
         QStringLiteral("MARITAL STATUS: ") + t.marital, QStringLiteral("DRIVER'S LICENSE # ") + t.licence},
        {QStringLiteral("CONFIDENTIAL REPORT"), QStringLiteral("LAST 4 DIGITS OF SSN: ") + t.ssnLast4,
         QStringLiteral("EDUCATION: ") + t.education, QStringLiteral("DATE SCORED: ") + t.dateScored,
         QStringLiteral("AGENCY: ") + t.agency, QStringLiteral("COUNTY: ") + t.county},
        42));
    pages.blank();
    pages.block(paragraph(kConfidentialityText));
    pages.blank();

    QStringList history{centred(QStringLiteral("INFORMATION PROVIDED BY CLIENT")), QString()};
    auto historyLine = [&](const QString& labelHtml, const QString& value) {
        // The label is markup turned into text, while the client value is appended without
        // placeholder replacement. The value's punctuation is still simplified by the final
        // plainPunctuation over the whole report.
        history << wrapText(htmlToText(labelHtml).trimmed() + QLatin1Char(' ') + value, kTextWidth);
    };
    // The arrest line appears only when the client texts hold an arrest value.
    if (t.arrest)
        historyLine(QStringLiteral("This arrest is for:"), *t.arrest);
    historyLine(QStringLiteral("Blood Alcohol Level at time of arrest:"), t.bac);
    for (const auto& [label, value] : t.history)
        historyLine(label, value);
    pages.block(history);
    pages.blank();

    pages.block(profileChartText(score));
    pages.blank();
    pages.block(
        paragraph(QStringLiteral("Note:  The Substance Use Disorder Scale is reported in terms of the risk "
                                 "range (does not meet, moderate, problem, or severe problem) within which "
                                 "it is scored. <<TITLE_LAST>>'s Substance Use Disorder Scale score ") +
                  sudNotePhrase(score.sudLevel) + QLatin1Char('.')));
    pages.blank();
    QStringList severityBlock{QStringLiteral("SEVERITY COMPARISONS"), QString()};
    severityBlock << paragraph(severity);
    if (truthfulnessInvalid(score))
        severityBlock << QString() << paragraph(severityCaution());
    pages.block(severityBlock);

    // Page 2: the scale sections.
    pages.newPage();
    pages.block({QStringLiteral("ATTAINED SCALE SCORES"), QString()});
    pages.block(paragraph(QStringLiteral(
        "Each Veltrana (TAV) scale (Truthfulness, Alcohol, Drug, Substance Use Disorder, Driver Risk and "
        "Stress "
        "Management) is represented.  Attained scale scores are presented, explained, and as warranted, "
        "score-related recommendations are made.")));
    for (const int scale : kSectionOrder) {
        const Result<SectionContent> section = sectionContent(scale, score, input.narratives);
        // A section that cannot be built fails the whole report, and nothing is returned for the
        // pages built so far.
        if (!section)
            return section.why();
        pages.blank();
        // An unscoreable scale prints only its explanation and any caution, with no heading,
        // result or underline.
        if (section->notScoreable) {
            QStringList lines = paragraph(notScoreableParagraph(scale));
            if (!section->caution.isEmpty())
                lines << paragraph(section->caution);
            pages.block(lines);
            continue;
        }
        QStringList lines = leftRight(plain(section->heading), plain(section->result));
        // The rule is as long as the first heading line, at most kTextWidth.
        lines << QString(std::min<qsizetype>(kTextWidth, lines.first().size()), QLatin1Char('-'));
        if (!section->caution.isEmpty())
            lines << paragraph(section->caution);
        lines << paragraph(section->paragraph);
        pages.block(lines);
    }

    // Page 3: truthfulness, significant items, clinical judgement, answers.
    pages.newPage();
    QStringList truth{QStringLiteral("TRUTHFULNESS SCALE INTERPRETATION"), QString()};
    truth << paragraph(truthfulnessInterpretationHtml(score.percentile[kScaleTruthfulness]));
    pages.block(truth);
    pages.blank();
    QStringList significant = paragraph(
        QStringLiteral("SIGNIFICANT ITEMS.  The following self-report answers help in understanding "
                       "<<TITLE_LAST>>'s alcohol and drug use or abuse."));
    significant << QString();
    // Each group column is 37 wide and the gap is 4, so a side-by-side line runs to at most 78
    // characters.
    constexpr int kColumn = 37;
    auto groupLines = [&](SigGroup group, const QString& title) {
        QStringList lines{title, QString(title.size(), QLatin1Char('-'))};
        for (const QString& row :
             significantItemRows(selectedSignificantItems(input.significantItems, group, score)))
            lines << wrapText(plain(row), kColumn);
        return lines;
    };
    significant << sideBySide(groupLines(SigGroup::Alcohol, QStringLiteral("ALCOHOL")),
                              groupLines(SigGroup::Drug, QStringLiteral("DRUG")), kColumn, 4);
    pages.block(significant);
    pages.blank();
    QStringList judgement{QStringLiteral("CLINICAL JUDGEMENT"), QString()};
    judgement << paragraph(clinicalJudgementText());
    pages.block(judgement);
    pages.blank();
    QStringList observations{QStringLiteral("OBSERVATIONS/COMMENTS: ") +
                             QString(kTextWidth - 23, QLatin1Char('_'))};
    // These are four ruled lines, each preceded by a blank line.
    for (int i = 0; i < 4; ++i)
        observations << QString() << QString(kTextWidth, QLatin1Char('_'));
    observations << QString() << QString();
    observations << QString(36, QLatin1Char('_')) + QString(6, QLatin1Char(' ')) +
                        QString(16, QLatin1Char('_'));
    observations << QStringLiteral("Staff signature").leftJustified(42) + QStringLiteral("Date");
    pages.block(observations);
    pages.blank();
    QStringList answers{QStringLiteral("TAV ANSWERS"), QString()};
    // Answers print on three lines, for items 1-50, 51-100 and 101-124. Each line has an
    // 11-character label and a blank after every tenth answer except at the end of its range.
    for (const auto& [from, to] : {std::pair{1, 50}, std::pair{51, 100}, std::pair{101, 124}}) {
        QString line = QStringLiteral("%1 - %2").arg(from).arg(to).leftJustified(11);
        for (int n = from; n <= to; ++n) {
            const int a = score.answers[n];
            // Items up to kSectionOneLast print T for 1, F for 2 and 0 otherwise. Later items
            // print their answer as a digit clamped to 0..9, so 12 prints 9 and -1 prints 0.
            line += n <= kSectionOneLast ? (a == 1   ? QLatin1Char('T')
                                            : a == 2 ? QLatin1Char('F')
                                                     : QLatin1Char('0'))
                                         : QChar(QLatin1Char('0').unicode() + std::clamp(a, 0, 9));
            if (n % 10 == 0 && n != to)
                line += QLatin1Char(' ');
        }
        answers << line;
    }
    pages.block(answers);
    pages.blank();
    QStringList footer = wrapText(footerNotice(), kTextWidth);
    // The norms note is added only when it is not empty.
    if (!input.normsNote.isEmpty())
        footer << wrapText(input.normsNote, kTextWidth);
    footer << wrapText(QStringLiteral("What each section means: TAV User Manual (%1 in the program folder).")
                           .arg(QLatin1String(kUserManualFile)),
                       kTextWidth);
    pages.block(footer);
    // This second pass covers text that never went through plain, such as client values, the
    // answer lines and the footer.
    return plainPunctuation(pages.text());
}

} // namespace veltrana::report
