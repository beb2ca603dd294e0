// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "storage/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// Sets an environment variable for one scope.
class ScopedEnv
{
public:
    // Records the old value, and whether the variable was set at all, before changing it. A null
    // QByteArray, such as QByteArray(), unsets the variable, while an empty but non-null value
    // sets it to empty.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Restores the variable as it was found, including a previously set empty value. m_name keeps
    // the caller's pointer, so that string must outlive this object.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace

TEST(ProgramFolder, TheOptionComesFirstThenTheEnvironmentThenTheBuildTree)
{
    auto dir = makeDataDir();
    const QString option = dir->path() + QStringLiteral("/opt/");
    const QString env = dir->path() + QStringLiteral("/env");
    {
        ScopedEnv home(kProgramFolderVariable, env.toUtf8());
        // An explicit option wins over the environment and comes back cleaned by QDir::cleanPath,
        // so the trailing slash in "/opt/" is dropped. The environment value is returned as given.
        EXPECT_EQ(resolveProgramFolder(option), QDir::cleanPath(option));
        EXPECT_EQ(resolveProgramFolder(QString()), env);
    }
    {
        // With neither an option nor the variable, the folder the build assembles is used,
        // compared in canonical form.
        ScopedEnv home(kProgramFolderVariable, QByteArray());
        // Tests run from <build>/bin, beside the program folder the build assembles.
        EXPECT_EQ(resolveProgramFolder(QString()),
                  QDir(QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR)).canonicalPath());
    }
    {
        ScopedEnv cwd(kProgramFolderVariable, QByteArray());
        // A relative option is made absolute, and it keeps its own relative part at the end.
        const QString relative = resolveProgramFolder(QStringLiteral("relative/folder"));
        EXPECT_TRUE(QFileInfo(relative).isAbsolute());
        EXPECT_TRUE(relative.endsWith(QStringLiteral("/relative/folder")));
    }
}

TEST(ProgramFolder, SeedingCopiesOnlyTheFilesTheUserCopyLacks)
{
    auto installed = makeDataDir();
    auto user = makeDataDir();
    const QString userFolder = user->path() + QStringLiteral("/veltrana");
    ASSERT_TRUE(writeAll(installed->path() + QStringLiteral("/tavtest.ini"), "[Settings]\nNumLock=True\n"));
    ASSERT_TRUE(writeAll(installed->path() + QStringLiteral("/agency.txt"), "new list"));
    ASSERT_TRUE(QDir().mkpath(installed->path() + QStringLiteral("/sounds")));
    ASSERT_TRUE(writeAll(installed->path() + QStringLiteral("/sounds/e1.wav"), "RIFF"));
    ASSERT_TRUE(QDir().mkpath(userFolder));
    ASSERT_TRUE(writeAll(userFolder + QStringLiteral("/tavtest.ini"), "[Settings]\nNumLock=False\n"));

    // Only files absent from the user copy are copied, including those in subfolders such as
    // sounds/. The existing tavtest.ini keeps the user's NumLock=False.
    ASSERT_TRUE(seedProgramFolder(installed->path(), userFolder));
    EXPECT_EQ(readAll(userFolder + QStringLiteral("/tavtest.ini")), QByteArray("[Settings]\nNumLock=False\n"))
        << "the user's settings are kept";
    EXPECT_EQ(readAll(userFolder + QStringLiteral("/agency.txt")), QByteArray("new list"));
    EXPECT_EQ(readAll(userFolder + QStringLiteral("/sounds/e1.wav")), QByteArray("RIFF"));
}

TEST(ProgramFolder, FileNamesJoinTheFolder)
{
    EXPECT_EQ(programFile(QStringLiteral("/p"), programfiles::kSettings), QStringLiteral("/p/tavtest.ini"));
    // A trailing slash on the folder still yields a single separator.
    EXPECT_EQ(dataFile(QStringLiteral("/d/"), datafiles::kRecords), QStringLiteral("/d/Data501.TAV"));
}
