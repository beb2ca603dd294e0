// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace veltrana {

constexpr int kMaxCounties = 67;
constexpr int kAgencyBoxEntries = 32;

struct AgencyEntry
{
    int number = 0;
    QString name;
};

struct CountyEntry
{
    int code = 0;
    QString name;
};

// The agency list of agency.txt: a header, the count N, then N pairs of
// agency number and agency name, in the free-format style (fields separated
// by commas or line ends; a text in double quotes may hold commas; numbers
// are 16-bit integers). Agency numbers are 0 to 999 (shown with 3 digits).
class AgencyList
{
public:
    Result<void> load(const QString& path);
    // `fileName` names the file in error messages.
    Result<void> parse(const QByteArray& bytes, const QString& fileName);

    int count() const { return static_cast<int>(m_entries.size()); }
    // Entries in list order; list entry i (from 1) is entries()[i - 1].
    const QList<AgencyEntry>& entries() const { return m_entries; }
    // Agency number and name of list entry i, counted from 1; entries after
    // the count read number 0 and an empty name.
    int number(int i) const;
    QString name(int i) const;
    // Position (from 1) of the first entry with this number, 0 if none.
    int indexOfNumber(int number) const;
    // The name of the agency with this number; empty when not listed.
    QString nameOf(int number) const;
    // "037-Name": the entry as the Agency boxes show it.
    static QString entryText(int number, const QString& name);
    QString entryText(int i) const { return entryText(number(i), name(i)); }

    void clear() { m_entries.clear(); }

private:
    QList<AgencyEntry> m_entries;
};

// The county list of ctylist.txt: header, count M (at most 67), then M pairs
// of county code (0 to 99, shown with 2 digits) and county name.
class CountyList
{
public:
    Result<void> load(const QString& path);
    Result<void> parse(const QByteArray& bytes, const QString& fileName);

    int count() const { return static_cast<int>(m_entries.size()); }
    const QList<CountyEntry>& entries() const { return m_entries; }
    int code(int i) const;
    QString name(int i) const;
    // "10-Name": the entry as the County box shows it and the record stores it.
    static QString entryText(int code, const QString& name);
    QString entryText(int i) const { return entryText(code(i), name(i)); }

    void clear() { m_entries.clear(); }

private:
    QList<CountyEntry> m_entries;
};

} // namespace veltrana
