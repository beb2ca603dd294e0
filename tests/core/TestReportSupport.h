// SPDX-License-Identifier: GPL-3.0-or-later
// Small report inputs shared by the report tests: a client, hand-made scores,
// significant items and the fixture narrative files (whose labels name their
// pair, so that the pair selection shows in the page).
#pragma once

#include "TestSupport.h"

#include "report/HtmlReport.h"
#include "report/Narrative.h"
#include "report/ReportContent.h"
#include "report/TextReport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// Readable failure messages for QString comparisons.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace veltrana::test {

inline QString reportFixture(const QString& relative)
{
    return fixturePath(QStringLiteral("report/") + relative);
}

// A program folder with only what a score-and-report run reads (the scoring
// data, narrative files, style sheet and lists of the build's program folder);
// much quicker to make than a copy of the whole program folder.
inline std::unique_ptr<QTemporaryDir> makeReportProgramDir()
{
    auto dir = std::make_unique<QTemporaryDir>();
    const QDir program(QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR));
    for (const QString& name : program.entryList(QDir::Files)) {
        const QString target = dir->filePath(name);
        EXPECT_TRUE(QFile::copy(program.filePath(name), target)) << name.toStdString();
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                     QFile::ReadOther);
    }
    return dir;
}

inline ClientRecord sampleClient()
{
    ClientRecord c;
    c.setValue(Field::FirstName, QStringLiteral("ANN"));
    c.setValue(Field::LastName, QStringLiteral("lee"));
    c.setValue(Field::SSNLast4, QStringLiteral("1234"));
    c.setValue(Field::Age, QStringLiteral("34"));
    c.setValue(Field::DateOfBirth, QStringLiteral("02/03/1990"));
    c.setValue(Field::Gender, QStringLiteral("2"));
    c.setValue(Field::Race, QStringLiteral("1"));
    c.setValue(Field::MaritalStatus, QStringLiteral("1"));
    c.setValue(Field::Education, QStringLiteral("4"));
    c.setValue(Field::TestDate, QStringLiteral("03/04/2025"));
    c.setValue(Field::County, QStringLiteral("10-Jarrowfen"));
    c.setValue(Field::AgencyCode, QStringLiteral("037"));
    c.setValue(Field::DriversLicense, QStringLiteral("A123-456-78-901-1"));
    c.setValue(Field::ArrestReason, QStringLiteral("1"));
    c.setValue(Field::BAC, QStringLiteral(".12"));
    c.setValue(Field::DUIDate, QStringLiteral("01/02/2025"));
    c.setValue(Field::Accident, QStringLiteral("2"));
    c.setValue(Field::Reduced, QStringLiteral("2"));
    c.setValue(Field::DUIPending, QStringLiteral("2"));
    c.setValue(Field::Suspended, QStringLiteral("1"));
    c.setValue(Field::DUISchools, QStringLiteral("2"));
    c.setValue(Field::NumDUISchools, QStringLiteral("0"));
    c.setValue(Field::LifetimeDUI, QStringLiteral("1"));
    c.setValue(Field::ALCArrests, QStringLiteral("0"));
    c.setValue(Field::DUIReduced, QStringLiteral("0"));
    c.setValue(Field::Past5ALC, QStringLiteral("0"));
    c.setValue(Field::Past5DRG, QStringLiteral("0"));
    c.setValue(Field::Past5ATF, QStringLiteral("0"));
    c.setValue(Field::Past5MV, QStringLiteral("2"));
    c.setValue(Field::Answers, QString(124, QLatin1Char('2')));
    c.setValue(Field::EditCount, QStringLiteral("0"));
    c.setValue(Field::NameDeleted, QStringLiteral("0"));
    return c;
}

// Scores of a client with nothing elevated: every answer given, no item points.
inline ScoreResult sampleScore()
{
    ScoreResult s;
    for (int n = 1; n <= 124; ++n)
        s.answers[n] = 2;
    const int percentiles[6] = {0, 30, 20, 10, 50, 60};
    for (int i = 1; i <= 5; ++i)
        s.percentile[i] = static_cast<qint16>(percentiles[i]);
    s.sudLevel = 0;
    return s;
}

// Entries 1..21 alcohol, 22..42 drug, items in ascending order.
inline std::vector<report::SignificantItem> sampleSignificantItems()
{
    static const int kItems[42] = {2,   14,  17,  22,  24,  34,  35,  45,  48,  61,  75,  107, 108, 109,
                                   111, 114, 116, 118, 119, 122, 123, 8,   31,  43,  47,  50,  52,  54,
                                   63,  68,  77,  82,  84,  110, 112, 113, 115, 117, 118, 121, 122, 124};
    std::vector<report::SignificantItem> items;
    for (int i = 0; i < 42; ++i)
        items.push_back({kItems[i], QStringLiteral("%1. Text of entry %2.").arg(kItems[i]).arg(i + 1)});
    return items;
}

inline report::NarrativeSet fixtureNarratives()
{
    auto set = report::NarrativeSet::load(reportFixture(QStringLiteral("narratives")));
    EXPECT_TRUE(set.ok()) << set.message.toStdString();
    return set ? *set : report::NarrativeSet{};
}

inline report::ReportInput sampleInput()
{
    report::ReportInput input;
    input.client = sampleClient();
    input.agencyName = QStringLiteral("Coastal Probation Services");
    input.score = sampleScore();
    input.significantItems = sampleSignificantItems();
    input.narratives = fixtureNarratives();
    return input;
}

inline QString htmlOf(const report::ReportInput& input)
{
    const Result<QString> page = report::buildHtmlReport(input);
    EXPECT_TRUE(page.ok()) << page.message.toStdString();
    return page ? *page : QString();
}

inline QString textOf(const report::ReportInput& input)
{
    const Result<QString> text = report::buildTextReport(input);
    EXPECT_TRUE(text.ok()) << text.message.toStdString();
    return text ? *text : QString();
}

// The text between `from` and the next `to` after it (empty when absent).
inline QString between(const QString& text, const QString& from, const QString& to)
{
    const qsizetype start = text.indexOf(from);
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(to, start + from.size());
    return end < 0 ? QString() : text.mid(start + from.size(), end - start - from.size());
}

} // namespace veltrana::test
