// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "records/ClientTable.h"
#include "records/CodeLists.h"
#include "records/DataFolder.h"
#include "records/DemoFolder.h"
#include "records/FieldChecks.h"
#include "report/ScoreAndReport.h"
#include "storage/ProgramFolder.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace veltrana;
using namespace veltrana::test;

// The demo folder must pass the same validation as a real data disk. It is created in a sub-folder
// that does not yet exist.
TEST(DemoFolder, IsAValidDataFolderWithADozenClients)
{
    auto program = makeProgramDir();
    auto data = makeDataDir();
    const QString folder = data->path() + QStringLiteral("/demo");
    ASSERT_TRUE(createDemoDataFolder(folder, program->path()).ok());
    ClientTable table;
    AgencyList agencies;
    CountyList counties;
    const DataFolderCheck check = validateDataFolder(folder, program->path(), table, agencies, counties);
    ASSERT_TRUE(check.valid()) << check.problems().join(QLatin1Char('\n')).toStdString();
    // The demo folder already has its agency list, so validation copies nothing.
    EXPECT_FALSE(check.agencyCopied);
    ASSERT_EQ(table.recordCount(), kDemoClientCount);

    QSet<QString> genders, races, reasons, bacs;
    int omitted = 0;
    for (int n = 1; n <= table.recordCount(); ++n) {
        const ClientRecord& r = table.slot(n);
        const QString answers = r.value(Field::Answers);
        // Each client has 124 answers. '0' marks a skipped item; items 1 to 84 take 1 or 2, and
        // items 85 to 124 take 1 to 4.
        ASSERT_EQ(answers.size(), 124);
        for (int item = 1; item <= 124; ++item) {
            const QChar a = answers.at(item - 1);
            if (a == QLatin1Char('0')) {
                ++omitted;
                continue;
            }
            if (item <= 84)
                EXPECT_TRUE(a == QLatin1Char('1') || a == QLatin1Char('2'))
                    << "client " << n << " item " << item;
            else
                EXPECT_TRUE(a >= QLatin1Char('1') && a <= QLatin1Char('4'))
                    << "client " << n << " item " << item;
        }
        EXPECT_TRUE(r.value(Field::NameDeleted) == u"0" || r.value(Field::NameDeleted) == u"1") << n;
        // The agency code must name an agency in the loaded list. An index of 0 or less means it
        // was not found.
        EXPECT_GT(agencies.indexOfNumber(r.trimmed(Field::AgencyCode).toInt()), 0) << n;
        EXPECT_TRUE(r.trimmed(Field::County).contains(QLatin1Char('-'))) << n;
        EXPECT_TRUE(goodBAC(r.trimmed(Field::BAC))) << n;
        EXPECT_TRUE(goodDL(r.trimmed(Field::DriversLicense))) << n;
        // A date field either starts with 'N' or must be a valid date of its kind.
        EXPECT_TRUE(r.trimmed(Field::DUIDate).startsWith(QLatin1Char('N')) ||
                    goodDate(r.trimmed(Field::DUIDate), DateVariant::ArrestDate))
            << n;
        EXPECT_TRUE(r.trimmed(Field::DateOfBirth).startsWith(QLatin1Char('N')) ||
                    goodDate(r.trimmed(Field::DateOfBirth), DateVariant::DateOfBirth))
            << n;
        for (Field f : {Field::NumDUISchools, Field::LifetimeDUI, Field::ALCArrests, Field::DUIReduced,
                        Field::Past5ALC, Field::Past5DRG, Field::Past5ATF, Field::Past5MV})
            EXPECT_TRUE(goodCount(r.trimmed(f))) << n << " " << fieldLayout(f).name;
        genders.insert(r.value(Field::Gender));
        races.insert(r.value(Field::Race));
        reasons.insert(r.value(Field::ArrestReason));
        bacs.insert(r.trimmed(Field::BAC));
    }
    // These minimum counts of distinct values make sure the demo clients differ, not only that
    // each one is valid.
    EXPECT_GE(genders.size(), 2);
    EXPECT_GE(races.size(), 3);
    EXPECT_GE(reasons.size(), 2);
    EXPECT_GE(bacs.size(), 4);
    // Some items are skipped, but fewer than 20 across all the demo clients.
    EXPECT_GT(omitted, 0);
    EXPECT_LT(omitted, 20);
}

