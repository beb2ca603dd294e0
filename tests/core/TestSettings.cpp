// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "storage/IniFile.h"
#include "storage/ProgramFolder.h"
#include "storage/Settings.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace veltrana;
using namespace veltrana::test;

TEST(Settings, DefaultsWhenTheFileIsMissing)
{
    auto dir = makeDataDir();
    Settings settings(dir->path());
    // With no file, filePath falls back to defaultFilePath and sndPath to the data folder itself,
    // and both switches read on.
    EXPECT_EQ(settings.filePath(), Settings::defaultFilePath());
    EXPECT_EQ(settings.sndPath(), dir->path());
    EXPECT_TRUE(settings.numLock());
    EXPECT_TRUE(settings.printDos());
    // The third argument of value is what comes back when the key is absent.
    EXPECT_EQ(settings.value(QStringLiteral("Options"), QStringLiteral("SystemDB"), QStringLiteral("none")),
              QStringLiteral("none"));
}

TEST(Settings, SwitchesReadTrueOnlyWhenTheyBeginWithTru)
{
    struct Case
    {
        const char* stored;
        bool on;
    };
    // Only the case-sensitive prefix "Tru" turns a switch on. " True" counts because stored values
    // are trimmed first, while "true", "1" and an empty value read off.
    const Case cases[] = {{"True", true},  {"Trueish", true}, {"Tru", true}, {"False", false},
                          {"true", false}, {"", false},       {"1", false},  {" True", true}};
    for (const Case& c : cases) {
        // Each case writes its own file into a fresh folder.
        auto dir = makeDataDir();
        ASSERT_TRUE(writeAll(dir->path() + QStringLiteral("/tavtest.ini"),
                             QByteArray("[Settings]\nNumLock=") + c.stored + "\n"));
        EXPECT_EQ(Settings(dir->path()).numLock(), c.on) << c.stored;
    }
    EXPECT_EQ(Settings::switchText(true), QStringLiteral("True"));
    EXPECT_EQ(Settings::switchText(false), QStringLiteral("False"));
}

TEST(Settings, AFileOfTheOlderProgramIsRead)
{
    auto dir = makeDataDir(QStringLiteral("records/legacy-settings"));
    Settings settings(dir->path());
    // Keys and sections in any case, CRLF lines, a Windows-1252 path.
    EXPECT_EQ(settings.value(QStringLiteral("Options"), QStringLiteral("SystemDB")),
              QStringLiteral("C:\\TAV\\zuvazo.mda"));
    EXPECT_EQ(settings.value(QStringLiteral("Path"), QStringLiteral("SndPath")),
              QStringLiteral("C:\\TAV\\Sonidos\\Señal"));
    EXPECT_FALSE(settings.numLock());
    EXPECT_TRUE(settings.printDos());
    // "e:" names a Windows drive: on this platform the default data folder.
    EXPECT_EQ(settings.value(QStringLiteral("Path"), QStringLiteral("FilePath")), QStringLiteral("e:"));
    EXPECT_EQ(settings.filePath(), Settings::defaultFilePath());
}

TEST(Settings, WritingChangesOnlyTheKeyLineAndKeepsEverythingElse)
{
    auto dir = makeDataDir(QStringLiteral("records/legacy-settings"));
    const QString ini = dir->path() + QStringLiteral("/tavtest.ini");
    const QByteArray before = readAll(ini);
    Settings settings(dir->path());
    ASSERT_TRUE(settings.setNumLock(true).ok());
    ASSERT_TRUE(settings.setFilePath(QStringLiteral("/media/disk")).ok());
    const QByteArray after = readAll(ini);
    EXPECT_TRUE(settings.numLock());
    EXPECT_EQ(settings.filePath(), QStringLiteral("/media/disk"));
    // The expected bytes are the old file decoded as Latin-1 and re-encoded as UTF-8, with just
    // the two key lines edited. The keys keep their lower-case spelling and the CRLF endings
    // survive.
    QByteArray expected = QString::fromLatin1(before).toUtf8(); // the file is now UTF-8
    expected.replace("numlock=False", "numlock=True");
    expected.replace("filepath=e:", "filepath=/media/disk");
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(after.contains("; kept comment\r\n"));
    EXPECT_TRUE(after.contains("ExtraKey=kept\r\n"));
}

