// SPDX-License-Identifier: GPL-3.0-or-later
// Things in place of the program's files that are not plain files: named
// pipes, huge files, symbolic links and links to nowhere.
#include "TestSupport.h"

#include "records/ClientTable.h"
#include "records/CodeLists.h"
#include "records/DataFolder.h"
#include "records/NameScrambler.h"
#include "report/Narrative.h"
#include "scoring/ScoringData.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// A named pipe that nobody writes: opening it for reading the ordinary way
// waits forever. Each test arms an alarm so that a wait ends the test
// process (a failure) instead of hanging it.
void makeFifo(const QString& path)
{
    // Removing first clears any file the fixture put at this path, because mkfifo fails if
    // anything already exists there. A failing ASSERT_EQ inside this void helper returns only from
    // the helper, so the calling test goes on.
    QFile::remove(path);
    // The pipe is never opened for writing, so any blocking open of it for reading would never
    // return; the 0644 mode is further reduced by the process umask.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
}

// SetUp arms SIGALRM 30 seconds ahead, and its default action ends the process, so a reader stuck
// on a pipe kills the whole test binary instead of hanging it. TearDown cancels the pending alarm
// so it cannot fire during a later test.
class WithAlarm : public testing::Test
{
protected:
    void SetUp() override { ::alarm(30); }
    void TearDown() override { ::alarm(0); }
};

using OddFiles = WithAlarm;

