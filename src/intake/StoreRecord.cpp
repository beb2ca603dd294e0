// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/StoreRecord.h"

#include "records/ClientTable.h"
#include "ui/AuditNotice.h"
#include "ui/MessageService.h"

#include <QFileInfo>

namespace veltrana {

bool storeClientWithRetry(QWidget* parent, ClientTable& table, int n, const QList<AuditNote>& audit)
{
    const QString title = QStringLiteral("Data Disk Error");
    // The audit trail sits in the folder of the records file; with no records path the folder is
    // empty.
    const QString dataFolder =
        table.recordsFilePath().isEmpty() ? QString() : QFileInfo(table.recordsFilePath()).absolutePath();
    // True once the notes are appended (or when there are none), so a retry after a failed store
    // does not append them again.
    bool recorded = audit.isEmpty();
    for (;;) {
        Result<void> result;
        // The first failing append stops the loop; its message is rewritten and the store is
        // skipped.
        for (const AuditNote& note : recorded ? QList<AuditNote>{} : audit) {
            result = AuditLog::append(dataFolder, note.event, n, note.detail);
            if (!result.ok()) {
                result.message = auditRefusalText(result.message);
                break;
            }
        }
        if (result.ok()) {
            // Set before the store, so when the store fails and OK is pressed the next pass goes
            // straight to the store.
            recorded = true;
            result = table.storeOne(n);
        }
        if (result.ok())
            return true;
        // Stays empty for errors that offer no retry, so the default case, after its message, ends
        // in the give-up branch below.
        QString text;
        switch (result.error) {
        case FileError::NotFound:
            text = QStringLiteral("Data disk not found!\n\nInsert data disk in drive A to continue.");
            break;
        case FileError::WriteProtected:
            text = QStringLiteral(
                "Data disk write protected!\n\nSet the data disk to writable and replace in drive.");
            break;
        case FileError::InUse:
        case FileError::ChangedByOther:
            // Nothing was stored over the other program's work; the table
            // already shows what is on disk.
            messages().stop(parent, title, result.message);
            return false;
        default:
            messages().stop(parent, title, QStringLiteral("Error: ") + result.message);
            break;
        }
        // The loop repeats only when a retry text was shown and OK pressed.
        if (text.isEmpty() ||
            messages().stop(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
            // The trail tells that the events it holds did not take place.
            if (recorded && !audit.isEmpty())
                for (const AuditNote& note : audit)
                    AuditLog::append(dataFolder, note.event, n, QStringLiteral("NOT STORED: ") + note.detail);
            return false;
        }
    }
}

QString changedFieldsDetail(const ClientRecord& before, const ClientRecord& after)
{
    QStringList names;
    for (int i = 0; i < kFieldCount; ++i) {
        const auto field = static_cast<Field>(i);
        // EditCount is never named, so records differing only there give "fields: none".
        if (field != Field::EditCount && before.value(field) != after.value(field))
            names << QString::fromLatin1(fieldLayout(field).name);
    }
    return QStringLiteral("fields: ") +
           (names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", ")));
}

} // namespace veltrana
