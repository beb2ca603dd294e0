// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace veltrana {

// The fixed lists whose position (one digit) a client record stores, as the
// report decodes them. Position 0 is always "N/A".
enum class CodeTable
{
    Gender,
    Race,
    MaritalStatus,
    Education,
};

// The entries of a table in position order.
const QStringList& codeTableEntries(CodeTable table);

// The entry at the position `digit` names; "N/A" for "0". A digit that is not
// a position of the table (blank, letter, too large) also reads "N/A".
QString decodeCode(CodeTable table, const QString& digit);

// Fixed lists of the intake forms (their texts differ from the code tables in
// places, e.g. "Did not complete H.S."); position 0 is "N/A".
enum class FixedList
{
    Sex,
    Ethnicity,
    MaritalStatus,
    Education,
    ArrestReason,
    YesNo,
};
const QStringList& fixedListEntries(FixedList list);

} // namespace veltrana
