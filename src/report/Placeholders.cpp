// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Placeholders.h"

#include "report/ReportText.h"

#include "records/FieldChecks.h"

#include <algorithm>

namespace veltrana::report {

namespace {

// Uses QString::toInt on the trimmed text, which must parse whole. So "2" gives 2, while "", "M"
// and "2x" give 0. Callers compare only against 1 or 2, so 0 always takes their default branch.
int codeValue(const ClientRecord& client, Field field)
{
    // A code field holds one digit; a blank or other character reads as 0.
    const QString text = client.trimmed(field);
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// QStringList::value returns an empty string past the end. One name "Alcohol" gives "Alcohol, ",
// and an empty list gives ", ".
QString joinFirstTwo(const QStringList& names)
{
    return names.value(0) + QLatin1String(", ") + names.value(1);
}

} // namespace

// Gender is checked first, so gender 1 gives "Mr." whatever the marital code. Otherwise marital 2
// or 5 gives "Mrs.". For example, gender 2 with marital 3 falls through to "Ms.", and so does a
// blank gender (0).
QString clientTitle(const ClientRecord& client)
{
    if (codeValue(client, Field::Gender) == 1)
        return QStringLiteral("Mr.");
    const int marital = codeValue(client, Field::MaritalStatus);
    if (marital == 2 || marital == 5)
        return QStringLiteral("Mrs.");
    return QStringLiteral("Ms.");
}

bool usesFemininePronouns(const ClientRecord& client)
{
    // Only code 2 is feminine; 1, blank and unparsable text all read as masculine.
    return codeValue(client, Field::Gender) == 2;
}

QString reportFirstName(const ClientRecord& client)
{
    return ProperCase(client.trimmed(Field::FirstName));
}

QString reportLastName(const ClientRecord& client)
{
    return ProperCase(client.trimmed(Field::LastName));
}

PlaceholderValues placeholderValues(const ClientRecord& client)
{
    // The scale lists stay empty here. Unless they are set afterwards, <<PROBLEM_SCALE>> expands
    // to empty text and the two-scale placeholders to ", ".
    PlaceholderValues values;
    values.title = clientTitle(client);
    values.firstName = reportFirstName(client);
    values.lastName = reportLastName(client);
    values.feminine = usesFemininePronouns(client);
    return values;
}

std::vector<std::pair<QString, QString>> placeholderTable(const PlaceholderValues& v)
{
    // The names are trimmed and escaped only here, so PlaceholderValues keeps plain text. The
    // title comes from the fixed strings of clientTitle and is inserted as is.
    const bool f = v.feminine;
    const QString last = htmlEscape(v.lastName.trimmed());
    const QString first = htmlEscape(v.firstName.trimmed());
    return {
        {QStringLiteral("<<his_her>>"), f ? QStringLiteral("her") : QStringLiteral("his")},
        {QStringLiteral("<<he_she>>"), f ? QStringLiteral("she") : QStringLiteral("he")},
        {QStringLiteral("<<him_her>>"), f ? QStringLiteral("her") : QStringLiteral("him")},
        {QStringLiteral("<<himself_herself>>"), f ? QStringLiteral("herself") : QStringLiteral("himself")},
        {QStringLiteral("<<HIS_HER>>"), f ? QStringLiteral("Her") : QStringLiteral("His")},
        {QStringLiteral("<<He_She>>"), f ? QStringLiteral("She") : QStringLiteral("He")},
        {QStringLiteral("<<HE_SHE>>"), f ? QStringLiteral("She") : QStringLiteral("He")},
        {QStringLiteral("<<HIM_HER>>"), f ? QStringLiteral("Her") : QStringLiteral("Him")},
        {QStringLiteral("<<HIMSELF_HERSELF>>"), f ? QStringLiteral("Herself") : QStringLiteral("Himself")},
        {QStringLiteral("<<TITLE_LAST>>"), v.title + QLatin1Char(' ') + last},
        {QStringLiteral("<<TITLE_FIRST_LAST>>"),
         v.title + QLatin1Char(' ') + first + QLatin1Char(' ') + last},
        {QStringLiteral("<<PROBLEM_SCALE>>"), v.problemScales.value(0)},
        {QStringLiteral("<<SEVERE_SCALE>>"), v.severeScales.value(0)},
        {QStringLiteral("<<2_PROBLEM_SCALES>>"), joinFirstTwo(v.problemScales)},
        {QStringLiteral("<<2_SEVERE_SCALES>>"), joinFirstTwo(v.severeScales)},
    };
}

QString replacePlaceholders(QString text, const std::vector<std::pair<QString, QString>>& table)
{
    // One pass over the text: each "<<" that opens a placeholder of the table
    // is replaced, and the text put in is never searched again, so a
    // replacement can never bring in a placeholder of its own.
    // Finds the next "<<" from `from` (a search for one character is much
    // cheaper than for a string).
    auto next = [&text](qsizetype from) {
        // Scans for a single '<' and then checks the next character. It returns the first '<' of a
        // pair, so in "<<<" it returns the first position.
        for (qsizetype at = text.indexOf(QLatin1Char('<'), from); at >= 0;
             at = text.indexOf(QLatin1Char('<'), at + 1)) {
            if (at + 1 < text.size() && text.at(at + 1) == QLatin1Char('<'))
                return at;
        }
        return qsizetype(-1);
    };
    // With no "<<" anywhere, the text is returned without building a copy.
    qsizetype at = next(0);
    if (at < 0)
        return text;
    const QStringView view(text);
    QString out;
    // Extra room for replacements that are longer than their keys; the string still grows if this
    // is exceeded.
    out.reserve(text.size() + 256);
    qsizetype copied = 0;
    // Everything before `copied` is already in `out`, and `at` is always at or after `copied`.
    while (at >= 0) {
        const QStringView rest = view.mid(at);
        // The first table entry that the text at `at` starts with wins. No key is a prefix of
        // another, so entry order does not change which key matches.
        const auto match = std::find_if(table.begin(), table.end(),
                                        [&](const auto& entry) { return rest.startsWith(entry.first); });
        if (match == table.end()) {
            // Advancing by one character lets "<<<TITLE_LAST>>" fail at position 0 but then match
            // the key starting at position 1.
            at = next(at + 1);
            continue;
        }
        out.append(view.mid(copied, at - copied));
        out.append(match->second);
        // The search resumes after the matched key in the original text. Inserted text only ever
        // goes into `out`, so it is never scanned.
        copied = at + match->first.size();
        at = next(copied);
    }
    // Copies the text after the last replaced key, or the whole remainder when nothing after
    // `copied` matched.
    out.append(view.mid(copied));
    return out;
}

QString replacePlaceholders(QString text, const PlaceholderValues& values)
{
    return replacePlaceholders(std::move(text), placeholderTable(values));
}

} // namespace veltrana::report