TEST_F(OddFiles, ANamedPipeInPlaceOfADataFileIsRefusedWithoutWaiting)
{
    struct Case
    {
        const char* file;
        bool notDataDisk; // the marker: the folder is not a data disk
    };
    // A pipe in place of the marker file TID must make the folder read as not a data disk. A pipe
    // in place of the records file leaves it a data disk, but it must still be invalid.
    const Case cases[] = {{"TID", true}, {"Data501.TAV", false}};
    for (const Case& c : cases) {
        // Each case gets fresh program and data folders, so the pipe made for the first case
        // cannot affect the second.
        auto program = makeProgramDir();
        auto data = makeDataDir(QStringLiteral("records/three-clients"));
        makeFifo(data->filePath(QString::fromLatin1(c.file)));
        ClientTable table;
        AgencyList agencies;
        CountyList counties;
        // Validation has to inspect the entry without a blocking open of it. If it blocked, the
        // alarm would end the process and every later test with it.
        const DataFolderCheck check =
            validateDataFolder(data->path(), program->path(), table, agencies, counties);
        EXPECT_FALSE(check.valid()) << c.file;
        EXPECT_EQ(check.notDataDisk(), c.notDataDisk) << c.file;
        // One problem names the file and what it is.
        const QString said = check.problems().join(QLatin1Char('\n'));
        // The expected text embeds the full path exactly as filePath builds it, so a change to how
        // the message formats the path breaks this check.
        EXPECT_TRUE(said.contains(QStringLiteral("%1 is a named pipe, not a regular file")
                                      .arg(data->filePath(QString::fromLatin1(c.file)))))
            << said.toStdString();
        struct stat st
        {
        };
        // lstat, not stat, examines the directory entry itself. S_ISFIFO then proves that
        // validation neither removed the pipe nor replaced it with something else.
        ASSERT_EQ(::lstat(QFile::encodeName(data->filePath(QString::fromLatin1(c.file))).constData(), &st),
                  0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << c.file << ": the pipe is left as it was";
    }
}

// The scoring key loader and the narrative loader must each return a failure whose message
// mentions the named pipe, rather than blocking on it.
TEST_F(OddFiles, ANamedPipeInPlaceOfAScoringOrNarrativeFileIsRefused)
{
    auto program = makeProgramDir();
    makeFifo(program->filePath(QString::fromLatin1(programfiles::kScoringKey)));
    const auto data = loadScoringData(program->path());
    EXPECT_FALSE(data.ok());
    EXPECT_TRUE(data.message.contains(QStringLiteral("named pipe"))) << data.message.toStdString();

    // A second program folder keeps the two pipes apart, so the narrative failure cannot come from
    // the scoring key pipe.
    auto other = makeProgramDir();
    makeFifo(other->filePath(QStringLiteral("TAVALC.txt")));
    const auto narratives = report::NarrativeSet::load(other->path());
    EXPECT_FALSE(narratives.ok());
    EXPECT_TRUE(narratives.message.contains(QStringLiteral("named pipe")))
        << narratives.message.toStdString();
}

#if defined(__SANITIZE_ADDRESS__)
// Set from __SANITIZE_ADDRESS__, which the compiler defines when building with AddressSanitizer.
// It is used only to skip the address-space limit in the child.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST_F(OddFiles, AHugeRecordsFileIsRefusedByItsLengthBeforeItIsRead)
{
    // A sparse file of 3 GB, loaded in a child whose peak memory is
    // measured: reading it whole would take gigabytes. Outside the sanitizer
    // build (whose shadow memory needs a large address space) the child may
    // also map at most 512 MB, which catches a reservation never touched.
    struct Case
    {
        const char* name;
        qint64 size;
        FileError error;
    };
    // The first size is a whole number of records (kRecordLength times 11,000,000) and must be
    // refused as TooManyRecords. The second is 3,221,225,477 bytes and must be refused as Damaged.
    const Case cases[] = {{"whole records", qint64(kRecordLength) * 11000000, FileError::TooManyRecords},
                          {"partial record", qint64(3) * 1024 * 1024 * 1024 + 5, FileError::Damaged}};
    for (const Case& c : cases) {
        auto dir = makeDataDir();
        const QString path = dataFile(dir->path(), datafiles::kRecords);
        // Writing zero bytes creates an empty file. resize then extends it with zeros, which takes
        // no disk blocks on a filesystem that supports sparse files.
        ASSERT_TRUE(writeAll(path, QByteArray()));
        ASSERT_TRUE(QFile::resize(path, c.size));
        // Forking confines the memory limit and the peak-memory measurement to the load alone. The
        // child reports only through its exit status, because gtest assertions made in a child
        // never reach the parent.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!kSanitized) {
                // Soft and hard limits are both 512 MiB, so any reservation larger than that fails
                // even if it is never touched. The return value of setrlimit is not checked.
                struct rlimit limit
                {
                    512L * 1024 * 1024, 512L * 1024 * 1024
                };
                ::setrlimit(RLIMIT_AS, &limit);
            }
            ClientTable table;
            // Besides the error code, the child requires a message saying the file was left
            // unchanged and an empty recordsFilePath, so nothing could later be saved over the
            // huge file. _exit skips atexit and gtest handlers in the child.
            const Result<void> result = table.loadAll(path);
            ::_exit(result.error == c.error && result.message.contains(QStringLiteral("left unchanged")) &&
                            table.recordsFilePath().isEmpty()
                        ? 0
                        : 1);
        }
        int status = 0;
        struct rusage usage
        {
        };
        // wait4 returns the child's resource usage along with its status. ru_maxrss is in
        // kilobytes on Linux, so 512L * 1024 means 512 MiB.
        ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": status " << status;
        EXPECT_LT(usage.ru_maxrss, 512L * 1024) << c.name << ": peak memory " << usage.ru_maxrss << " KB";
        // An unchanged size shows the loader neither truncated nor rewrote the file it refused.
        EXPECT_EQ(QFileInfo(path).size(), c.size) << c.name;
    }
}

