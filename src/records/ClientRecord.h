// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace veltrana {

constexpr int kRecordLength = 291;
constexpr int kMaxClients = 51;
constexpr int kItemCount = 124;

// The items fall into three sections, cut by these item numbers: section S
// holds items kSectionBoundaries[S-1]+1 to kSectionBoundaries[S]. The items
// of section 1 are answered True (1) or False (2).
constexpr int kSectionOneLast = 84;
constexpr int kSectionTwoLast = 106;
constexpr std::array<int, 4> kSectionBoundaries = {0, kSectionOneLast, kSectionTwoLast, kItemCount};

// Fields of one client record, in file order.
enum class Field
{
    FirstName,
    LastName,
    MiddleInitial,
    SSNLast4,
    Age,
    DateOfBirth,
    Gender,
    Race,
    MaritalStatus,
    Education,
    TestDate,
    County,
    AgencyCode,
    DriversLicense,
    ArrestReason,
    BAC,
    DUIDate,
    Accident,
    Reduced,
    DUIPending,
    Suspended,
    DUISchools,
    NumDUISchools,
    LifetimeDUI,
    ALCArrests,
    DUIReduced,
    Past5ALC,
    Past5DRG,
    Past5ATF,
    Past5MV,
    Answers,
    EditCount,
    NameDeleted,
};
constexpr int kFieldCount = static_cast<int>(Field::NameDeleted) + 1;

// Where one field lies in the record: its name, first byte and width.
struct FieldLayout
{
    Field field;
    const char* name;
    int offset;
    int width;
};

// Offsets and widths of the 291-byte record; the layout is shared with files
// that older installations already hold and must not change.
constexpr std::array<FieldLayout, kFieldCount> kRecordLayout = {{
    {Field::FirstName, "FirstName", 0, 25},
    {Field::LastName, "LastName", 25, 25},
    {Field::MiddleInitial, "MiddleInitial", 50, 1},
    {Field::SSNLast4, "SSNLast4", 51, 4},
    {Field::Age, "Age", 55, 3},
    {Field::DateOfBirth, "DateOfBirth", 58, 10},
    {Field::Gender, "Gender", 68, 1},
    {Field::Race, "Race", 69, 1},
    {Field::MaritalStatus, "MaritalStatus", 70, 1},
    {Field::Education, "Education", 71, 1},
    {Field::TestDate, "TestDate", 72, 10},
    {Field::County, "County", 82, 25},
    {Field::AgencyCode, "AgencyCode", 107, 3},
    {Field::DriversLicense, "DriversLicense", 110, 17},
    {Field::ArrestReason, "ArrestReason", 127, 1},
    {Field::BAC, "BAC", 128, 5},
    {Field::DUIDate, "DUIDate", 133, 10},
    {Field::Accident, "Accident", 143, 2},
    {Field::Reduced, "Reduced", 145, 1},
    {Field::DUIPending, "DUIPending", 146, 1},
    {Field::Suspended, "Suspended", 147, 1},
    {Field::DUISchools, "DUISchools", 148, 1},
    {Field::NumDUISchools, "NumDUISchools", 149, 2},
    {Field::LifetimeDUI, "LifetimeDUI", 151, 2},
    {Field::ALCArrests, "ALCArrests", 153, 2},
    {Field::DUIReduced, "DUIReduced", 155, 2},
    {Field::Past5ALC, "Past5ALC", 157, 2},
    {Field::Past5DRG, "Past5DRG", 159, 2},
    {Field::Past5ATF, "Past5ATF", 161, 2},
    {Field::Past5MV, "Past5MV", 163, 2},
    {Field::Answers, "Answers", 165, 124},
    {Field::EditCount, "EditCount", 289, 1},
    {Field::NameDeleted, "NameDeleted", 290, 1},
}};

constexpr const FieldLayout& fieldLayout(Field f)
{
    return kRecordLayout[static_cast<size_t>(f)];
}

// One client: 291 bytes of fixed-width, blank-padded, single-byte
// (Windows-1252) text fields.
class ClientRecord
{
public:
    // A record of blanks.
    ClientRecord();

    // From exactly kRecordLength bytes; shorter input is padded with blanks,
    // longer input is cut.
    static ClientRecord fromBytes(QByteArrayView bytes);
    const QByteArray& bytes() const { return m_bytes; }

    // The field's text as stored, blanks included.
    QString value(Field f) const;
    // The field's text without leading and trailing blanks.
    QString trimmed(Field f) const;

    // Stores `text` left-aligned and blank-padded, cut to the field width.
    // Text that Windows-1252 cannot hold is refused: the field is left as it
    // was and false is returned (check with win1252::canEncode first to tell
    // the user).
    bool setValue(Field f, const QString& text);

    // Every field blank.
    void clear();
    bool isBlank() const;

    bool operator==(const ClientRecord& other) const { return m_bytes == other.m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace veltrana
