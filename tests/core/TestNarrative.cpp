// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestReportSupport.h"

#include "report/Placeholders.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace veltrana;
using namespace veltrana::report;
using namespace veltrana::test;

namespace {

// Copies the sample client and overrides only the gender and marital status codes, given as the
// raw field strings.
ClientRecord clientWith(const char* gender, const char* marital)
{
    ClientRecord c = sampleClient();
    c.setValue(Field::Gender, QString::fromLatin1(gender));
    c.setValue(Field::MaritalStatus, QString::fromLatin1(marital));
    return c;
}

} // namespace

// From the cases: gender "1" always gives "Mr.". Otherwise marital "2" or "5" gives "Mrs." and any
// other status gives "Ms.". Feminine pronouns come only with gender "2", so gender "0" or blank
// gets a female title but masculine pronouns.
TEST(NarrativeTitle, TitleAndPronounsByGenderAndMaritalStatus)
{
    struct Case
    {
        const char* name;
        const char* gender;
        const char* marital;
        const char* title;
        bool feminine;
    };
    const Case cases[] = {
        {"man married keeps Mr.", "1", "2", "Mr.", false},
        {"man widowed keeps Mr.", "1", "5", "Mr.", false},
        {"woman widowed", "2", "5", "Mrs.", true},
        {"woman married", "2", "2", "Mrs.", true},
        {"woman separated", "2", "3", "Ms.", true},
        {"woman single", "2", "1", "Ms.", true},
        {"gender not given, married", "0", "2", "Mrs.", false},
        {"gender not given, single", "0", "1", "Ms.", false},
        {"gender blank", " ", " ", "Ms.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClientRecord client = clientWith(c.gender, c.marital);
        EXPECT_EQ(clientTitle(client), QString::fromLatin1(c.title));
        EXPECT_EQ(usesFemininePronouns(client), c.feminine);
    }
}

// narrativePair returns a 1-based pair number, or 0 when no range holds the value. For SUD the
// level 0 to 3 is used directly as pairs 1 to 4. Truthfulness has eight percentile bands: 0-13,
// 14-23, 24-39, 40-54, 55-69, 70-89, 90-94 and 95-100. Alcohol and drugs stop at pair 7, which
// takes 90 to 100. Driver risk has four bands: 0-39, 40-69, 70-89 and 90-100. Values below 0 or
// above 100 give 0.
TEST(NarrativePairs, PairChosenByPercentileOrLevel)
{
    struct Case
    {
        int scale;
        int value;
        int pair;
    };
    const Case cases[] = {
        {kScaleSud, 0, 1},
        {kScaleSud, 1, 2},
        {kScaleSud, 2, 3},
        {kScaleSud, 3, 4},
        {kScaleSud, 4, 0},
        {kScaleSud, -1, 0},
        {kScaleTruthfulness, 0, 1},
        {kScaleTruthfulness, 13, 1},
        {kScaleTruthfulness, 14, 2},
        {kScaleTruthfulness, 23, 2},
        {kScaleTruthfulness, 24, 3},
        {kScaleTruthfulness, 39, 3},
        {kScaleTruthfulness, 40, 4},
        {kScaleTruthfulness, 54, 4},
        {kScaleTruthfulness, 55, 5},
        {kScaleTruthfulness, 69, 5},
        {kScaleTruthfulness, 70, 6},
        {kScaleTruthfulness, 89, 6},
        {kScaleTruthfulness, 90, 7},
        {kScaleTruthfulness, 94, 7},
        {kScaleTruthfulness, 95, 8},
        {kScaleTruthfulness, 100, 8},
        {kScaleTruthfulness, 101, 0},
        {kScaleTruthfulness, -1, 0},
        {kScaleAlcohol, 13, 1},
        {kScaleAlcohol, 14, 2},
        {kScaleAlcohol, 89, 6},
        {kScaleAlcohol, 90, 7},
        {kScaleAlcohol, 100, 7},
        {kScaleDrugs, 24, 3},
        {kScaleDrugs, 99, 7},
        {kScaleStress, 55, 5},
        {kScaleStress, 69, 5},
        {kScaleStress, 70, 6},
        {kScaleDriverRisk, 0, 1},
        {kScaleDriverRisk, 39, 1},
        {kScaleDriverRisk, 40, 2},
        {kScaleDriverRisk, 69, 2},
        {kScaleDriverRisk, 70, 3},
        {kScaleDriverRisk, 89, 3},
        {kScaleDriverRisk, 90, 4},
        {kScaleDriverRisk, 100, 4},
        {kScaleDriverRisk, 101, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(narrativePair(c.scale, c.value), c.pair) << "scale " << c.scale << " value " << c.value;
}

// Each placeholder appears twice in "[x|x]" to check that every occurrence is replaced, not only
// the first. <<HE_SHE>> gives the same capitalised word as <<He_She>>. The title is switched
// together with the pronoun set because the TITLE_ placeholders combine it with the names.
TEST(NarrativePlaceholders, EveryPlaceholderByPronounSet)
{
    struct Case
    {
        const char* placeholder;
        const char* masculine;
        const char* feminine;
    };
    const Case cases[] = {
        {"<<his_her>>", "his", "her"},
        {"<<he_she>>", "he", "she"},
        {"<<him_her>>", "him", "her"},
        {"<<himself_herself>>", "himself", "herself"},
        {"<<HIS_HER>>", "His", "Her"},
        {"<<He_She>>", "He", "She"},
        {"<<HE_SHE>>", "He", "She"},
        {"<<HIM_HER>>", "Him", "Her"},
        {"<<HIMSELF_HERSELF>>", "Himself", "Herself"},
        {"<<TITLE_LAST>>", "Mr. Lee", "Ms. Lee"},
        {"<<TITLE_FIRST_LAST>>", "Mr. Ann Lee", "Ms. Ann Lee"},
    };
    PlaceholderValues values;
    values.firstName = QStringLiteral("Ann");
    values.lastName = QStringLiteral("Lee");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placeholder);
        const QString text = QStringLiteral("[%1|%1]").arg(QString::fromLatin1(c.placeholder));
        values.feminine = false;
        values.title = QStringLiteral("Mr.");
        EXPECT_EQ(replacePlaceholders(text, values),
                  QStringLiteral("[%1|%1]").arg(QString::fromLatin1(c.masculine)));
        values.feminine = true;
        values.title = QStringLiteral("Ms.");
        EXPECT_EQ(replacePlaceholders(text, values),
                  QStringLiteral("[%1|%1]").arg(QString::fromLatin1(c.feminine)));
    }
}

// Placeholder names match only with their exact case. The names are trimmed and HTML-escaped ('&'
// becomes "&amp;", '<' becomes "&lt;"), and placeholder-like text inside a name stays literal
// instead of being expanded.
TEST(NarrativePlaceholders, CaseSensitiveAndNamesTrimmedAndEscaped)
{
    PlaceholderValues values;
    values.title = QStringLiteral("Ms.");
    values.firstName = QStringLiteral("  Zoë ");
    values.lastName = QStringLiteral(" O\u2019Hara & <<he_she>> ");
    values.feminine = true;
    // Wrong case is not a placeholder and stays as it is.
    EXPECT_EQ(replacePlaceholders(QStringLiteral("<<He_SHE>> <<his_HER>>"), values),
              QStringLiteral("<<He_SHE>> <<his_HER>>"));
    // A name is trimmed and escaped, and what it holds is never expanded.
    EXPECT_EQ(replacePlaceholders(QStringLiteral("<<TITLE_FIRST_LAST>>"), values),
              QStringLiteral("Ms. Zoë O\u2019Hara &amp; &lt;&lt;he_she&gt;&gt;"));
}

// <<PROBLEM_SCALE>> takes the first problem scale, <<2_PROBLEM_SCALES>> joins the first two with
// ", ", and <<SEVERE_SCALE>> takes the first severe scale.
TEST(NarrativePlaceholders, ScaleNameLists)
{
    PlaceholderValues values;
    values.problemScales = {QStringLiteral("Alcohol"), QStringLiteral("Drug")};
    values.severeScales = {QStringLiteral("Substance Use Disorder")};
    EXPECT_EQ(replacePlaceholders(QStringLiteral("<<PROBLEM_SCALE>>/<<2_PROBLEM_SCALES>>/<<SEVERE_SCALE>>"),
                                  values),
              QStringLiteral("Alcohol/Alcohol, Drug/Substance Use Disorder"));
}

// Placeholders next to other angle brackets, unknown ones, and text put in
// that looks like a placeholder: each is replaced once, in one pass.
TEST(NarrativePlaceholders, ReplacedOnceAmongOtherBrackets)
{
    // A problem scale name that is itself placeholder text checks that an inserted value is never
    // scanned again.
    PlaceholderValues values;
    values.feminine = true;
    values.problemScales = {QStringLiteral("<<he_she>>")};
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // "<<<he_she>>>" keeps the outer brackets around the replacement. Unknown names and an
    // unclosed "<<" stay as written. Adjacent placeholders are both replaced. A value that looks
    // like a placeholder is inserted literally, even inside extra brackets.
    const Case cases[] = {
        {"no placeholder", "no placeholder"},
        {"<<<he_she>>>", "<she>"},
        {"<<he_she>><<his_her>>", "sheher"},
        {"<<unknown>> <<he_she>> <<", "<<unknown>> she <<"},
        {"<<he_she", "<<he_she"},
        {"<<PROBLEM_SCALE>> and <<he_she>>", "<<he_she>> and she"},
        {"<<<<PROBLEM_SCALE>>>>", "<<<<he_she>>>>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replacePlaceholders(QString::fromUtf8(c.text), values), QString::fromUtf8(c.expected))
            << c.text;
}

// The code has two digits: the count of severe scales first, then the count of problem scales.
// Alcohol and drugs count as problem at percentile 70-89 and as severe at 90-100; above 100 they
// count as neither. The SUD level counts as problem at 2 and severe at 3. The lists keep the order
// Alcohol, Drug, Substance Use Disorder.
TEST(NarrativeSeverity, CodeAndScaleLists)
{
    struct Case
    {
        const char* name;
        int alcohol;
        int drugs;
        int level;
        const char* code;
        QStringList problem;
        QStringList severe;
    };
    const Case cases[] = {
        {"nothing elevated", 69, 69, 1, "00", {}, {}},
        {"alcohol problem", 70, 10, 0, "01", {"Alcohol"}, {}},
        {"alcohol problem edge", 89, 10, 0, "01", {"Alcohol"}, {}},
        {"drug severe", 10, 90, 0, "10", {}, {"Drug"}},
        {"sud severe alone", 10, 10, 3, "10", {}, {"Substance Use Disorder"}},
        {"two problems", 75, 80, 1, "02", {"Alcohol", "Drug"}, {}},
        {"three problems", 75, 80, 2, "03", {"Alcohol", "Drug", "Substance Use Disorder"}, {}},
        {"three severe", 95, 100, 3, "30", {}, {"Alcohol", "Drug", "Substance Use Disorder"}},
        {"example 21", 75, 92, 3, "21", {"Alcohol"}, {"Drug", "Substance Use Disorder"}},
        {"one of each", 92, 75, 0, "11", {"Drug"}, {"Alcohol"}},
        {"two problems one severe", 80, 85, 3, "12", {"Alcohol", "Drug"}, {"Substance Use Disorder"}},
        {"two severe", 90, 99, 1, "20", {}, {"Alcohol", "Drug"}},
        {"above 100 counts nowhere", 101, 10, 0, "00", {}, {}},
    };
    // The fresh, empty `values` shows that severityCode itself fills the problem and severe lists.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreResult score = sampleScore();
        score.percentile[kScaleAlcohol] = static_cast<qint16>(c.alcohol);
        score.percentile[kScaleDrugs] = static_cast<qint16>(c.drugs);
        score.sudLevel = static_cast<qint16>(c.level);
        PlaceholderValues values;
        EXPECT_EQ(severityCode(score, values), QString::fromLatin1(c.code));
        EXPECT_EQ(values.problemScales, c.problem);
        EXPECT_EQ(values.severeScales, c.severe);
    }
}

// Alcohol 75 is a problem scale, while drugs 92 and level 3 are severe, which gives code "21". Its
// paragraph, once the placeholders are filled, names one problem scale and two severe scales, with
// the title and last name.
TEST(NarrativeSeverity, ExampleCode21FillsThePlaceholders)
{
    ScoreResult score = sampleScore();
    score.percentile[kScaleAlcohol] = 75;
    score.percentile[kScaleDrugs] = 92;
    score.sudLevel = 3;
    PlaceholderValues values;
    values.title = QStringLiteral("Mr.");
    values.lastName = QStringLiteral("Lee");
    const QString code = severityCode(score, values);
    const QString text = replacePlaceholders(severityParagraph(code), values);
    EXPECT_TRUE(text.contains(QStringLiteral(
        "With regard to Mr. Lee's substance-related scale scores one (Alcohol) scale scored in the problem "
        "risk "
        "range and two (Drug, Substance Use Disorder) scales are in the severe problem range.")))
        << text.toStdString();
}

TEST(NarrativeSeverity, ParagraphOpeningsAndFrame)
{
    // Each code's summary opening still holds its placeholders; the names and scale lists are put
    // in later by replacePlaceholders.
    const std::pair<const char*, const char*> openings[] = {
        {"00",
         "With regard to <<TITLE_LAST>>'s substance-related scale scores none (0) scored in the problem risk "
         "(70 to 89th percentile) or severe problem (90 to 100th percentile) range."},
        {"10",
         "With regard to <<TITLE_LAST>>'s substance-related scale scores only one (<<SEVERE_SCALE>>) scale "
         "scored in the severe problem risk range, and none scored in the problem risk range."},
        {"20",
         "With regard to <<TITLE_LAST>>'s substance-related scale scores, two (<<2_SEVERE_SCALES>>) scales "
         "scored in the severe problem risk range, and none scored in the problem risk range."},
        {"30", "With regard to <<TITLE_LAST>>'s substance-related scale scores, all three (Alcohol, Drug and "
               "Substance Use Disorder Scales) scored in the severe problem risk range."},
        {"01",
         "With regard to <<TITLE_LAST>>'s substance-related scale scores only one is elevated (70th "
         "percentile or higher) and that's the <<PROBLEM_SCALE>> scale, which scored in the problem (70 to "
         "89th percentile) risk range."},
        {"02",
         "With regard to <<TITLE_LAST>>'s substance-related scale scores, two scored in the problem risk "
         "range (70 to 89th percentile)."},
        {"03", "With regard to <<TITLE_LAST>>'s substance-related scale scores, all three (Alcohol, Drug and "
               "Substance Use Disorder Scales) scored in the problem (70 to 89th percentile) risk range."},
        {"21",
         "With regard to <<TITLE_LAST>>'s substance-related scale scores one (<<PROBLEM_SCALE>>) scale "
         "scored in the problem risk range and two (<<2_SEVERE_SCALES>>) scales are in the severe problem "
         "range."},
        {"11",
         "With regard to <<TITLE_LAST>>'s substance-related scale scores, one (<<PROBLEM_SCALE>>) scale "
         "scored in the problem (70 to 89th percentile) risk range and one (<<SEVERE_SCALE>>) scale is in "
         "the severe problem (90 to 100th percentile) risk range."},
        {"12",
         "With regard to <<TITLE_LAST>>'s substance-related scale scores two (<<2_PROBLEM_SCALES>>) scales "
         "scored in the problem risk (70 to 89th percentile) range and one (<<SEVERE_SCALE>>) scale scored "
         "in the severe problem (90 to 100th percentile) range."},
    };
    // Every paragraph opens with this styled <P> tag and the introduction. The introduction ends
    // in "treatment." and two blanks, and the code's summary follows directly.
    const QString start =
        QStringLiteral("<P class='cssStandardParagraph' style='margin-top:5pt;margin-bottom:1pt;'>"
                       "The Veltrana (TAV) integrates three substance related scales or measures:  ");
    // Each summary must run at least 40 characters past its opening, and each paragraph must close
    // with "</p>".
    for (const auto& [code, opening] : openings) {
        SCOPED_TRACE(code);
        const QString summary = severitySummary(QString::fromLatin1(code));
        EXPECT_TRUE(summary.startsWith(QString::fromLatin1(opening))) << summary.toStdString();
        EXPECT_GT(summary.size(), qstrlen(opening) + 40) << "the summary goes on after its opening";
        const QString paragraph = severityParagraph(QString::fromLatin1(code));
        EXPECT_TRUE(paragraph.startsWith(start));
        // The introduction ends with two blanks right before the summary.
        EXPECT_TRUE(paragraph.contains(QStringLiteral("treatment.  ") + QString::fromLatin1(opening)));
        EXPECT_TRUE(paragraph.endsWith(QStringLiteral("</p>")));
    }
    // Code "40" has no summary, so the result is empty rather than an error. The summary for code
    // "11" goes on with <<HIS_HER>> after two blanks.
    EXPECT_TRUE(severitySummary(QStringLiteral("40")).isEmpty());
    EXPECT_TRUE(severitySummary(QStringLiteral("11")).contains(QStringLiteral("  <<HIS_HER>> ")));
}

// A scale section is a two-cell table, with the heading on the left and on the right the chosen
// pair's label, a blank, the percentile and '%'. The pair's paragraph follows. The fixture
// paragraphs hold <<TITLE_LAST>> and <<his_her>>, which come out unreplaced, so scaleSection
// leaves placeholders for a later step. Truthfulness 94 takes pair 7 and 95 takes pair 8, on
// either side of the band edge.
TEST(NarrativeSections, LabelAndParagraphOfTheChosenPair)
{
    const NarrativeSet narratives = fixtureNarratives();
    struct Case
    {
        const char* name;
        int scale;
        int value;
        const char* heading;
        const char* result; // right cell
        const char* paragraph;
    };
    const Case cases[] = {
        {"truthfulness 94", kScaleTruthfulness, 94, "Truthfulness Scale", "TRU label 7 94%",
         "TRU paragraph 7"},
        {"truthfulness 95", kScaleTruthfulness, 95, "Truthfulness Scale", "TRU label 8 95%",
         "TRU paragraph 8"},
        {"alcohol 0", kScaleAlcohol, 0, "Alcohol Scale", "ALC label 1 0%", "ALC paragraph 1"},
        {"drugs 92", kScaleDrugs, 92, "Drug Scale", "DRG label 7 92%", "DRG paragraph 7"},
        {"driver risk 39", kScaleDriverRisk, 39, "Driver Risk Scale", "DR label 1 39%", "DR paragraph 1"},
        {"driver risk 40", kScaleDriverRisk, 40, "Driver Risk Scale", "DR label 2 40%", "DR paragraph 2"},
        {"stress 70", kScaleStress, 70, "Stress Management Scale", "SC label 6 70%", "SC paragraph 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreResult score = sampleScore();
        // Only the tested scale's percentile is changed; the rest of the sample score stays as it
        // is.
        score.percentile[c.scale] = static_cast<qint16>(c.value);
        const Result<QString> section = scaleSection(c.scale, score, narratives);
        ASSERT_TRUE(section.ok());
        EXPECT_EQ(*section,
                  QStringLiteral(
                      "<table border='0' width='100%' class=\"scaleRecommendation\" ><tr>"
                      "<td align='left' width='50%'><b>%1</b><td align='right' width='60%'><b>%2</b></table>"
                      "<p class='cssStandardParagraph'>%3: <<TITLE_LAST>> and <<his_her>> record.</p>")
                      .arg(QString::fromLatin1(c.heading), QString::fromLatin1(c.result),
                           QString::fromLatin1(c.paragraph)));
    }
}

// For SUD the heading comes from the level, the right cell stays empty and the pair's label line
// is never printed. The paragraph is that of pair level+1.
TEST(NarrativeSections, SubstanceUseDisorderSectionByLevel)
{
    const NarrativeSet narratives = fixtureNarratives();
    const char* headings[] = {"Does Not Meet", "Moderate", "Problem", "Severe Problem"};
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE(level);
        ScoreResult score = sampleScore();
        score.sudLevel = static_cast<qint16>(level);
        const Result<QString> section = scaleSection(kScaleSud, score, narratives);
        ASSERT_TRUE(section.ok());
        // The label line is read, not printed; the heading is the level's section label.
        EXPECT_TRUE(section->contains(QStringLiteral("<b>%1 Substance Use Disorder Criteria</b>")
                                          .arg(QString::fromLatin1(headings[level]))));
        EXPECT_TRUE(section->contains(QStringLiteral("<td align='right' width='60%'><b></b></table>")));
        EXPECT_FALSE(section->contains(QStringLiteral("SUD label")));
        EXPECT_TRUE(section->contains(QStringLiteral("SUD paragraph %1:").arg(level + 1)));
    }
}

// An omitted count of 4 still gives the normal table, while 5 replaces the whole section with the
// not-scoreable paragraph. Here the drug scale is titled "Drugs Scale", not "Drug Scale" as in its
// normal heading.
TEST(NarrativeSections, NotScoreableWhenFiveOrMoreItemsOmitted)
{
    const NarrativeSet narratives = fixtureNarratives();
    const std::pair<int, const char*> titles[] = {{kScaleTruthfulness, "Truthfulness Scale"},
                                                  {kScaleAlcohol, "Alcohol Scale"},
                                                  {kScaleDrugs, "Drugs Scale"},
                                                  {kScaleDriverRisk, "Driver Risk Scale"},
                                                  {kScaleStress, "Stress Management Scale"}};
    for (const auto& [scale, title] : titles) {
        SCOPED_TRACE(title);
        ScoreResult score = sampleScore();
        score.omitted[scale] = 4;
        EXPECT_TRUE(scaleSection(scale, score, narratives)->contains(QStringLiteral("scaleRecommendation")));
        score.omitted[scale] = 5;
        EXPECT_EQ(
            *scaleSection(scale, score, narratives),
            QStringLiteral("<p class='cssStandardParagraph'><b>%1: </b>This scale is inaccurate and not "
                           "scoreable because the respondent omitted or skipped an excessive number of "
                           "items.</p>")
                .arg(QString::fromLatin1(title)));
    }
}

// Percentile 101 selects pair 0, yet the section is still built. It has an empty label before "
// 101%" and an empty paragraph.
TEST(NarrativeSections, ValueOutsideEveryRangePrintsEmptyLabelAndParagraph)
{
    ScoreResult score = sampleScore();
    score.percentile[kScaleAlcohol] = 101;
    const Result<QString> section = scaleSection(kScaleAlcohol, score, fixtureNarratives());
    ASSERT_TRUE(section.ok());
    // The empty label is still followed by the blank and the percentile.
    EXPECT_TRUE(section->contains(QStringLiteral("<td align='right' width='60%'><b> 101%</b></table>")));
    EXPECT_TRUE(section->endsWith(QStringLiteral("<p class='cssStandardParagraph'></p>")));
}

// fromTexts builds a set from texts indexed by scale. Here truthfulness has only two full pairs
// and a label for pair 3. A percentile in pair 2 still works, but choosing pair 3 fails with a
// message that names TAVTRU.txt. Loading a folder with one file removed fails and names that file.
TEST(NarrativeFiles, ShortFileIsAnErrorAndMissingFileFailsTheLoad)
{
    std::array<QString, 6> texts;
    texts[kScaleTruthfulness] = QStringLiteral("L1\nP1\nL2\nP2\nL3\n"); // pair 3 lacks its paragraph
    const NarrativeSet narratives = NarrativeSet::fromTexts(texts);
    ScoreResult score = sampleScore();
    score.percentile[kScaleTruthfulness] = 14; // pair 2
    EXPECT_TRUE(
        scaleSection(kScaleTruthfulness, score, narratives)->contains(QStringLiteral("<b>L2 14%</b>")));
    score.percentile[kScaleTruthfulness] = 30; // pair 3
    const Result<QString> section = scaleSection(kScaleTruthfulness, score, narratives);
    EXPECT_FALSE(section.ok());
    EXPECT_TRUE(section.message.contains(QStringLiteral("TAVTRU.txt"))) << section.message.toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(copyTree(reportFixture(QStringLiteral("narratives")), dir.path()));
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("TAVDR.txt"))));
    const Result<NarrativeSet> set = NarrativeSet::load(dir.path());
    EXPECT_FALSE(set.ok());
    EXPECT_TRUE(set.message.contains(QStringLiteral("TAVDR.txt"))) << set.message.toStdString();
}

