// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Narrative.h"

#include "storage/Manifest.h"
#include "storage/SafeFile.h"
#include "storage/Win1252.h"

#include <QDir>
#include <QFile>

namespace veltrana::report {

// Indexed by scale number; entry 0 is the Substance Use Disorder file. The order must match the
// scale constants used to index it.
const std::array<const char*, 6> kNarrativeFiles = {"TAVDSM5.txt", "TAVTRU.txt", "TAVALC.txt",
                                                    "TAVDRG.txt",  "TAVDR.txt",  "TAVSC.txt"};
// Pairs each file must hold, per scale in the same order. Four for index 0 matches levels 0 to 3
// becoming pairs 1 to 4, and eight for Truthfulness matches its eight lows.
const std::array<int, 6> kNarrativePairCount = {4, 8, 7, 7, 4, 7};

namespace {

// Lowest percentile of each pair, by scale; the last pair runs to 100. The
// Driver Risk Scale has a pair for each risk range.
constexpr std::array<int, 8> kTruthfulnessPairLows{0, 14, 24, 40, 55, 70, 90, 95};
// The seven-pair table shared by the Alcohol, Drug and Stress Management scales.
constexpr std::array<int, 7> kPercentilePairLows{0, 14, 24, 40, 55, 70, 90};

// Returns the 1-based position of the last low that `value` reaches, or 0 outside 0..100. For
// example, 72 against the seven-pair lows passes 0, 14, 24, 40, 55 and 70, giving pair 6; 90 gives
// 7. The loop never stops early, so the lows must ascend for the last match to be the highest
// range.
template <size_t N> int pairFromBounds(const std::array<int, N>& lows, int value)
{
    if (value < 0 || value > 100)
        return 0;
    int pair = 0;
    int k = 0;
    for (const int low : lows) {
        ++k;
        if (value >= low)
            pair = k;
    }
    return pair;
}

// The names of each report scale: in its section's heading (the substance
// use disorder section puts its level's label in front), and in the
// not-scoreable paragraph, which the substance use disorder section never
// shows.
struct ScaleNames
{
    const char* heading;
    const char* title;
};
// Indexed by scale number like kNarrativeFiles. Entry 0's heading begins with a blank so it reads
// well after the level label, and its title is null.
constexpr std::array<ScaleNames, 6> kScaleNames{{
    {" Substance Use Disorder Criteria", nullptr},
    {"Truthfulness Scale", "Truthfulness Scale"},
    {"Alcohol Scale", "Alcohol Scale"},
    {"Drug Scale", "Drugs Scale"},
    {"Driver Risk Scale", "Driver Risk Scale"},
    {"Stress Management Scale", "Stress Management Scale"},
}};

} // namespace

// Level 0..3 of the substance use disorder scale maps to pairs 1..4; any other level gives 0. The
// other scales use their percentile tables. Pair 0 later gives an empty pair rather than an error.
int narrativePair(int scale, int value)
{
    switch (scale) {
    case kScaleSud:
        return value >= 0 && value <= 3 ? value + 1 : 0;
    case kScaleTruthfulness:
        return pairFromBounds(kTruthfulnessPairLows, value);
    case kScaleAlcohol:
    case kScaleDrugs:
    case kScaleStress:
        return pairFromBounds(kPercentilePairLows, value);
    case kScaleDriverRisk:
        return pairFromBounds(kRiskRangeLows, value);
    default:
        return 0;
    }
}

// CRLF must be replaced before lone CR. The other order would turn each CRLF into two line ends,
// adding blank lines that push labels and paragraphs out of step. For example, "a\r\nb\r\n"
// becomes "a\nb\n", which splits to a, b and an empty line; the empty line is then dropped.
QStringList narrativeLines(const QString& text)
{
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normalised.split(QLatin1Char('\n'));
    // A final line end does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Error text, or empty when the lines can be read as pairs. `scale` must lie in 0..5 because it
// indexes kNarrativePairCount without a check.
QString narrativeDamage(const QStringList& lines, int scale, const QString& fileName)
{
    // Trailing blank lines are not pairs; a pair may hold blank lines.
    qsizetype count = lines.size();
    // Lines holding only whitespace at the end are not counted, so a file padded with blank lines
    // is judged by its text.
    while (count > 0 && lines[count - 1].trimmed().isEmpty())
        --count;
    const int pairs = kNarrativePairCount[size_t(scale)];
    // With 9 counted lines every later label would be read as a paragraph. The count is also the
    // last line's number, so it fills both %2 slots.
    if (count % 2 != 0)
        return QStringLiteral(
                   "%1: line %2 is a label without its paragraph: the file has an odd number of "
                   "lines (%2), so its labels and paragraphs are out of step; the file is damaged.")
            .arg(fileName)
            .arg(count);
    // For example, a substance use disorder file needs 4 pairs, so 6 counted lines fail here and
    // 10 pass, with the extra pair allowed.
    if (count < 2 * pairs)
        return QStringLiteral("%1: the file ends at line %2, but it must hold %3 pairs (%4 lines); the file "
                              "is damaged.")
            .arg(fileName)
            .arg(count)
            .arg(pairs)
            .arg(2 * pairs);
    return {};
}

// Reads the six files in scale order and stops at the first failure, so later files are not read.
// Each file is checked by readCheckedFile against kScoringFileLimit and then decoded as
// Windows-1252.
Result<NarrativeSet> NarrativeSet::load(const QString& folder)
{
    NarrativeSet set;
    for (int scale = 0; scale < 6; ++scale) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(kNarrativeFiles[scale]));
        QByteArray bytes;
        const Result<void> read = readCheckedFile(path, bytes, kScoringFileLimit);
        // A Damaged error keeps readCheckedFile's own message; any other error is wrapped with the
        // file's native path.
        if (!read.ok())
            return Failure{read.error, read.error == FileError::Damaged
                                           ? read.message
                                           : QStringLiteral("Narrative file %1 cannot be read: %2")
                                                 .arg(QDir::toNativeSeparators(path), read.message)};
        set.m_lines[scale] = narrativeLines(win1252::decodeDataFile(bytes));
        const QString damage = narrativeDamage(set.m_lines[scale], scale, QDir::toNativeSeparators(path));
        // A damaged file stops the load even though its lines were already stored, since the
        // partly filled set is discarded.
        if (!damage.isEmpty())
            return Failure{FileError::Damaged, damage};
    }
    return set;
}

