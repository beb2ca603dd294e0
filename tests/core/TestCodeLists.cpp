// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "records/CodeLists.h"

#include <gtest/gtest.h>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// Builds an agency file: a quoted header holding a comma, the declared count, then pairs numbered
// i * 3 and named Agency i, with CRLF line ends. The count and the number of pairs can differ,
// which makes short files. For example, agencyFile(2, 2) gives numbers 3 and 6.
QByteArray agencyFile(int count, int pairs)
{
    QByteArray text = "\"any header, with a comma\"\r\n" + QByteArray::number(count) + "\r\n";
    for (int i = 1; i <= pairs; ++i)
        text += QByteArray::number(i * 3) + ",\"Agency " + QByteArray::number(i) + "\"\r\n";
    return text;
}

// Builds a county file of the same shape, with LF line ends, unquoted names and codes 1 to pairs.
QByteArray countyFile(int count, int pairs)
{
    QByteArray text = "Counties\n" + QByteArray::number(count) + "\n";
    for (int i = 1; i <= pairs; ++i)
        text += QByteArray::number(i) + ",County" + QByteArray::number(i) + "\n";
    return text;
}

} // namespace

// Entries are numbered from 1, and agencyFile numbers them i * 3, so number(1) is 3.
TEST(AgencyList, ReadsHeaderCountAndPairs)
{
    AgencyList list;
    const Result<void> result = list.parse(agencyFile(25, 25), QStringLiteral("agency.txt"));
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(list.count(), 25);
    EXPECT_EQ(list.number(1), 3);
    EXPECT_EQ(list.name(25), QStringLiteral("Agency 25"));
    // Entries after the count read number 0 and an empty name.
    EXPECT_EQ(list.number(26), 0);
    EXPECT_EQ(list.entryText(26), QStringLiteral("000-"));
    EXPECT_EQ(list.entryText(1), QStringLiteral("003-Agency 1"));
    // entryText pads the number to three digits before the dash, so 37 gives "037-X".
    EXPECT_EQ(AgencyList::entryText(37, QStringLiteral("X")), QStringLiteral("037-X"));
    // indexOfNumber gives the 1-based position of a number, or 0 when no entry has it: 9 = 3 * 3
    // is entry 3, and 10 is absent.
    EXPECT_EQ(list.indexOfNumber(9), 3);
    EXPECT_EQ(list.indexOfNumber(10), 0);
    // nameOf looks an entry up by its number rather than its position: 6 is entry 2, and 10 gives
    // an empty name.
    EXPECT_EQ(list.nameOf(6), QStringLiteral("Agency 2"));
    EXPECT_EQ(list.nameOf(10), QString());
}

// The box always lists kAgencyBoxEntries lines. With 25 agencies the last seven read "000-", so
// the box has 32 lines here.
TEST(AgencyList, TheAgencyBoxOf32EntriesShowsEntriesPastTheCountAsZeros)
{
    AgencyList list;
    ASSERT_TRUE(list.parse(agencyFile(25, 25), QStringLiteral("agency.txt")).ok());
    QStringList box;
    for (int i = 1; i <= kAgencyBoxEntries; ++i)
        box << list.entryText(i);
    EXPECT_EQ(box.filter(QStringLiteral("-Agency ")).size(), 25);
    EXPECT_EQ(box.mid(25), QStringList(7, QStringLiteral("000-")));
}

// The parser reads fields, not lines. Two pairs may share a line and a blank line is skipped.
// Blanks around unquoted numbers and names are dropped, while a quoted name keeps its commas and
// inner blanks. A trailing comma after the last field is accepted.
TEST(AgencyList, FreeFormatFieldsMayShareLinesAndQuotesHoldCommas)
{
    const QByteArray text = "Header\n3\n"
                            "10, \"North, East and West Office\" , 37,Plain Name  \n"
                            "\n"
                            "  120 ,\"  Spaced  \",\n";
    AgencyList list;
    ASSERT_TRUE(list.parse(text, QStringLiteral("agency.txt")).ok());
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.name(1), QStringLiteral("North, East and West Office"));
    EXPECT_EQ(list.number(2), 37);
    EXPECT_EQ(list.name(2), QStringLiteral("Plain Name"));
    EXPECT_EQ(list.number(3), 120);
    EXPECT_EQ(list.name(3), QStringLiteral("  Spaced  "));
}

// A byte that is not valid UTF-8 is read as Windows-1252.
TEST(AgencyList, Windows1252NamesAreRead)
{
    AgencyList list;
    ASSERT_TRUE(list.parse("h\n1\n5,\"Pe\xF1"
                           "a Center\"\n",
                           QStringLiteral("agency.txt"))
                    .ok());
    EXPECT_EQ(list.name(1), QStringLiteral("Peña Center"));
}

