// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/EarlierLayout.h"

#include "records/ClientTable.h"
#include "storage/DataFolderLock.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeFile.h"

#include <QDir>
#include <QFileInfo>

namespace veltrana {

namespace {

// File paths in the error messages are shown with the platform's own separators, for example
// backslashes on Windows.
QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// One carried-over field: where it starts in a 209-byte earlier record, how many bytes it spans
// there, and which current-layout field receives those bytes.
struct EarlierField
{
    int offset;
    int width;
    Field field;
};

// Fields of the 209-character layout that the current layout carries over;
// bytes 57 to 206 (data of the earlier test version) are dropped.
constexpr EarlierField kEarlierFields[] = {
    {0, 25, Field::FirstName},  {25, 3, Field::Age},          {28, 10, Field::DateOfBirth},
    {38, 1, Field::Gender},     {39, 1, Field::Race},         {40, 1, Field::MaritalStatus},
    {41, 1, Field::Education},  {42, 10, Field::TestDate},    {52, 5, Field::BAC},
    {207, 1, Field::EditCount}, {208, 1, Field::NameDeleted},
};

} // namespace

// Example: 418 bytes is 2 × 209 and leaves 127 over 291, so true; 291 bytes gives false, and so
// does 0. A length that divides by both 209 and 291 counts as the current layout.
bool looksLikeEarlierLayout(qint64 length)
{
    return length > 0 && length % kEarlierRecordLength == 0 && length % kRecordLength != 0;
}

ClientRecord convertEarlierRecord(QByteArrayView earlier, int agencyNumber)
{
    // Starting from 291 blanks leaves every field missing from the table blank. The inner loop
    // stops at the end of a short view, so a truncated record only fills what it holds.
    QByteArray bytes(kRecordLength, ' ');
    for (const EarlierField& e : kEarlierFields) {
        const FieldLayout& layout = fieldLayout(e.field);
        for (int i = 0; i < e.width && e.offset + i < earlier.size(); ++i)
            bytes[layout.offset + i] = earlier[e.offset + i];
    }
    // Agency 42 gives "42 " and 7 gives "7  ": the number is left-justified in three blank-padded
    // characters, and anything longer is cut to its first three.
    const QByteArray agency = QByteArray::number(agencyNumber).left(3).leftJustified(3, ' ');
    bytes.replace(fieldLayout(Field::AgencyCode).offset, 3, agency);
    return ClientRecord::fromBytes(bytes);
}

Result<void> convertEarlierBytes(const QByteArray& earlier, int agencyNumber, QByteArray& converted,
                                 const QString& recordsFilePath)
{
    // Cleared first, so on either failure the caller's buffer is empty rather than holding part of
    // a conversion.
    converted.clear();
    if (earlier.size() % kEarlierRecordLength != 0) {
        return Result<void>::failure(
            FileError::Damaged, QStringLiteral("The client records file %1 cannot be updated: its length "
                                               "(%2 bytes) is not a whole number of %3-byte records.")
                                    .arg(shown(recordsFilePath))
                                    .arg(earlier.size())
                                    .arg(kEarlierRecordLength));
    }
    const qsizetype count = earlier.size() / kEarlierRecordLength;
    if (count > kMaxClients) {
        return Result<void>::failure(FileError::TooManyRecords,
                                     QStringLiteral("The client records file %1 holds %2 clients; at most %3 "
                                                    "can be updated.")
                                         .arg(shown(recordsFilePath))
                                         .arg(count)
                                         .arg(kMaxClients));
    }
    // Each 209-byte record becomes one 291-byte record, so the size is known in advance: 2 records
    // give 582 bytes.
    converted.reserve(count * kRecordLength);
    for (qsizetype n = 0; n < count; ++n)
        converted +=
            convertEarlierRecord(
                QByteArrayView(earlier).sliced(n * kEarlierRecordLength, kEarlierRecordLength), agencyNumber)
                .bytes();
    return Result<void>::success();
}

Result<void> convertEarlierLayout(const QString& dataFolder, int agencyNumber, const QString& programFolder,
                                  ClientTable* table)
{
    const QString recordsPath = dataFile(dataFolder, datafiles::kRecords);
    // Checked before the lock is taken, so a bad number touches nothing in the folder.
    if (agencyNumber < 0 || agencyNumber > 999) {
        return Result<void>::failure(
            FileError::Other,
            QStringLiteral("The agency number %1 is not a number from 0 to 999.").arg(agencyNumber));
    }
    // The lock covers the read and all three writes, so no other program can store records between
    // reading the old file and replacing it.
    DataFolderLock lock(dataFolder);
    Result<void> locked = lock.acquire();
    if (!locked.ok())
        return locked;
    QByteArray earlier;
    Result<void> read = readWholeFile(recordsPath, earlier);
    if (!read.ok())
        return read;
    // An empty file is refused here because 0 divides by 291. A length that fits neither layout
    // passes on to convertEarlierBytes, which reports it as Damaged.
    if (earlier.isEmpty() || !looksLikeEarlierLayout(earlier.size())) {
        if (earlier.size() % kRecordLength == 0)
            return Result<void>::failure(
                FileError::Other, QStringLiteral("The client records file %1 is already in the current "
                                                 "layout; nothing was converted.")
                                      .arg(shown(recordsPath)));
    }
    QByteArray converted;
    Result<void> conversion = convertEarlierBytes(earlier, agencyNumber, converted, recordsPath);
    if (!conversion.ok())
        return conversion;

    // The copy of the old file stays in the data folder.
    Result<void> copy = writeFileAtomically(dataFile(dataFolder, datafiles::kEarlierCopy), earlier);
    // The old bytes are saved before Data501.TAV is replaced, so a failed replacement still leaves
    // the original contents on disk.
    if (!copy.ok())
        return copy;
    WriteOptions throughLinks;
    throughLinks.links = LinkHandling::Follow;
    Result<void> write = writeFileAtomically(recordsPath, converted, throughLinks);
    if (!write.ok())
        return write;
    // agency.txt in the data folder marks the folder as updated, so it comes
    // last. Converted records without it are told apart from earlier ones by
    // their length, and the data folder validation then only adds the copy.
    Result<void> marker = copyFileAtomically(programFile(programFolder, programfiles::kAgencyList),
                                             dataFile(dataFolder, datafiles::kAgencyCopy));
    if (!marker.ok())
        return marker;
    lock.release();
    // With a table, a load failure is returned even though the folder on disk is already
    // converted.
    if (table)
        return table->loadAll(recordsPath);
    return Result<void>::success();
}

} // namespace veltrana
