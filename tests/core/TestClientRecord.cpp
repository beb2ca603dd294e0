// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/ClientRecord.h"
#include "storage/Win1252.h"

#include <gtest/gtest.h>

using namespace veltrana;

// Each layout entry must start exactly where the one before it ended, so the entries of
// kRecordLayout come in order with no gap and no overlap, and their widths add up to
// kRecordLength.
TEST(ClientRecordLayout, FieldsTileTheWholeRecord)
{
    int expectedOffset = 0;
    for (const FieldLayout& layout : kRecordLayout) {
        EXPECT_EQ(layout.offset, expectedOffset) << layout.name;
        expectedOffset += layout.width;
    }
    EXPECT_EQ(expectedOffset, kRecordLength);
}

// setValue fits the text to the 25-character first-name field by cutting or padding it with
// blanks. The record stays kRecordLength bytes long and the last-name field next to it is
// untouched.
TEST(ClientRecord, NamesAreCutOrPaddedToTheFieldWidth)
{
    struct Case
    {
        const char* name;
        QString typed;
        QString stored;
    };
    // Thirty letters keep their first 25, and three letters get 25 - 3 = 22 trailing blanks.
    const Case cases[] = {
        {"thirty letters keep the first 25", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCD"),
         QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")},
        {"three letters are padded with 22 blanks", QStringLiteral("Ann"),
         QStringLiteral("Ann") + QString(22, QLatin1Char(' '))},
        {"empty text is all blanks", QString(), QString(25, QLatin1Char(' '))},
    };
    for (const Case& c : cases) {
        ClientRecord record;
        ASSERT_TRUE(record.setValue(Field::FirstName, c.typed)) << c.name;
        EXPECT_EQ(record.value(Field::FirstName), c.stored) << c.name;
        EXPECT_EQ(record.bytes().size(), kRecordLength) << c.name;
        // The last name is still 25 blanks, which shows a new record is filled with blanks and the
        // first-name write did not spill past its field.
        EXPECT_EQ(record.value(Field::LastName), QString(25, QLatin1Char(' '))) << c.name;
    }
}

// Each accented letter and the typographic apostrophe takes one byte, and fromBytes followed by
// trimmed gives back the typed text.
TEST(ClientRecord, AccentedNamesAreStoredAsSingleBytes)
{
    ClientRecord record;
    ASSERT_TRUE(record.setValue(Field::FirstName, QStringLiteral("María")));
    ASSERT_TRUE(record.setValue(Field::LastName, QStringLiteral("Núñez O’Neil")));
    EXPECT_EQ(record.bytes().mid(0, 5), QByteArray("Mar\xED"
                                                   "a"));
    // The last name starts at byte 25, right after the 25-byte first name. Index 7 within it
    // follows the five letters of the surname, a blank and O.
    EXPECT_EQ(static_cast<unsigned char>(record.bytes().at(25 + 7)), 0x92); // typographic apostrophe
    const ClientRecord reread = ClientRecord::fromBytes(record.bytes());
    EXPECT_EQ(reread.trimmed(Field::FirstName), QStringLiteral("María"));
    EXPECT_EQ(reread.trimmed(Field::LastName), QStringLiteral("Núñez O’Neil"));
}

// When the text has a character outside Windows-1252, setValue returns false and the field keeps
// its earlier value instead of being partly written.
TEST(ClientRecord, TextOutsideTheCodePageIsRefusedAndLeavesTheFieldUnchanged)
{
    ClientRecord record;
    ASSERT_TRUE(record.setValue(Field::LastName, QStringLiteral("Lee")));
    EXPECT_FALSE(record.setValue(Field::LastName, QStringLiteral("Łukasz")));
    EXPECT_FALSE(record.setValue(Field::LastName, QStringLiteral("李")));
    EXPECT_EQ(record.trimmed(Field::LastName), QStringLiteral("Lee"));
    // firstUnencodable returns the character that cannot be encoded, here U+0141.
    EXPECT_EQ(win1252::firstUnencodable(QStringLiteral("Łukasz")), QChar(0x0141));
}

// All 256 byte values must come back unchanged after decode and encode, so a stored record read
// and written again loses no byte.
TEST(Win1252, EveryByteSurvivesADecodeEncodeRoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(win1252::encode(win1252::decode(all)), all);
}

// The first input begins with a UTF-8 byte order mark, which is dropped, and is read as UTF-8. The
// second is not valid UTF-8, so each of its bytes is read as Windows-1252.
TEST(Win1252, DataFilesAreReadAsUtf8WhenValidElseAsWindows1252)
{
    EXPECT_EQ(win1252::decodeDataFile("\xEF\xBB\xBF"
                                      "M\xC3\xAD"
                                      "a"),
              QStringLiteral("Mía"));
    EXPECT_EQ(win1252::decodeDataFile("M\xED"
                                      "a \x93"
                                      "q\x94"),
              QStringLiteral("Mía “q”"));
}
