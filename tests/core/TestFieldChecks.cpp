// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/FieldChecks.h"

#include <gtest/gtest.h>

using namespace veltrana;

namespace {

// One row of a table-driven check: a label printed on failure, the input text, and whether the
// check must accept it.
struct TextCase
{
    const char* name;
    QString text;
    bool accepted;
};

} // namespace

TEST(FieldChecks, NormaliseYesNo)
{
    struct Case
    {
        QString in;
        bool valid;
        QString out;
    };
    // Single-character codes are rewritten: n or N becomes N/A, 1 becomes Yes and 2 becomes No;
    // whole words are accepted in any capitals and left as typed, and a refused entry leaves the
    // text empty.
    const Case cases[] = {
        {QStringLiteral("n"), true, QStringLiteral("N/A")},
        {QStringLiteral("N"), true, QStringLiteral("N/A")},
        {QStringLiteral("1"), true, QStringLiteral("Yes")},
        {QStringLiteral("2"), true, QStringLiteral("No")},
        {QStringLiteral("yes"), true, QStringLiteral("yes")},
        {QStringLiteral("YES"), true, QStringLiteral("YES")},
        {QStringLiteral("No"), true, QStringLiteral("No")},
        {QStringLiteral("n/a"), true, QStringLiteral("n/a")},
        {QStringLiteral(""), false, QString()},
        {QStringLiteral("3"), false, QString()},
        {QStringLiteral("Yes please"), false, QString()},
        {QStringLiteral("0"), false, QString()},
    };
    for (const Case& c : cases) {
        QString text = c.in;
        // normaliseYesNo both reports validity and rewrites its argument in place, so both results
        // are checked.
        EXPECT_EQ(normaliseYesNo(text), c.valid) << c.in.toStdString();
        EXPECT_EQ(text, c.out) << c.in.toStdString();
    }
}

TEST(FieldChecks, InRangeIncludesBothEnds)
{
    // Both bounds count as inside: 5 and 9 pass for the range 5 to 9, while 4 and 10 fail; a
    // fractional value is compared the same way.
    EXPECT_TRUE(inRange(5, 5, 9));
    EXPECT_TRUE(inRange(9, 5, 9));
    EXPECT_FALSE(inRange(10, 5, 9));
    EXPECT_FALSE(inRange(4, 5, 9));
    EXPECT_TRUE(inRange(0.5, 0, 1));
}

