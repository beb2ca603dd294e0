// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "records/SecretCode.h"
#include "records/Settings.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace veltrana;

namespace {

using test::CliRun;

CliRun setCode(const QStringList& args, const QByteArray& input = {})
{
    return test::runCli(QStringList{QStringLiteral("set-secret-code")} + args, input);
}

QString storedCode(const QString& programDir)
{
    return Settings(programDir)
        .value(QString::fromLatin1(kSecretCodeSection), QString::fromLatin1(kSecretCodeKey));
}

TEST(SetSecretCode, CodeFromTheCommandLineIsStoredAsAHash)
{
    auto program = test::makeProgramDir();
    const CliRun run = setCode({QStringLiteral("--program-dir"), program->path(), QStringLiteral("--code"),
                                QStringLiteral("kestrel")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString stored = storedCode(program->path());
    EXPECT_TRUE(isSecretCodeHash(stored));
    EXPECT_TRUE(secretCodeMatches(QStringLiteral("KESTREL"), stored));
    EXPECT_FALSE(secretCodeMatches(QStringLiteral("V"), stored));
    const QString ini = QString::fromUtf8(test::readAll(program->path() + QStringLiteral("/tavtest.ini")));
    EXPECT_FALSE(ini.contains(QStringLiteral("kestrel"), Qt::CaseInsensitive));
    EXPECT_FALSE(run.out.contains(QStringLiteral("kestrel"), Qt::CaseInsensitive));
    // The other settings stay.
    EXPECT_TRUE(ini.contains(QStringLiteral("NumLock=True")));
}

TEST(SetSecretCode, CodeFromStandardInput)
{
    auto program = test::makeProgramDir();
    const CliRun run = setCode({QStringLiteral("--program-dir"), program->path()}, "q7\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(secretCodeMatches(QStringLiteral("Q7"), storedCode(program->path())));
}

struct RefusedCase
{
    const char* name;
    const char* code;
};

class SetSecretCodeRefused : public testing::TestWithParam<RefusedCase>
{
};

TEST_P(SetSecretCodeRefused, LeavesTheStoredCodeAlone)
{
    auto program = test::makeProgramDir();
    const QString before = storedCode(program->path());
    const CliRun run = setCode({QStringLiteral("--program-dir"), program->path(), QStringLiteral("--code"),
                                QString::fromUtf8(GetParam().code)});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(run.err.isEmpty());
    EXPECT_EQ(storedCode(program->path()), before);
    EXPECT_TRUE(secretCodeMatches(QStringLiteral("v"), before));
}

const RefusedCase kRefused[] = {
    {"empty", ""},
    {"blank", "   "},
    {"nine_characters", "ABCDEFGHI"},
    {"control_character", "A\tB"},
};

INSTANTIATE_TEST_SUITE_P(Codes, SetSecretCodeRefused, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SetSecretCode, MissingProgramFolderFails)
{
    const CliRun run = setCode({QStringLiteral("--program-dir"), QStringLiteral("/nonexistent/veltrana"),
                                QStringLiteral("--code"), QStringLiteral("V")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("not found")));
}

} // namespace