// A file whose lines are out of step or too few is refused when loaded, with
// its name and line; whole pairs beyond those read and trailing blank lines
// are allowed.
TEST(NarrativeFiles, DamagedFilesAreRefused)
{
    // The fixture alcohol file has 7 pairs, so it splits into 14 lines and one empty piece after
    // the final line end.
    const QString fixture = reportFixture(QStringLiteral("narratives"));
    const QByteArray alcohol = readAll(fixture + QStringLiteral("/TAVALC.txt"));
    const QByteArray driverRisk = readAll(fixture + QStringLiteral("/TAVDR.txt"));
    const QList<QByteArray> alcoholLines = alcohol.split('\n');
    // Removes one 1-based line. The pairs after it move up by one line, so labels and paragraphs
    // fall out of step.
    auto withoutLine = [](const QByteArray& text, int line) {
        QList<QByteArray> lines = text.split('\n');
        lines.removeAt(line - 1);
        return lines.join('\n');
    };
    // Inserts a copy of one 1-based line in front of it, which pushes every later line down by
    // one.
    auto withLineTwice = [](const QByteArray& text, int line) {
        QList<QByteArray> lines = text.split('\n');
        lines.insert(line - 1, lines[line - 1]);
        return lines.join('\n');
    };
    struct Case
    {
        const char* name;
        const char* file;
        QByteArray text;
        const char* expected; // start of the message after the folder; empty: accepted
    };
    const Case cases[] = {
        {"a line given twice", "TAVALC.txt", withLineTwice(alcohol, 5),
         "TAVALC.txt: line 15 is a label without its paragraph"},
        {"a line missing", "TAVALC.txt", withoutLine(alcohol, 1), "TAVALC.txt: line 13 is a label"},
        {"a pair missing", "TAVDR.txt", withoutLine(withoutLine(driverRisk, 8), 7),
         "TAVDR.txt: the file ends at line 6, but it must hold 4 pairs (8 lines)"},
        {"an empty file", "TAVDR.txt", QByteArray(), "TAVDR.txt: the file ends at line 0"},
        {"blank lines after a missing paragraph", "TAVDR.txt", withoutLine(driverRisk, 8) + "\r\n\r\n  \r\n",
         "TAVDR.txt: line 7 is a label"},
        {"an extra whole pair", "TAVDR.txt", driverRisk + "DR label 5\r\nDR paragraph 5\r\n", ""},
        {"trailing blank lines", "TAVALC.txt", alcohol + "\r\n\r\n \r\n", ""},
        {"no line end after the last line", "TAVALC.txt", alcohol.chopped(2), ""},
    };
    ASSERT_EQ(alcoholLines.size(), 15) << "the fixture has 7 pairs and a final line end";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(copyTree(fixture, dir.path()));
        ASSERT_TRUE(writeAll(dir.filePath(QLatin1String(c.file)), c.text));
        const Result<NarrativeSet> set = NarrativeSet::load(dir.path());
        // An empty expected text marks a case that must load.
        if (*c.expected == 0) {
            EXPECT_TRUE(set.ok()) << set.message.toStdString();
            continue;
        }
        EXPECT_FALSE(set.ok());
        // The message begins with the folder in native separators, then '/', the file name and the
        // fault.
        EXPECT_TRUE(set.message.startsWith(QDir::toNativeSeparators(dir.path()) + QLatin1Char('/') +
                                           QLatin1String(c.expected)))
            << set.message.toStdString();
    }
}

