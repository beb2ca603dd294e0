// SPDX-License-Identifier: GPL-3.0-or-later
// Crash-safe writes when the disk runs full: a file-size limit stands in for
// a full disk (write fails with EFBIG), so the tests run without privileges.
#include "TestSupport.h"

#include "storage/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// Limits the size of every file this process writes to `bytes` while it
// lives; a write beyond it fails instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    // Saves the current limit and SIGXFSZ handler, then ignores the signal, so that a write past
    // the limit fails with EFBIG instead of ending the process. Only the soft limit changes. m_ok
    // stays false when setrlimit refuses the new value.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Restores the saved limit first and then the old signal handler, so no write between the two
    // can raise SIGXFSZ with the limit still set.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
    bool m_ok = false;
};

// Hidden and system files are listed too, so a leftover temporary file would show up in the
// comparisons.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// kLarge is three times the limit, so it can never fit; kSmall is far below it.
constexpr qsizetype kLimit = 8192;
const QByteArray kSmall("new small file\n");
const QByteArray kLarge(3 * kLimit, 'x');

} // namespace

// One file is replaced and one is created. The listing proves that no temporary file is left
// behind.
TEST(WriteFilesTogether, ReplacesEveryFile)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("VUVEV.html"));
    const QString b = dir.filePath(QStringLiteral("REPORT.PRN"));
    ASSERT_TRUE(writeAll(a, "old page"));
    const Result<void> result = writeFilesTogether({{a, "new page"}, {b, "new text"}});
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(readAll(a), QByteArray("new page"));
    EXPECT_EQ(readAll(b), QByteArray("new text"));
    EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral("REPORT.PRN"), QStringLiteral("VUVEV.html")}));
}

// Whichever file does not fit, neither is replaced and nothing is left over.
TEST(WriteFilesTogether, AFullDiskReplacesNeither)
{
    struct Case
    {
        const char* name;
        QByteArray first;
        QByteArray second;
    };
    // Both orders are run, so that a failure on the first write and a failure after a successful
    // first write are both checked.
    const Case cases[] = {
        {"the first file does not fit", kLarge, kSmall},
        {"the second file does not fit", kSmall, kLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("VUVEV.html"));
        const QString b = dir.filePath(QStringLiteral("REPORT.PRN"));
        ASSERT_TRUE(writeAll(a, "old page"));
        ASSERT_TRUE(writeAll(b, "old text"));
        Result<void> result;
        {
            FileSizeLimit limit(kLimit);
            ASSERT_TRUE(limit.ok());
            result = writeFilesTogether({{a, c.first}, {b, c.second}});
        }
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, FileError::DiskFull);
        EXPECT_TRUE(result.message.contains(QStringLiteral("disk is full"))) << result.message.toStdString();
        EXPECT_EQ(readAll(a), QByteArray("old page"));
        EXPECT_EQ(readAll(b), QByteArray("old text"));
        EXPECT_EQ(entries(dir.path()),
                  (QStringList{QStringLiteral("REPORT.PRN"), QStringLiteral("VUVEV.html")}));
    }
}

// Only the second file's folder is missing. The first file still keeps its old content, and the
// error message names the file that could not be written.
TEST(WriteFilesTogether, AMissingFolderChangesNothing)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("VUVEV.html"));
    ASSERT_TRUE(writeAll(a, "old page"));
    const Result<void> result =
        writeFilesTogether({{a, "new page"}, {dir.filePath(QStringLiteral("gone/REPORT.PRN")), "new text"}});
    EXPECT_EQ(result.error, FileError::NotFound);
    EXPECT_TRUE(result.message.contains(QStringLiteral("REPORT.PRN"))) << result.message.toStdString();
    EXPECT_EQ(readAll(a), QByteArray("old page"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("VUVEV.html")});
}

// The single-file write keeps the old content and leaves no temporary file when the disk is full.
TEST(WriteFileAtomically, AFullDiskKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TAVB.TXT"));
    ASSERT_TRUE(writeAll(path, "old key"));
    Result<void> result;
    {
        FileSizeLimit limit(kLimit);
        ASSERT_TRUE(limit.ok());
        result = writeFileAtomically(path, kLarge);
    }
    EXPECT_EQ(result.error, FileError::DiskFull);
    EXPECT_EQ(readAll(path), QByteArray("old key"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("TAVB.TXT")});
}

// Writing to a path that is a symbolic link replaces the link with a regular file of the given
// mode 0600 and leaves the link's target untouched.
TEST(ReplaceFileAtomically, ReplacesALinkNotTheFileItPointsTo)
{
    QTemporaryDir dir;
    const QString linked = dir.filePath(QStringLiteral("precious.txt"));
    const QString link = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(writeAll(linked, "precious"));
    ASSERT_TRUE(QFile::link(linked, link));
    const Result<void> result = replaceFileAtomically(link, "%PDF-new", 0600);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(readAll(linked), QByteArray("precious"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(link), QByteArray("%PDF-new"));
    struct stat st
    {
    };
    // stat follows links, so the mode read here belongs to the new regular file, which the
    // isSymLink check above has already confirmed.
    ASSERT_EQ(::stat(QFile::encodeName(link).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A link to a folder is replaced too, and a plain file keeps its mode.
    const QString folderLink = dir.filePath(QStringLiteral("folder.pdf"));
    // A link to a folder is replaced by a file as well. A plain file written without a mode
    // argument keeps its existing 0640.
    ASSERT_TRUE(QFile::link(dir.path(), folderLink));
    EXPECT_TRUE(replaceFileAtomically(folderLink, "%PDF-2").ok());
    EXPECT_EQ(readAll(folderLink), QByteArray("%PDF-2"));
    ASSERT_EQ(::chmod(QFile::encodeName(linked).constData(), 0640), 0);
    EXPECT_TRUE(replaceFileAtomically(linked, "changed").ok());
    ASSERT_EQ(::stat(QFile::encodeName(linked).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}
