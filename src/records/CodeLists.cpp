// SPDX-License-Identifier: GPL-3.0-or-later
#include "CodeLists.h"

#include "FreeFormatReader.h"
#include "SafeFile.h"
#include "Win1252.h"

#include <QDir>

namespace veltrana {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

FileResult damaged(const QString& what, const QString& fileName, const QString& detail)
{
    return FileResult::failure(
        FileError::Damaged,
        QStringLiteral("The %1 %2 cannot be read: %3.").arg(what, shown(fileName), detail));
}

FileResult readList(const QString& what, const QString& path, QByteArray& bytes)
{
    FileResult read = readWholeFile(path, bytes);
    if (read.error == FileError::NotFound)
        return FileResult::failure(FileError::NotFound,
                                   QStringLiteral("The %1 %2 was not found.").arg(what, shown(path)));
    return read;
}

// Reads the header and the count; the error names the file.
FileResult readHead(FreeFormatReader& reader, const QString& what, const QString& fileName, int& count)
{
    if (!reader.readText())
        return damaged(what, fileName,
                       reader.error().isEmpty() ? QStringLiteral("the file is empty") : reader.error());
    const std::optional<int> n = reader.readInt16();
    if (!n)
        return damaged(what, fileName,
                       reader.error().isEmpty() ? QStringLiteral("the count after the header is missing")
                                                : reader.error());
    if (*n < 0)
        return damaged(what, fileName,
                       QStringLiteral("line %1: the count %2 is negative").arg(reader.line()).arg(*n));
    count = *n;
    return FileResult::success();
}

// Reads `count` number/name pairs with numbers from 0 to `maxNumber`.
template <typename Entry, typename Assign>
FileResult readPairs(FreeFormatReader& reader, const QString& what, const QString& fileName, int count,
                     int maxNumber, const QString& plural, QList<Entry>& entries, Assign assign)
{
    for (int i = 1; i <= count; ++i) {
        const std::optional<int> number = reader.readInt16();
        if (!number) {
            if (!reader.error().isEmpty())
                return damaged(what, fileName, reader.error());
            return damaged(what, fileName,
                           QStringLiteral("it gives the count %1 but holds only %2 %3")
                               .arg(count)
                               .arg(i - 1)
                               .arg(plural));
        }
        if (*number < 0 || *number > maxNumber)
            return damaged(what, fileName,
                           QStringLiteral("line %1: the number %2 is outside 0 to %3")
                               .arg(reader.line())
                               .arg(*number)
                               .arg(maxNumber));
        const std::optional<QString> name = reader.readText();
        if (!name) {
            if (!reader.error().isEmpty())
                return damaged(what, fileName, reader.error());
            return damaged(what, fileName,
                           QStringLiteral("it gives the count %1 but holds only %2 %3")
                               .arg(count)
                               .arg(i - 1)
                               .arg(plural));
        }
        Entry entry;
        assign(entry, *number, *name);
        entries.append(entry);
    }
    return FileResult::success();
}

} // namespace

FileResult AgencyList::load(const QString& path)
{
    m_entries.clear();
    QByteArray bytes;
    FileResult read = readList(QStringLiteral("agency list"), path, bytes);
    if (!read.ok())
        return read;
    return parse(bytes, path);
}

FileResult AgencyList::parse(const QByteArray& bytes, const QString& fileName)
{
    m_entries.clear();
    const QString what = QStringLiteral("agency list");
    FreeFormatReader reader(win1252::decodeDataFile(bytes));
    int count = 0;
    FileResult head = readHead(reader, what, fileName, count);
    if (!head.ok())
        return head;
    QList<AgencyEntry> entries;
    FileResult pairs = readPairs(reader, what, fileName, count, 999, QStringLiteral("agencies"), entries,
                                 [](AgencyEntry& e, int number, const QString& name) {
                                     e.number = number;
                                     e.name = name;
                                 });
    if (!pairs.ok())
        return pairs;
    m_entries = std::move(entries);
    return FileResult::success();
}

int AgencyList::number(int i) const
{
    return i >= 1 && i <= count() ? m_entries.at(i - 1).number : 0;
}

QString AgencyList::name(int i) const
{
    return i >= 1 && i <= count() ? m_entries.at(i - 1).name : QString();
}

int AgencyList::indexOfNumber(int number) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_entries.at(i).number == number)
            return i + 1;
    }
    return 0;
}

QString AgencyList::nameOf(int number) const
{
    return name(indexOfNumber(number));
}

QString AgencyList::entryText(int number, const QString& name)
{
    return QStringLiteral("%1-%2").arg(number, 3, 10, QLatin1Char('0')).arg(name);
}

FileResult CountyList::load(const QString& path)
{
    m_entries.clear();
    QByteArray bytes;
    FileResult read = readList(QStringLiteral("county list"), path, bytes);
    if (!read.ok())
        return read;
    return parse(bytes, path);
}

FileResult CountyList::parse(const QByteArray& bytes, const QString& fileName)
{
    m_entries.clear();
    const QString what = QStringLiteral("county list");
    FreeFormatReader reader(win1252::decodeDataFile(bytes));
    int count = 0;
    FileResult head = readHead(reader, what, fileName, count);
    if (!head.ok())
        return head;
    if (count > kMaxCounties)
        return damaged(
            what, fileName,
            QStringLiteral("it gives %1 counties; at most %2 are allowed").arg(count).arg(kMaxCounties));
    QList<CountyEntry> entries;
    FileResult pairs = readPairs(reader, what, fileName, count, 99, QStringLiteral("counties"), entries,
                                 [](CountyEntry& e, int code, const QString& name) {
                                     e.code = code;
                                     e.name = name;
                                 });
    if (!pairs.ok())
        return pairs;
    m_entries = std::move(entries);
    return FileResult::success();
}

int CountyList::code(int i) const
{
    return i >= 1 && i <= count() ? m_entries.at(i - 1).code : 0;
}

QString CountyList::name(int i) const
{
    return i >= 1 && i <= count() ? m_entries.at(i - 1).name : QString();
}

QString CountyList::entryText(int code, const QString& name)
{
    return QStringLiteral("%1-%2").arg(code, 2, 10, QLatin1Char('0')).arg(name);
}

} // namespace veltrana
