// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/CodeLists.h"

#include "storage/FreeFormatReader.h"
#include "storage/SafeFile.h"
#include "storage/Win1252.h"

#include <QDir>

namespace veltrana {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Builds the Damaged failure that every parse problem returns, naming the list by kind and path,
// e.g. "The agency list <path> cannot be read: the file is empty."
Result<void> damaged(const QString& what, const QString& fileName, const QString& detail)
{
    return Result<void>::failure(
        FileError::Damaged,
        QStringLiteral("The %1 %2 cannot be read: %3.").arg(what, shown(fileName), detail));
}

// Only NotFound gets a new message that names the list; every other failure of readWholeFile is
// passed on unchanged.
Result<void> readList(const QString& what, const QString& path, QByteArray& bytes)
{
    Result<void> read = readWholeFile(path, bytes);
    if (read.error == FileError::NotFound)
        return Result<void>::failure(FileError::NotFound,
                                     QStringLiteral("The %1 %2 was not found.").arg(what, shown(path)));
    return read;
}

// Reads the header and the count; the error names the file.
Result<void> readHead(FreeFormatReader& reader, const QString& what, const QString& fileName, int& count)
{
    // The header is one text field that is read and discarded; a failed read with no reader error
    // means the input ended before any field.
    if (!reader.readText())
        return damaged(what, fileName,
                       reader.error().isEmpty() ? QStringLiteral("the file is empty") : reader.error());
    // The count must follow as a 16-bit integer; a negative count is refused below, while zero is
    // accepted and yields an empty list.
    const std::optional<int> n = reader.readInt16();
    if (!n)
        return damaged(what, fileName,
                       reader.error().isEmpty() ? QStringLiteral("the count after the header is missing")
                                                : reader.error());
    if (*n < 0)
        return damaged(what, fileName,
                       QStringLiteral("line %1: the count %2 is negative").arg(reader.line()).arg(*n));
    count = *n;
    return Result<void>::success();
}

// What sets one code list apart: its name in messages, what its entries are
// called, the highest number an entry may have, the most entries it may
// hold (-1: no limit) and the entry member that holds the number.
template <typename Entry> struct ListFormat
{
    QString what;
    QString plural;
    int maxNumber;
    int maxCount;
    // Member pointer, so that one readPairs can fill AgencyEntry::number or CountyEntry::code.
    int Entry::*number;
};

// Agencies may be numbered up to 999 with no limit on how many there are; counties up to 99, with
// at most kMaxCounties entries.
const ListFormat<AgencyEntry> kAgencyFormat{QStringLiteral("agency list"), QStringLiteral("agencies"), 999,
                                            -1, &AgencyEntry::number};
const ListFormat<CountyEntry> kCountyFormat{QStringLiteral("county list"), QStringLiteral("counties"), 99,
                                            kMaxCounties, &CountyEntry::code};

// Reads `count` number/name pairs with numbers from 0 to the format's highest.
template <typename Entry>
Result<void> readPairs(FreeFormatReader& reader, const ListFormat<Entry>& format, const QString& fileName,
                       int count, QList<Entry>& entries)
{
    const QString& what = format.what;
    // A number or name that is not there: the reader's own error, else the
    // list ends before its count.
    auto missing = [&](int i) {
        // i is the pair being read, so i - 1 pairs were complete: a count of 5 whose 4th number is
        // absent, with no reader error, reports "holds only 3 agencies".
        if (!reader.error().isEmpty())
            return damaged(what, fileName, reader.error());
        return damaged(what, fileName,
                       QStringLiteral("it gives the count %1 but holds only %2 %3")
                           .arg(count)
                           .arg(i - 1)
                           .arg(format.plural));
    };
    // Exactly `count` pairs are read; anything after the last of them is never looked at.
    for (int i = 1; i <= count; ++i) {
        const std::optional<int> number = reader.readInt16();
        if (!number)
            return missing(i);
        // The range is checked right after the number is read and before its name, so the line
        // reported is that of the bad number.
        if (*number < 0 || *number > format.maxNumber)
            return damaged(what, fileName,
                           QStringLiteral("line %1: the number %2 is outside 0 to %3")
                               .arg(reader.line())
                               .arg(*number)
                               .arg(format.maxNumber));
        const std::optional<QString> name = reader.readText();
        if (!name)
            return missing(i);
        Entry entry;
        // Sets whichever member the format names, through the member pointer.
        entry.*format.number = *number;
        entry.name = *name;
        entries.append(entry);
    }
    return Result<void>::success();
}

// Parses a whole list into `result`, which stays empty when the list is
// refused.
template <typename Entry>
Result<void> parseList(const ListFormat<Entry>& format, const QByteArray& bytes, const QString& fileName,
                       QList<Entry>& result)
{
    // Cleared first, so a refused list leaves the target empty rather than still holding an
    // earlier list.
    result.clear();
    FreeFormatReader reader(win1252::decodeDataFile(bytes));
    int count = 0;
    Result<void> head = readHead(reader, format.what, fileName, count);
    if (!head.ok())
        return head;
    // The count limit is checked before any pair is read: a county list that gives 68 is refused
    // at once, whatever follows it.
    if (format.maxCount >= 0 && count > format.maxCount)
        return damaged(format.what, fileName,
                       QStringLiteral("it gives %1 %2; at most %3 are allowed")
                           .arg(count)
                           .arg(format.plural)
                           .arg(format.maxCount));
    // Pairs are collected locally and moved into `result` only when all of them were read, so a
    // failure halfway leaves `result` empty.
    QList<Entry> entries;
    Result<void> pairs = readPairs(reader, format, fileName, count, entries);
    if (!pairs.ok())
        return pairs;
    result = std::move(entries);
    return Result<void>::success();
}

template <typename Entry>
Result<void> loadList(const ListFormat<Entry>& format, const QString& path, QList<Entry>& result)
{
    // Cleared before reading as well, so an unreadable file also leaves the list empty.
    result.clear();
    QByteArray bytes;
    Result<void> read = readList(format.what, path, bytes);
    if (!read.ok())
        return read;
    return parseList(format, bytes, path, result);
}

} // namespace