// Skips narrativeDamage, so a set built here can be short, and pair() then gives nothing.
NarrativeSet NarrativeSet::fromTexts(const std::array<QString, 6>& texts)
{
    NarrativeSet set;
    for (int scale = 0; scale < 6; ++scale)
        set.m_lines[scale] = narrativeLines(texts[scale]);
    return set;
}

// Pair K uses 0-based indexes 2K-2 and 2K-1; pair 3, for example, reads indexes 4 and 5.
std::optional<NarrativePair> NarrativeSet::pair(int scale, int number) const
{
    // Checked before the scale range, so any number of 0 or less gives an empty label and
    // paragraph, whatever the scale.
    if (number <= 0)
        return NarrativePair{};
    if (scale < 0 || scale > 5)
        return std::nullopt;
    const QStringList& lines = m_lines[scale];
    // The size counts any trailing blank lines too, so a pair may be made partly of them.
    if (lines.size() < 2 * number)
        return std::nullopt;
    return NarrativePair{lines[2 * number - 2], lines[2 * number - 1]};
}

// Out-of-range scales give an empty heading. For the substance use disorder scale, the level's
// label goes in front of the stored heading.
QString sectionHeading(int scale, int sudLevel)
{
    if (scale < 0 || scale >= int(kScaleNames.size()))
        return {};
    const QString heading = QString::fromLatin1(kScaleNames[size_t(scale)].heading);
    return scale == kScaleSud ? sudSectionLabel(sudLevel) + heading : heading;
}

QString scaleTitle(int scale)
{
    if (scale < 0 || scale >= int(kScaleNames.size()))
        return {};
    const char* title = kScaleNames[size_t(scale)].title;
    // A null title gives an empty string, so the not-scoreable paragraph for index 0 would have an
    // empty bold name.
    return title ? QString::fromLatin1(title) : QString();
}

