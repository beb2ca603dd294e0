// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "records/ClientTable.h"
#include "records/NameScrambler.h"
#include "storage/ProgramFolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace veltrana;
using namespace veltrana::test;

// 'A' (65, odd) goes up by 3 to 'D', and 'B' (66, even) goes up by 7 to 'I'. In "Al", 'l' (108,
// even) becomes 's' (115). Blanks pass through unchanged, so the padding of a fixed-width name
// field keeps its width.
TEST(NameScrambling, ShiftsEvenCodesBySevenAndOddCodesByThree)
{
    EXPECT_EQ(scrambleName("A"), QByteArray("D"));
    EXPECT_EQ(scrambleName("B"), QByteArray("I"));
    EXPECT_EQ(scrambleName("Al"), QByteArray("Ds"));
    EXPECT_EQ(scrambleName("Al   "), QByteArray("Ds   ")) << "blanks stay blanks";
    EXPECT_EQ(scrambleName("A B"), QByteArray("D I"));
    // Bytes near the top wrap round to printable characters, never to blanks.
    EXPECT_EQ(scrambleName("\xFA\xFB\xFC\xFD\xFE\xFF"), QByteArray("\"\xFE$!&#"));
}

// Client 2 is set up as already deleted: its first 25 bytes are scrambled, byte 290 is set to '1',
// and it is stored. scrambleNames must then touch only clients 1 and 3, which gives deleted == 2.
// Records are 291 bytes each in the file.
TEST(NameScrambling, DeletesEveryNameNotYetDeletedAndStoresIt)
{
    auto dir = makeDataDir(QStringLiteral("records/three-clients"));
    const QString path = dataFile(dir->path(), datafiles::kRecords);
    ClientTable table;
    ASSERT_TRUE(table.loadAll(path).ok());
    // Client 2 was deleted before: its name is already scrambled.
    ClientRecord& second = table.slot(2);
    QByteArray bytes = second.bytes();
    bytes.replace(0, 25, scrambleName(bytes.left(25)));
    bytes[290] = '1';
    second = ClientRecord::fromBytes(bytes);
    ASSERT_TRUE(table.storeOne(2).ok());
    const QByteArray before = readAll(path);

    int deleted = -1;
    ASSERT_TRUE(scrambleNames(table, &deleted).ok());
    EXPECT_EQ(deleted, 2);
    const QByteArray after = readAll(path);
    ASSERT_EQ(after.size(), before.size());
    // For each newly deleted client, the first 51 bytes are scrambled and bytes 51 to 289 stay as
    // they were. Byte 290 becomes '1', and the table in memory matches the file.
    for (int n : {1, 3}) {
        const QByteArray old = before.mid((n - 1) * 291, 291);
        const QByteArray now = after.mid((n - 1) * 291, 291);
        EXPECT_EQ(now.left(51), scrambleName(old.left(51))) << n;
        EXPECT_EQ(now.mid(51, 239), old.mid(51, 239)) << "everything but the names stays, client " << n;
        EXPECT_EQ(now.at(290), '1') << n;
        EXPECT_EQ(table.slot(n).bytes(), now) << n;
    }
    EXPECT_EQ(after.mid(291, 291), before.mid(291, 291)) << "a deleted name is not scrambled twice";
    // "ann" becomes "duu": 'a' (97, odd) plus 3 is 'd', and 'n' (110, even) plus 7 is 'u'.
    EXPECT_EQ(table.slot(1).trimmed(Field::FirstName), QStringLiteral("duu")) << "ann";

    // Running again changes nothing.
    ASSERT_TRUE(scrambleNames(table, &deleted).ok());
    // Every record now carries the deleted mark, so a second run finds nothing to do and leaves
    // the file byte for byte the same.
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(readAll(path), after);
}

// With the file read-only, the first store fails with WriteProtected. No client is counted, the
// file is unchanged, and slot 1 still holds the original bytes, so the table has not moved ahead
// of the file.
TEST(NameScrambling, AFailedStoreStopsAndKeepsTableAndFileInStep)
{
    auto dir = makeDataDir(QStringLiteral("records/three-clients"));
    const QString path = dataFile(dir->path(), datafiles::kRecords);
    ClientTable table;
    ASSERT_TRUE(table.loadAll(path).ok());
    const QByteArray before = readAll(path);
    QFile::setPermissions(path, QFile::ReadOwner);
    int deleted = -1;
    const Result<void> result = scrambleNames(table, &deleted);
    EXPECT_EQ(result.error, FileError::WriteProtected);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(table.slot(1).bytes(), before.left(291));
}
