// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/ClientFieldRules.h"

#include "records/FieldChecks.h"
#include "storage/Win1252.h"

namespace veltrana {

namespace {

// False for the empty string as well as for any character outside 0 to 9.
bool allDigits(const QString& s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

// What an empty list tells the user, by field.
QString emptyListMessage(ClientField field)
{
    // Only the six list and code fields have a message; any other field gets an empty string.
    switch (field) {
    case ClientField::Gender:
        return QStringLiteral("Press down arrow to select sex. Press Enter to continue.");
    case ClientField::Race:
        return QStringLiteral("Press down arrow to select ethnicity. Press Enter to continue.");
    case ClientField::MaritalStatus:
        return QStringLiteral("Press down arrow key to select marital status. Press Enter to continue.");
    case ClientField::Education:
        return QStringLiteral("Press down arrow to select education level. Press Enter to continue.");
    case ClientField::County:
        return QStringLiteral("Enter County code. Press Enter to continue.");
    case ClientField::Agency:
        return QStringLiteral(
            "Type agency code or use arrow keys to select from list. Press Enter to continue.");
    default:
        return {};
    }
}

} // namespace

// An empty result means the text is accepted; some fields apply their rule only at one value of
// `when`.
QString clientFieldProblem(ClientField field, const QString& text, ClientCheck when)
{
    switch (field) {
    case ClientField::FirstName:
        if (text.isEmpty())
            return QStringLiteral("Enter client's first name. Press Enter to continue.");
        return {};
    case ClientField::LastName:
        if (text.isEmpty())
            return QStringLiteral("Enter client's last name. Press Enter to continue.");
        return {};
    case ClientField::MiddleInitial:
        return {};
    case ClientField::DriversLicense:
        // The licence format is checked only on Enter in the field; Information OK lets any text
        // through.
        if (when == ClientCheck::Enter && !goodDL(text))
            return QStringLiteral("Driver's license # must follow this format, A123-456-78-901-1 or use N "
                                  "when Not Available. Press Enter to continue.");
        return {};
    case ClientField::SSNLast4:
        // Needs exactly four characters, all 0 to 9, at both checks: "123" and "12a4" both fail.
        if (text.size() != 4 || !allDigits(text))
            return QStringLiteral(
                "Social Security Number must be 4 numeric digits. Press Enter to continue.");
        return {};
    case ClientField::Age:
        // Age is required only when the form is accepted, and a single blank, as a masked field
        // may hold, counts as empty; on Enter any text passes.
        if (when == ClientCheck::Form && (text.isEmpty() || text == QLatin1String(" ")))
            return QStringLiteral("Enter age of client in number of years. Press Enter to continue.");
        return {};
    case ClientField::DateOfBirth: {
        // Trimmed and upper-cased first, so " n/a " becomes "N/A" and passes on its leading N; any
        // other text must satisfy goodDate for a date of birth.
        const QString date = text.trimmed().toUpper();
        if (date.startsWith(QLatin1Char('N')) || goodDate(date, DateVariant::DateOfBirth))
            return {};
        return QStringLiteral("Enter date of birth month, day, year as mm/dd/yyyy or N for Not Available. "
                              "Press Enter to continue.");
    }
    case ClientField::Gender:
    case ClientField::Race:
    case ClientField::MaritalStatus:
    case ClientField::Education:
    case ClientField::County:
    case ClientField::Agency:
        // A list field fails only when nothing is chosen; which entry is chosen is not checked
        // here.
        return text.isEmpty() ? emptyListMessage(field) : QString();
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

QString unstorableTextProblem(const QString& text)
{
    // A null character from firstUnencodable means that every character can be stored.
    const QChar bad = win1252::firstUnencodable(text);
    if (bad.isNull())
        return {};
    // Only the first unstorable character is named, even when there are several.
    return QStringLiteral("The character \"%1\" cannot be stored in the client records. "
                          "Please type it without it. Press Enter to continue.")
        .arg(bad);
}

} // namespace veltrana
