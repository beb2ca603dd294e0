// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/Command.h"

#include "storage/AuditLog.h"

#include <QList>

namespace veltrana::cli {

// Records an event that stores client data before it is carried out. When
// the trail cannot be written the reason is printed and false returned: the
// command must then store nothing.
bool auditBeforeStore(const QString& command, const QString& dataFolder, AuditEvent event,
                      const QList<int>& clients, const QString& detail, Io& io);

// Records an event that only reads client data; when the trail cannot be
// written the command goes on after a warning.
void auditRead(const QString& command, const QString& dataFolder, AuditEvent event, const QList<int>& clients,
               const QString& detail, Io& io);

} // namespace veltrana::cli
