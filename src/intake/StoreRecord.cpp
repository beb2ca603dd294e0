// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreRecord.h"

#include "records/ClientTable.h"
#include "ui/MessageService.h"

namespace veltrana {

bool storeClientWithRetry(QWidget* parent, ClientTable& table, int n)
{
    const QString title = QStringLiteral("Data Disk Error");
    for (;;) {
        const FileResult result = table.storeOne(n);
        if (result.ok())
            return true;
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
            return false;
        }
        if (messages().stop(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return false;
    }
}

} // namespace veltrana
