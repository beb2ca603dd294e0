// SPDX-License-Identifier: GPL-3.0-or-later
// Two writers on one data folder, and the temporary files a killed writer
// leaves behind.
#include "TestSupport.h"

#include "records/ClientTable.h"
#include "records/CodeLists.h"
#include "records/DataFolder.h"
#include "records/NameScrambler.h"
#include "storage/DataFolderLock.h"
#include "storage/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// Only the two names and a NameDeleted value of "0" are set; every other field keeps the
// ClientRecord default.
ClientRecord namedClient(const QString& first, const QString& last)
{
    ClientRecord record;
    record.setValue(Field::FirstName, first);
    record.setValue(Field::LastName, last);
    record.setValue(Field::NameDeleted, QStringLiteral("0"));
    return record;
}

// Client n is named First n and Last n, so every record differs. The joined bytes form a records
// file; for example, clients(12) is 12 × kRecordLength bytes.
QByteArray clients(int count)
{
    QByteArray bytes;
    for (int n = 1; n <= count; ++n)
        bytes += namedClient(QStringLiteral("First%1").arg(n), QStringLiteral("Last%1").arg(n)).bytes();
    return bytes;
}

QString recordsOf(const QTemporaryDir& dir)
{
    return dataFile(dir.path(), datafiles::kRecords);
}

// The index n is 1-based, so record 13 starts at 12 × kRecordLength. The cast makes the product be
// computed in qsizetype.
QByteArray recordAt(const QByteArray& file, int n)
{
    return file.mid(static_cast<qsizetype>(n - 1) * kRecordLength, kRecordLength);
}

// Returns true only when exactly one byte went through the raw descriptor. An error or a short
// write gives false.
bool writeByte(int fd, char c)
{
    return ::write(fd, &c, 1) == 1;
}

// End of file gives 0 and an error gives -1, and both return false.
bool readByte(int fd, char& c)
{
    return ::read(fd, &c, 1) == 1;
}

// Outcomes a writer process reports through its exit status.
enum Outcome : int
{
    // A forked child does not report through gtest assertions. It ends with one of these values as
    // its exit status, and the parent reads it with WEXITSTATUS.
    kStored = 0,
    kChanged = 1,
    kInUse = 2,
    kOtherError = 3,
    // The child could not load the records file, or did not find twelve clients in it.
    kLoadFailed = 4,
    // The handshake with the parent through the pipes failed.
    kNoGo = 5
};