TEST_F(OddFiles, AnOversizedFileIsRefusedByEveryReader)
{
    auto dir = makeDataDir();
    const QString path = dir->filePath(QStringLiteral("big"));
    ASSERT_TRUE(writeAll(path, QByteArray(2000, 'x')));
    QByteArray bytes;
    // With a limit of 1999 a 2000-byte file is refused, and with 2000 it is read. The limit is
    // therefore inclusive, and a refusal leaves the output buffer empty.
    const Result<void> refused = readWholeFile(path, bytes, 1999);
    EXPECT_EQ(refused.error, FileError::Damaged);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("too large"))) << refused.message.toStdString();
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(readWholeFile(path, bytes, 2000).ok());
    EXPECT_EQ(bytes.size(), 2000);
}

TEST_F(OddFiles, ASymlinkedRecordsFileIsWrittenThroughAndKeepsItsLink)
{
    // The records live in another folder; the data folder holds a link.
    auto data = makeDataDir(QStringLiteral("records/three-clients"));
    auto elsewhere = makeDataDir();
    const QString real = elsewhere->filePath(QStringLiteral("real.TAV"));
    const QString link = dataFile(data->path(), datafiles::kRecords);
    // Moves the fixture's records file to the other folder and puts a symbolic link to it in its
    // place, so the data folder holds only the link.
    ASSERT_TRUE(QFile::rename(link, real));
    ASSERT_TRUE(QFile::link(real, link));
    // Snapshot of the real file, used to show afterwards that the rewrite kept its length but
    // changed its bytes.
    const QByteArray before = readAll(real);

    ClientTable table;
    ASSERT_TRUE(table.loadAll(link).ok());
    ASSERT_EQ(table.recordCount(), 3);
    const QString firstName = table.slot(1).value(Field::FirstName).trimmed();
    ASSERT_FALSE(firstName.isEmpty());
    int deleted = 0;
    // Scrambling rewrites the records file. With the three-client fixture, all three clients are
    // counted in deleted.
    ASSERT_TRUE(scrambleNames(table, &deleted).ok());
    EXPECT_EQ(deleted, 3);

    // Writing a temporary file and renaming it over the link would leave a plain file at this
    // path. The test requires the bytes to land in the link's target instead.
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link is not replaced by a plain file";
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
    const QByteArray after = readAll(real);
    // Equal size with different content means the records were rewritten in place, not appended to
    // or truncated.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
    EXPECT_FALSE(after.contains(firstName.toLatin1())) << "the linked file keeps no name";
    // Nothing was left in either folder.
    EXPECT_EQ(QDir(elsewhere->path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("real.TAV")});
}

TEST_F(OddFiles, ADanglingLinkIsAnErrorNotAnEmptyFolder)
{
    auto program = makeProgramDir();
    auto data = makeDataDir(QStringLiteral("records/three-clients"));
    const QString link = dataFile(data->path(), datafiles::kRecords);
    // The target lies in a subfolder "gone" that is never created, so the link points nowhere.
    const QString missing = data->filePath(QStringLiteral("gone/Data501.TAV"));
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(missing, link));

    ClientTable table;
    AgencyList agencies;
    CountyList counties;
    const DataFolderCheck check =
        validateDataFolder(data->path(), program->path(), table, agencies, counties);
    EXPECT_FALSE(check.valid());
    EXPECT_TRUE(check.records.message.contains(QStringLiteral("does not exist")))
        << check.records.message.toStdString();
    // A failed validation leaves the table empty, and it keeps no records path that a later save
    // could write through.
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_TRUE(table.recordsFilePath().isEmpty()) << "nothing can be stored over the link";
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Neither validation nor the writes below may create the missing target or its folder.
    EXPECT_FALSE(QFileInfo::exists(missing));

    // The writer refuses the link too, whatever it is asked to do with links.
    for (LinkHandling links : {LinkHandling::Follow, LinkHandling::Replace}) {
        WriteOptions options;
        options.links = links;
        const Result<void> written = writeFileAtomically(link, QByteArray("x"), options);
        EXPECT_FALSE(written.ok());
        EXPECT_TRUE(written.message.contains(QStringLiteral("does not exist")))
            << written.message.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
}

} // namespace