TEST(DemoFolder, IsReproducibleAndNeverOverwritesClients)
{
    auto program = makeProgramDir();
    auto a = makeDataDir();
    auto b = makeDataDir();
    ASSERT_TRUE(createDemoDataFolder(a->path(), program->path()).ok());
    ASSERT_TRUE(createDemoDataFolder(b->path(), program->path()).ok());
    const QByteArray records = readAll(dataFile(a->path(), datafiles::kRecords));
    // Two folders built apart have identical records files, so the demo data comes out the same on
    // every run.
    EXPECT_EQ(records, readAll(dataFile(b->path(), datafiles::kRecords)));
    // A second call on a folder that already holds clients fails and leaves its records unchanged.
    const Result<void> again = createDemoDataFolder(a->path(), program->path(), 3);
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(readAll(dataFile(a->path(), datafiles::kRecords)), records);
}

// The demo folder is where people first meet the report, so it shows its
// whole range: every substance use disorder level, accurate, guarded and
// invalid Truthfulness scores (one by too many True answers), a scale left
// unscored for skipped items and a deleted name, with ages and schooling
// that go together.
TEST(DemoFolder, ShowsTheRangeOfTheReport)
{
    // The lists are loaded straight from the program folder and the clients are built in memory,
    // with no data folder.
    auto program = makeProgramDir();
    AgencyList agencies;
    CountyList counties;
    ASSERT_TRUE(agencies.load(programFile(program->path(), programfiles::kAgencyList)).ok());
    ASSERT_TRUE(counties.load(programFile(program->path(), programfiles::kCountyList)).ok());
    const QList<ClientRecord> clients = makeDemoClients(kDemoClientCount, agencies, counties);
    QSet<int> levels;
    bool accurate = false, guarded = false, invalid = false, tooManyTrue = false, unscored = false,
         deleted = false;
    for (const ClientRecord& client : clients) {
        const QString name =
            client.trimmed(Field::FirstName) + QLatin1Char(' ') + client.trimmed(Field::LastName);
        SCOPED_TRACE(name.toStdString());
        // A report is built for each client. A failed build stops the test and shows its message.
        const auto report = report::buildReport(program->path(), client, QStringLiteral("Demo agency"));
        ASSERT_TRUE(report) << report.message.toStdString();
        const ScoreResult& score = report->score;
        const int truth = score.percentile[kScaleTruthfulness];
        levels.insert(score.sudLevel);
        // Percentiles below 90 count as accurate. From 90 to 94 count as guarded, unless the raw
        // score is 99. From 95 up count as invalid, but only if not caused by too many True
        // answers, which has its own flag.
        accurate |= truth < 90;
        guarded |= truth >= 90 && truth <= 94 && score.raw[kScaleTruthfulness] != 99;
        invalid |= truth >= 95 && !score.tooManyTrue;
        tooManyTrue |= score.tooManyTrue;
        // Scales 1 to 5 are checked. Five or more skipped items in any one of them counts as a
        // scale left unscored.
        for (int s = 1; s <= 5; ++s)
            unscored |= score.omitted[s] >= 5;
        deleted |= client.value(Field::NameDeleted) == u"1";

        // Ages must be 17 to 80. Education 5 needs age 22 or more, and education 4 needs 18 or
        // more.
        const int age = client.trimmed(Field::Age).toInt();
        const int education = client.trimmed(Field::Education).toInt();
        EXPECT_GE(age, 17);
        EXPECT_LE(age, 80);
        if (education == 5) {
            EXPECT_GE(age, 22) << "college graduate";
        }
        if (education == 4) {
            EXPECT_GE(age, 18) << "some college";
        }
    }
    // Across all demo clients, every substance use disorder level from 0 to 3 appears.
    EXPECT_EQ(levels, (QSet<int>{0, 1, 2, 3}));
    EXPECT_TRUE(accurate);
    EXPECT_TRUE(guarded);
    EXPECT_TRUE(invalid);
    EXPECT_TRUE(tooManyTrue);
    EXPECT_TRUE(unscored);
    EXPECT_TRUE(deleted);
}
