// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/ClientTable.h"

#include "storage/DataFolderLock.h"
#include "storage/SafeFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrana {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

void ClientTable::setRecordCount(int count)
{
    // Clamped to 0 through kMaxClients (51).
    m_recordCount = std::clamp(count, 0, kMaxClients);
}

void ClientTable::setCurrentClient(int slot)
{
    // Clamped the same way; 0 is accepted as well as 1 to 51.
    m_currentClient = std::clamp(slot, 0, kMaxClients);
}

void ClientTable::clear()
{
    // Resets the slots, path, stamp and saved file bytes, so a failed load leaves nothing of an
    // earlier file.
    for (ClientRecord& record : m_slots)
        record.clear();
    m_recordCount = 0;
    m_currentClient = 0;
    m_path.clear();
    m_stamp = {};
    m_onDisk.clear();
}

ClientTable::FileStamp ClientTable::stampOf(const QString& path)
{
    // The default stamp has exists false and is returned unchanged when stat fails, as for a
    // missing file.
    FileStamp stamp;
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = static_cast<qint64>(st.st_size);
    // Nanoseconds since the epoch: 5 s and 250 ns give 5000000250.
    stamp.modifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // Device and inode are kept too, so a file replaced by rename differs from the stamp even with
    // equal size and time.
    stamp.device = static_cast<quint64>(st.st_dev);
    stamp.inode = static_cast<quint64>(st.st_ino);
    return stamp;
}

void ClientTable::blankCurrent()
{
    // Clears the record in the current slot in memory only; nothing is written.
    slot(m_currentClient).clear();
}

Result<void> ClientTable::loadFromBytes(const QByteArray& bytes, const QString& recordsFilePath)
{
    clear();
    const qsizetype length = bytes.size();
    // 583 bytes, for example, is 2 records and 1 byte over, so the file is Damaged and nothing is
    // loaded.
    if (length % kRecordLength != 0) {
        return Result<void>::failure(
            FileError::Damaged,
            QStringLiteral("The client records file %1 is damaged: its length (%2 bytes) is not a whole "
                           "number of %3-byte records. It was left unchanged.")
                .arg(shown(recordsFilePath))
                .arg(length)
                .arg(kRecordLength));
    }
    const qsizetype count = length / kRecordLength;
    // 15132 bytes, for example, is 52 records, one more than the table can hold.
    if (count > kMaxClients) {
        return Result<void>::failure(FileError::TooManyRecords,
                                     QStringLiteral("The client records file %1 holds %2 clients; at most %3 "
                                                    "can be loaded. It was left unchanged.")
                                         .arg(shown(recordsFilePath))
                                         .arg(count)
                                         .arg(kMaxClients));
    }
    // Record n takes bytes (n−1)×291 to n×291−1 and goes to slot n, so slot 0 is never filled from
    // the file.
    for (int n = 1; n <= count; ++n)
        m_slots[static_cast<size_t>(n)] =
            ClientRecord::fromBytes(QByteArrayView(bytes).sliced((n - 1) * kRecordLength, kRecordLength));
    m_recordCount = static_cast<int>(count);
    // The first client is current when any exist; otherwise 0.
    m_currentClient = count > 0 ? 1 : 0;
    m_path = recordsFilePath;
    // The loaded bytes are kept so storeLocked can tell later whether another program changed a
    // given record.
    m_onDisk = bytes;
    return Result<void>::success();
}

