// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "records/AnswerJournal.h"
#include "records/ClientTable.h"
#include "records/CodeTables.h"
#include "storage/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// A new client as the intake forms leave it, with `answered` answers given.
JournalEntry entryFor(int slot, int answered, const QString& first = QStringLiteral("Ada"))
{
    // The slot number and language are stored beside the record, so a read-back can be compared
    // field by field.
    JournalEntry entry;
    entry.slot = slot;
    entry.language = QStringLiteral("Spanish");
    entry.record.setValue(Field::FirstName, first);
    entry.record.setValue(Field::LastName, QStringLiteral("Quinterro"));
    entry.record.setValue(Field::County, QStringLiteral("11-Kestoval"));
    entry.record.setValue(Field::BAC, QStringLiteral(".150"));
    // A '0' marks an unanswered item. With answered = 5 the string starts "12341" and is zeros
    // from item 6 on, so firstUnanswered gives 6.
    QString answers(kItemCount, QLatin1Char('0'));
    for (int i = 0; i < answered; ++i)
        answers[i] = QLatin1Char('1' + i % 4);
    entry.record.setValue(Field::Answers, answers);
    return entry;
}

QStringList entriesOf(const QString& folder)
{
    // Hidden entries are listed and sorted by name, so a leftover dot-prefixed temporary file
    // shows up and two listings compare equal only when nothing changed.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A well-formed journal body with the check sum made again, so that a
// changed field is judged on its own and not only by the sum.
QByteArray resummed(QByteArray bytes)
{
    // The body runs up to and including the newline before the last "sha256 " line; the new sum is
    // the lowercase hex SHA-256 of exactly that body.
    const qsizetype sumAt = bytes.lastIndexOf("\nsha256 ");
    QByteArray body = bytes.left(sumAt + 1);
    return body + "sha256 " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n';
}

QByteArray replaced(const QByteArray& bytes, const QByteArray& from, const QByteArray& to)
{
    QByteArray copy = bytes;
    // Every occurrence of `from` is replaced, not only the first, and the sum is then made again.
    copy.replace(from, to);
    return resummed(copy);
}

// A table loaded from `count` records whose first names are C1, C2, ...
ClientTable tableOf(const QTemporaryDir& dir, int count)
{
    QByteArray bytes;
    // Only the first name is set (C1, C2, ...), so each record can be told apart while its other
    // fields keep their defaults.
    for (int n = 1; n <= count; ++n) {
        ClientRecord r;
        r.setValue(Field::FirstName, QStringLiteral("C%1").arg(n));
        bytes += r.bytes();
    }
    const QString path = dataFile(dir.path(), datafiles::kRecords);
    // EXPECT rather than ASSERT is used because this helper returns a value.
    EXPECT_TRUE(writeAll(path, bytes));
    ClientTable table;
    EXPECT_TRUE(table.loadAll(path).ok());
    return table;
}

} // namespace

TEST(AnswerJournal, WritesAndReadsBackTheClientAndAnswers)
{
    auto dir = makeDataDir(QStringLiteral("records/three-clients"));
    const QByteArray recordsBefore = readAll(dataFile(dir->path(), datafiles::kRecords));
    const JournalEntry written = entryFor(4, 60);
    // The fixture already holds three clients, so the test also shows that writing a journal
    // leaves the records file as it was.
    ASSERT_TRUE(AnswerJournal::write(dir->path(), written).ok());

    JournalEntry back;
    const Result<void> read = AnswerJournal::read(dir->path(), back);
    ASSERT_TRUE(read.ok()) << read.message.toStdString();
    EXPECT_EQ(back.slot, 4);
    EXPECT_EQ(back.language, QStringLiteral("Spanish"));
    EXPECT_EQ(back.record, written.record);
    EXPECT_EQ(back.answeredCount(), 60);
    // Positions count from 1: with 60 items answered, the first open item is 61.
    EXPECT_EQ(back.firstUnanswered(), 61);
    // Only the journal is new; the records file is untouched and no
    // temporary file stays behind.
    EXPECT_EQ(readAll(dataFile(dir->path(), datafiles::kRecords)), recordsBefore);
    EXPECT_TRUE(entriesOf(dir->path()).contains(AnswerJournal::fileName()));
    for (const QString& name : entriesOf(dir->path()))
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
}

TEST(AnswerJournal, EachWriteReplacesTheWholeJournal)
{
    auto dir = makeDataDir();
    // The longer name is written first, so if the second, shorter write did not replace the whole
    // file its leftover bytes would corrupt the read-back.
    ASSERT_TRUE(AnswerJournal::write(dir->path(), entryFor(1, 5, QStringLiteral("Longername"))).ok());
    ASSERT_TRUE(AnswerJournal::write(dir->path(), entryFor(1, 6, QStringLiteral("Bo"))).ok());
    JournalEntry back;
    ASSERT_TRUE(AnswerJournal::read(dir->path(), back).ok());
    EXPECT_EQ(back.record.trimmed(Field::FirstName), QStringLiteral("Bo"));
    EXPECT_EQ(back.firstUnanswered(), 7);
}