// narrativeLines splits at CR LF or LF, drops only the empty piece after a final line end, and
// keeps empty lines inside the text.
TEST(NarrativeFiles, LineEndsAndEncodings)
{
    // CR LF, LF and a last line without a line end all read alike.
    EXPECT_EQ(narrativeLines(QStringLiteral("a\r\nb\nc")), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(narrativeLines(QStringLiteral("a\r\nb\r\n")), (QStringList{"a", "b"}));
    // An empty paragraph line is still a line of its pair.
    EXPECT_EQ(narrativeLines(QStringLiteral("a\n\nc\n")), (QStringList{"a", "", "c"}));

    // A Windows-1252 file and a UTF-8 file give the same text.
    QTemporaryDir dir;
    ASSERT_TRUE(copyTree(reportFixture(QStringLiteral("narratives")), dir.path()));
    // Pairs 2 to 7 after the first, as a file must hold them all.
    QByteArray otherPairs;
    // Pairs 2 to 7 are plain ASCII and come after pair 1 in both files, so the two files differ
    // only in the encoding of pair 1.
    for (int pair = 2; pair <= 7; ++pair)
        otherPairs += QStringLiteral("Label %1\r\nParagraph %1\r\n").arg(pair).toLatin1();
    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("TAVALC.txt")),
                         QByteArray("Label \xe9\r\nCaf\xe9 \x93quoted\x94\r\n") + otherPairs));
    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("TAVDRG.txt")),
                         QStringLiteral("Label é\r\nCafé “quoted”\r\n").toUtf8() + otherPairs));
    const auto set = NarrativeSet::load(dir.path());
    ASSERT_TRUE(set.ok()) << set.message.toStdString();
    // Both files must decode to the same pair 1 text, so the reader accepts Windows-1252 as well
    // as UTF-8 input.
    EXPECT_EQ(set->pair(kScaleAlcohol, 1)->paragraph, QStringLiteral("Café “quoted”"));
    EXPECT_EQ(set->pair(kScaleDrugs, 1)->paragraph, QStringLiteral("Café “quoted”"));
    EXPECT_EQ(set->pair(kScaleDrugs, 1)->label, QStringLiteral("Label é"));
}

