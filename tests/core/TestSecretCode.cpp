// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "storage/SecretCode.h"
#include "storage/SecretCodeStore.h"
#include "storage/Settings.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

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
    // The whole hex result is compared with first32Hex, so pbkdf2Sha256 must return exactly 32
    // bytes here.
    EXPECT_EQ(pbkdf2Sha256(c.password, c.salt, c.iterations).toHex(), QByteArray(c.first32Hex));
}

// The fourth argument names each instantiated test after the case's name field, which is why the
// names use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Vectors, Pbkdf2Test, testing::ValuesIn(kPbkdf2Cases),
                         [](const testing::TestParamInfo<Pbkdf2Case>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

struct MatchCase
{
    const char* name;
    const char* stored; // code the hash is made of
    const char* entered;
    bool matches;
};

// Matching ignores letter case on both sides but nothing else: an extra character, a different
// letter, an empty entry or a trailing blank all fail.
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
    // Few rounds: the comparison does not depend on them.
    const MatchCase& c = GetParam();
    const QString stored = hashSecretCode(QString::fromUtf8(c.stored), QByteArray(16, 'k'), 1000);
    // The entry is checked against the salt and the 1000 rounds recorded in the stored string
    // itself.
    EXPECT_EQ(secretCodeMatches(QString::fromUtf8(c.entered), stored), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Codes, SecretCodeMatchTest, testing::ValuesIn(kMatchCases),
                         [](const testing::TestParamInfo<MatchCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST(SecretCode, StoredFormHoldsSaltAndHashButNotTheCode)
{
    const QString a = hashSecretCode(QStringLiteral("Zebra"));
    const QString b = hashSecretCode(QStringLiteral("Zebra"));
    EXPECT_TRUE(isSecretCodeHash(a));
    EXPECT_NE(a, b) << "every hash gets a salt of its own";
    EXPECT_FALSE(a.contains(QStringLiteral("ZEBRA"), Qt::CaseInsensitive));
    // The stored form is "rounds$salt$hash": 32 hex characters encode a 16-byte salt and 64 encode
    // a 32-byte hash.
    EXPECT_EQ(a.section(QLatin1Char('$'), 0, 0), QString::number(kSecretCodeIterations));
    EXPECT_EQ(a.section(QLatin1Char('$'), 1, 1).size(), 32);
    EXPECT_EQ(a.section(QLatin1Char('$'), 2, 2).size(), 64);
    EXPECT_GE(secretCodeIterations(a), 600000);
    EXPECT_FALSE(secretCodeNeedsRehash(a));
    EXPECT_TRUE(secretCodeMatches(QStringLiteral("zebra"), a));
    // The rounds are part of the hash: the same salt with other rounds differs.
    const QByteArray salt = QByteArray::fromHex(a.section(QLatin1Char('$'), 1, 1).toLatin1());
    // Given its salt back with the default rounds, hashing reproduces the stored string exactly.
    EXPECT_EQ(hashSecretCode(QStringLiteral("Zebra"), salt), a);
    EXPECT_NE(hashSecretCode(QStringLiteral("Zebra"), salt, 1000).section(QLatin1Char('$'), 2, 2),
              a.section(QLatin1Char('$'), 2, 2));
}

// The stored form written by earlier versions: salt and hash, 20,000 rounds.
QString earlierForm(const QString& code)
{
    // The earlier form has only two fields, salt and hash, and hashes the code upper-cased as
    // UTF-8 with 20,000 rounds.
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    return QString::fromLatin1(salt.toHex()) + QLatin1Char('$') +
           QString::fromLatin1(pbkdf2Sha256(code.toUpper().toUtf8(), salt, 20000).toHex());
}

TEST(SecretCode, EarlierFormStillMatchesAndIsRehashedOnTheNextCorrectEntry)
{
    // A temporary program folder gives Settings its own ini file, so the writes below touch no
    // other test.
    auto program = test::makeProgramDir();
    Settings settings(program->path());
    const QString section = QString::fromLatin1(kSecretCodeSection);
    const QString key = QString::fromLatin1(kSecretCodeKey);
    ASSERT_TRUE(settings.setValue(section, key, earlierForm(QStringLiteral("Otter"))).ok());
    // A two-field value is still accepted as a hash. Its round count reads as 20,000, below the
    // current count, so it is due for a rehash.
    EXPECT_TRUE(isSecretCodeHash(earlierForm(QStringLiteral("Otter"))));
    EXPECT_EQ(secretCodeIterations(earlierForm(QStringLiteral("Otter"))), 20000);
    EXPECT_TRUE(secretCodeNeedsRehash(earlierForm(QStringLiteral("Otter"))));

    // A wrong code changes nothing.
    EXPECT_EQ(verifySecretCode(settings, QStringLiteral("Beaver")), SecretCodeVerdict::Wrong);
    EXPECT_EQ(settings.value(section, key), earlierForm(QStringLiteral("Otter")));

    // A correct entry rewrites the stored value in the three-field form with kSecretCodeIterations
    // rounds.
    EXPECT_EQ(verifySecretCode(settings, QStringLiteral("otter")), SecretCodeVerdict::Correct);
    const QString rehashed = settings.value(section, key);
    EXPECT_NE(rehashed, earlierForm(QStringLiteral("Otter")));
    EXPECT_EQ(secretCodeIterations(rehashed), kSecretCodeIterations);
    EXPECT_TRUE(secretCodeMatches(QStringLiteral("OTTER"), rehashed));
    EXPECT_FALSE(secretCodeMatches(QStringLiteral("Beaver"), rehashed));

    // Once strong it stays as it is.
    EXPECT_EQ(verifySecretCode(settings, QStringLiteral("Otter")), SecretCodeVerdict::Correct);
    EXPECT_EQ(settings.value(section, key), rehashed);
}

TEST(SecretCode, CraftedRoundCountsAreNotUsable)
{
    const QString tail = QStringLiteral("$00112233445566778899aabbccddeeff$") + QString(64, QLatin1Char('a'));
    // The round field must be plain unsigned decimal digits with no leading zero, space or
    // exponent, and at most 20,000,000. So "20000001" fails while "20000000" passes, and zero and
    // empty fail too.
    for (const char* rounds : {"0", "-5", "+5", "020000", "20 000", "1e6", "99999999999", "20000001", ""}) {
        const QString stored = QString::fromLatin1(rounds) + tail;
        EXPECT_FALSE(isSecretCodeHash(stored)) << rounds;
        EXPECT_FALSE(secretCodeMatches(QStringLiteral("V"), stored)) << rounds;
    }
    EXPECT_TRUE(isSecretCodeHash(QStringLiteral("20000000") + tail));
}

TEST(SecretCode, NoUsableCodeIsReportedAsNotSet)
{
    auto program = test::makeProgramDir();
    Settings settings(program->path());
    // An empty value, a value with no '$', and one with zero rounds and short fields are all
    // unusable; verifying then yields NotSet rather than Wrong.
    for (const QString& stored : {QString(), QStringLiteral("V"), QStringLiteral("0$00$00")}) {
        ASSERT_TRUE(settings
                        .setValue(QString::fromLatin1(kSecretCodeSection),
                                  QString::fromLatin1(kSecretCodeKey), stored)
                        .ok());
        EXPECT_FALSE(hasUsableSecretCode(settings)) << stored.toStdString();
        EXPECT_EQ(verifySecretCode(settings, QStringLiteral("V")), SecretCodeVerdict::NotSet);
    }
}

TEST(SecretCode, SettingsFileIsWrittenForItsOwnerOnly)
{
    auto program = test::makeProgramDir();
    const QString ini = program->filePath(QStringLiteral("tavtest.ini"));
    // The ini starts group- and world-readable, so the test shows storeSecretCode narrowing it.
    ASSERT_TRUE(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                               QFile::ReadOther));
    Settings settings(program->path());
    ASSERT_TRUE(storeSecretCode(settings, QStringLiteral("Heron")).ok());
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
    // Masking with 0777 keeps only the permission bits; 0600 is read and write for the owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(verifySecretCode(settings, QStringLiteral("heron")), SecretCodeVerdict::Correct);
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
    // This reads the ini shipped with the program's source data, not a temporary copy.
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
