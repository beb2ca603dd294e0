// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/ClientRecord.h"
#include "storage/Result.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>

namespace veltrana {

class DataFolderLock;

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
    Result<void> loadAll(const QString& recordsFilePath, bool createIfMissing = true);

    // The same from bytes already read; used by loadAll and the fuzz tests.
    Result<void> loadFromBytes(const QByteArray& bytes, const QString& recordsFilePath);

    // Store one: writes slot `n` as record n of the loaded records file. Only
    // the 291 bytes of record n change (the file grows by one record when n
    // is one past its end); every other byte, a trailing partial record
    // included, stays as it is. The file is replaced in one step, so a crash
    // never leaves a torn file. A slot more than one past the end of the file
    // is refused, since it would leave a gap of undefined records.
    //
    // Another program may share the data folder. The store holds the
    // folder's lock while it writes (InUse when another writer keeps it),
    // and stores nothing when the file's length, modification time or
    // identity differ from what was loaded: the table is then read again
    // from disk and ChangedByOther is returned; when the other program left
    // client n as it was, slot n keeps its unsaved changes, so storing again
    // adds them to the other program's work. A records file that is a
    // symbolic link is written through to the file it points to.
    Result<void> storeOne(int n);

    // Holds the data folder's lock across several stores (Delete Names), so
    // that no other writer comes in between. endWrites releases it.
    Result<void> beginWrites();
    void endWrites();

    // Blank current: every field of the current slot becomes blanks.
    void blankCurrent();

    QString recordsFilePath() const { return m_path; }

    // Empties every slot, the count, the current client and the path.
    void clear();

    // The bytes that Store one writes for slot `n` given the file's current
    // bytes; exposed for the fuzz tests. Empty result and an error when the
    // slot is out of range or would leave a gap.
    static Result<void> spliceRecord(const QByteArray& fileBytes, int n, const ClientRecord& record,
                                     QByteArray& result, const QString& recordsFilePath);

    // What the records file was like when it was last loaded or stored.
    struct FileStamp
    {
        bool exists = false;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const QString& path);

private:
    Result<void> storeLocked(int n);

    std::array<ClientRecord, kMaxClients + 1> m_slots{};
    int m_recordCount = 0;
    int m_currentClient = 0;
    QString m_path;
    FileStamp m_stamp;
    // The file's bytes as last loaded or stored.
    QByteArray m_onDisk;
    std::shared_ptr<DataFolderLock> m_batchLock;
};

} // namespace veltrana
