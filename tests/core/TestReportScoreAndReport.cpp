// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultAssertions.h"
#include "TestReportSupport.h"

#include "records/ClientTable.h"
#include "records/CodeLists.h"
#include "report/ScoreAndReport.h"
#include "scoring/Scorer.h"
#include "scoring/ScoringData.h"

#include <QDir>
#include <QFile>

using namespace veltrana;
using namespace veltrana::report;
using namespace veltrana::test;

namespace {

const QByteArray kBom("\xEF\xBB\xBF");
const QByteArray kOldPage("OLD PAGE");
const QByteArray kOldText("OLD TEXT");

QString pathIn(const QTemporaryDir& dir, const char* name)
{
    return dir.filePath(QString::fromLatin1(name));
}

QString pageText(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes.mid(kBom.size()));
}

// A program folder with the fixture narrative files, whose labels name their
// pair; like a publisher's own folder it has no manifest.
std::unique_ptr<QTemporaryDir> programDirWithFixtureNarratives()
{
    auto dir = makeReportProgramDir();
    EXPECT_TRUE(copyTree(reportFixture(QStringLiteral("narratives")), dir->path()));
    EXPECT_TRUE(QFile::remove(dir->filePath(QStringLiteral("SHA256SUMS"))));
    return dir;
}

} // namespace

TEST(ScoreAndReport, WritesThePageAndTheTextReport)
{
    auto program = makeReportProgramDir();
    const ClientRecord client = sampleClient();
    const Result<WrittenReport> outcome =
        scoreAndReport(program->path(), client, QStringLiteral("Coastal Probation Services"));
    ASSERT_TRUE(outcome.ok()) << outcome.message.toStdString();
    // With no ReportTargets argument, both outputs land in the program folder under these fixed
    // names.
    EXPECT_EQ(outcome->htmlPath, pathIn(*program, "VUVEV.html"));
    EXPECT_EQ(outcome->textPath, pathIn(*program, "REPORT.PRN"));

    const QByteArray page = readAll(outcome->htmlPath);
    // UTF-8 with a byte-order mark, the <link> element right after it, a final line break.
    EXPECT_TRUE(page.startsWith(kBom + "<link rel='stylesheet' type='text/css' href='FLTAVstyles.css' />"));
    EXPECT_TRUE(page.endsWith("</DIV>\r\n"));
    EXPECT_TRUE(pageText(page).contains(QStringLiteral("NAME: Ms. Ann Lee")));
    EXPECT_TRUE(pageText(page).contains(QStringLiteral("AGENCY: &nbsp;Coastal Probati")));

    // The text report has no byte-order mark. At least two form feeds mean it spans several
    // printed pages.
    const QByteArray text = readAll(outcome->textPath);
    EXPECT_FALSE(text.startsWith(kBom));
    EXPECT_TRUE(QString::fromUtf8(text).contains(QStringLiteral("NAME: Ms. Ann Lee")));
    EXPECT_GE(text.count('\f'), 2);

    // The run reports the scores it printed: those of the scoring of the same client.
    const auto data = loadScoringData(program->path());
    ASSERT_TRUE(data.ok()) << data.message.toStdString();
    const ScoreResult expected = scoreClient(client, *data);
    EXPECT_EQ(outcome->score.percentile, expected.percentile);
    EXPECT_EQ(outcome->score.sudLevel, expected.sudLevel);
    EXPECT_TRUE(pageText(page).contains(
        QStringLiteral("<td id = 'preSummaryLabel3' class='SummaryLabel'>Truthfulness")));
}

TEST(ScoreAndReport, NarrativePairsFollowTheScores)
{
    // The fixture narrative labels name their pair, so the page text shows which pair was chosen
    // for each scale.
    auto program = programDirWithFixtureNarratives();
    // A few clients with different answers, so that several pairs are chosen.
    for (const char answer : {'0', '1', '2', '3'}) {
        SCOPED_TRACE(answer);
        ClientRecord client = sampleClient();
        // Setting all 124 answers to one digit gives each pass of the loop a different answer
        // pattern, and so different percentiles.
        client.setValue(Field::Answers, QString(124, QLatin1Char(answer)));
        const Result<WrittenReport> outcome = scoreAndReport(program->path(), client, QString());
        ASSERT_TRUE(outcome.ok()) << outcome.message.toStdString();
        const QString page = pageText(readAll(outcome->htmlPath));
        // The scale index used for percentile and omitted lookups, paired with the tag that the
        // fixture labels carry.
        const std::pair<int, const char*> scales[] = {
            {1, "TRU"}, {2, "ALC"}, {3, "DRG"}, {4, "DR"}, {5, "SC"}};
        for (const auto& [scale, tag] : scales) {
            const int p = outcome->score.percentile[scale];
            // A scale with 5 or more omitted answers is skipped, so its narrative label is not
            // checked.
            if (outcome->score.omitted[scale] >= 5)
                continue;
            // The expected label reads "<b>TAG label PAIR P%</b>". For example, DRG at percentile
            // p expects pair narrativePair(3, p) and then p followed by a percent sign.
            EXPECT_TRUE(page.contains(QStringLiteral("<b>%1 label %2 %3%</b>")
                                          .arg(QString::fromLatin1(tag))
                                          .arg(report::narrativePair(scale, p))
                                          .arg(p)))
                << tag << " at " << p;
        }
        // sudLevel counts from 0 while the paragraph labels count from 1, so a sudLevel of 0 must
        // show "SUD paragraph 1:".
        EXPECT_TRUE(page.contains(QStringLiteral("SUD paragraph %1:").arg(outcome->score.sudLevel + 1)));
    }
}

