// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "storage/AuditLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace veltrana;
using namespace veltrana::test;

namespace {

QString logPath(const QTemporaryDir& dir)
{
    // Every test reads and tampers with the same file that AuditLog writes to.
    return AuditLog::path(dir.path());
}

// A trail of four events of different clients.
void writeFourLines(const QString& folder)
{
    // The last event names two clients, so the client field's comma list and concerns are covered.
    ASSERT_TRUE(
        AuditLog::append(folder, AuditEvent::ClientAdded, 1, QStringLiteral("road: answer sheet")).ok());
    ASSERT_TRUE(AuditLog::append(folder, AuditEvent::AnswersStored, 1, QStringLiteral("answer sheet")).ok());
    ASSERT_TRUE(AuditLog::append(folder, AuditEvent::ReportShown, 2).ok());
    ASSERT_TRUE(AuditLog::append(folder, AuditEvent::ReportsBatchPrinted, QList<int>{2, 3}).ok());
}

QList<QByteArray> linesOf(const QByteArray& bytes)
{
    // Splitting a text that ends in a newline gives an empty last element, and removeLast drops
    // it. This assumes the input ends with a newline.
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    return lines;
}

QByteArray joinLines(const QList<QByteArray>& lines)
{
    // Adds back the final newline that linesOf dropped, so an untouched list rebuilds the file
    // byte for byte.
    return lines.join('\n') + '\n';
}

} // namespace

TEST(AuditLogAppend, WritesOneChainedLinePerEventWithTheExactFields)
{
    auto dir = makeDataDir();
    writeFourLines(dir->path());
    const QList<QByteArray> lines = linesOf(readAll(logPath(*dir)));
    ASSERT_EQ(lines.size(), 4);

    QList<AuditEntry> entries;
    ASSERT_TRUE(AuditLog::read(dir->path(), entries).ok());
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].event, QStringLiteral("client added"));
    EXPECT_EQ(entries[0].clients, QStringLiteral("1"));
    EXPECT_EQ(entries[0].detail, QStringLiteral("road: answer sheet"));
    // The first line has no predecessor, so its previous hash is 64 zeros, the length of a hex
    // SHA-256.
    EXPECT_EQ(entries[0].previousHash, QString(64, QLatin1Char('0')));
    EXPECT_EQ(entries[2].clients, QStringLiteral("2"));
    EXPECT_EQ(entries[3].event, QStringLiteral("reports batch printed"));
    EXPECT_EQ(entries[3].clients, QStringLiteral("2,3"));
    EXPECT_TRUE(entries[3].concerns(3));
    EXPECT_FALSE(entries[3].concerns(1));
    for (int i = 0; i < entries.size(); ++i) {
        const AuditEntry& e = entries[i];
        EXPECT_EQ(e.timeUtc.timeSpec(), Qt::UTC) << i;
        // 120 seconds leaves room for a slow run while still showing the time is the current time
        // in UTC.
        EXPECT_LE(qAbs(e.timeUtc.secsTo(QDateTime::currentDateTimeUtc())), 120) << i;
        EXPECT_EQ(e.user, AuditLog::currentUser()) << i;
        EXPECT_EQ(e.host, AuditLog::currentHost()) << i;
        EXPECT_TRUE(lines[i].startsWith(e.timeUtc.toString(Qt::ISODate).toLatin1())) << i;
        EXPECT_TRUE(lines[i].contains("Z\t")) << "times are UTC: " << lines[i].toStdString();
        if (i > 0) {
            // Each line holds the hex SHA-256 of the whole previous line without its newline,
            // which chains every line to the one before it.
            const QByteArray previous =
                QCryptographicHash::hash(lines[i - 1], QCryptographicHash::Sha256).toHex();
            EXPECT_EQ(e.previousHash.toLatin1(), previous) << i;
        }
    }
    EXPECT_TRUE(AuditLog::verify(dir->path()).intact);
    EXPECT_EQ(AuditLog::verify(dir->path()).lineCount, 4);
}

TEST(AuditLogAppend, NeverRewritesWhatIsThere)
{
    auto dir = makeDataDir();
    writeFourLines(dir->path());
    const QByteArray before = readAll(logPath(*dir));
    // Client 0 appears in the line as "-", as the check below expects.
    ASSERT_TRUE(AuditLog::append(dir->path(), AuditEvent::NamesDeleted, 0, QStringLiteral("3 clients")).ok());
    const QByteArray after = readAll(logPath(*dir));
    // The old bytes must be an exact prefix of the new file, so appending never changes what is
    // already there.
    EXPECT_TRUE(after.startsWith(before));
    EXPECT_EQ(linesOf(after).size(), 5);
    EXPECT_TRUE(linesOf(after).last().contains("\tnames deleted\t-\t3 clients\t"));
}

TEST(AuditLogAppend, TabsAndLineBreaksInTheDetailCannotSplitALine)
{
    auto dir = makeDataDir();
    ASSERT_TRUE(
        AuditLog::append(dir->path(), AuditEvent::BackupMade, 0, QStringLiteral("file: a\tb\nc\r\nd.tar.gz"))
            .ok());
    const QList<QByteArray> lines = linesOf(readAll(logPath(*dir)));
    ASSERT_EQ(lines.size(), 1);
    // Seven tabs mean exactly eight fields: the tab and line breaks inside the detail do not reach
    // the file as field or line separators.
    EXPECT_EQ(lines[0].count('\t'), 7);
    EXPECT_TRUE(AuditLog::verify(dir->path()).intact);
}

