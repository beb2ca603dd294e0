// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/CodeTables.h"

namespace veltrana {

// Each list is a function-local static built once on the first call, so the returned references
// stay valid for the rest of the run; the position in a list is the digit a record stores, e.g.
// Race position 3 is "Hispanic".
const QStringList& codeTableEntries(CodeTable table)
{
    static const QStringList gender{QStringLiteral("N/A"), QStringLiteral("Male"), QStringLiteral("Female")};
    static const QStringList race{QStringLiteral("N/A"),   QStringLiteral("Caucasian"),
                                  QStringLiteral("Black"), QStringLiteral("Hispanic"),
                                  QStringLiteral("Asian"), QStringLiteral("Native American"),
                                  QStringLiteral("Other")};
    static const QStringList marital{QStringLiteral("N/A"),       QStringLiteral("Single"),
                                     QStringLiteral("Married"),   QStringLiteral("Divorced"),
                                     QStringLiteral("Separated"), QStringLiteral("Widowed")};
    static const QStringList education{QStringLiteral("N/A"),
                                       QStringLiteral("8th grade or less"),
                                       QStringLiteral("Did not complete high school"),
                                       QStringLiteral("High school graduate"),
                                       QStringLiteral("Some college"),
                                       QStringLiteral("College graduate")};
    switch (table) {
    case CodeTable::Gender:
        return gender;
    case CodeTable::Race:
        return race;
    case CodeTable::MaritalStatus:
        return marital;
    case CodeTable::Education:
        // Education leaves the switch here; it and any value outside the enumerators reach the
        // return below, which gives the education list.
        break;
    }
    return education;
}

QString decodeCode(CodeTable table, const QString& digit)
{
    const QStringList& entries = codeTableEntries(table);
    // Blanks around the digit are trimmed first, so " 2" reads as 2; more than one character, such
    // as "12", falls through to "N/A".
    const QString text = digit.trimmed();
    if (text.size() == 1 && text.at(0).isDigit()) {
        const int position = text.at(0).digitValue();
        // A digit past the end of the table also falls back: Gender has 3 entries, so "5" reads
        // "N/A".
        if (position >= 0 && position < entries.size())
            return entries.at(position);
    }
    return entries.at(0);
}

const QStringList& fixedListEntries(FixedList list)
{
    // Kept apart from the code table's education list because entry 2 is worded differently; the
    // other entries read the same.
    static const QStringList education{QStringLiteral("N/A"),
                                       QStringLiteral("8th grade or less"),
                                       QStringLiteral("Did not complete H.S."),
                                       QStringLiteral("High school graduate"),
                                       QStringLiteral("Some college"),
                                       QStringLiteral("College graduate")};
    static const QStringList arrest{QStringLiteral("N/A"), QStringLiteral("DUI"),
                                    QStringLiteral("Reckless Driving"), QStringLiteral("Drugs"),
                                    QStringLiteral("Other")};
    static const QStringList yesNo{QStringLiteral("N/A"), QStringLiteral("Yes"), QStringLiteral("No")};
    // Sex, Ethnicity and MaritalStatus return the code tables' own lists, so their texts are
    // identical in both places.
    switch (list) {
    case FixedList::Sex:
        return codeTableEntries(CodeTable::Gender);
    case FixedList::Ethnicity:
        return codeTableEntries(CodeTable::Race);
    case FixedList::MaritalStatus:
        return codeTableEntries(CodeTable::MaritalStatus);
    case FixedList::Education:
        return education;
    case FixedList::ArrestReason:
        return arrest;
    case FixedList::YesNo:
        // YesNo, and any value outside the enumerators, end up with the yes/no list after the
        // switch.
        break;
    }
    return yesNo;
}

} // namespace veltrana
