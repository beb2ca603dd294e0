// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "records/SecretCode.h"
#include "records/Settings.h"

#include <gtest/gtest.h>

using namespace veltrana;

namespace {

struct Pbkdf2Case
{
    const char* name;
    const char* password;
    const char* salt;
    int iterations;
    const char* first32Hex;
};

// Published PBKDF2-HMAC-SHA256 test vectors (first 32 bytes of the key).
const Pbkdf2Case kPbkdf2Cases[] = {
    {"passwd_salt_1", "passwd", "salt", 1,
     "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"},
    {"Password_NaCl_80000", "Password", "NaCl", 80000,
     "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"},
    {"password_salt_4096", "password", "salt", 4096,
     "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
};

class Pbkdf2Test : public testing::TestWithParam<Pbkdf2Case>
{
};

TEST_P(Pbkdf2Test, MatchesThePublishedVector)
{
    const Pbkdf2Case& c = GetParam();
    EXPECT_EQ(pbkdf2Sha256(c.password, c.salt, c.iterations).toHex(), QByteArray(c.first32Hex));
}

INSTANTIATE_TEST_SUITE_P(Vectors, Pbkdf2Test, testing::ValuesIn(kPbkdf2Cases),
                         [](const testing::TestParamInfo<Pbkdf2Case>& info) {
                             return std::string(info.param.name);
                         });

struct MatchCase
{
    const char* name;
    const char* stored; // code the hash is made of
    const char* entered;
    bool matches;
};

const MatchCase kMatchCases[] = {
    {"same", "V", "V", true},          {"lower_case", "V", "v", true},       {"stored_lower", "v", "V", true},
    {"longer", "V", "VX", false},      {"other_letter", "V", "W", false},    {"empty", "V", "", false},
    {"blank_after", "V", "V ", false}, {"word", "Secret1", "sECRET1", true},
};

class SecretCodeMatchTest : public testing::TestWithParam<MatchCase>
{
};

TEST_P(SecretCodeMatchTest, ComparesWithoutRegardToCase)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(secretCodeMatches(QString::fromUtf8(c.entered), hashSecretCode(QString::fromUtf8(c.stored))),
              c.matches);
}

INSTANTIATE_TEST_SUITE_P(Codes, SecretCodeMatchTest, testing::ValuesIn(kMatchCases),
                         [](const testing::TestParamInfo<MatchCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SecretCode, StoredFormHoldsSaltAndHashButNotTheCode)
{
    const QString a = hashSecretCode(QStringLiteral("Zebra"));
    const QString b = hashSecretCode(QStringLiteral("Zebra"));
    EXPECT_TRUE(isSecretCodeHash(a));
    EXPECT_NE(a, b) << "every hash gets a salt of its own";
    EXPECT_FALSE(a.contains(QStringLiteral("ZEBRA"), Qt::CaseInsensitive));
    EXPECT_EQ(a.section(QLatin1Char('$'), 0, 0).size(), 32);
    EXPECT_EQ(a.section(QLatin1Char('$'), 1, 1).size(), 64);
}

TEST(SecretCode, DamagedStoredFormsNeverMatch)
{
    const QString good = hashSecretCode(QStringLiteral("V"));
    for (const QString& stored :
         {QString(), QStringLiteral("V"), good.left(40), good + QStringLiteral("$00"),
          QString(good).replace(0, 1, QLatin1Char('g')), QString(good).remove(QLatin1Char('$'))}) {
        EXPECT_FALSE(isSecretCodeHash(stored)) << stored.toStdString();
        EXPECT_FALSE(secretCodeMatches(QStringLiteral("V"), stored)) << stored.toStdString();
    }
}

TEST(SecretCode, ShippedSettingsHoldTheLetterV)
{
    const QString programDir = veltrana::test::sourceDataPath(QString());
    const QString stored =
        Settings(programDir)
            .value(QString::fromLatin1(kSecretCodeSection), QString::fromLatin1(kSecretCodeKey));
    ASSERT_TRUE(isSecretCodeHash(stored));
    EXPECT_TRUE(secretCodeMatches(QStringLiteral("V"), stored));
    EXPECT_TRUE(secretCodeMatches(QStringLiteral("v"), stored));
    EXPECT_FALSE(secretCodeMatches(QStringLiteral("W"), stored));
}

} // namespace
