// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "records/ClientTable.h"
#include "records/CodeTables.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <random>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// A record that repeats its tag number over all its bytes, so that records
// with different tags differ everywhere and a torn record shows.
ClientRecord taggedRecord(int tag)
{
    // Each 9-byte unit is the tag as eight zero-padded digits plus the letter 'A' + tag % 26. For
    // example, tag 42 gives "00000042Q", since 42 % 26 = 16. Units repeat until there are at least
    // kRecordLength bytes, and left() cuts off the last unit.
    const QByteArray unit = QByteArray::number(tag).rightJustified(8, '0') + char('A' + tag % 26);
    QByteArray bytes;
    while (bytes.size() < kRecordLength)
        bytes += unit;
    return ClientRecord::fromBytes(bytes.left(kRecordLength));
}

int tagOf(const QByteArray& record)
{
    // Reads the tag back from the eight leading digits that taggedRecord writes.
    return record.left(8).toInt();
}

// Concatenates the records tagged firstTag, firstTag + 1 and so on in slot order, so taggedFile(3)
// is 3 * kRecordLength bytes holding tags 1, 2 and 3.
QByteArray taggedFile(int records, int firstTag = 1)
{
    QByteArray bytes;
    for (int n = 0; n < records; ++n)
        bytes += taggedRecord(firstTag + n).bytes();
    return bytes;
}

// Builds the path of the file named by datafiles::kRecords inside the temporary folder.
QString recordsPath(const QTemporaryDir& dir)
{
    return dataFile(dir.path(), datafiles::kRecords);
}

QStringList entriesOf(const QString& folder)
{
    // Hidden entries are listed too, so any extra file left beside the records file is seen.
    // Sorting by name keeps the comparison stable.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Slots are numbered from 1, and slot 4, past the three loaded records, reads as blank. The stored
// file path is the absolute one.
TEST(ClientTableLoad, AFileOfThreeRecordsLoadsThreeClientsWithClientOneCurrent)
{
    auto dir = makeDataDir(QStringLiteral("records/three-clients"));
    ClientTable table;
    const Result<void> result = table.loadAll(recordsPath(*dir));
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(table.currentClient(), 1);
    EXPECT_EQ(table.slot(1).trimmed(Field::LastName), QStringLiteral("LEE"));
    EXPECT_EQ(table.slot(2).trimmed(Field::FirstName), QStringLiteral("María"));
    EXPECT_EQ(table.slot(2).trimmed(Field::LastName), QStringLiteral("Núñez"));
    EXPECT_EQ(table.slot(3).trimmed(Field::EditCount), QStringLiteral("3"));
    EXPECT_TRUE(table.slot(4).isBlank());
    EXPECT_EQ(table.recordsFilePath(), QFileInfo(recordsPath(*dir)).absoluteFilePath());
}

// loadAll resets the count and current client set beforehand, and it creates the missing file with
// zero bytes.
TEST(ClientTableLoad, AMissingFileCountsAsEmptyAndIsCreatedEmpty)
{
    auto dir = makeDataDir();
    ClientTable table;
    table.setRecordCount(5);
    table.setCurrentClient(3);
    ASSERT_TRUE(table.loadAll(recordsPath(*dir)).ok());
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_EQ(table.currentClient(), 0);
    ASSERT_TRUE(QFileInfo::exists(recordsPath(*dir)));
    EXPECT_EQ(QFileInfo(recordsPath(*dir)).size(), 0);
}

TEST(ClientTableLoad, FilesThatCannotBeLoadedAreRefusedAndLeftUntouched)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        FileError error;
        int count;
    };
    // Three whole records plus some extra bytes, so the length is not a multiple of kRecordLength.
    QByteArray partial = taggedFile(3);
    partial.append("tail of a torn record");
    // The capacity is 51 records: 51 load, and 52 give TooManyRecords with a count of 0. Any
    // length that is not a whole number of records is Damaged, including a file one byte short of
    // a single record. An empty file loads with a count of 0.
    const Case cases[] = {
        {"an empty file is an empty folder", QByteArray(), FileError::None, 0},
        {"51 records load", taggedFile(51), FileError::None, 51},
        {"52 records are too many", taggedFile(52), FileError::TooManyRecords, 0},
        {"a length that is not a whole number of records", partial, FileError::Damaged, 0},
        {"one byte short of a record", QByteArray(kRecordLength - 1, 'x'), FileError::Damaged, 0},
    };
    for (const Case& c : cases) {
        auto dir = makeDataDir();
        ASSERT_TRUE(writeAll(recordsPath(*dir), c.bytes));
        const QDateTime modified = QFileInfo(recordsPath(*dir)).lastModified();
        ClientTable table;
        const Result<void> result = table.loadAll(recordsPath(*dir));
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_EQ(table.recordCount(), c.count) << c.name;
        // Whatever the outcome, the file keeps its bytes and modification time, and the folder
        // holds nothing else afterwards, so loading does not write to an existing file.
        EXPECT_EQ(readAll(recordsPath(*dir)), c.bytes) << c.name;
        EXPECT_EQ(QFileInfo(recordsPath(*dir)).lastModified(), modified) << c.name;
        EXPECT_EQ(entriesOf(dir->path()), QStringList{QString::fromLatin1(datafiles::kRecords)}) << c.name;
        // On refusal the message names the file and recordsFilePath is cleared, so the storeOne
        // that follows fails and leaves the file as it was.
        if (!result.ok()) {
            EXPECT_TRUE(result.message.contains(QString::fromLatin1(datafiles::kRecords))) << c.name;
            // A refused file cannot be stored over afterwards.
            EXPECT_TRUE(table.recordsFilePath().isEmpty()) << c.name;
            EXPECT_FALSE(table.storeOne(1).ok()) << c.name;
            EXPECT_EQ(readAll(recordsPath(*dir)), c.bytes) << c.name;
        }
    }
}

