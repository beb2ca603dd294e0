// SPDX-License-Identifier: GPL-3.0-or-later
// The manifest of the program folder: a listed file that differs from its
// sum is refused, a folder without a manifest is read with the file checks
// alone, and a re-normed key file gets its new sum.
#include "TestReportSupport.h"

#include "inventory/ItemBank.h"
#include "report/Narrative.h"
#include "scoring/ScoringData.h"
#include "storage/Manifest.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace veltrana;
using namespace veltrana::test;

namespace {

const QString kChanged =
    QStringLiteral("has been changed since it was installed; reinstall it or re-norm with "
                   "veltrana-cli norms.");

// Loads what a report and a test read from `folder`: the scoring data, the
// narrative files and the item bank. The first error, or empty.
QString loadAll(const QString& folder)
{
    if (const auto data = loadScoringData(folder); !data)
        return data.message;
    if (const auto narratives = report::NarrativeSet::load(folder); !narratives)
        return narratives.message;
    if (const auto languages = ItemBank(ItemBank::pathInProgramDir(folder)).languages(); !languages)
        return languages.message;
    return {};
}

// A copy of the build's program folder files, manifest and item bank included.
std::unique_ptr<QTemporaryDir> programCopy()
{
    auto dir = makeReportProgramDir();
    EXPECT_TRUE(QFile::exists(dir->filePath(QString::fromLatin1(kManifestFileName))));
    return dir;
}

} // namespace

TEST(Manifest, TheBuildListsEveryScoringNarrativeAndItemFile)
{
    const QString program = QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR);
    const QString manifestPath = QDir(program).filePath(QString::fromLatin1(kManifestFileName));
    const auto entries = parseManifest(readAll(manifestPath), manifestPath);
    ASSERT_TRUE(entries) << entries.message.toStdString();
    QStringList names;
    for (const ManifestEntry& entry : *entries) {
        names << entry.fileName;
        EXPECT_EQ(entry.sum, sha256Hex(readAll(QDir(program).filePath(entry.fileName))))
            << entry.fileName.toStdString();
    }
    EXPECT_EQ(names, manifestedFileNames());
    EXPECT_EQ(loadAll(program), QString());
}