TEST(Settings, MissingKeysAndSectionsAreAdded)
{
    auto dir = makeDataDir();
    Settings settings(dir->path());
    ASSERT_TRUE(settings.setPrintDos(false).ok());
    ASSERT_TRUE(
        settings.setValue(QStringLiteral("Settings"), QStringLiteral("SecretCodeHash"), QStringLiteral("abc"))
            .ok());
    ASSERT_TRUE(
        settings.setValue(QStringLiteral("Path"), QStringLiteral("FilePath"), QStringLiteral("/d")).ok());
    // Keys join an existing section in the order they are set. A new section is appended after a
    // blank line, and a file created from scratch uses LF endings.
    EXPECT_EQ(readAll(dir->path() + QStringLiteral("/tavtest.ini")),
              QByteArray("[Settings]\nPrintDOS=False\nSecretCodeHash=abc\n\n[Path]\nFilePath=/d\n"));
    EXPECT_FALSE(settings.printDos());
}

TEST(Settings, TheShippedFileReadsTheDefaults)
{
    auto dir = makeDataDir();
    // The shipped tavtest.ini is copied so the test reads it without touching the source tree.
    ASSERT_TRUE(QFile::copy(sourceDataPath(QStringLiteral("tavtest.ini")),
                            dir->path() + QStringLiteral("/tavtest.ini")));
    Settings settings(dir->path());
    EXPECT_TRUE(settings.numLock());
    EXPECT_TRUE(settings.printDos());
    EXPECT_EQ(settings.filePath(), Settings::defaultFilePath());
    EXPECT_EQ(settings.sndPath(), dir->path());
}

TEST(Settings, AnUnwritableFileIsReportedAndUnchanged)
{
    auto dir = makeDataDir();
    const QString ini = dir->path() + QStringLiteral("/tavtest.ini");
    ASSERT_TRUE(writeAll(ini, "[Settings]\nNumLock=True\n"));
    // The file is made read-only for its owner so the write below fails.
    QFile::setPermissions(ini, QFile::ReadOwner);
    const Result<void> result = Settings(dir->path()).setNumLock(false);
    // The failure comes back as WriteProtected with the file name in its message, and the file's
    // bytes stay as they were.
    EXPECT_EQ(result.error, FileError::WriteProtected);
    EXPECT_TRUE(result.message.contains(QStringLiteral("tavtest.ini")));
    EXPECT_EQ(readAll(ini), QByteArray("[Settings]\nNumLock=True\n"));
}

TEST(IniFile, ValuesAreTrimmedUnquotedAndFoundWithoutRegardToCase)
{
    // The comment line holds an '=' but is not read as a key. The section name "[ Path ]" is
    // trimmed, and the value loses its surrounding blanks and double quotes.
    const IniFile ini = IniFile::parse("; comment=not a key\n[ Path ]\n  FilePath =  \"/my data\"  \n"
                                       "[Other]\nFilePath=other\n");
    EXPECT_EQ(ini.value(QStringLiteral("path"), QStringLiteral("FILEPATH")), QStringLiteral("/my data"));
    EXPECT_EQ(ini.value(QStringLiteral("Other"), QStringLiteral("filepath")), QStringLiteral("other"));
    // A missing key and a missing section both give an empty optional, not an empty string.
    EXPECT_FALSE(ini.value(QStringLiteral("Path"), QStringLiteral("SndPath")).has_value());
    EXPECT_FALSE(ini.value(QStringLiteral("Nope"), QStringLiteral("FilePath")).has_value());
}

TEST(IniFile, AValueWithALineBreakStaysOnOneLine)
{
    IniFile ini = IniFile::parse("[Path]\nFilePath=a\n");
    // The value embeds a newline followed by a section header and a key line.
    ini.setValue(QStringLiteral("Path"), QStringLiteral("FilePath"),
                 QStringLiteral("x\n[Settings]\nNumLock=False"));
    const IniFile reread = IniFile::parse(ini.serialize());
    EXPECT_FALSE(reread.value(QStringLiteral("Settings"), QStringLiteral("NumLock")).has_value());
    // After a round trip the file still has two lines, the section header and one key line, so the
    // embedded break did not open a new section.
    EXPECT_EQ(reread.lines().size(), 2);
}