TEST(NarrativeFiles, ShippedFilesHoldEveryPairAndOnlyKnownPlaceholders)
{
    // Loads the narrative files shipped in the source data folder, not the test fixture.
    const auto shipped = NarrativeSet::load(sourceDataPath(QString()));
    ASSERT_TRUE(shipped.ok()) << shipped.message.toStdString();
    // Matches "<<" and ">>" with no angle bracket between them, so each token found is one
    // placeholder candidate.
    const QRegularExpression placeholder(QStringLiteral("<<[^<>]*>>"));
    const PlaceholderValues values;
    QStringList known;
    // The placeholder names come from placeholderTable; empty values are enough because only the
    // names are used.
    for (const auto& [name, replacement] : placeholderTable(values))
        known << name;
    // For each of the six scales, every pair from 1 to its count must exist, with a non-blank
    // label and a paragraph longer than 80 characters. Every placeholder in a label or paragraph
    // must be a known name.
    for (int scale = 0; scale <= 5; ++scale) {
        SCOPED_TRACE(kNarrativeFiles[scale]);
        for (int pair = 1; pair <= kNarrativePairCount[scale]; ++pair) {
            const std::optional<NarrativePair> p = shipped->pair(scale, pair);
            ASSERT_TRUE(p.has_value()) << "pair " << pair;
            EXPECT_FALSE(p->label.trimmed().isEmpty());
            EXPECT_GT(p->paragraph.size(), 80);
            for (const QString& line : {p->label, p->paragraph}) {
                auto it = placeholder.globalMatch(line);
                while (it.hasNext()) {
                    const QString found = it.next().captured();
                    EXPECT_TRUE(known.contains(found)) << found.toStdString();
                }
            }
        }
        // The file must hold no pair beyond the count that narrativePair can choose for the scale.
        EXPECT_FALSE(shipped->pair(scale, kNarrativePairCount[scale] + 1).has_value())
            << "no pair beyond those the selection can choose";
    }
}
