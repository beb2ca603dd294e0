// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/ClientRecord.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace veltrana::report {

// "Mr." for a man; otherwise "Mrs." when married or widowed; otherwise "Ms.".
QString clientTitle(const ClientRecord& client);
// Feminine pronouns for a woman, masculine otherwise (also when not given).
bool usesFemininePronouns(const ClientRecord& client);

// First and last name as the report shows them: trimmed, properCase.
QString reportFirstName(const ClientRecord& client);
QString reportLastName(const ClientRecord& client);

// What the <<NAME>> placeholders of the report stand for. The names are kept
// as plain text; they are escaped when they enter the page.
struct PlaceholderValues
{
    QString title;
    QString firstName;
    QString lastName;
    bool feminine = false;
    QStringList problemScales; // up to three, in the order Alcohol, Drug, Substance Use Disorder
    QStringList severeScales;
};

PlaceholderValues placeholderValues(const ClientRecord& client);

// The placeholders in replacement order, each with its replacement; names are
// HTML-escaped, so a replacement never holds "<" or ">".
std::vector<std::pair<QString, QString>> placeholderTable(const PlaceholderValues& values);

// Replaces every occurrence of each placeholder, case-sensitively, in table
// order, over the whole text.
QString replacePlaceholders(QString text, const PlaceholderValues& values);
// The same with a table made once by placeholderTable, for many small texts.
QString replacePlaceholders(QString text, const std::vector<std::pair<QString, QString>>& table);

} // namespace veltrana::report
