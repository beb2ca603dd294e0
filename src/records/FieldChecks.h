// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace veltrana {

// Yes/No fields: "N" (any case) becomes "N/A", "1" "Yes", "2" "No"; "Yes",
// "No" and "N/A" in any case stay as they are. Anything else (the empty text
// included) empties the text and returns false.
bool normaliseYesNo(QString& text);

// True when low <= value <= high.
constexpr bool inRange(double value, double low, double high)
{
    return low <= value && value <= high;
}

// Driver's licence number as typed in the mask "?###-###-##-###-#": accepted
// when its first character is "N" (any case: not available), or when it is
// 17 characters without "_" whose positions 2-4, 6-8, 10-11 and 17 are digits.
bool goodDL(const QString& text);

// Blood alcohol level (trimmed first): "N" or "R" alone in any case, or a text
// whose leading number is above 0 and below 1 (".08", "0.15").
bool goodBAC(const QString& text);

// Court-history counts (trimmed first): "N" alone in any case, "0", or a
// number from 1 to 99 written with at most two digits; a two-character text
// must be two digits ("07" yes, "00" and "1." no).
bool goodCount(const QString& text);

// First letter upper case, every other letter lower case ("mcDONALD" ->
// "Mcdonald"). Leading blanks are kept; letters whose other case Windows-1252
// cannot hold are left as they are, so the result always fits the record.
QString properCase(const QString& text);

// The two date checks of the intake forms, for a text "mm/dd/yyyy": a real
// calendar date (02/29 only in leap years) with month 1-12 and day 1-31
// within the month's length, and
//  - DateOfBirth (client information): a year from 1890 to 2010;
//  - ArrestDate (court history): a year of 999 or more.
enum class DateVariant
{
    DateOfBirth,
    ArrestDate,
};
bool goodDate(const QString& szDate, DateVariant variant);

} // namespace veltrana