Result<void> AgencyList::load(const QString& path)
{
    return loadList(kAgencyFormat, path, m_entries);
}

Result<void> AgencyList::parse(const QByteArray& bytes, const QString& fileName)
{
    return parseList(kAgencyFormat, bytes, fileName, m_entries);
}

// i counts from 1; 0, negative values and positions past the end give 0.
int AgencyList::number(int i) const
{
    return i >= 1 && i <= count() ? m_entries.at(i - 1).number : 0;
}

QString AgencyList::name(int i) const
{
    return i >= 1 && i <= count() ? m_entries.at(i - 1).name : QString();
}

// Linear search that returns the first match, counted from 1; when two entries share a number, the
// later one is never found.
int AgencyList::indexOfNumber(int number) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_entries.at(i).number == number)
            return i + 1;
    }
    return 0;
}

// An unlisted number gives index 0, which name() turns into an empty string.
QString AgencyList::nameOf(int number) const
{
    return name(indexOfNumber(number));
}

// Pads the number with zeros to three digits: 37 and "Name" give "037-Name", and 7 gives
// "007-Name".
QString AgencyList::entryText(int number, const QString& name)
{
    return QStringLiteral("%1-%2").arg(number, 3, 10, QLatin1Char('0')).arg(name);
}

Result<void> CountyList::load(const QString& path)
{
    return loadList(kCountyFormat, path, m_entries);
}

Result<void> CountyList::parse(const QByteArray& bytes, const QString& fileName)
{
    return parseList(kCountyFormat, bytes, fileName, m_entries);
}

int CountyList::code(int i) const
{
    return i >= 1 && i <= count() ? m_entries.at(i - 1).code : 0;
}

QString CountyList::name(int i) const
{
    return i >= 1 && i <= count() ? m_entries.at(i - 1).name : QString();
}

// The same with two digits: code 5 and "Name" give "05-Name".
QString CountyList::entryText(int code, const QString& name)
{
    return QStringLiteral("%1-%2").arg(code, 2, 10, QLatin1Char('0')).arg(name);
}

} // namespace veltrana