TEST(AuditLogVerify, FindsTheFirstBrokenLine)
{
    struct Case
    {
        const char* name;
        std::function<QByteArray(const QList<QByteArray>&)> tamper;
        int brokenLine;
        const char* reason;
    };
    // Each case lists the first line that verify must report, counted from 1, and a word its
    // reason must contain.
    const Case cases[] = {
        {"second line deleted",
         [](QList<QByteArray> l) {
             l.removeAt(1);
             return joinLines(l);
         },
         2, "removed"},
        {"first line deleted",
         [](QList<QByteArray> l) {
             l.removeFirst();
             return joinLines(l);
         },
         1, "removed"},
        {"a character changed in the detail",
         [](QList<QByteArray> l) {
             l[1].replace("answer sheet", "answer_sheet");
             return joinLines(l);
         },
         2, "changed"},
        {"a character of the last line changed",
         [](QList<QByteArray> l) {
             l[3].replace("2,3", "2,4");
             return joinLines(l);
         },
         4, "changed"},
        {"two lines swapped",
         [](QList<QByteArray> l) {
             l.swapItemsAt(1, 2);
             return joinLines(l);
         },
         2, "not the one it followed"},
        {"last line truncated",
         [](QList<QByteArray> l) {
             QByteArray bytes = joinLines(l);
             bytes.chop(20);
             return bytes;
         },
         4, "cut short"},
        {"only the final line break missing",
         [](QList<QByteArray> l) {
             QByteArray bytes = joinLines(l);
             bytes.chop(1);
             return bytes;
         },
         4, "cut short"},
    };
    for (const Case& c : cases) {
        auto dir = makeDataDir();
        writeFourLines(dir->path());
        // Each tamper function works on the untouched four lines and returns the new file
        // contents.
        ASSERT_TRUE(writeAll(logPath(*dir), c.tamper(linesOf(readAll(logPath(*dir))))));
        const AuditVerification v = AuditLog::verify(dir->path());
        EXPECT_FALSE(v.intact) << c.name;
        EXPECT_EQ(v.brokenLine, c.brokenLine) << c.name;
        EXPECT_TRUE(v.reason.contains(QString::fromLatin1(c.reason)))
            << c.name << ": " << v.reason.toStdString();
    }
}

TEST(AuditLogVerify, AMissingTrailIsIntactAndEmpty)
{
    auto dir = makeDataDir();
    const AuditVerification v = AuditLog::verify(dir->path());
    EXPECT_TRUE(v.intact);
    EXPECT_EQ(v.lineCount, 0);
    QList<AuditEntry> entries;
    EXPECT_TRUE(AuditLog::read(dir->path(), entries).ok());
    EXPECT_TRUE(entries.isEmpty());
}

TEST(AuditLogAppend, AfterATornLineTheNextLineStartsFreshAndTheTearIsStillFound)
{
    auto dir = makeDataDir();
    writeFourLines(dir->path());
    QByteArray bytes = readAll(logPath(*dir));
    bytes.chop(30); // a crash in the middle of the last append
    ASSERT_TRUE(writeAll(logPath(*dir), bytes));
    ASSERT_TRUE(AuditLog::append(dir->path(), AuditEvent::ReportShown, 1).ok());
    const QList<QByteArray> lines = linesOf(readAll(logPath(*dir)));
    // Five lines show the new event began on a line of its own rather than being joined to the
    // torn fourth line.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[4].contains("\treport shown\t1\t"));
    const AuditVerification v = AuditLog::verify(dir->path());
    EXPECT_FALSE(v.intact);
    EXPECT_EQ(v.brokenLine, 4);
}

TEST(AuditLogAppend, AFailedAppendSaysWhyAndAddsNothing)
{
    // The trail's name is taken by a folder: nothing can be appended.
    auto dir = makeDataDir();
    // A folder with the trail's name makes opening the file fail.
    ASSERT_TRUE(QDir(dir->path()).mkdir(QStringLiteral("Audit.log")));
    const Result<void> result = AuditLog::append(dir->path(), AuditEvent::ClientAdded, 1);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.message.contains(QStringLiteral("Audit.log"))) << result.message.toStdString();

    // A missing data folder.
    const Result<void> missing =
        AuditLog::append(dir->path() + QStringLiteral("/gone"), AuditEvent::ClientAdded, 1);
    // Appending into a folder that does not exist gives NotFound.
    EXPECT_EQ(missing.error, FileError::NotFound);
}

TEST(AuditLogAppend, AFullDiskIsReported)
{
    // The child may write files of at most 600 bytes: the trail fills up.
    auto dir = makeDataDir();
    writeFourLines(dir->path());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit
        {
            // The soft and hard limits are both 600 bytes.
            600, 600
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child exits with 0 only when append reports DiskFull; any other result exits with
        // 11.
        const Result<void> result = AuditLog::append(dir->path(), AuditEvent::ClientAdded, 5);
        ::_exit(result.error == FileError::DiskFull ? 0 : 11);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal fails this check, not the exit code check.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
