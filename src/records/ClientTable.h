// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClientRecord.h"
#include "FileResult.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace veltrana {

// The clients of one data folder in memory: slots 1 to 51 hold records 1 to
// 51 of the records file Data501.TAV (slot 0 is never used), with the record
// count and the current client.
class ClientTable
{
public:
    ClientTable() = default;

    int recordCount() const { return m_recordCount; }
    void setRecordCount(int count);
    int currentClient() const { return m_currentClient; }
    void setCurrentClient(int slot);

    // Slots 0 to 51; other numbers throw std::out_of_range.
    ClientRecord& slot(int n) { return m_slots.at(static_cast<size_t>(n)); }
    const ClientRecord& slot(int n) const { return m_slots.at(static_cast<size_t>(n)); }

    // Load all: reads every record of the records file into slots 1..count,
    // record count = file length / 291, current client 1 (0 when empty).
    // A missing file counts as empty and is created empty when its folder
    // can be written (`createIfMissing`). A file of more than 51 records
    // (TooManyRecords) or whose length is not a whole number of records
    // (Damaged) is refused and left untouched; the table is then empty, and
    // remembers no path, so that nothing can be stored over the refused file.
    FileResult loadAll(const QString& recordsFilePath, bool createIfMissing = true);

    // The same from bytes already read; used by loadAll and the fuzz tests.
    FileResult loadFromBytes(const QByteArray& bytes, const QString& recordsFilePath);

    // Store one: writes slot `n` as record n of the loaded records file. Only
    // the 291 bytes of record n change (the file grows by one record when n
    // is one past its end); every other byte, a trailing partial record
    // included, stays as it is. The file is replaced in one step, so a crash
    // never leaves a torn file. A slot more than one past the end of the file
    // is refused, since it would leave a gap of undefined records.
    FileResult storeOne(int n);

    // Blank current: every field of the current slot becomes blanks.
    void blankCurrent();

    QString recordsFilePath() const { return m_path; }

    // Empties every slot, the count, the current client and the path.
    void clear();

    // The bytes that Store one writes for slot `n` given the file's current
    // bytes; exposed for the fuzz tests. Empty result and an error when the
    // slot is out of range or would leave a gap.
    static FileResult spliceRecord(const QByteArray& fileBytes, int n, const ClientRecord& record,
                                   QByteArray& result, const QString& recordsFilePath);

private:
    std::array<ClientRecord, kMaxClients + 1> m_slots{};
    int m_recordCount = 0;
    int m_currentClient = 0;
    QString m_path;
};

} // namespace veltrana
