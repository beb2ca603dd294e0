// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/FieldChecks.h"

#include "storage/Win1252.h"

#include <QDate>

namespace veltrana {

namespace {

// Empty text is not digits, so an empty slice fails every check built on this; only ASCII 0 to 9
// pass.
bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The number at the start of `text` ("0.15", ".5abc" -> 0.5), 0 when there is
// none, as the forms read a typed value.
double leadingNumber(QStringView text)
{
    // An optional sign, then ASCII digits, then optionally a point and more digits; the scan stops
    // at the first other character. "-.5x" gives -0.5, while "." and "+" give 0 because no digit
    // was seen.
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    bool digits = false;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    bool ok = false;
    const double value = text.first(i).toDouble(&ok);
    return ok ? value : 0;
}

QChar changeCase(QChar c, bool upper)
{
    const QChar changed = upper ? c.toUpper() : c.toLower();
    const QChar one[1] = {changed};
    // The changed character is tested as a one-character view; when Windows-1252 cannot encode it,
    // the original character is returned.
    return win1252::canEncode(QStringView(one, 1)) ? changed : c;
}

} // namespace

bool NormaliseYesNo(QString& text)
{
    const QString upper = text.toUpper();
    // Letters are compared through the upper-case copy, digits as typed; "yes", "no" and "n/a" are
    // accepted but keep the spelling they were typed in.
    if (upper == QLatin1String("N")) {
        text = QStringLiteral("N/A");
        return true;
    }
    if (text == QLatin1String("1")) {
        text = QStringLiteral("Yes");
        return true;
    }
    if (text == QLatin1String("2")) {
        text = QStringLiteral("No");
        return true;
    }
    if (upper == QLatin1String("NO") || upper == QLatin1String("N/A") || upper == QLatin1String("YES"))
        return true;
    text.clear();
    return false;
}

bool GoodDL(const QString& text)
{
    // Any text starting with N or n passes whatever follows, e.g. "None". Example:
    // "D123-456-78-901-2" passes with "123" at indexes 1-3, "456" at 5-7, "78" at 9-10 and "2" at
    // 16.
    if (!text.isEmpty() && text.at(0).toUpper() == QLatin1Char('N'))
        return true;
    if (text.size() != 17 || text.contains(QLatin1Char('_')))
        return false;
    const QStringView t(text);
    // Positions counted from 1: 2-4, 6-8, 10-11 and 17.
    return allDigits(t.mid(1, 3)) && allDigits(t.mid(5, 3)) && allDigits(t.mid(9, 2)) &&
           allDigits(t.mid(16, 1));
}

bool GoodBAC(const QString& text)
{
    const QString t = text.trimmed();
    const QString upper = t.toUpper();
    if (upper == QLatin1String("N") || upper == QLatin1String("R"))
        return true;
    const double value = leadingNumber(t);
    // "0", "1" and "1.5" fail; "0.08abc" passes as 0.08.
    return value > 0 && value < 1;
}

bool GoodCount(const QString& text)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("N") || t == QLatin1String("n"))
        return true;
    // The field holds two characters: a longer text would be cut when stored.
    if (t.size() > 2 || !allDigits(t))
        return false;
    if (t == QLatin1String("0"))
        return true;
    // The text here is one or two ASCII digits, so toInt cannot fail; "00" gives 0 and is refused,
    // "07" gives 7 and passes.
    const int value = t.toInt();
    return value > 0 && value <= 99;
}

QString ProperCase(const QString& text)
{
    QString result = text;
    bool first = true;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        // Leading blanks are skipped without using up the first position; the first non-blank
        // character is upper-cased and every later one lower-cased.
        if (first && c == QLatin1Char(' '))
            continue;
        result[i] = changeCase(c, first);
        first = false;
    }
    return result;
}

bool GoodDate(const QString& szDate, DateVariant variant)
{
    if (szDate.size() != 10 || szDate.at(2) != QLatin1Char('/') || szDate.at(5) != QLatin1Char('/'))
        return false;
    const QStringView t(szDate);
    if (!allDigits(t.mid(0, 2)) || !allDigits(t.mid(3, 2)) || !allDigits(t.mid(6, 4)))
        return false;
    const int month = t.mid(0, 2).toInt();
    const int day = t.mid(3, 2).toInt();
    const int year = t.mid(6, 4).toInt();
    // A real calendar date first (02/29 only in leap years).
    if (!QDate(year, month, day).isValid())
        return false;
    if (month < 1 || month > 12)
        return false;
    int lastDay = 31;
    if (month == 4 || month == 6 || month == 9 || month == 11)
        lastDay = 30;
    else if (month == 2)
        lastDay = 29;
    if (day < 1 || day > lastDay)
        return false;
    // Example: "02/29/2000" is a leap-year date inside 1890 to 2010 and passes as a date of birth;
    // "02/29/1900" already fails at the QDate check.
    if (variant == DateVariant::DateOfBirth)
        return year >= 1890 && year <= 2010;
    return year >= 999;
}

} // namespace veltrana