// loadAll creates a missing file, but not a missing folder. A missing folder gives NotFound with
// the folder path in the message.
TEST(ClientTableLoad, AMissingFolderIsReportedAndNotCreated)
{
    auto dir = makeDataDir();
    const QString folder = dir->path() + QStringLiteral("/gone");
    ClientTable table;
    const Result<void> result = table.loadAll(dataFile(folder, datafiles::kRecords));
    EXPECT_EQ(result.error, FileError::NotFound);
    EXPECT_TRUE(result.message.contains(folder)) << result.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(table.recordCount(), 0);
}

// For each slot n from 1 to 3, only the kRecordLength bytes at offset (n - 1) * kRecordLength
// change. Slot 2, for example, replaces the second block of kRecordLength bytes, and the other two
// records keep their bytes.
TEST(ClientTableStore, StoreOneChangesExactlyTheBytesOfItsRecord)
{
    for (int n = 1; n <= 3; ++n) {
        auto dir = makeDataDir();
        const QByteArray before = taggedFile(3);
        ASSERT_TRUE(writeAll(recordsPath(*dir), before));
        ClientTable table;
        ASSERT_TRUE(table.loadAll(recordsPath(*dir)).ok());
        table.slot(n) = taggedRecord(40 + n);
        ASSERT_TRUE(table.storeOne(n).ok()) << n;
        QByteArray expected = before;
        expected.replace((n - 1) * kRecordLength, kRecordLength, taggedRecord(40 + n).bytes());
        EXPECT_EQ(readAll(recordsPath(*dir)), expected) << n;
        // The folder holds exactly one entry after the store.
        EXPECT_EQ(entriesOf(dir->path()).size(), 1) << "no temporary file is left behind";
    }
}

// Storing slot 4 of a 3-record file appends a fourth record, but the in-memory recordCount stays
// 3, and only a reload counts the new record. Slot count + 1 is accepted, while slot 5 of the same
// file is refused further down.
TEST(ClientTableStore, StoringOnePastTheEndGrowsTheFileButNotTheCount)
{
    auto dir = makeDataDir(QStringLiteral("records/three-clients"));
    ClientTable table;
    ASSERT_TRUE(table.loadAll(recordsPath(*dir)).ok());
    table.setCurrentClient(4);
    table.slot(4) = taggedRecord(4);
    ASSERT_TRUE(table.storeOne(4).ok());
    EXPECT_EQ(QFileInfo(recordsPath(*dir)).size(), 4 * kRecordLength);
    EXPECT_EQ(table.recordCount(), 3);
    ClientTable reloaded;
    ASSERT_TRUE(reloaded.loadAll(recordsPath(*dir)).ok());
    EXPECT_EQ(reloaded.recordCount(), 4);
    EXPECT_EQ(reloaded.slot(4), taggedRecord(4));
    EXPECT_EQ(reloaded.slot(1), table.slot(1));
}