TEST(ScoreAndReport, FailuresWriteNothingAndKeepTheOldReport)
{
    struct Case
    {
        const char* name;
        const char* file;     // file of the program folder to damage
        const char* contents; // nullptr: remove the file
        const char* mentions; // the error names this
    };
    // Each case damages one program file in a fresh folder, and the error message must name that
    // file. Item 125 lies beyond the 124 answers a client holds.
    const Case cases[] = {
        {"scoring key missing", "TAVB.TXT", nullptr, "TAVB.TXT"},
        {"scoring key ends early", "TAVB.TXT", "Key strings\r\n0000,1111\r\n", "TAVB.TXT"},
        {"significant items missing", "TAVRPT.TXT", nullptr, "TAVRPT.TXT"},
        {"significant item out of range", "TAVRPT.TXT", "125,1,1\r\n", "TAVRPT.TXT"},
        {"narrative file missing", "TAVSC.txt", nullptr, "TAVSC.txt"},
        {"narrative file empty", "TAVTRU.txt", "", "TAVTRU.txt"},
        {"narrative file short", "TAVDSM5.txt", "Does Not Meet\r\n", "TAVDSM5.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto program = makeReportProgramDir();
        const QString target = pathIn(*program, c.file);
        if (c.contents)
            ASSERT_TRUE(writeAll(target, QByteArray(c.contents)));
        else
            ASSERT_TRUE(QFile::remove(target));
        // Old reports are planted first, so a failed run can be seen to leave them byte for byte
        // unchanged.
        ASSERT_TRUE(writeAll(pathIn(*program, "VUVEV.html"), kOldPage));
        ASSERT_TRUE(writeAll(pathIn(*program, "REPORT.PRN"), kOldText));

        const Result<WrittenReport> outcome = scoreAndReport(program->path(), sampleClient(), QString());
        EXPECT_FALSE(outcome.ok());
        EXPECT_TRUE(outcome.message.contains(QString::fromLatin1(c.mentions)))
            << outcome.message.toStdString();
        EXPECT_EQ(readAll(pathIn(*program, "VUVEV.html")), kOldPage);
        EXPECT_EQ(readAll(pathIn(*program, "REPORT.PRN")), kOldText);
        // Only the two planted files may match these patterns. Any temporary file written during
        // the failed run and not removed would show up as an extra name.
        EXPECT_EQ(QDir(program->path())
                      .entryList({QStringLiteral("VUVEV*"), QStringLiteral("REPORT*")}, QDir::Files),
                  (QStringList{"REPORT.PRN", "VUVEV.html"}))
            << "no temporary file is left behind";
    }
}

TEST(ScoreAndReport, UnwritableTargetIsAnError)
{
    auto program = makeReportProgramDir();
    // Both targets sit in a subfolder that does not exist, so writing fails. The error names the
    // page file.
    ReportTargets targets{program->filePath(QStringLiteral("missing/VUVEV.html")),
                          program->filePath(QStringLiteral("missing/REPORT.PRN"))};
    const Result<WrittenReport> outcome = scoreAndReport(program->path(), sampleClient(), QString(), targets);
    EXPECT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("VUVEV.html"))) << outcome.message.toStdString();
}

