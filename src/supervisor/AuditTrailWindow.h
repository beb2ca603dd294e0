// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/AuditLog.h"
#include "ui/ScreenWindow.h"

#include <QList>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace veltrana {

// The audit trail of the data folder (frmAuditTrail): every line in a
// read-only table, filtered by client number and a first day, with the
// result of the chain check above it.
class AuditTrailWindow : public ScreenWindow
{
    Q_OBJECT

public:
    explicit AuditTrailWindow(const QString& dataFolder, QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }
    QLineEdit* clientFilter() const { return m_client; }
    QCheckBox* sinceFilterOn() const { return m_sinceOn; }
    QDateEdit* sinceFilter() const { return m_since; }
    QLabel* chainStatus() const { return m_status; }

private:
    void applyFilter();

    QList<AuditEntry> m_entries;
    QTableWidget* m_table;
    QLineEdit* m_client;
    QCheckBox* m_sinceOn;
    QDateEdit* m_since;
    QLabel* m_status;
};

} // namespace veltrana