TEST(FieldChecks, GoodDL)
{
    // A full number is a letter, then digit groups of 3, 3, 2, 3 and 1 separated by dashes; an
    // underscore in a digit position marks an unfinished entry and is refused, unless an N in the
    // first position marks the number as not available.
    const TextCase cases[] = {
        {"a complete number", QStringLiteral("A123-456-78-901-1"), true},
        {"N in the first position alone", QStringLiteral("N___-___-__-___-_"), true},
        {"lower-case n", QStringLiteral("n"), true},
        {"the last digit missing", QStringLiteral("A123-456-78-901-_"), false},
        {"a digit missing inside", QStringLiteral("A12_-456-78-901-1"), false},
        {"too short", QStringLiteral("A123-456-78-901-"), false},
        {"too long", QStringLiteral("A123-456-78-901-12"), false},
        {"a letter among the digits", QStringLiteral("A1X3-456-78-901-1"), false},
        {"empty", QString(), false},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(goodDL(c.text), c.accepted) << c.name;
}

TEST(FieldChecks, GoodBAC)
{
    // Accepted values are fractions below 1, with or without a leading 0, or the letters r and N;
    // surrounding blanks are ignored, while 0, 1, 1.2, negatives and NR are refused.
    const TextCase cases[] = {
        {".08", QStringLiteral(".08"), true},
        {"0.15", QStringLiteral("0.15"), true},
        {".5", QStringLiteral(".5"), true},
        {"r refused", QStringLiteral("r"), true},
        {"N not available", QStringLiteral("N"), true},
        {"blanks around", QStringLiteral("  .08 "), true},
        {"0", QStringLiteral("0"), false},
        {"1", QStringLiteral("1"), false},
        {"1.2", QStringLiteral("1.2"), false},
        {"empty", QString(), false},
        {"a word", QStringLiteral("high"), false},
        {"negative", QStringLiteral("-.08"), false},
        {"NR", QStringLiteral("NR"), false},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(goodBAC(c.text), c.accepted) << c.name;
}

TEST(FieldChecks, GoodCount)
{
    // Counts of 0 to 99 are accepted in one or two digits, 07 included but 00 refused, as are n
    // and N; three characters such as 099 are refused.
    const TextCase cases[] = {
        {"0", QStringLiteral("0"), true},
        {"7", QStringLiteral("7"), true},
        {"07", QStringLiteral("07"), true},
        {"99", QStringLiteral("99"), true},
        {"n", QStringLiteral("n"), true},
        {"N", QStringLiteral("N"), true},
        {"blanks around", QStringLiteral(" 5 "), true},
        {"00", QStringLiteral("00"), false},
        {"100", QStringLiteral("100"), false},
        {"1.", QStringLiteral("1."), false},
        {"-1", QStringLiteral("-1"), false},
        {"x", QStringLiteral("x"), false},
        {"empty", QString(), false},
        {"three characters cut when stored", QStringLiteral("099"), false},
        {"NA", QStringLiteral("NA"), false},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(goodCount(c.text), c.accepted) << c.name;
}

TEST(FieldChecks, ProperCase)
{
    // The first letter after any leading blanks is raised and every later letter lowered, so
    // neither the apostrophe in O'brien nor the inner capital of mcDONALD starts a new word;
    // blanks stay where they are.
    EXPECT_EQ(properCase(QStringLiteral("mcDONALD")), QStringLiteral("Mcdonald"));
    EXPECT_EQ(properCase(QStringLiteral("ann")), QStringLiteral("Ann"));
    EXPECT_EQ(properCase(QStringLiteral("LEE   ")), QStringLiteral("Lee   "));
    EXPECT_EQ(properCase(QStringLiteral("  o'BRIEN")), QStringLiteral("  O'brien"));
    EXPECT_EQ(properCase(QStringLiteral("ÑUÑEZ")), QStringLiteral("Ñuñez"));
    EXPECT_EQ(properCase(QString()), QString());
    // The micro sign has no upper case in Windows-1252, so it stays.
    EXPECT_EQ(properCase(QStringLiteral("µa")), QStringLiteral("µa"));
}

TEST(FieldChecks, GoodDateForTheDateOfBirth)
{
    // Dates must be real calendar days in the full MM/DD/YYYY form; for a date of birth 01/01/1890
    // and 01/01/2010 are accepted, while 01/01/1889 and 01/01/2011 are refused.
    const TextCase cases[] = {
        {"leap day of 2000", QStringLiteral("02/29/2000"), true},
        {"01/01/2010", QStringLiteral("01/01/2010"), true},
        {"01/01/1890", QStringLiteral("01/01/1890"), true},
        {"leap day of 2001", QStringLiteral("02/29/2001"), false},
        {"04/31/1990", QStringLiteral("04/31/1990"), false},
        {"month 00", QStringLiteral("00/10/1990"), false},
        {"12/31/2011", QStringLiteral("12/31/2011"), false},
        {"01/01/2011", QStringLiteral("01/01/2011"), false},
        {"02/30/1980", QStringLiteral("02/30/1980"), false},
        {"month 13", QStringLiteral("13/01/1980"), false},
        {"01/01/1889", QStringLiteral("01/01/1889"), false},
        {"day 00", QStringLiteral("05/00/1980"), false},
        {"prompt characters left", QStringLiteral("05/1_/1980"), false},
        {"not available", QStringLiteral("N_/__/____"), false},
        {"short form", QStringLiteral("5/6/1980"), false},
        {"empty", QString(), false},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(goodDate(c.text, DateVariant::DateOfBirth), c.accepted) << c.name;
}

TEST(FieldChecks, GoodDateForTheArrestDate)
{
    // The arrest date allows a far wider span: 06/15/0999 and 12/31/2099 pass while 01/01/0998
    // fails, and leap days are still checked, so 02/29/2024 passes and 02/29/1999 fails.
    const TextCase cases[] = {
        {"12/31/2011", QStringLiteral("12/31/2011"), true},
        {"01/01/1000", QStringLiteral("01/01/1000"), true},
        {"12/31/2099", QStringLiteral("12/31/2099"), true},
        {"year 999", QStringLiteral("06/15/0999"), true},
        {"01/01/0998", QStringLiteral("01/01/0998"), false},
        {"02/29/1999 is not a date", QStringLiteral("02/29/1999"), false},
        {"leap day of 2024", QStringLiteral("02/29/2024"), true},
        {"09/31/2020", QStringLiteral("09/31/2020"), false},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(goodDate(c.text, DateVariant::ArrestDate), c.accepted) << c.name;
}
