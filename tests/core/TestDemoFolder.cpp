// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "records/ClientTable.h"
#include "records/CodeLists.h"
#include "records/DataFolder.h"
#include "records/DemoFolder.h"
#include "records/FieldChecks.h"
#include "records/ProgramFolder.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace veltrana;
using namespace veltrana::test;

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
    EXPECT_FALSE(check.agencyCopied);
    ASSERT_EQ(table.recordCount(), kDemoClientCount);

    QSet<QString> genders, races, reasons, bacs;
    int omitted = 0;
    for (int n = 1; n <= table.recordCount(); ++n) {
        const ClientRecord& r = table.slot(n);
        const QString answers = r.value(Field::Answers);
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
        EXPECT_EQ(r.value(Field::NameDeleted), QStringLiteral("0"));
        EXPECT_GT(agencies.indexOfNumber(r.trimmed(Field::AgencyCode).toInt()), 0) << n;
        EXPECT_TRUE(r.trimmed(Field::County).contains(QLatin1Char('-'))) << n;
        EXPECT_TRUE(GoodBAC(r.trimmed(Field::BAC))) << n;
        EXPECT_TRUE(GoodDL(r.trimmed(Field::DriversLicense))) << n;
        EXPECT_TRUE(r.trimmed(Field::DUIDate).startsWith(QLatin1Char('N')) ||
                    GoodDate(r.trimmed(Field::DUIDate), DateVariant::ArrestDate))
            << n;
        EXPECT_TRUE(r.trimmed(Field::DateOfBirth).startsWith(QLatin1Char('N')) ||
                    GoodDate(r.trimmed(Field::DateOfBirth), DateVariant::DateOfBirth))
            << n;
        for (Field f : {Field::NumDUISchools, Field::LifetimeDUI, Field::ALCArrests, Field::DUIReduced,
                        Field::Past5ALC, Field::Past5DRG, Field::Past5ATF, Field::Past5MV})
            EXPECT_TRUE(GoodCount(r.trimmed(f))) << n << " " << fieldSpec(f).name;
        genders.insert(r.value(Field::Gender));
        races.insert(r.value(Field::Race));
        reasons.insert(r.value(Field::ArrestReason));
        bacs.insert(r.trimmed(Field::BAC));
    }
    EXPECT_GE(genders.size(), 2);
    EXPECT_GE(races.size(), 3);
    EXPECT_GE(reasons.size(), 2);
    EXPECT_GE(bacs.size(), 4);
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
    EXPECT_EQ(records, readAll(dataFile(b->path(), datafiles::kRecords)));
    const FileResult again = createDemoDataFolder(a->path(), program->path(), 3);
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(readAll(dataFile(a->path(), datafiles::kRecords)), records);
}
