// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliAudit.h"

namespace veltrana::cli {

bool auditBeforeStore(const QString& command, const QString& dataFolder, AuditEvent event,
                      const QList<int>& clients, const QString& detail, Io& io)
{
    // The event is appended to the trail first, and only a successful append lets the caller go on
    // to store.
    const Result<void> result = AuditLog::append(dataFolder, event, clients, detail);
    if (result.ok())
        return true;
    // The message says nothing was changed, which holds only if the caller stops when this returns
    // false.
    io.err << "veltrana-cli " << command
           << ": the audit trail cannot be written, so nothing was changed: " << result.message << "\n";
    return false;
}

void auditRead(const QString& command, const QString& dataFolder, AuditEvent event, const QList<int>& clients,
               const QString& detail, Io& io)
{
    const Result<void> result = AuditLog::append(dataFolder, event, clients, detail);
    // A failed append is reported but not returned, so the read goes ahead without a record.
    if (!result.ok())
        io.err << "veltrana-cli " << command
               << ": warning: this could not be recorded in the audit trail: " << result.message << "\n";
}

} // namespace veltrana::cli
