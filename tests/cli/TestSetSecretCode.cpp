// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "storage/AuditLog.h"

#include "storage/SecretCode.h"
#include "storage/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace veltrana;

namespace {

using test::CliRun;

// Runs the set-secret-code command with `args`; `input` goes to its standard input, which supplies
// any code not given on the command line.
CliRun setCode(const QStringList& args, const QByteArray& input = {})
{
    return test::runCli(QStringList{QStringLiteral("set-secret-code")} + args, input);
}

// Reads the stored code from the settings in `programDir`, under the secret-code section and key.
QString storedCode(const QString& programDir)
{
    return Settings(programDir)
        .value(QString::fromLatin1(kSecretCodeSection), QString::fromLatin1(kSecretCodeKey));
}

TEST(SetSecretCode, CodeFromTheCommandLineIsStoredAsAHash)
{
    auto program = test::makeProgramDir();
    const CliRun run =
        setCode({QStringLiteral("--program-dir"), program->path(), QStringLiteral("--current-code"),
                 QStringLiteral("v"), QStringLiteral("--code"), QStringLiteral("kestrel")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString stored = storedCode(program->path());
    EXPECT_TRUE(isSecretCodeHash(stored));
    // The code was given as "kestrel" but "KESTREL" matches, so matching here does not depend on
    // letter case. The old code "V" no longer matches.
    EXPECT_TRUE(secretCodeMatches(QStringLiteral("KESTREL"), stored));
    EXPECT_FALSE(secretCodeMatches(QStringLiteral("V"), stored));
    // Neither the settings file nor the output may hold the new code in plain text, in any letter
    // case.
    const QString ini = QString::fromUtf8(test::readAll(program->path() + QStringLiteral("/tavtest.ini")));
    EXPECT_FALSE(ini.contains(QStringLiteral("kestrel"), Qt::CaseInsensitive));
    EXPECT_FALSE(run.out.contains(QStringLiteral("kestrel"), Qt::CaseInsensitive));
    // The other settings stay.
    EXPECT_TRUE(ini.contains(QStringLiteral("NumLock=True")));
}

TEST(SetSecretCode, CurrentAndNewCodeFromStandardInput)
{
    auto program = test::makeProgramDir();
    // The first input line is the current code ("v") and the second is the new one ("q7").
    const CliRun run = setCode({QStringLiteral("--program-dir"), program->path()}, "v\nq7\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(secretCodeMatches(QStringLiteral("Q7"), storedCode(program->path())));
    // The stored hash must record at least 600000 iterations.
    EXPECT_GE(secretCodeIterations(storedCode(program->path())), 600000);
}

TEST(SetSecretCode, WithoutACodeSetOnlyTheNewCodeIsAsked)
{
    auto program = test::makeProgramDir();
    // Without the settings file no code is set, so the only input line, "heron", is taken as the
    // new code.
    QFile::remove(program->path() + QStringLiteral("/tavtest.ini"));
    const CliRun run = setCode({QStringLiteral("--program-dir"), program->path()}, "heron\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(secretCodeMatches(QStringLiteral("HERON"), storedCode(program->path())));
    const QFileInfo ini(program->path() + QStringLiteral("/tavtest.ini"));
    // The settings file written afresh must be neither readable nor writable by group or others.
    EXPECT_EQ(ini.permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

// A code is set: changing it needs the current one, unless --reset.
struct ChangeCase
{
    const char* name;
    QStringList extraArgs;
    QByteArray input;
    // Expected exit code: 0 changed, 1 wrong current code, 2 refused before checking.
    int exitCode;
    // True when the stored code must afterwards match "NEWCODE"; false when it must stay as it
    // was.
    bool changed;
    const char* said;  // part of the error output, when refused
    QStringList trail; // the lines added to the data folder's audit trail
};

class SetSecretCodeChange : public testing::TestWithParam<ChangeCase>
{
};

TEST_P(SetSecretCodeChange, NeedsTheCurrentCodeOrReset)
{
    const ChangeCase& c = GetParam();
    auto program = test::makeProgramDir();
    auto data = test::makeDataDir();
    ASSERT_TRUE(test::writeAll(data->path() + QStringLiteral("/TID"), "TID\r\n"));
    const QString before = storedCode(program->path());
    const CliRun run = setCode(QStringList{QStringLiteral("--program-dir"), program->path(),
                                           QStringLiteral("--data-dir"), data->path()} +
                                   c.extraArgs,
                               c.input);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    QList<AuditEntry> entries;
    // Reading must succeed even when nothing was logged; the "no_current" case expects an empty
    // trail.
    ASSERT_TRUE(AuditLog::read(data->path(), entries).ok());
    QStringList trail;
    for (const AuditEntry& e : entries)
        trail << e.event + QStringLiteral(" | ") + e.detail;
    EXPECT_EQ(trail, c.trail) << trail.join(QLatin1Char('/')).toStdString();
    const QString after = storedCode(program->path());
    if (c.changed) {
        EXPECT_TRUE(secretCodeMatches(QStringLiteral("NEWCODE"), after));
        EXPECT_FALSE(secretCodeMatches(QStringLiteral("V"), after));
    } else {
        EXPECT_EQ(after, before);
        // Only refused cases check the error text, through the `said` fragment.
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << run.err.toStdString();
    }
}

// For example, "wrong_current_on_input" types "w" as the current code and "newcode" as the new
// one. It exits 1, keeps the old code and logs "secret code failed | ". "no_current" gives no
// current code and no --reset. It exits 2, says "--reset" and logs nothing.
const ChangeCase kChanges[] = {
    {"current_option",
     {"--current-code", "V", "--code", "newcode"},
     {},
     0,
     true,
     "",
     {"secret code changed | "}},
    {"current_on_input", {"--code", "newcode"}, "v\n", 0, true, "", {"secret code changed | "}},
    {"wrong_current",
     {"--current-code", "W", "--code", "newcode"},
     {},
     1,
     false,
     "not correct",
     {"secret code failed | "}},
    {"wrong_current_on_input", {}, "w\nnewcode\n", 1, false, "not correct", {"secret code failed | "}},
    {"no_current", {"--code", "newcode"}, {}, 2, false, "--reset", {}},
    {"reset",
     {"--reset", "--code", "newcode"},
     {},
     0,
     true,
     "",
     {"secret code changed | reset without the current code"}},
    {"reset_on_input",
     {"--reset"},
     "newcode\n",
     0,
     true,
     "",
     {"secret code changed | reset without the current code"}},
};

// Each case's `name` becomes the name of its test.
INSTANTIATE_TEST_SUITE_P(Cases, SetSecretCodeChange, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<ChangeCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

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
    const CliRun run =
        setCode({QStringLiteral("--program-dir"), program->path(), QStringLiteral("--current-code"),
                 QStringLiteral("V"), QStringLiteral("--code"), QString::fromUtf8(GetParam().code)});
    // Every rejected new code exits 2 and leaves the stored code as it was.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("secret code"))) << run.err.toStdString();
    EXPECT_EQ(storedCode(program->path()), before);
    // The starting code still matches "v" in lower case, so the refusal did not replace it.
    EXPECT_TRUE(secretCodeMatches(QStringLiteral("v"), before));
}

// An empty code, one of spaces only, one of nine characters, and one with a tab are each refused.
const RefusedCase kRefused[] = {
    {"empty", ""},
    {"blank", "   "},
    {"nine_characters", "ABCDEFGHI"},
    {"control_character", "A\tB"},
};

INSTANTIATE_TEST_SUITE_P(Codes, SetSecretCodeRefused, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusedCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST(SetSecretCode, MissingProgramFolderFails)
{
    const CliRun run = setCode({QStringLiteral("--program-dir"), QStringLiteral("/nonexistent/veltrana"),
                                QStringLiteral("--code"), QStringLiteral("V")});
    // A program folder that does not exist ends with exit code 1 and an error containing "not
    // found".
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("not found")));
}

} // namespace