// Counts the Alcohol, Drug and Substance Use Disorder scales as problem or severe, appending each
// name to the matching list in `values`. The lists are appended to, not cleared, so each call adds
// names again.
QString severityCode(const ScoreResult& score, PlaceholderValues& values)
{
    int problem = 0;
    int severe = 0;
    auto count = [&](bool isProblem, bool isSevere, const QString& name) {
        // Problem is tested first and the branches exclude each other, so each scale counts at
        // most once.
        if (isProblem) {
            ++problem;
            values.problemScales << name;
        } else if (isSevere) {
            ++severe;
            values.severeScales << name;
        }
    };
    const int alcohol = score.percentile[kScaleAlcohol];
    const int drugs = score.percentile[kScaleDrugs];
    count(riskRange(alcohol) == kRangeProblem, riskRange(alcohol) == kRangeSevere, QStringLiteral("Alcohol"));
    count(riskRange(drugs) == kRangeProblem, riskRange(drugs) == kRangeSevere, QStringLiteral("Drug"));
    count(score.sudLevel == kRangeProblem, score.sudLevel == kRangeSevere,
          QStringLiteral("Substance Use Disorder"));
    // Severe count first, then problem count. For example, Alcohol severe with Drug and Substance
    // Use Disorder at problem gives severe 1 and problem 2, so the code is "12".
    return QString::number(severe) + QString::number(problem);
}

