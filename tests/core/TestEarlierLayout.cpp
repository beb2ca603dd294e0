// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "records/ClientTable.h"
#include "records/CodeLists.h"
#include "records/DataFolder.h"
#include "records/EarlierLayout.h"
#include "storage/ProgramFolder.h"

#include <QFileInfo>

#include <csignal>
#include <iostream>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace veltrana;
using namespace veltrana::test;

TEST(EarlierLayout, RecognisedByLengthOnly)
{
    // Recognition looks only at the byte count: 209 and 418 are whole multiples of 209, while 0,
    // 291, 873 and 210 are not positive multiples of it, so they are refused.
    EXPECT_TRUE(looksLikeEarlierLayout(209));
    EXPECT_TRUE(looksLikeEarlierLayout(2 * 209));
    EXPECT_FALSE(looksLikeEarlierLayout(0));
    EXPECT_FALSE(looksLikeEarlierLayout(291));
    EXPECT_FALSE(looksLikeEarlierLayout(3 * 291));
    EXPECT_FALSE(looksLikeEarlierLayout(210));
}

TEST(EarlierLayout, ATwoRecordFolderBecomesTwoClientsOfTheCurrentLayout)
{
    auto program = makeProgramDir();
    auto data = makeDataDir(QStringLiteral("records/earlier-two"));
    const QString records = dataFile(data->path(), datafiles::kRecords);
    const QByteArray earlier = readAll(records);
    ClientTable table;
    // The agency number 37 passed here is what the converted records carry in their agency code
    // field, and the table argument receives the converted records for the checks below.
    const Result<void> result = convertEarlierLayout(data->path(), 37, program->path(), &table);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();

    // Two records of 209 bytes become two of 291 bytes, so the records file must grow from 418 to
    // 582 bytes.
    EXPECT_EQ(QFileInfo(records).size(), 2 * 291);
    EXPECT_EQ(readAll(dataFile(data->path(), datafiles::kEarlierCopy)), earlier) << "TEMP keeps the old file";
    // The agency list copied into the data folder must match the program folder's list byte for
    // byte.
    EXPECT_EQ(readAll(dataFile(data->path(), datafiles::kAgencyCopy)),
              readAll(programFile(program->path(), programfiles::kAgencyList)));
    ASSERT_EQ(table.recordCount(), 2);
    // Slots are counted from 1 here: slot 1 is the first converted record and slot 2 the second.
    const ClientRecord& first = table.slot(1);
    EXPECT_EQ(first.trimmed(Field::FirstName), QStringLiteral("Gorvane Pell"));
    EXPECT_EQ(first.trimmed(Field::Age), QStringLiteral("44"));
    EXPECT_EQ(first.trimmed(Field::DateOfBirth), QStringLiteral("07/04/1981"));
    // Joining the four one-character codes checks them in one assertion; a field read from the
    // wrong offset would break the 1234 sequence.
    EXPECT_EQ(first.value(Field::Gender) + first.value(Field::Race) + first.value(Field::MaritalStatus) +
                  first.value(Field::Education),
              QStringLiteral("1234"));
    EXPECT_EQ(first.trimmed(Field::TestDate), QStringLiteral("11/02/2009"));
    EXPECT_EQ(first.trimmed(Field::BAC), QStringLiteral(".12"));
    // The agency code is three characters wide and left-aligned, so 37 is stored with one trailing
    // blank.
    EXPECT_EQ(first.value(Field::AgencyCode), QStringLiteral("37 "));
    EXPECT_EQ(first.value(Field::EditCount), QStringLiteral("2"));
    EXPECT_EQ(table.slot(2).value(Field::NameDeleted), QStringLiteral("1"));
    // Fields the earlier layout does not have are blanks.
    for (Field f :
         {Field::LastName, Field::MiddleInitial, Field::SSNLast4, Field::County, Field::DriversLicense,
          Field::ArrestReason, Field::DUIDate, Field::Past5MV, Field::Answers})
        EXPECT_TRUE(first.trimmed(f).isEmpty()) << fieldLayout(f).name;

    // The folder now validates without asking for the update.
    AgencyList agencies;
    CountyList counties;
    ClientTable again;
    const DataFolderCheck check =
        validateDataFolder(data->path(), program->path(), again, agencies, counties);
    EXPECT_TRUE(check.valid());
    EXPECT_FALSE(check.updateNeeded);
    EXPECT_EQ(again.recordCount(), 2);
}