TEST(TwoWriters, TwoProcessesAddingClient13EndWithOneStoredAndOneClearRefusal)
{
    auto dir = makeDataDir();
    // Both children start from the same twelve clients, so each one's store of client 13 appends
    // to the same file.
    ASSERT_TRUE(writeAll(recordsOf(*dir), clients(12)));

    // Both processes load the twelve clients, then both add client 13 at
    // the same moment (each waits for the parent's go).
    int ready[2];
    int go[2];
    // ready carries one byte from each child to the parent, and go carries one byte back to each
    // child. Both children share both pipes through fork.
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    const QString names[2] = {QStringLiteral("Alpha"), QStringLiteral("Bravo")};
    for (int i = 0; i < 2; ++i) {
        children[i] = ::fork();
        ASSERT_GE(children[i], 0);
        // Code in this branch runs only in the child. It leaves through _exit, which skips atexit
        // handlers and destructors, so the child never deletes the shared temporary folder.
        if (children[i] == 0) {
            ClientTable table;
            // Each child loads its own table from the file before either one stores anything.
            if (!table.loadAll(recordsOf(*dir)).ok() || table.recordCount() != 12)
                ::_exit(kLoadFailed);
            // Slot 13 lies past the twelve loaded clients, so storing it adds a new client.
            table.slot(13) = namedClient(names[i], QStringLiteral("Station"));
            char c = 0;
            // The child signals that it is ready and then blocks until the parent's go, so both
            // stores start at nearly the same moment.
            if (!writeByte(ready[1], 'r') || !readByte(go[0], c))
                ::_exit(kNoGo);
            const Result<void> result = table.storeOne(13);
            if (result.ok())
                ::_exit(kStored);
            // A child refused because the file changed must also have read the file again: it now
            // sees 13 records, the winner's added client among them.
            if (result.error == FileError::ChangedByOther &&
                result.message.startsWith(QStringLiteral(
                    "The client records were changed by another program; they are read again.")) &&
                table.recordCount() == 13)
                ::_exit(kChanged);
            // The other refusal allowed is finding the lock held, with a message that names the
            // holder.
            if (result.error == FileError::InUse &&
                result.message.startsWith(QStringLiteral("The data disk is in use by ")))
                ::_exit(kInUse);
            ::_exit(kOtherError);
        }
    }
    char c = 0;
    // The parent waits for both ready bytes before sending either go, so neither child can store
    // early.
    ASSERT_TRUE(readByte(ready[0], c));
    ASSERT_TRUE(readByte(ready[0], c));
    ASSERT_TRUE(writeByte(go[1], 'g'));
    ASSERT_TRUE(writeByte(go[1], 'g'));

    int outcome[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        int status = 0;
        // WIFEXITED is false if a child died from a signal, and that fails the test.
        ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
        ASSERT_TRUE(WIFEXITED(status));
        outcome[i] = WEXITSTATUS(status);
    }
    // Exactly one store landed; the other was refused with a clear message.
    const int stored = outcome[0] == kStored ? 0 : 1;
    const int refused = 1 - stored;
    ASSERT_EQ(outcome[stored], kStored) << outcome[0] << " " << outcome[1];
    EXPECT_TRUE(outcome[refused] == kChanged || outcome[refused] == kInUse) << outcome[refused];

    const QByteArray after = readAll(recordsOf(*dir));
    // The file grew by exactly one record, and the first twelve are byte-for-byte what was
    // written.
    ASSERT_EQ(after.size(), 13 * kRecordLength);
    EXPECT_EQ(after.left(12 * kRecordLength), clients(12));
    const ClientRecord thirteenth = ClientRecord::fromBytes(recordAt(after, 13));
    // Record 13 carries the winner's first name. Fields read back padded, so the value is trimmed.
    EXPECT_EQ(thirteenth.value(Field::FirstName).trimmed(), names[stored]);
    EXPECT_FALSE(QFileInfo::exists(dataFile(dir->path(), datafiles::kLock)))
        << "the lock file goes with the lock";
}

TEST(TwoWriters, AStaleTableStoresNothingAndReadsTheOtherWritersWork)
{
    // A changes one client; B, loaded before, then stores a client. When A
    // changed B's client, B's edit gives way to A's; else B keeps its edit
    // and can store it on top of A's work.
    struct Case
    {
        const char* name;
        int changedByA;
        int storedByB;
        bool bKeepsItsEdit;
    };
    // In "other client", A changes client 2 and B then stores client 3. In "same client", both use
    // client 3, so B's edit gives way to A's. In "new client after another change", A changes
    // client 1 and B adds client 4 past the three loaded clients.
    const Case cases[] = {{"other client", 2, 3, true},
                          {"same client", 3, 3, false},
                          {"new client after another change", 1, 4, true}};
    for (const Case& c : cases) {
        auto dir = makeDataDir();
        ASSERT_TRUE(writeAll(recordsOf(*dir), clients(3)));
        ClientTable stationA;
        ClientTable stationB;
        ASSERT_TRUE(stationA.loadAll(recordsOf(*dir)).ok());
        ASSERT_TRUE(stationB.loadAll(recordsOf(*dir)).ok());

        stationA.slot(c.changedByA) = namedClient(QStringLiteral("Changed"), QStringLiteral("ByA"));
        ASSERT_TRUE(stationA.storeOne(c.changedByA).ok()) << c.name;
        const QByteArray afterA = readAll(recordsOf(*dir));

        const ClientRecord edit = namedClient(QStringLiteral("Changed"), QStringLiteral("ByB"));
        stationB.slot(c.storedByB) = edit;
        // B's current client is set so the test can check it survives the re-read.
        stationB.setCurrentClient(c.storedByB);
        const Result<void> result = stationB.storeOne(c.storedByB);
        EXPECT_EQ(result.error, FileError::ChangedByOther) << c.name;
        EXPECT_EQ(result.message,
                  QStringLiteral("The client records were changed by another program; they are read again."));
        // B's refused store writes nothing. The file still equals what A left.
        EXPECT_EQ(readAll(recordsOf(*dir)), afterA) << c.name << ": nothing is stored over the other's work";
        // B shows A's change and still works on its own client.
        EXPECT_EQ(stationB.slot(c.changedByA).value(Field::LastName).trimmed(), QStringLiteral("ByA"))
            << c.name;
        EXPECT_EQ(stationB.currentClient(), c.storedByB) << c.name;
        // B keeps its edit only when A did not change the same slot.
        EXPECT_EQ(stationB.slot(c.storedByB) == edit, c.bKeepsItsEdit) << c.name;

        // Storing again adds B's kept edit to A's work.
        if (c.bKeepsItsEdit) {
            // After the re-read, B's table matches the file, so the same store now succeeds and
            // lands next to A's change.
            ASSERT_TRUE(stationB.storeOne(c.storedByB).ok()) << c.name;
            const QByteArray both = readAll(recordsOf(*dir));
            EXPECT_EQ(ClientRecord::fromBytes(recordAt(both, c.changedByA)).value(Field::LastName).trimmed(),
                      QStringLiteral("ByA"))
                << c.name;
            EXPECT_EQ(ClientRecord::fromBytes(recordAt(both, c.storedByB)), edit) << c.name;
        }
        // B's own stores do not count as changes by another program.
        stationB.slot(1) = namedClient(QStringLiteral("Again"), QStringLiteral("B"));
        EXPECT_TRUE(stationB.storeOne(1).ok()) << c.name;
    }
}