// Every bad file must leave the list empty, give Damaged, and name the file along with the
// offending value or reason. A count of 40000 is refused. Agency number 1000 and county code 100
// are refused, 68 counties are refused, and a file with fewer pairs than its count reports how
// many were found.
TEST(CodeListFiles, BadFilesGiveClearErrors)
{
    struct Case
    {
        const char* name;
        bool county;
        QByteArray text;
        FileError error;
        const char* mentions;
    };
    const Case cases[] = {
        {"empty agency file", false, QByteArray(), FileError::Damaged, "empty"},
        {"no count", false, "header only\n", FileError::Damaged, "count"},
        {"count is not a number", false, "h\nmany\n", FileError::Damaged, "many"},
        {"count beyond 16 bits", false, "h\n40000\n", FileError::Damaged, "40000"},
        {"short agency file", false, agencyFile(30, 12), FileError::Damaged, "only 12"},
        {"agency number too large", false, "h\n1\n1000,\"Big\"\n", FileError::Damaged, "1000"},
        {"agency number not a number", false, "h\n1\nabc,\"Big\"\n", FileError::Damaged, "abc"},
        {"negative count", false, "h\n-2\n", FileError::Damaged, "negative"},
        {"unclosed quote", false, "h\n1\n5,\"Open\n", FileError::Damaged, "quote"},
        {"county file over 67", true, countyFile(68, 68), FileError::Damaged, "at most 67"},
        {"short county file", true, countyFile(67, 66), FileError::Damaged, "only 66"},
        {"county code over 99", true, "h\n1\n100,X\n", FileError::Damaged, "100"},
    };
    for (const Case& c : cases) {
        Result<void> result;
        // The county flag picks which list parses the text, and both branches expect the file
        // name, not the folder, in the message.
        if (c.county) {
            CountyList list;
            result = list.parse(c.text, QStringLiteral("/p/ctylist.txt"));
            EXPECT_EQ(list.count(), 0) << c.name;
            EXPECT_TRUE(result.message.contains(QStringLiteral("ctylist.txt"))) << c.name;
        } else {
            AgencyList list;
            result = list.parse(c.text, QStringLiteral("/p/agency.txt"));
            EXPECT_EQ(list.count(), 0) << c.name;
            EXPECT_TRUE(result.message.contains(QStringLiteral("agency.txt"))) << c.name;
        }
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_TRUE(result.message.contains(QString::fromLatin1(c.mentions)))
            << c.name << ": " << result.message.toStdString();
    }
}

TEST(CodeListFiles, MissingFilesAreNamed)
{
    auto dir = makeDataDir();
    AgencyList agencies;
    CountyList counties;
    // Each absent list gives NotFound, and its message names that list's file.
    const Result<void> a = agencies.load(dir->path() + QStringLiteral("/agency.txt"));
    const Result<void> c = counties.load(dir->path() + QStringLiteral("/ctylist.txt"));
    EXPECT_EQ(a.error, FileError::NotFound);
    EXPECT_EQ(c.error, FileError::NotFound);
    EXPECT_TRUE(a.message.contains(QStringLiteral("agency.txt")));
    EXPECT_TRUE(c.message.contains(QStringLiteral("ctylist.txt")));
}

// County codes print as two digits, so 1 gives "01-County1". A code past the count, such as 68,
// gives 0, and position 0 gives an empty name.
TEST(CountyList, SixtySevenCountiesInFileOrder)
{
    CountyList list;
    ASSERT_TRUE(list.parse(countyFile(67, 67), QStringLiteral("ctylist.txt")).ok());
    EXPECT_EQ(list.count(), 67);
    EXPECT_EQ(list.entryText(1), QStringLiteral("01-County1"));
    EXPECT_EQ(list.entryText(67), QStringLiteral("67-County67"));
    EXPECT_EQ(CountyList::entryText(10, QStringLiteral("Jarrowfen")), QStringLiteral("10-Jarrowfen"));
    EXPECT_EQ(list.code(68), 0);
    EXPECT_EQ(list.name(0), QString());
}

// The lists kept with the sources must load and meet what the screens need: at least enough
// agencies to fill the box, exactly kMaxCounties counties coded 1 to count in file order, no empty
// agency name and no repeated agency number.
TEST(ShippedLists, AgencyAndCountyListsOfTheProgramFolderLoad)
{
    AgencyList agencies;
    CountyList counties;
    const Result<void> a = agencies.load(sourceDataPath(QStringLiteral("agency.txt")));
    const Result<void> c = counties.load(sourceDataPath(QStringLiteral("ctylist.txt")));
    ASSERT_TRUE(a.ok()) << a.message.toStdString();
    ASSERT_TRUE(c.ok()) << c.message.toStdString();
    EXPECT_GE(agencies.count(), kAgencyBoxEntries);
    EXPECT_EQ(counties.count(), kMaxCounties);
    QSet<int> numbers;
    for (const AgencyEntry& e : agencies.entries()) {
        EXPECT_FALSE(e.name.isEmpty());
        numbers.insert(e.number);
    }
    // The set holds each number once, so its size equals the count only when no agency number
    // repeats.
    EXPECT_EQ(numbers.size(), agencies.count()) << "agency numbers are unique";
    for (int i = 1; i <= counties.count(); ++i) {
        EXPECT_EQ(counties.code(i), i);
        // The stored county entry must fit the 25-character field.
        EXPECT_LE(counties.entryText(i).size(), 25) << counties.entryText(i).toStdString();
    }
    // Type-ahead examples of the intake and update screens need these.
    EXPECT_GT(agencies.indexOfNumber(37), 0);
    EXPECT_GT(agencies.indexOfNumber(10), 0);
}
