// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/NameScrambler.h"

#include "records/ClientTable.h"
#include "storage/DataFolderLock.h"

#include <QFileInfo>

namespace veltrana {

QByteArray scrambleName(const QByteArray& field)
{
    QByteArray out = field;
    for (char& ch : out) {
        const int c = static_cast<unsigned char>(ch);
        if (c == ' ')
            continue;
        // Example: "A" is 65, odd, so 68 gives "D"; a byte of 254 is even, 261 exceeds 255 and
        // wraps to 38. Only the space is skipped, so a zero byte becomes 7.
        int shifted = c + (c % 2 == 0 ? 7 : 3);
        if (shifted > 255)
            shifted -= 223;
        ch = static_cast<char>(shifted);
    }
    return out;
}

Result<void> scrambleNames(ClientTable& table, int* deleted, int* leftoversRemoved)
{
    // The outputs are zeroed before the lock is tried, so a caller sees 0 when the run could not
    // start.
    int changed = 0;
    if (deleted)
        *deleted = 0;
    if (leftoversRemoved)
        *leftoversRemoved = 0;
    Result<void> locked = table.beginWrites();
    if (!locked.ok())
        return locked;
    // Ends the write session on every return from here on, including a failed store in the middle
    // of the loop.
    struct EndWrites
    {
        ClientTable& table;
        ~EndWrites() { table.endWrites(); }
    } endWrites{table};
    for (int n = 1; n <= table.recordCount(); ++n) {
        ClientRecord& record = table.slot(n);
        // Any value other than "0", a blank one included, counts as already deleted and is
        // skipped.
        if (record.value(Field::NameDeleted) != QLatin1String("0"))
            continue;
        const ClientRecord before = record;
        QByteArray bytes = record.bytes();
        for (Field f : {Field::FirstName, Field::LastName, Field::MiddleInitial}) {
            const FieldLayout& layout = fieldLayout(f);
            bytes.replace(layout.offset, layout.width, scrambleName(bytes.mid(layout.offset, layout.width)));
        }
        bytes[fieldLayout(Field::NameDeleted).offset] = '1';
        record = ClientRecord::fromBytes(bytes);
        Result<void> stored = table.storeOne(n);
        if (!stored.ok()) {
            // The in-memory slot goes back to its unscrambled state, so table and file still
            // agree.
            record = before;
            return stored;
        }
        ++changed;
        // Updated after each successful store, so after a failure it counts only the clients
        // really written.
        if (deleted)
            *deleted = changed;
    }
    int failed = 0;
    // Runs only after every record is stored, in the folder that holds the records file.
    const int removed = removeLeftoverTemporaries(QFileInfo(table.recordsFilePath()).absolutePath(), &failed);
    if (leftoversRemoved)
        *leftoversRemoved = removed;
    if (failed > 0)
        return Result<void>::failure(
            FileError::WriteProtected,
            QStringLiteral("%1 leftover temporary copies of the client records in %2 "
                           "could not be removed; they may still hold client names.")
                .arg(failed)
                .arg(QFileInfo(table.recordsFilePath()).absolutePath()));
    return Result<void>::success();
}

} // namespace veltrana