// Both digits are 0..3 and add up to at most 3, giving ten possible codes, and each has a branch
// below; any other text gives an empty summary.
QString severitySummary(const QString& code)
{
    if (code == QLatin1String("00"))
        return QStringLiteral(
            "With regard to <<TITLE_LAST>>'s substance-related scale scores none (0) scored in the problem "
            "risk "
            "(70 to 89th percentile) or severe problem (90 to 100th percentile) range.  "
            "<<TITLE_LAST>> knows why <<he_she>> is being evaluated.  Despite these nonspecific results, "
            "<<his_her>> DUI arrest remains a concern.");
    if (code == QLatin1String("10"))
        return QStringLiteral(
            "With regard to <<TITLE_LAST>>'s substance-related scale scores only one (<<SEVERE_SCALE>>) "
            "scale "
            "scored in the severe problem risk range, and none scored in the problem risk range.  "
            "Any TAV substance-related score in the severe problem range must be taken seriously.  Such a "
            "score calls for a full clinical assessment, and the problem it describes contributes to DUI "
            "offender recidivism.");
    if (code == QLatin1String("20"))
        return QStringLiteral(
            "With regard to <<TITLE_LAST>>'s substance-related scale scores, two (<<2_SEVERE_SCALES>>) "
            "scales "
            "scored in the severe problem risk range, and none scored in the problem risk range.  "
            "The higher the score, the more serious the problem.  Two severe substance-related scores "
            "identify "
            "a very serious substance abuse problem.");
    if (code == QLatin1String("30"))
        return QStringLiteral(
            "With regard to <<TITLE_LAST>>'s substance-related scale scores, all three (Alcohol, Drug and "
            "Substance Use Disorder Scales) scored in the severe problem risk range.  "
            "The more elevated (70th percentile and higher) the scale, the more malignant the prognosis.  "
            "<<TITLE_LAST>> has a very serious substance (alcohol/drug) abuse problem that heightens "
            "<<his_her>> risk of recidivism.");
    if (code == QLatin1String("01"))
        return QStringLiteral(
            "With regard to <<TITLE_LAST>>'s substance-related scale scores only one is elevated (70th "
            "percentile or higher) and that's the <<PROBLEM_SCALE>> scale, which scored in the problem (70 "
            "to "
            "89th percentile) risk range.  "
            "People who score in the problem range are usually early in the course of a substance abuse "
            "problem, and that problem contributes to their recidivism.  Without treatment <<his_her>> "
            "problem "
            "will likely get worse.");
    if (code == QLatin1String("02"))
        return QStringLiteral(
            "With regard to <<TITLE_LAST>>'s substance-related scale scores, two scored in the problem risk "
            "range (70 to 89th percentile).  "
            "These two independent problem scores corroborate <<TITLE_LAST>>'s substance abuse and "
            "<<his_her>> "
            "emerging risk of recidivism.  Without intervention or treatment <<his_her>> substance abuse "
            "will "
            "likely get worse.");
    if (code == QLatin1String("03"))
        return QStringLiteral(
            "With regard to <<TITLE_LAST>>'s substance-related scale scores, all three (Alcohol, Drug and "
            "Substance Use Disorder Scales) scored in the problem (70 to 89th percentile) risk range.  "
            "The more elevated the scales, the more malignant the problem.  <<TITLE_LAST>> has an "
            "established, "
            "now identified, serious substance abuse problem that heightens <<his_her>> risk of recidivism.");
    if (code == QLatin1String("21"))
        return QStringLiteral(
            "With regard to <<TITLE_LAST>>'s substance-related scale scores one (<<PROBLEM_SCALE>>) scale "
            "scored "
            "in the problem risk range and two (<<2_SEVERE_SCALES>>) scales are in the severe problem range. "
            " "
            "The higher the score, the more serious the problem.  As a rule, \"the more elevated the "
            "scales (70th percentile and higher), the more malignant the prognosis and the greater the risk "
            "of "
            "recidivism.\"  <<TITLE_LAST>> has a serious substance abuse problem.");
    if (code == QLatin1String("11"))
        return QStringLiteral(
            "With regard to <<TITLE_LAST>>'s substance-related scale scores, one (<<PROBLEM_SCALE>>) scale "
            "scored in the problem (70 to 89th percentile) risk range and one (<<SEVERE_SCALE>>) scale is in "
            "the "
            "severe problem (90 to 100th percentile) risk range.  "
            "Together the two scores corroborate <<TITLE_LAST>>'s substance abuse problem while emphasizing "
            "its "
            "severity and the risk of recidivism.  <<HIS_HER>> substance abuse problem is serious and can "
            "get "
            "worse.");
    if (code == QLatin1String("12"))
        return QStringLiteral("With regard to <<TITLE_LAST>>'s substance-related scale scores two "
                              "(<<2_PROBLEM_SCALES>>) scales "
                              "scored in the problem risk (70 to 89th percentile) range and one "
                              "(<<SEVERE_SCALE>>) scale scored in "
                              "the severe problem (90 to 100th percentile) range.  "
                              "These scores reflect both the breadth and the depth of <<TITLE_LAST>>'s "
                              "substance abuse problem and "
                              "<<his_her>> heightened risk of recidivism.  Without intervention or treatment "
                              "<<his_her>> substance "
                              "abuse will likely get worse.");
    return {};
}

// The opening sentences are always the same; only the summary that follows depends on the code.
QString severityParagraph(const QString& code)
{
    QString text =
        QStringLiteral("<P class='cssStandardParagraph' style='margin-top:5pt;margin-bottom:1pt;'>");
    text += QLatin1String("The Veltrana (TAV) integrates three substance related scales or measures:  ");
    text += QLatin1String("the Alcohol Scale, the Drug Scale and the Substance Use Disorder Scale.  ");
    text +=
        QLatin1String("The two focused scales, Alcohol and Drug, let staff match the severity of a problem "
                      "with an intervention or treatment of comparable intensity (level of care).  ");
    text += QLatin1String(
        "The DSM-5 Substance (alcohol/drug) Use Disorder Scale is the measure used throughout ");
    text += QLatin1String("clinical diagnosis, reimbursement and treatment.  ");
    text += severitySummary(code);
    text += QLatin1String("</p>");
    return text;
}

QString notScoreableParagraph(int scale)
{
    return QStringLiteral("<p class='cssStandardParagraph'><b>") + scaleTitle(scale) +
           QStringLiteral(
               ": </b>This scale is inaccurate and not scoreable because the respondent omitted or "
               "skipped an excessive number of items.</p>");
}