TEST(ClientTableStore, AFileDamagedAfterLoadingIsNotStoredOver)
{
    auto dir = makeDataDir();
    ASSERT_TRUE(writeAll(recordsPath(*dir), taggedFile(3)));
    ClientTable table;
    ASSERT_TRUE(table.loadAll(recordsPath(*dir)).ok());
    // The file is damaged after it was loaded (another program, a bad copy):
    // the store leaves it as it is and reads it again, which reports it.
    const QByteArray damaged = taggedFile(3) + QByteArray("PARTIAL-RECORD");
    ASSERT_TRUE(writeAll(recordsPath(*dir), damaged));
    table.slot(2) = taggedRecord(99);
    const Result<void> result = table.storeOne(2);
    // The store reads the file again first. When that reload fails, it returns ChangedByOther
    // carrying the reload's reason and clears recordsFilePath.
    EXPECT_EQ(result.error, FileError::ChangedByOther);
    EXPECT_TRUE(result.message.contains(QStringLiteral("not a whole number")))
        << result.message.toStdString();
    EXPECT_EQ(readAll(recordsPath(*dir)), damaged);
    EXPECT_TRUE(table.recordsFilePath().isEmpty()) << "nothing more can be stored over the damaged file";

    // The splice itself keeps a trailing partial record byte for byte.
    QByteArray spliced;
    // spliceRecord builds the new file image from the bytes it is given, replacing only the record
    // of the given slot.
    ASSERT_TRUE(ClientTable::spliceRecord(damaged, 2, taggedRecord(99), spliced, recordsPath(*dir)).ok());
    QByteArray expected = damaged;
    // Slot 2 starts at offset kRecordLength, one record into the file.
    expected.replace(kRecordLength, kRecordLength, taggedRecord(99).bytes());
    EXPECT_EQ(spliced, expected);
}

// storeOne refuses slot 0, slots past the capacity of 51 and slots beyond count + 1 with
// FileError::Other and a message, without touching the file.
TEST(ClientTableStore, SlotsThatCannotBeStoredAreRefusedWithoutTouchingTheFile)
{
    struct Case
    {
        const char* name;
        int slot;
    };
    const Case cases[] = {{"slot 0 is never used", 0},
                          {"slot 52 is past the capacity", 52},
                          {"slot 5 of a 3-record file would leave a gap", 5}};
    for (const Case& c : cases) {
        auto dir = makeDataDir();
        const QByteArray before = taggedFile(3);
        ASSERT_TRUE(writeAll(recordsPath(*dir), before));
        ClientTable table;
        ASSERT_TRUE(table.loadAll(recordsPath(*dir)).ok());
        const Result<void> result = table.storeOne(c.slot);
        EXPECT_EQ(result.error, FileError::Other) << c.name;
        EXPECT_FALSE(result.message.isEmpty()) << c.name;
        EXPECT_EQ(readAll(recordsPath(*dir)), before) << c.name;
    }
}

