// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/AuditLog.h"

#include <QList>
#include <QString>

class QWidget;

namespace veltrana {

class ClientRecord;
class ClientTable;

// One event of the audit trail that a store carries out.
struct AuditNote
{
    AuditEvent event;
    QString detail;
};

// Stores slot `n` to the records file (Store one). The events in `audit` are
// appended to the data folder's audit trail first; when that fails nothing
// is stored. A failure is reported with the data disk messages: for a
// missing or write-protected disk OK tries again and Cancel gives up.
// Returns true once the record is written.
bool storeClientWithRetry(QWidget* parent, ClientTable& table, int n, const QList<AuditNote>& audit);

// "fields: Age, County" naming the fields that differ (never their values).
QString changedFieldsDetail(const ClientRecord& before, const ClientRecord& after);

} // namespace veltrana
