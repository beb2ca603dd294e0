// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/AuditLog.h"

#include <QList>
#include <QString>

class QWidget;

namespace veltrana {

// Records an event that only reads client data (a report shown, printed or
// exported). When the trail cannot be written the user is warned and the
// work goes on.
void auditReadEvent(QWidget* parent, const QString& dataFolder, AuditEvent event, const QList<int>& clients,
                    const QString& detail = {});

// Records an event before the client data it stores is written. When the
// trail cannot be written the user is told that nothing was stored, and false
// is returned: the caller must then store nothing.
bool auditBeforeStore(QWidget* parent, const QString& dataFolder, AuditEvent event, const QList<int>& clients,
                      const QString& detail = {});

// The message shown when the trail cannot be written before a store.
QString auditRefusalText(const QString& reason);

} // namespace veltrana