TEST(ScoreAndReport, OtherTargetsLeaveTheProgramFolderReportAlone)
{
    auto program = makeReportProgramDir();
    // A separate folder for the outputs, so the program folder's own report files can be checked
    // as untouched.
    QTemporaryDir out;
    ASSERT_TRUE(writeAll(pathIn(*program, "VUVEV.html"), kOldPage));
    ReportTargets targets{out.filePath(QStringLiteral("a.html")), out.filePath(QStringLiteral("a.prn"))};
    const Result<WrittenReport> outcome = scoreAndReport(program->path(), sampleClient(), QString(), targets);
    ASSERT_TRUE(outcome.ok()) << outcome.message.toStdString();
    EXPECT_TRUE(readAll(targets.htmlPath).startsWith(kBom + "<link"));
    EXPECT_FALSE(readAll(targets.textPath).isEmpty());
    EXPECT_EQ(readAll(pathIn(*program, "VUVEV.html")), kOldPage);
    // Nothing is written into the program folder under the default text report name when other
    // targets are given.
    EXPECT_FALSE(QFile::exists(pathIn(*program, "REPORT.PRN")));

    // The page links its stylesheet by a bare file name. A page written elsewhere therefore needs
    // the sheet copied beside it, and the copy must match the program folder's sheet exactly.
    EXPECT_TRUE(test::succeeded(copyReportStyleSheet(program->path(), out.path())));
    EXPECT_EQ(readAll(out.filePath(QStringLiteral("FLTAVstyles.css"))),
              readAll(pathIn(*program, "FLTAVstyles.css")));
}

TEST(ScoreAndReport, ClientOfATableWithTheAgencyList)
{
    auto program = makeReportProgramDir();
    ClientTable table;
    table.slot(1) = sampleClient();
    table.slot(2) = sampleClient();
    table.slot(2).setValue(Field::FirstName, QStringLiteral("bo"));
    table.slot(2).setValue(Field::AgencyCode, QStringLiteral("5"));
    // Slots are filled by number, and the record count of 2 bounds which slot numbers the report
    // accepts.
    table.setRecordCount(2);
    AgencyList agencies;
    ASSERT_TRUE(
        agencies
            .parse("\"Agencies\"\r\n2\r\n37,\"Coastal Probation Services\"\r\n5,\"North & South\"\r\n",
                   QStringLiteral("agency.txt"))
            .ok());

    // This overload looks up the client by slot number and takes the agency name from the list by
    // the client's agency code. Slot 2's name "bo" must appear capitalised as "Bo", and "&" must
    // be escaped as "&amp;".
    Result<WrittenReport> outcome = scoreAndReport(program->path(), table, 2, agencies);
    ASSERT_TRUE(outcome.ok()) << outcome.message.toStdString();
    QString page = pageText(readAll(outcome->htmlPath));
    EXPECT_TRUE(page.contains(QStringLiteral("NAME: Ms. Bo Lee")));
    EXPECT_TRUE(page.contains(QStringLiteral("AGENCY: &nbsp;North &amp; South<tr>")));

    // Slot 1 keeps the sample client's agency code, which resolves to the 15-character cut of the
    // first list entry.
    outcome = scoreAndReport(program->path(), table, 1, agencies);
    ASSERT_TRUE(outcome.ok());
    EXPECT_TRUE(
        pageText(readAll(outcome->htmlPath)).contains(QStringLiteral("AGENCY: &nbsp;Coastal Probati<tr>")));

    // Slot 0, slot 3 past the record count of 2, and a negative slot are all rejected with a
    // message naming the number asked for.
    for (const int missing : {0, 3, -1}) {
        outcome = scoreAndReport(program->path(), table, missing, agencies);
        EXPECT_FALSE(outcome.ok());
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("no client %1").arg(missing)))
            << outcome.message.toStdString();
    }
}

TEST(ScoreAndReport, Windows1252NarrativeFileReachesThePageAsUtf8)
{
    auto program = programDirWithFixtureNarratives();
    // Every pair of the Stress Management file in Windows-1252, with an accent and curly quotes.
    QByteArray file;
    // Seven pairs of lines, a label and a narrative text, one pair for each narrative choice of
    // the Stress Management scale.
    for (int pair = 1; pair <= 7; ++pair)
        file += "Nivel\r\nCaf\xe9 \x93" + QByteArray::number(pair) + "\x94 <<TITLE_LAST>>\r\n";
    ASSERT_TRUE(writeAll(pathIn(*program, "TAVSC.txt"), file));
    const Result<WrittenReport> outcome = scoreAndReport(program->path(), sampleClient(), QString());
    ASSERT_TRUE(outcome.ok()) << outcome.message.toStdString();
    const QString page = pageText(readAll(outcome->htmlPath));
    // Scale 5 is the one whose narrative comes from TAVSC.txt, so its chosen pair decides which
    // line reaches the page.
    const int pair = report::narrativePair(5, outcome->score.percentile[5]);
    // The page must hold the accent and curly quotes recoded as UTF-8, not the raw Windows-1252
    // bytes.
    EXPECT_TRUE(page.contains(QStringLiteral("Café “%1” Ms. Lee").arg(pair))) << pair;
}