TEST(AnswerJournal, FirstUnansweredAndCount)
{
    struct Case
    {
        const char* name;
        int answered;
        int first;
    };
    // Each case gives the number of answered items and the 1-based position expected as the first
    // unanswered one; when all are answered it is one past the last.
    const Case cases[] = {{"none", 0, 1}, {"one", 1, 2}, {"a section", 84, 85}, {"all", 124, 125}};
    for (const Case& c : cases) {
        const JournalEntry e = entryFor(1, c.answered);
        EXPECT_EQ(e.answeredCount(), c.answered) << c.name;
        EXPECT_EQ(e.firstUnanswered(), c.first) << c.name;
    }
}

TEST(AnswerJournal, TheLastSlotIsAcceptedAndSlot52Refused)
{
    const QString path = QStringLiteral("/data/Unfinished.jnl");
    JournalEntry back;
    // Slot 51 is the highest slot decode accepts.
    EXPECT_TRUE(AnswerJournal::decode(AnswerJournal::encode(entryFor(51, 3)), back, path).ok());
    EXPECT_EQ(back.slot, 51);

    const Result<void> slot52 = AnswerJournal::decode(AnswerJournal::encode(entryFor(52, 3)), back, path);
    EXPECT_EQ(slot52.error, FileError::Damaged);
    EXPECT_TRUE(slot52.message.contains(QStringLiteral("client number 52"))) << slot52.message.toStdString();
    // A refused journal leaves the entry with slot 0, even though its slot was 51 before this
    // call.
    EXPECT_EQ(back.slot, 0);
}

TEST(AnswerJournal, DamagedAndForeignJournalsAreRefused)
{
    const QByteArray good = AnswerJournal::encode(entryFor(2, 30));
    // The marker line "record 291\n" is 11 bytes long, so recordAt is the offset of the record's
    // first byte.
    const qsizetype recordAt = good.indexOf("record 291\n") + 11;
    struct Case
    {
        const char* name;
        QByteArray bytes;
        const char* says;
    };
    // Each damaged case is resummed where needed, so that the named check, not the check sum, must
    // catch it. "a changed byte" is deliberately not resummed, so only the sum can catch it. "too
    // long" appends bytes after the sum line.
    const Case cases[] = {
        {"empty", QByteArray(), "empty"},
        {"cut in the header", good.left(30), "cut short"},
        {"cut in the record", good.left(recordAt + 100), "cut short"},
        {"cut before the check sum", good.left(good.lastIndexOf("sha256")), "cut short"},
        {"cut in the check sum", good.left(good.size() - 10), "cut short"},
        {"a byte more in the record", replaced(good, "\nsha256", "X\nsha256"), "length"},
        {"a byte less in the record", resummed(good.left(recordAt + 200) + good.mid(recordAt + 201)),
         "length"},
        {"two clients", replaced(good, "clients 1\n", "clients 2\n"), "2 clients"},
        {"no client count", replaced(good, "clients 1\n", ""), "number of clients"},
        {"slot 0", replaced(good, "slot 2\n", "slot 0\n"), "client number 0"},
        {"a foreign file", QByteArray("FL-TAV2\nsomething else\n"), "not the file"},
        {"another version", replaced(good, "version 1\n", "version 9\n"), "form"},
        {"a changed byte", QByteArray(good).replace("Ada", "Eva"), "check sum"},
        {"answers that are not answers", replaced(good, QByteArray(94, '0'), QByteArray(93, '0') + '9'),
         "answers"},
        {"too long", good + QByteArray(2000, 'x'), "too large"},
    };
    const QString path = QStringLiteral("/data/Unfinished.jnl");
    for (const Case& c : cases) {
        // The entry starts at slot 9, so a reset to 0 on failure is visible.
        JournalEntry entry = entryFor(9, 9);
        const Result<void> result = AnswerJournal::decode(c.bytes, entry, path);
        EXPECT_EQ(result.error, FileError::Damaged) << c.name;
        EXPECT_TRUE(result.message.contains(QString::fromLatin1(c.says)))
            << c.name << ": " << result.message.toStdString();
        // Every error message names the path that was passed in, even though decode reads no file.
        EXPECT_TRUE(result.message.contains(path)) << c.name;
        EXPECT_EQ(entry.slot, 0) << c.name;
    }
}

TEST(AnswerJournal, ATruncatedJournalFileIsDamagedAndCanBePutAside)
{
    auto dir = makeDataDir();
    const QByteArray good = AnswerJournal::encode(entryFor(1, 40));
    const QString path = AnswerJournal::pathIn(dir->path());
    // Half a journal stands for a write that was cut off.
    ASSERT_TRUE(writeAll(path, good.left(good.size() / 2)));

    JournalEntry entry;
    EXPECT_EQ(AnswerJournal::read(dir->path(), entry).error, FileError::Damaged);

    // putAside moves the damaged file out of the journal's name and returns where it went, with
    // its bytes unchanged.
    const Result<QString> aside1 = AnswerJournal::putAside(dir->path());
    ASSERT_TRUE(aside1.ok());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(readAll(*aside1), good.left(good.size() / 2));
    // A second damaged journal gets a name of its own.
    ASSERT_TRUE(writeAll(path, "x"));
    const Result<QString> aside2 = AnswerJournal::putAside(dir->path());
    ASSERT_TRUE(aside2.ok());
    // A second put-aside file must not overwrite the first.
    EXPECT_NE(*aside1, *aside2);
    EXPECT_EQ(readAll(*aside2), QByteArray("x"));
    // After the put-aside the journal's own name is free, so reading finds nothing.
    EXPECT_EQ(AnswerJournal::read(dir->path(), entry).error, FileError::NotFound);
}