TEST(TwoWriters, AHeldLockIsReportedWithItsHolderAndNothingIsStored)
{
    auto dir = makeDataDir();
    ASSERT_TRUE(writeAll(recordsOf(*dir), clients(2)));
    ClientTable table;
    ASSERT_TRUE(table.loadAll(recordsOf(*dir)).ok());

    DataFolderLock other(dir->path());
    // Once this lock is held, it writes the lock file, whose lines carry its holder.
    ASSERT_TRUE(other.acquire(0).ok());
    const QStringList holder =
        QString::fromUtf8(readAll(dataFile(dir->path(), datafiles::kLock))).split(QLatin1Char('\n'));
    // At least three lines are expected. The first two are the holder details quoted in the
    // refusal message.
    ASSERT_GE(holder.size(), 3);

    table.slot(2) = namedClient(QStringLiteral("Blocked"), QStringLiteral("Writer"));
    const Result<void> result = table.storeOne(2);
    EXPECT_EQ(result.error, FileError::InUse);
    const QString expectedStart =
        QStringLiteral("The data disk is in use by %1 on %2 since ").arg(holder[0], holder[1]);
    EXPECT_TRUE(result.message.startsWith(expectedStart)) << result.message.toStdString();
    EXPECT_TRUE(result.message.endsWith(QLatin1Char('.')));
    EXPECT_EQ(readAll(recordsOf(*dir)), clients(2));

    // Releasing the lock removes the lock file, and the same store then succeeds.
    other.release();
    EXPECT_FALSE(QFileInfo::exists(dataFile(dir->path(), datafiles::kLock)));
    EXPECT_TRUE(table.storeOne(2).ok());
}

// Leftover temporary files as a writer killed between writing and renaming
// leaves them, and files that only look similar.
struct LeftoverCase
{
    const char* name;
    bool leftover;
};

// Four names count as leftovers and four do not. The rows that are kept differ from removed ones
// by a missing leading dot, a single number before ".tmp", or a different suffix after the data
// file name.
const LeftoverCase kLeftovers[] = {
    {".Data501.TAV.4242.0.tmp", true}, {".Data501.TAV.17.3.tmp", true},
    {".Data501.TAV.aB3xY9", true},     {".agency.txt.99.1.tmp", true},
    {"Data501.TAV.4242.0.tmp", false}, {".Data501.TAV.notes", false},
    {".Data501.TAV.1.tmp", false},     {"notes.txt", false},
};

