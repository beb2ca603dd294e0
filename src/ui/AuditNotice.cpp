// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AuditNotice.h"

#include "ui/MessageService.h"

namespace veltrana {

void auditReadEvent(QWidget* parent, const QString& dataFolder, AuditEvent event, const QList<int>& clients,
                    const QString& detail)
{
    // A failure only warns the user; the function returns nothing, so the caller carries on.
    const Result<void> result = AuditLog::append(dataFolder, event, clients, detail);
    if (result.ok())
        return;
    messages().exclamation(parent, QStringLiteral("Audit Trail"),
                           QStringLiteral("This could not be recorded in the audit trail:\n\n%1\n\n"
                                          "The work goes on; tell the supervisor.")
                               .arg(result.message));
}

QString auditRefusalText(const QString& reason)
{
    // The reason follows a blank line after the fixed sentence; auditBeforeStore shows this text.
    return QStringLiteral("The audit trail cannot be written, so nothing was stored.\n\n%1").arg(reason);
}

bool auditBeforeStore(QWidget* parent, const QString& dataFolder, AuditEvent event, const QList<int>& clients,
                      const QString& detail)
{
    // Unlike auditReadEvent, a failure here is a stop message and a false result, so the caller
    // must skip the store.
    const Result<void> result = AuditLog::append(dataFolder, event, clients, detail);
    if (result.ok())
        return true;
    messages().stop(parent, QStringLiteral("Data Disk Error"), auditRefusalText(result.message));
    return false;
}

} // namespace veltrana