TEST(AnswerJournal, RemoveDeletesTheJournalAndAMissingOneIsFine)
{
    auto dir = makeDataDir();
    ASSERT_TRUE(AnswerJournal::write(dir->path(), entryFor(1, 1)).ok());
    ASSERT_TRUE(AnswerJournal::remove(dir->path()).ok());
    EXPECT_FALSE(QFileInfo::exists(AnswerJournal::pathIn(dir->path())));
    // Removing a journal that is already gone still succeeds.
    EXPECT_TRUE(AnswerJournal::remove(dir->path()).ok());
    JournalEntry entry;
    EXPECT_EQ(AnswerJournal::read(dir->path(), entry).error, FileError::NotFound);
}

TEST(AnswerJournal, PlacementFollowsWhatTheRecordsFileHoldsNow)
{
    auto dir = makeDataDir();
    struct Case
    {
        const char* name;
        int records; // records in the file when the journal is read
        int slot;    // slot the journal names
        bool stored; // the journal's record stands in that slot
        JournalPlacement::Kind kind;
        int placedAt;
    };
    // When the record is not stored, the cases place the journal one past the records now in the
    // file: 3 records give slot 4, 6 give 7, and 1 gives 2, whatever slot the journal names. With
    // 51 records there is no room and the slot is 0. When the record already stands in the named
    // slot, that slot is reported as already stored.
    const Case cases[] = {
        {"unchanged", 3, 4, false, JournalPlacement::Kind::Slot, 4},
        {"a client was added meanwhile", 4, 4, false, JournalPlacement::Kind::Slot, 5},
        {"the file grew by two", 6, 4, false, JournalPlacement::Kind::Slot, 7},
        {"the file shrank", 1, 4, false, JournalPlacement::Kind::Slot, 2},
        {"the file is full", 51, 4, false, JournalPlacement::Kind::NoRoom, 0},
        {"stored before the journal went", 4, 4, true, JournalPlacement::Kind::AlreadyStored, 4},
        {"stored in the last slot", 51, 51, true, JournalPlacement::Kind::AlreadyStored, 51},
    };
    for (const Case& c : cases) {
        ClientTable table = tableOf(*dir, c.records);
        const JournalEntry entry = entryFor(c.slot, 124);
        // slot returns a reference, so this puts the journal's record into the table itself.
        if (c.stored)
            table.slot(c.slot) = entry.record;
        const JournalPlacement placed = AnswerJournal::place(entry, table);
        EXPECT_EQ(placed.kind, c.kind) << c.name;
        EXPECT_EQ(placed.slot, c.placedAt) << c.name;
        // A placement never lands on another client's record.
        if (placed.kind == JournalPlacement::Kind::Slot) {
            // Kind Slot always points past the last record, so placing the journal never
            // overwrites another client's record.
            EXPECT_GT(placed.slot, table.recordCount()) << c.name;
        }
    }
}

TEST(AnswerJournal, AReadOnlyDataFolderIsWriteProtectedAndLeftAsItWas)
{
    auto dir = makeDataDir(QStringLiteral("records/three-clients"));
    const QStringList before = entriesOf(dir->path());
    // The raw path bytes are needed for the mount system calls.
    const QByteArray folder = QFile::encodeName(dir->path());
    // The superuser ignores folder permissions: the child mounts the folder
    // read-only in a mount namespace of its own instead.
    const pid_t child = ::fork();
    // fork keeps the permission or mount change and the write inside the child, so the test
    // process's folder stays writable.
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0) {
            // unshare gives the child a mount namespace of its own. Making "/" private and
            // recursive keeps the new mounts from spreading out of that namespace. The folder is
            // bind-mounted onto itself and then remounted read-only.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                ::_exit(3);
        } else if (!QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::ExeOwner)) {
            ::_exit(3);
        }
        // The exit codes are 0 for WriteProtected, 1 for any other result and 3 when the folder
        // could not be made read-only. _exit skips destructors in the child, so its copy of the
        // QTemporaryDir does not delete the folder.
        const Result<void> result = AnswerJournal::write(dir->path(), entryFor(1, 10));
        ::_exit(result.error == FileError::WriteProtected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Write permission is restored before any ASSERT can return, so the temporary folder can still
    // be deleted.
    QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "the folder could not be made read-only here";
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "writing into a read-only folder was not reported as write protected";
    // An unchanged listing shows the failed write left no journal or temporary file behind.
    EXPECT_EQ(entriesOf(dir->path()), before);
}
