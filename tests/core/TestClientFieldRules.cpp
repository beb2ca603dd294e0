// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the client information form, as Enter in a field and
// Information OK apply them.
#include "records/ClientFieldRules.h"

#include <gtest/gtest.h>

using namespace veltrana;

namespace {

// These messages are shared by several rows and are compared as exact text, so any change of
// wording in the rules must be made here as well.
const QString kSsn =
    QStringLiteral("Social Security Number must be 4 numeric digits. Press Enter to continue.");
const QString kAge = QStringLiteral("Enter age of client in number of years. Press Enter to continue.");
const QString kDate = QStringLiteral("Enter date of birth month, day, year as mm/dd/yyyy or N for Not "
                                     "Available. Press Enter to continue.");
const QString kLicence =
    QStringLiteral("Driver's license # must follow this format, A123-456-78-901-1 or use N "
                   "when Not Available. Press Enter to continue.");

// One row of the table, which holds a field, the text it holds and the message expected from each
// check, compared by exact equality.
struct Case
{
    // The name is streamed into every failing EXPECT so that a failure names its row.
    const char* name;
    ClientField field;
    QString text;
    // The message at Enter and at Information OK; empty when accepted.
    QString atEnter;
    QString atForm;
};

} // namespace

// Every row is run through clientFieldProblem twice, once with ClientCheck::Enter and once with
// ClientCheck::Form, so one table covers both moments a rule is applied.
TEST(ClientFieldRules, EnterAndInformationOk)
{
    // These messages are used by one row each, so they are kept local to this test.
    const QString first = QStringLiteral("Enter client's first name. Press Enter to continue.");
    const QString last = QStringLiteral("Enter client's last name. Press Enter to continue.");
    const QString sex = QStringLiteral("Press down arrow to select sex. Press Enter to continue.");
    const QString race = QStringLiteral("Press down arrow to select ethnicity. Press Enter to continue.");
    const QString marital =
        QStringLiteral("Press down arrow key to select marital status. Press Enter to continue.");
    const QString education =
        QStringLiteral("Press down arrow to select education level. Press Enter to continue.");
    const QString county = QStringLiteral("Enter County code. Press Enter to continue.");
    const QString agency =
        QStringLiteral("Type agency code or use arrow keys to select from list. Press Enter to continue.");
    // Rows that expect the same message at both checks show a rule applied the same way at Enter
    // and at Information OK. The exceptions are a cut-short licence, which is refused only at
    // Enter, and an empty or blank age, which is refused only at Information OK. A missing middle
    // initial is accepted at both checks. The 02/29/1988 and 02/29/1987 rows show that the leap
    // year is checked. A mask of underscores alone counts as empty, while N or n followed by
    // underscores means not available.
    const Case cases[] = {
        {"first name given", ClientField::FirstName, QStringLiteral("Ana"), {}, {}},
        {"first name empty", ClientField::FirstName, QString(), first, first},
        {"last name empty", ClientField::LastName, QString(), last, last},
        {"middle initial empty", ClientField::MiddleInitial, QString(), {}, {}},
        {"licence well formed", ClientField::DriversLicense, QStringLiteral("A123-456-78-901-1"), {}, {}},
        {"licence not available", ClientField::DriversLicense, QStringLiteral("N___-___-__-___-_"), {}, {}},
        // Checked on Enter only: Information OK takes what the field holds.
        {"licence cut short", ClientField::DriversLicense, QStringLiteral("A123-456-__-___-_"), kLicence, {}},
        {"ssn four digits", ClientField::SSNLast4, QStringLiteral("0042"), {}, {}},
        {"ssn three digits", ClientField::SSNLast4, QStringLiteral("123"), kSsn, kSsn},
        {"ssn with a letter", ClientField::SSNLast4, QStringLiteral("12a4"), kSsn, kSsn},
        {"ssn empty", ClientField::SSNLast4, QString(), kSsn, kSsn},
        {"age given", ClientField::Age, QStringLiteral("34"), {}, {}},
        // The age may wait until the form is accepted.
        {"age empty", ClientField::Age, QString(), {}, kAge},
        {"age a blank", ClientField::Age, QStringLiteral(" "), {}, kAge},
        {"birth date", ClientField::DateOfBirth, QStringLiteral("02/29/1988"), {}, {}},
        {"birth date with blanks", ClientField::DateOfBirth, QStringLiteral(" 07/04/1970 "), {}, {}},
        {"birth date not available", ClientField::DateOfBirth, QStringLiteral("n_/__/____"), {}, {}},
        {"birth date not a leap year", ClientField::DateOfBirth, QStringLiteral("02/29/1987"), kDate, kDate},
        {"birth date after 2010", ClientField::DateOfBirth, QStringLiteral("01/01/2011"), kDate, kDate},
        {"birth date empty mask", ClientField::DateOfBirth, QStringLiteral("__/__/____"), kDate, kDate},
        {"sex chosen", ClientField::Gender, QStringLiteral("Male"), {}, {}},
        {"sex empty", ClientField::Gender, QString(), sex, sex},
        {"race empty", ClientField::Race, QString(), race, race},
        {"marital status empty", ClientField::MaritalStatus, QString(), marital, marital},
        {"education empty", ClientField::Education, QString(), education, education},
        {"county chosen", ClientField::County, QStringLiteral("Abravel"), {}, {}},
        {"county empty", ClientField::County, QString(), county, county},
        {"agency empty", ClientField::Agency, QString(), agency, agency},
    };
    // EXPECT_EQ does not stop the loop, so every row and both checks are reported even after one
    // fails.
    for (const Case& c : cases) {
        EXPECT_EQ(clientFieldProblem(c.field, c.text, ClientCheck::Enter), c.atEnter) << c.name;
        EXPECT_EQ(clientFieldProblem(c.field, c.text, ClientCheck::Form), c.atForm) << c.name;
    }
}

// unstorableTextProblem returns an empty string for any text Windows-1252 can encode, empty text
// included, and otherwise a message quoting the first character it cannot encode.
TEST(ClientFieldRules, UnstorableText)
{
    // Windows-1252 holds the accented letters of Spanish names and the euro sign.
    for (const QString& text : {QStringLiteral("José Muñoz"), QStringLiteral("€"), QString()})
        EXPECT_EQ(unstorableTextProblem(text), QString()) << qPrintable(text);
    // The whole message is pinned for a character that has no Windows-1252 byte.
    EXPECT_EQ(unstorableTextProblem(QStringLiteral("Łukasz")),
              QStringLiteral("The character \"Ł\" cannot be stored in the client records. Please type it "
                             "without it. Press Enter to continue."));
    // The first character without a byte is the one named.
    EXPECT_TRUE(unstorableTextProblem(QStringLiteral("ab\u0100\u0141"))
                    .startsWith(QStringLiteral("The character \"\u0100\" cannot be stored")));
}