// A raw score of 99 counts as invalid whatever its percentile.
bool truthfulnessInvalid(const ScoreResult& score)
{
    return score.raw[kScaleTruthfulness] == 99 || score.percentile[kScaleTruthfulness] >= 90;
}

QString validityCaution()
{
    return QStringLiteral(
        "<b>Caution:</b> With <<his_her>> Truthfulness score at or above the 90th percentile, this result is "
        "not a measure of <<his_her>> problems and must not be relied on; a low score is not the absence "
        "of a problem.");
}

QString severityCaution()
{
    return QStringLiteral(
        "<b>Caution:</b> <<TITLE_LAST>>'s Truthfulness Scale score is at or above the 90th percentile.  The "
        "comparisons above rest on scale scores that are then not a measure of <<his_her>> problems and "
        "must not be relied on, and a low score must not be read as the absence of a problem.");
}

QString tooManyTrueText()
{
    return QStringLiteral(
        "This Truthfulness Scale is inaccurate because there were an excessive number of True responses "
        "in Section 1.");
}

// Fills a section's parts without any markup; scaleSection lays them out.
Result<SectionContent> sectionContent(int scale, const ScoreResult& score, const NarrativeSet& narratives)
{
    SectionContent content;
    // Every scale but Truthfulness carries the caution when the Truthfulness Scale is invalid.
    if (scale != kScaleTruthfulness && truthfulnessInvalid(score))
        content.caution = validityCaution();
    // Five or more omitted items ends the section here, before any narrative lookup, so such a
    // scale never fails on a short file. The substance use disorder scale is never judged this
    // way.
    if (scale != kScaleSud && score.omitted[scale] >= 5) {
        content.notScoreable = true;
        content.heading = scaleTitle(scale);
        return content;
    }
    const int value = scale == kScaleSud ? score.sudLevel : score.percentile[scale];
    const int number = narrativePair(scale, value);
    const std::optional<NarrativePair> chosen = narratives.pair(scale, number);
    // The message names the file without its folder.
    if (!chosen)
        return Failure{FileError::Damaged, QStringLiteral("Narrative file %1 ends before pair %2")
                                               .arg(QString::fromLatin1(kNarrativeFiles[scale]))
                                               .arg(number)};
    content.heading = sectionHeading(scale, score.sudLevel);
    // For example, label "Moderate" with percentile 72 gives "Moderate 72%". Pair 0 gives an empty
    // label, so the result starts with the blank.
    if (scale != kScaleSud)
        content.result = chosen->label + QLatin1Char(' ') + QString::number(value) + QLatin1Char('%');
    content.paragraph = chosen->paragraph;
    // Too many True answers replaces only the paragraph; the label and percentile still show.
    if (scale == kScaleTruthfulness && score.tooManyTrue)
        content.paragraph = tooManyTrueText();
    return content;
}

Result<QString> scaleSection(int scale, const ScoreResult& score, const NarrativeSet& narratives)
{
    const Result<SectionContent> content = sectionContent(scale, score, narratives);
    if (!content)
        return content.why();
    // This branch prints the not-scoreable paragraph and then the caution, without the heading
    // table.
    if (content->notScoreable) {
        QString text = notScoreableParagraph(scale);
        if (!content->caution.isEmpty())
            text +=
                QLatin1String("<p class='cssStandardParagraph'>") + content->caution + QLatin1String("</p>");
        return text;
    }
    QString text = QStringLiteral("<table border='0' width='100%' class=\"scaleRecommendation\" ><tr>");
    text += QLatin1String("<td align='left' width='50%'><b>") + content->heading + QLatin1String("</b>");
    text +=
        QLatin1String("<td align='right' width='60%'><b>") + content->result + QLatin1String("</b></table>");
    // The caution sits between the heading table and the narrative paragraph.
    if (!content->caution.isEmpty())
        text += QLatin1String("<p class='cssStandardParagraph'>") + content->caution + QLatin1String("</p>");
    text += QLatin1String("<p class='cssStandardParagraph'>") + content->paragraph + QLatin1String("</p>");
    return text;
}

} // namespace veltrana::report