// Each file holds two clients' bytes, so content looks like real records and only the name decides
// removal.
void plantLeftovers(const QString& folder)
{
    for (const LeftoverCase& c : kLeftovers)
        ASSERT_TRUE(writeAll(folder + QLatin1Char('/') + QString::fromLatin1(c.name), clients(2)));
}

// Validation removes exactly the four leftover names, leaves the four look-alikes, and reports the
// count it removed.
TEST(Leftovers, OpeningTheDataFolderRemovesThoseOfEarlierRuns)
{
    auto program = makeProgramDir();
    auto dir = makeDataDir(QStringLiteral("records/three-clients"));
    plantLeftovers(dir->path());
    ClientTable table;
    AgencyList agencies;
    CountyList counties;
    const DataFolderCheck check = validateDataFolder(dir->path(), program->path(), table, agencies, counties);
    ASSERT_TRUE(check.valid()) << check.problems().join(QLatin1Char('\n')).toStdString();
    int expected = 0;
    for (const LeftoverCase& c : kLeftovers) {
        EXPECT_EQ(QFileInfo::exists(dir->filePath(QString::fromLatin1(c.name))), !c.leftover) << c.name;
        expected += c.leftover ? 1 : 0;
    }
    EXPECT_EQ(check.leftoversRemoved, expected);
}

// While another lock holder is active, a temporary file in the folder may be that writer's live
// file. It is kept, the count is zero, and the folder is still valid.
TEST(Leftovers, AreKeptWhileAnotherProgramHoldsTheLock)
{
    auto program = makeProgramDir();
    auto dir = makeDataDir(QStringLiteral("records/three-clients"));
    const QString live = dir->filePath(QStringLiteral(".Data501.TAV.4242.0.tmp"));
    ASSERT_TRUE(writeAll(live, clients(1)));
    DataFolderLock writer(dir->path());
    ASSERT_TRUE(writer.acquire(0).ok());
    ClientTable table;
    AgencyList agencies;
    CountyList counties;
    // Opening waits for the lock, then leaves the writer's file alone.
    const DataFolderCheck check = validateDataFolder(dir->path(), program->path(), table, agencies, counties);
    EXPECT_TRUE(check.valid());
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_EQ(check.leftoversRemoved, 0);
}

// The run scrambles names and also clears leftovers. deleted counts the three names and removed
// counts the four leftover files.
TEST(Leftovers, DeleteNamesRemovesThemAndSaysHowMany)
{
    auto dir = makeDataDir();
    ASSERT_TRUE(writeAll(recordsOf(*dir), clients(3)));
    ClientTable table;
    ASSERT_TRUE(table.loadAll(recordsOf(*dir)).ok());
    plantLeftovers(dir->path());
    int deleted = 0;
    int removed = 0;
    ASSERT_TRUE(scrambleNames(table, &deleted, &removed).ok());
    EXPECT_EQ(deleted, 3);
    int expected = 0;
    for (const LeftoverCase& c : kLeftovers) {
        EXPECT_EQ(QFileInfo::exists(dir->filePath(QString::fromLatin1(c.name))), !c.leftover) << c.name;
        expected += c.leftover ? 1 : 0;
    }
    EXPECT_EQ(removed, expected);
    // No "First" text is left in the records file after the run.
    EXPECT_FALSE(readAll(recordsOf(*dir)).contains("First"));
}

// With the lock held elsewhere, the run stops with InUse before any change. It sets deleted from
// -1 to 0 and leaves the records file byte-for-byte as it was.
TEST(Leftovers, DeleteNamesHoldsTheLockForTheWholeRun)
{
    auto dir = makeDataDir();
    ASSERT_TRUE(writeAll(recordsOf(*dir), clients(3)));
    ClientTable table;
    ASSERT_TRUE(table.loadAll(recordsOf(*dir)).ok());
    DataFolderLock other(dir->path());
    ASSERT_TRUE(other.acquire(0).ok());
    int deleted = -1;
    const Result<void> result = scrambleNames(table, &deleted);
    EXPECT_EQ(result.error, FileError::InUse);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(readAll(recordsOf(*dir)), clients(3));
}

} // namespace