Result<void> ClientTable::loadAll(const QString& recordsFilePath, bool createIfMissing)
{
    clear();
    // Made absolute once, so the lock folder and the stamp checks all use the same path.
    const QString path = QFileInfo(recordsFilePath).absoluteFilePath();
    // Taken before the read, so that any change after it shows at the next
    // store.
    const FileStamp stamp = stampOf(path);
    // A full table is 51 × 291 = 14841 bytes; anything longer is refused before reading.
    if (stamp.exists && stamp.size > static_cast<qint64>(kMaxClients) * kRecordLength) {
        // Refused by its length alone: a huge file is never read into memory.
        if (stamp.size % kRecordLength != 0)
            return Result<void>::failure(
                FileError::Damaged, QStringLiteral("The client records file %1 is damaged: its length (%2 "
                                                   "bytes) is not a whole number of %3-byte records. It "
                                                   "was left unchanged.")
                                        .arg(shown(path))
                                        .arg(stamp.size)
                                        .arg(kRecordLength));
        return Result<void>::failure(FileError::TooManyRecords,
                                     QStringLiteral("The client records file %1 holds %2 clients; at most %3 "
                                                    "can be loaded. It was left unchanged.")
                                         .arg(shown(path))
                                         .arg(stamp.size / kRecordLength)
                                         .arg(kMaxClients));
    }
    QByteArray bytes;
    // Passes the full-table size of 14841 bytes as the read limit.
    Result<void> read = readWholeFile(path, bytes, static_cast<qint64>(kMaxClients) * kRecordLength);
    // This branch is for a missing file in a folder that exists.
    if (read.error == FileError::NotFound && QFileInfo(path).absoluteDir().exists()) {
        // A missing records file is an empty one; it is created empty when
        // the folder can be written (a write-protected folder is reported by
        // the data folder's write check, not here).
        if (createIfMissing) {
            const QByteArray name = QFile::encodeName(path);
            // O_EXCL makes the create fail if the file has appeared meanwhile, so a file just
            // written by another program is not truncated; the result is not checked, and the
            // table stays empty either way.
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
        m_path = path;
        // Stamped after the create, so the next store compares against the new empty file, or
        // against a missing file if the create failed.
        m_stamp = stampOf(path);
        return Result<void>::success();
    }
    // Here the folder itself is missing.
    if (read.error == FileError::NotFound) {
        return Result<void>::failure(FileError::NotFound,
                                     QStringLiteral("The data folder %1 was not found: the disk may not be "
                                                    "inserted, or the folder was removed.")
                                         .arg(shown(QFileInfo(path).absolutePath())));
    }
    if (!read.ok())
        return read;
    Result<void> loaded = loadFromBytes(bytes, path);
    // The stamp taken before the read is kept only when the bytes load.
    if (loaded.ok())
        m_stamp = stamp;
    return loaded;
}

Result<void> ClientTable::spliceRecord(const QByteArray& fileBytes, int n, const ClientRecord& record,
                                       QByteArray& result, const QString& recordsFilePath)
{
    result.clear();
    if (n < 1 || n > kMaxClients) {
        return Result<void>::failure(FileError::Other,
                                     QStringLiteral("Client number %1 cannot be stored in %2: client numbers "
                                                    "run from 1 to %3.")
                                         .arg(n)
                                         .arg(shown(recordsFilePath))
                                         .arg(kMaxClients));
    }
    const qsizetype offset = static_cast<qsizetype>(n - 1) * kRecordLength;
    // A record may replace an existing one or be appended right after the last, but no gap is
    // allowed. For 873 bytes (3 records), n=4 has offset 873 and appends, while n=5 has offset
    // 1164 and is refused.
    if (offset > fileBytes.size()) {
        return Result<void>::failure(FileError::Other,
                                     QStringLiteral("Client number %1 cannot be stored in %2: the file holds "
                                                    "only %3 clients, and a client can only be added "
                                                    "directly after the last one.")
                                         .arg(n)
                                         .arg(shown(recordsFilePath))
                                         .arg(fileBytes.size() / kRecordLength));
    }
    result = fileBytes;
    const qsizetype end = offset + kRecordLength;
    // Grows by one record only when appending.
    if (result.size() < end)
        result.resize(end);
    // Copies all 291 bytes; a ClientRecord always holds exactly that many.
    std::copy_n(record.bytes().constData(), kRecordLength, result.data() + offset);
    return Result<void>::success();
}

Result<void> ClientTable::beginWrites()
{
    // A second call while the batch lock is held does nothing and succeeds.
    if (m_batchLock)
        return Result<void>::success();
    if (m_path.isEmpty())
        return Result<void>::failure(FileError::Other, QStringLiteral("No client records file is loaded."));
    // The lock is taken on the records file's folder and kept only when it is acquired, so a
    // failed acquire leaves no batch open.
    auto lock = std::make_shared<DataFolderLock>(QFileInfo(m_path).absolutePath());
    Result<void> taken = lock->acquire();
    if (taken.ok())
        m_batchLock = std::move(lock);
    return taken;
}

void ClientTable::endWrites()
{
    // Dropping the lock object ends the batch; later storeOne calls take their own lock again.
    m_batchLock.reset();
}

Result<void> ClientTable::storeOne(int n)
{
    if (m_path.isEmpty()) {
        return Result<void>::failure(
            FileError::Other, QStringLiteral("No client records file is loaded, so client %1 cannot be "
                                             "stored.")
                                  .arg(n));
    }
    if (n < 1 || n > kMaxClients) {
        // Out-of-range numbers go through spliceRecord only to get its message.
        QByteArray unused;
        return spliceRecord({}, n, ClientRecord(), unused, m_path);
    }
    // Inside beginWrites/endWrites the folder is already locked.
    if (m_batchLock)
        return storeLocked(n);
    // A missing folder is reported as ENOENT without trying to lock.
    if (!QFileInfo(m_path).absoluteDir().exists())
        return fileResultFromErrno(ENOENT, m_path, QStringLiteral("write"));
    // Held until this function returns, covering the stamp check, the read and the write.
    DataFolderLock lock(QFileInfo(m_path).absolutePath());
    Result<void> taken = lock.acquire();
    if (!taken.ok())
        return taken;
    return storeLocked(n);
}

Result<void> ClientTable::storeLocked(int n)
{
    // The file's current stamp must equal the one from the last load or store; any difference
    // means another writer.
    if (stampOf(m_path) != m_stamp) {
        // Another program wrote the file since it was loaded: its work is
        // kept, and this table shows it from now on.
        const QString path = m_path;
        const int current = m_currentClient;
        // Copied before loadAll, which clears the table.
        const ClientRecord pending = slot(n);
        // Record n as it stood in the bytes last loaded or written; empty when n lay past their
        // end.
        const QByteArray loadedRecord =
            m_onDisk.mid(static_cast<qsizetype>(n - 1) * kRecordLength, kRecordLength);
        // Read again without creating a missing file.
        const Result<void> reread = loadAll(path, false);
        if (reread.ok()) {
            // The screens keep working on the client they had chosen; when
            // the other program left that client as it was, the unsaved
            // changes stay too, so that storing again loses nothing.
            m_currentClient = std::min(current, std::min(m_recordCount + 1, kMaxClients));
            const QByteArray nowRecord =
                m_onDisk.mid(static_cast<qsizetype>(n - 1) * kRecordLength, kRecordLength);
            // The unsaved slot n is put back only if the other program left that record byte for
            // byte as it was and n is at most one past the last record.
            if (nowRecord == loadedRecord && n <= m_recordCount + 1)
                slot(n) = pending;
        }
        QString message =
            QStringLiteral("The client records were changed by another program; they are read again.");
        if (!reread.ok())
            message += QLatin1Char('\n') + reread.message;
        // Always a failure, even after a good reread, because nothing was written and the caller
        // must store again.
        return Result<void>::failure(FileError::ChangedByOther, message);
    }
    QByteArray current;
    // Read fresh, so the splice works on the file's present bytes rather than on m_onDisk.
    Result<void> read = readWholeFile(m_path, current, static_cast<qint64>(kMaxClients) * kRecordLength);
    if (read.error == FileError::NotFound && QFileInfo(m_path).absoluteDir().exists())
        current.clear(); // no file yet: store into a new one
    else if (read.error == FileError::NotFound)
        return fileResultFromErrno(ENOENT, m_path, QStringLiteral("write"));
    else if (!read.ok())
        return read;

    QByteArray updated;
    Result<void> splice = spliceRecord(current, n, slot(n), updated, m_path);
    if (!splice.ok())
        return splice;
    WriteOptions options;
    options.links = LinkHandling::Follow;
    Result<void> written = writeFileAtomically(m_path, updated, options);
    // On success the new stamp and bytes become the reference for the next store; on failure both
    // keep their earlier values.
    if (written.ok()) {
        m_stamp = stampOf(m_path);
        m_onDisk = updated;
    }
    return written;
}

} // namespace veltrana
