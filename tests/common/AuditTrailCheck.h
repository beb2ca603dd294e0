// SPDX-License-Identifier: GPL-3.0-or-later
// The audit trail of a test's data folder as "event | clients | detail"
// lines, so that a screen test compares exactly which lines an action added.
#pragma once

#include "storage/AuditLog.h"

#include <QStringList>

namespace veltrana::test {

inline QStringList auditEvents(const QString& dataFolder)
{
    QList<AuditEntry> entries;
    if (!AuditLog::read(dataFolder, entries).ok())
        return {QStringLiteral("(the trail cannot be read)")};
    QStringList lines;
    for (const AuditEntry& e : entries)
        lines << e.event + QStringLiteral(" | ") + e.clients + QStringLiteral(" | ") + e.detail;
    if (!AuditLog::verify(dataFolder).intact)
        lines << QStringLiteral("(the chain is broken)");
    return lines;
}

} // namespace veltrana::test