// Changes that the file checks alone cannot see, each refused while the
// manifest lists the file and read without the manifest.
TEST(Manifest, AChangedFileIsRefusedUnlessThereIsNoManifest)
{
    struct Case
    {
        const char* file;
        std::function<QByteArray(QByteArray)> change;
    };
    const Case cases[] = {
        {"TAVB.TXT", [](QByteArray b) { return b + "\r\n"; }},
        {"TAVRPT.TXT", [](QByteArray b) { return b + "\r\n"; }},
        {"TAVALC.txt", [](QByteArray b) { return b + "Extra label\r\nExtra paragraph\r\n"; }},
        {"TAVDSM5.txt", [](QByteArray b) { return b + "Extra label\r\nExtra paragraph\r\n"; }},
        {"tav.db", [](QByteArray b) { return b + QByteArray(512, '\0'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto dir = programCopy();
        const QString path = dir->filePath(QLatin1String(c.file));
        const QByteArray original = readAll(path);
        const QByteArray changed = c.change(original);
        ASSERT_NE(changed, original);
        ASSERT_TRUE(writeAll(path, changed));
        EXPECT_EQ(loadAll(dir->path()), QDir::toNativeSeparators(path) + QLatin1Char(' ') + kChanged);

        ASSERT_TRUE(QFile::remove(dir->filePath(QString::fromLatin1(kManifestFileName))));
        EXPECT_EQ(loadAll(dir->path()), QString()) << "without a manifest the change reads as valid";
    }
}

TEST(Manifest, ADamagedManifestIsRefusedAndAnUnlistedFileIsNotChecked)
{
    auto dir = programCopy();
    const QString manifestPath = dir->filePath(QString::fromLatin1(kManifestFileName));
    const QByteArray manifest = readAll(manifestPath);

    // Line 3 cut short.
    QList<QByteArray> lines = manifest.split('\n');
    lines[2] = lines[2].mid(10);
    ASSERT_TRUE(writeAll(manifestPath, lines.join('\n')));
    const QString error = loadAll(dir->path());
    EXPECT_TRUE(error.startsWith(QDir::toNativeSeparators(manifestPath) + QStringLiteral(": line 3 is not")))
        << error.toStdString();

    // A manifest that lists the key file only: the narratives are read as they are.
    ASSERT_TRUE(writeAll(manifestPath, manifest.split('\n').first() + '\n'));
    ASSERT_TRUE(
        manifest.startsWith(sha256Hex(readAll(dir->filePath(QStringLiteral("TAVB.TXT")))) + "  TAVB.TXT"));
    const QString narrative = dir->filePath(QStringLiteral("TAVSC.txt"));
    ASSERT_TRUE(writeAll(narrative, readAll(narrative) + "Extra label\r\nExtra paragraph\r\n"));
    EXPECT_EQ(loadAll(dir->path()), QString());
    ASSERT_TRUE(writeAll(dir->filePath(QStringLiteral("TAVB.TXT")),
                         readAll(dir->filePath(QStringLiteral("TAVB.TXT"))) + "\r\n"));
    EXPECT_TRUE(loadAll(dir->path()).endsWith(kChanged));
}

TEST(Manifest, ARewrittenFileGetsItsNewSum)
{
    auto dir = programCopy();
    const QString key = dir->filePath(QStringLiteral("TAVB.TXT"));
    const QByteArray renormed = readAll(key) + "\r\n";
    const Result<std::optional<FileContents>> updated = updatedManifestFor(key, renormed);
    ASSERT_TRUE(updated) << updated.message.toStdString();
    const std::optional<FileContents>& manifest = *updated;
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ(manifest->path, dir->filePath(QString::fromLatin1(kManifestFileName)));
    ASSERT_TRUE(writeFilesTogether({{key, renormed}, *manifest}).ok());
    EXPECT_EQ(loadAll(dir->path()), QString());

    // Only the key file's line changed.
    const QList<QByteArray> before =
        readAll(QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR "/SHA256SUMS")).split('\n');
    const QList<QByteArray> after = manifest->bytes.split('\n');
    ASSERT_EQ(before.size(), after.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i] == after[i], !before[i].endsWith("  TAVB.TXT")) << before[i].toStdString();

    // Nothing to update where there is no manifest or the file is not listed.
    const auto unlisted = updatedManifestFor(dir->filePath(QStringLiteral("other.txt")), renormed);
    EXPECT_FALSE(unlisted.ok() && unlisted->has_value());
    EXPECT_TRUE(unlisted.message.isEmpty());
    QTemporaryDir bare;
    const auto unmanifested = updatedManifestFor(bare.filePath(QStringLiteral("TAVB.TXT")), renormed);
    EXPECT_FALSE(unmanifested.ok() && unmanifested->has_value());
    EXPECT_TRUE(unmanifested.message.isEmpty());
}

// A user's program folder kept from an older installation gets the manifest
// only when its files are the installed ones.
TEST(Manifest, SeedingCopiesTheManifestOnlyOverMatchingFiles)
{
    auto installed = programCopy();
    struct Case
    {
        const char* name;
        bool changeKey;
        bool expectManifest;
    };
    for (const Case& c : {Case{"fresh folder", false, true}, Case{"re-normed key file", true, false}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir user;
        if (c.changeKey) {
            ASSERT_TRUE(writeAll(user.filePath(QStringLiteral("TAVB.TXT")),
                                 readAll(installed->filePath(QStringLiteral("TAVB.TXT"))) + "\r\n"));
        }
        ASSERT_TRUE(seedProgramFolder(installed->path(), user.path()));
        EXPECT_EQ(QFile::exists(user.filePath(QString::fromLatin1(kManifestFileName))), c.expectManifest);
        EXPECT_EQ(loadAll(user.path()), QString());
    }
}
