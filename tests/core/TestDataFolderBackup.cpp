// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "records/DataFolderBackup.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// A small data folder with a file in a sub-folder.
std::unique_ptr<QTemporaryDir> makeFolder()
{
    // The three-client fixture gets a sub-folder with a file whose name has a space. This checks
    // that nested paths and names needing quoting survive backup and restore.
    auto dir = makeDataDir(QStringLiteral("records/three-clients"));
    EXPECT_TRUE(QDir(dir->path()).mkdir(QStringLiteral("notes")));
    EXPECT_TRUE(writeAll(dir->filePath(QStringLiteral("notes/a b.txt")), "spaces in the name\n"));
    return dir;
}

// Hidden entries are counted, so a partly restored dot file would make a target count as not
// empty.
bool isEmptyOrMissing(const QString& folder)
{
    return !QFileInfo::exists(folder) ||
           QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
}

} // namespace

TEST(DataFolderBackup, RestoresEveryFileByteForByte)
{
    auto source = makeFolder();
    QTemporaryDir out;
    const QString archive = out.filePath(QStringLiteral("b.tar.gz"));
    BackupSummary made;
    // The summary lists relative paths sorted by name, with the sub-folder file given by its path
    // "notes/a b.txt".
    ASSERT_TRUE(createBackup(source->path(), archive, &made).ok());
    EXPECT_EQ(made.files, (QStringList{"Data501.TAV", "TID", "agency.txt", "notes/a b.txt"}));
    BackupSummary checked;
    // Verifying reads the archive without restoring, and must report the same files and byte total
    // as creation did.
    ASSERT_TRUE(verifyBackup(archive, &checked).ok());
    EXPECT_EQ(checked.files, made.files);
    EXPECT_EQ(checked.bytes, made.bytes);

    // The target is two levels deep and does not exist yet, so restore has to create its parents.
    const QString target = out.filePath(QStringLiteral("new/folder"));
    ASSERT_TRUE(restoreBackup(archive, target).ok());
    for (const QString& name : made.files)
        EXPECT_EQ(readAll(QDir(target).filePath(name)), readAll(source->filePath(name)))
            << name.toStdString();
}

TEST(DataFolderBackup, TheArchiveIsAnOrdinaryTarGzWithAManifestSha256sumReads)
{
    auto source = makeFolder();
    QTemporaryDir out;
    const QString archive = out.filePath(QStringLiteral("b.tar.gz"));
    ASSERT_TRUE(createBackup(source->path(), archive).ok());
    const QString unpacked = out.filePath(QStringLiteral("unpacked"));
    ASSERT_TRUE(QDir().mkpath(unpacked));
    // The archive must unpack with the system tar. This test needs tar, sh and sha256sum on the
    // PATH.
    const CliRun tar =
        runProgram(QStringLiteral("tar"), {QStringLiteral("-xzf"), archive, QStringLiteral("-C"), unpacked});
    ASSERT_EQ(tar.exitCode, 0) << tar.err.toStdString();
    const CliRun sums =
        runProgram(QStringLiteral("sh"),
                   {QStringLiteral("-c"),
                    QStringLiteral("cd '%1' && sha256sum -c --strict MANIFEST.sha256").arg(unpacked)});
    EXPECT_EQ(sums.exitCode, 0) << sums.out.toStdString() << sums.err.toStdString();
    EXPECT_EQ(readAll(unpacked + QStringLiteral("/notes/a b.txt")), QByteArray("spaces in the name\n"));
}

TEST(DataFolderBackup, AnyChangedByteOrCutIsRefusedAndNothingWritten)
{
    auto source = makeFolder();
    QTemporaryDir out;
    const QString archive = out.filePath(QStringLiteral("b.tar.gz"));
    ASSERT_TRUE(createBackup(source->path(), archive).ok());
    const QByteArray good = readAll(archive);
    const QString bad = out.filePath(QStringLiteral("bad.tar.gz"));
    const QString target = out.filePath(QStringLiteral("target"));
    int accepted = 0;
    // Every byte of the archive is tried in turn, with its lowest bit flipped.
    for (qsizetype at = 0; at < good.size(); ++at) {
        QByteArray changed = good;
        changed[at] = char(changed[at] ^ 0x01);
        ASSERT_TRUE(writeAll(bad, changed));
        const Result<void> result = restoreBackup(bad, target);
        if (result.ok()) {
            ++accepted;
            // An accepted change is counted and the loop goes on, so every missed position is
            // reported. The restored folder is removed so the next round again starts from a
            // missing target.
            ADD_FAILURE() << "a changed byte at " << at << " of " << good.size() << " was not found";
            QDir(target).removeRecursively();
            continue;
        }
        EXPECT_TRUE(isEmptyOrMissing(target)) << at;
        // A refused restore must say that nothing was restored, and the target must still be empty
        // or absent.
        EXPECT_TRUE(result.message.contains(QStringLiteral("Nothing was restored"))) << at;
    }
    EXPECT_EQ(accepted, 0);
    // Truncations to 0, 1 and 10 bytes, to half, and to one byte short must all be refused with
    // nothing written.
    for (qsizetype length : {qsizetype(0), qsizetype(1), qsizetype(10), good.size() / 2, good.size() - 1}) {
        ASSERT_TRUE(writeAll(bad, good.left(length)));
        EXPECT_FALSE(restoreBackup(bad, target).ok()) << length;
        EXPECT_TRUE(isEmptyOrMissing(target)) << length;
    }
    // One extra byte after the end of a good archive must also be refused.
    ASSERT_TRUE(writeAll(bad, good + "x"));
    EXPECT_FALSE(restoreBackup(bad, target).ok()) << "bytes after the seal";
}

TEST(DataFolderBackup, RestoreOnlyIntoANewOrEmptyFolder)
{
    auto source = makeFolder();
    QTemporaryDir out;
    const QString archive = out.filePath(QStringLiteral("b.tar.gz"));
    ASSERT_TRUE(createBackup(source->path(), archive).ok());

    const QString full = out.filePath(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(full));
    // The folder holds only a hidden file, which is enough to make it count as not empty.
    ASSERT_TRUE(writeAll(full + QStringLiteral("/.hidden"), "x"));
    const Result<void> refused = restoreBackup(archive, full);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.message.contains(QStringLiteral("is not empty"))) << refused.message.toStdString();
    // The refused restore leaves the existing hidden file as the folder's only entry.
    EXPECT_EQ(QDir(full).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral(".hidden")});

    // A target path that is an ordinary file is refused, and the file's content is unchanged.
    const QString file = out.filePath(QStringLiteral("a-file"));
    ASSERT_TRUE(writeAll(file, "x"));
    EXPECT_FALSE(restoreBackup(archive, file).ok());
    EXPECT_EQ(readAll(file), QByteArray("x"));
}