// When the folder is removed after loading, storeOne reports NotFound naming the file and does not
// create the folder again.
TEST(ClientTableStore, AVanishedFolderIsReportedClearly)
{
    auto dir = makeDataDir();
    const QString folder = dir->path() + QStringLiteral("/disk");
    ASSERT_TRUE(QDir().mkpath(folder));
    ClientTable table;
    ASSERT_TRUE(table.loadAll(dataFile(folder, datafiles::kRecords)).ok());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    table.slot(1) = taggedRecord(1);
    const Result<void> result = table.storeOne(1);
    EXPECT_EQ(result.error, FileError::NotFound);
    EXPECT_TRUE(result.message.contains(QString::fromLatin1(datafiles::kRecords)))
        << result.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// With the records file made read-only, storeOne reports WriteProtected with a message saying so,
// and the old bytes stay.
TEST(ClientTableStore, AReadOnlyRecordsFileIsWriteProtectedAndUnchanged)
{
    auto dir = makeDataDir();
    const QByteArray before = taggedFile(2);
    ASSERT_TRUE(writeAll(recordsPath(*dir), before));
    ClientTable table;
    ASSERT_TRUE(table.loadAll(recordsPath(*dir)).ok());
    ASSERT_TRUE(
        QFile::setPermissions(recordsPath(*dir), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    table.slot(1) = taggedRecord(50);
    const Result<void> result = table.storeOne(1);
    EXPECT_EQ(result.error, FileError::WriteProtected);
    EXPECT_TRUE(result.message.contains(QStringLiteral("write protected"))) << result.message.toStdString();
    EXPECT_EQ(readAll(recordsPath(*dir)), before);
}

TEST(ClientTableStore, AReadOnlyFolderIsWriteProtectedAndUnchanged)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser; the command-line tests cover a "
                        "read-only mount";
    auto dir = makeDataDir();
    const QByteArray before = taggedFile(2);
    ASSERT_TRUE(writeAll(recordsPath(*dir), before));
    ClientTable table;
    ASSERT_TRUE(table.loadAll(recordsPath(*dir)).ok());
    // The folder loses its write permission, so no entry can be created or renamed in it, although
    // the records file itself is still writable.
    QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::ExeOwner);
    table.slot(1) = taggedRecord(50);
    const Result<void> result = table.storeOne(1);
    // Write permission comes back before the checks run, so the temporary folder can still be
    // removed at the end of the test.
    QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(result.error, FileError::WriteProtected);
    EXPECT_EQ(readAll(recordsPath(*dir)), before);
}

TEST(ClientTableStore, AFullDiskIsReportedAndTheOldFileKept)
{
    // The child process may write files of at most 1000 bytes, so storing
    // the fifth record of a four-record file fails as a full disk would.
    auto dir = makeDataDir();
    const QByteArray before = taggedFile(4);
    ASSERT_TRUE(writeAll(recordsPath(*dir), before));
    // The file-size limit is set in a forked child, so it never applies to the test process. The
    // child reports its outcome through its exit status.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The soft and hard limits are both 1000 bytes, so the child cannot raise its own limit
        // again.
        struct rlimit limit
        {
            1000, 1000
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ClientTable table;
        if (!table.loadAll(recordsPath(*dir)).ok())
            ::_exit(10);
        table.slot(2) = taggedRecord(77);
        const Result<void> result = table.storeOne(2);
        const bool clear = result.message.contains(QStringLiteral("disk is full")) &&
                           result.message.contains(QString::fromLatin1(datafiles::kRecords));
        ::_exit(result.error == FileError::DiskFull && clear ? 0 : 11);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: load failed, 11: the error was not reported as a full disk";
    // Back in the parent, the file must hold its old bytes and be the only entry in the folder.
    EXPECT_EQ(readAll(recordsPath(*dir)), before);
    EXPECT_EQ(entriesOf(dir->path()).size(), 1);
}

TEST(ClientTableStore, KillingTheWriterAtAnyMomentLeavesOldOrNewRecordsNeverAMix)
{
    // A child stores rounds of records: in round r every slot 1..5 gets the
    // record of tag r*10+slot, one Store one at a time (the file starts as
    // round 0). It is killed at a
    // random moment; the file must then be a state the stores passed
    // through: slots 1..k of some round r and slots k+1..5 of round r-1.
    constexpr int kSlots = 5;
    // The fixed seed makes the kill delays the same on every run.
    std::mt19937 random(1234);
    int killedMidWay = 0;
    for (int attempt = 0; attempt < 150; ++attempt) {
        auto dir = makeDataDir();
        ASSERT_TRUE(writeAll(recordsPath(*dir), taggedFile(kSlots, 1)));
        // The child writes to the pipe only after loadAll has succeeded, so a kill never lands
        // during the load and always falls in the store loop.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            ClientTable table;
            if (!table.loadAll(recordsPath(*dir)).ok())
                ::_exit(3);
            const char go = 'g';
            [[maybe_unused]] const ssize_t w = ::write(ready[1], &go, 1);
            // The loop never ends by itself: the child leaves it only when killed, or through
            // _exit(4) when a store fails.
            for (int round = 1;; ++round) {
                for (int n = 1; n <= kSlots; ++n) {
                    table.slot(n) = taggedRecord(round * 10 + n);
                    if (!table.storeOne(n).ok())
                        ::_exit(4);
                }
            }
        }
        ::close(ready[1]);
        char go = 0;
        ASSERT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(random() % 4000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that exited on its own, after a failed load or store, fails here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);

        const QByteArray file = readAll(recordsPath(*dir));
        // The file must still hold five whole records, so a store cut off part way must not change
        // its length.
        ASSERT_EQ(file.size(), kSlots * kRecordLength) << "attempt " << attempt;
        // The round of record 1 tells which state the file must be in.
        const QByteArray first = file.left(kRecordLength);
        // Record 1 holds tag round * 10 + 1, so dividing by 10 gives its round. For example, tag
        // 31 means round 3. The starting file, tags 1 to 5, is round 0 because 0 * 10 + n = n.
        const int round = tagOf(first) / 10;
        ASSERT_EQ(first, taggedRecord(round * 10 + 1).bytes())
            << "record 1 is neither an old nor a new record (attempt " << attempt << ")";
        // Records match round r up to the first one that differs, and from there on every record
        // must match round r - 1. A record mixing two tags, or records out of this order, fail the
        // test.
        bool boundarySeen = false;
        for (int n = 1; n <= kSlots; ++n) {
            const QByteArray record = file.mid((n - 1) * kRecordLength, kRecordLength);
            if (!boundarySeen && record == taggedRecord(round * 10 + n).bytes())
                continue;
            boundarySeen = true;
            ASSERT_EQ(record, taggedRecord((round - 1) * 10 + n).bytes())
                << "record " << n << " of attempt " << attempt << " is neither the old nor the new record";
        }
        // Counts the kills that landed inside a round rather than between rounds.
        if (boundarySeen)
            ++killedMidWay;
    }
    // The test only proves something if some kills landed inside a round.
    EXPECT_GT(killedMidWay, 0);
}

// blankCurrent blanks only the current slot, and only in memory, so the file keeps its bytes.
TEST(ClientTable, BlankCurrentBlanksOnlyTheCurrentSlot)
{
    auto dir = makeDataDir(QStringLiteral("records/three-clients"));
    ClientTable table;
    ASSERT_TRUE(table.loadAll(recordsPath(*dir)).ok());
    const QByteArray before = readAll(recordsPath(*dir));
    table.setCurrentClient(2);
    table.blankCurrent();
    EXPECT_TRUE(table.slot(2).isBlank());
    EXPECT_FALSE(table.slot(1).isBlank());
    EXPECT_FALSE(table.slot(3).isBlank());
    EXPECT_EQ(readAll(recordsPath(*dir)), before) << "blanking is in memory only";
}

// decodeCode turns a stored code character into display text. Zero, an out-of-range digit such as
// 3 for gender, a blank and a letter all give N/A.
TEST(CodeTables, CodeFieldsDecodeThroughTheirTables)
{
    struct Case
    {
        CodeTable table;
        const char* digit;
        const char* text;
    };
    const Case cases[] = {
        {CodeTable::Gender, "0", "N/A"},
        {CodeTable::Gender, "2", "Female"},
        {CodeTable::Race, "0", "N/A"},
        {CodeTable::Race, "5", "Native American"},
        {CodeTable::MaritalStatus, "0", "N/A"},
        {CodeTable::MaritalStatus, "4", "Separated"},
        {CodeTable::Education, "0", "N/A"},
        {CodeTable::Education, "2", "Did not complete high school"},
        {CodeTable::Education, "5", "College graduate"},
        {CodeTable::Gender, "3", "N/A"},
        {CodeTable::Race, " ", "N/A"},
        {CodeTable::Race, "x", "N/A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeCode(c.table, QString::fromLatin1(c.digit)), QString::fromUtf8(c.text))
            << c.digit << " -> " << c.text;
    // Entry 2 of the fixed education list has a shorter wording than decodeCode gives for
    // education code 2, so the two do not share their text.
    EXPECT_EQ(fixedListEntries(FixedList::Education).at(2), QStringLiteral("Did not complete H.S."));
    EXPECT_EQ(fixedListEntries(FixedList::ArrestReason).at(2), QStringLiteral("Reckless Driving"));
}