TEST(EarlierLayout, FilesThatCannotBeConvertedAreLeftAlone)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        FileError error;
    };
    // Each case must fail with its own error and a message, leave the records file exactly as
    // written, and leave no agency copy behind.
    const Case cases[] = {
        {"already the current layout", QByteArray(3 * 291, 'c'), FileError::Other},
        {"not whole earlier records", QByteArray(2 * 209 + 1, 'e'), FileError::Damaged},
        {"52 earlier records", QByteArray(52 * 209, 'e'), FileError::TooManyRecords},
        {"empty", QByteArray(), FileError::Other},
    };
    for (const Case& c : cases) {
        auto program = makeProgramDir();
        auto data = makeDataDir();
        const QString records = dataFile(data->path(), datafiles::kRecords);
        ASSERT_TRUE(writeAll(records, c.bytes));
        const Result<void> result = convertEarlierLayout(data->path(), 10, program->path());
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_FALSE(result.message.isEmpty()) << c.name;
        EXPECT_EQ(readAll(records), c.bytes) << c.name;
        EXPECT_FALSE(QFileInfo::exists(dataFile(data->path(), datafiles::kAgencyCopy))) << c.name;
    }
}

TEST(EarlierLayout, AgencyNumbersAreWrittenWithoutLeadingZeros)
{
    const QByteArray earlier(209, ' ');
    // 5 is padded with two blanks to fill the three-character field, while 150 fills it exactly;
    // no zeros go in front.
    EXPECT_EQ(convertEarlierRecord(earlier, 5).value(Field::AgencyCode), QStringLiteral("5  "));
    EXPECT_EQ(convertEarlierRecord(earlier, 150).value(Field::AgencyCode), QStringLiteral("150"));
}

TEST(EarlierLayout, KillingTheUpdateAtAnyMomentLeavesTheOldFolderOrTheConvertedOne)
{
    auto program = makeProgramDir();
    auto source = makeDataDir(QStringLiteral("records/earlier-two"));
    const QByteArray earlier = readAll(dataFile(source->path(), datafiles::kRecords));
    QByteArray converted;
    // The expected bytes use agency 10, the same number the child passes, so a finished conversion
    // must equal them exactly.
    ASSERT_TRUE(convertEarlierBytes(earlier, 10, converted, QStringLiteral("x")).ok());
    std::mt19937 random(99);
    int oldSeen = 0;
    int newSeen = 0;
    for (int attempt = 0; attempt < 40; ++attempt) {
        auto data = makeDataDir(QStringLiteral("records/earlier-two"));
        // fork copies the generator, so in each attempt the child and the parent draw the same
        // value x; because 3000 divides 60000, x % 60000 is never less than x % 3000, so the
        // parent's wait before the kill is never shorter than the child's delay before it starts
        // converting.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::usleep(static_cast<useconds_t>(random() % 3000));
            const Result<void> result = convertEarlierLayout(data->path(), 10, program->path());
            ::_exit(result.ok() ? 0 : 1);
        }
        ::usleep(static_cast<useconds_t>(random() % 60000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that finished before SIGKILL arrived must have reported success; a killed child
        // has no exit status to check.
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
        }

        ClientTable table;
        AgencyList agencies;
        CountyList counties;
        const QByteArray now = readAll(dataFile(data->path(), datafiles::kRecords));
        const DataFolderCheck check =
            validateDataFolder(data->path(), program->path(), table, agencies, counties);
        ASSERT_TRUE(check.valid()) << check.problems().join(QLatin1Char('\n')).toStdString();
        // Contents other than exactly the old bytes or exactly the converted bytes fail the
        // attempt, and either state must validate, with the update asked for only in the old
        // state.
        if (now == earlier) {
            EXPECT_TRUE(check.updateNeeded) << "attempt " << attempt;
            ++oldSeen;
        } else {
            ASSERT_EQ(now, converted)
                << "attempt " << attempt << ": neither the old nor the converted records";
            EXPECT_FALSE(check.updateNeeded);
            EXPECT_EQ(table.recordCount(), 2);
            ++newSeen;
        }
    }
    // The counts are printed, not asserted, so a run shows how often each outcome occurred.
    std::cout << "old folder " << oldSeen << " times, converted " << newSeen << " times\n";
}
