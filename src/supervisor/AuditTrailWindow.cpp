// SPDX-License-Identifier: GPL-3.0-or-later
#include "supervisor/AuditTrailWindow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace veltrana {

AuditTrailWindow::AuditTrailWindow(const QString& dataFolder, QWidget* parent) : ScreenWindow(parent)
{
    setObjectName(QStringLiteral("frmAuditTrail"));
    setWindowTitle(QStringLiteral("Audit Trail"));

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblChainStatus"));
    m_status->setWordWrap(true);

    auto* clientLabel = new QLabel(QStringLiteral("&Client number:"), this);
    m_client = new QLineEdit(this);
    m_client->setObjectName(QStringLiteral("txtFilterClient"));
    // Accepts 1 to 99; an empty field means all clients, since toInt then fails in applyFilter.
    m_client->setValidator(new QIntValidator(1, 99, m_client));
    m_client->setPlaceholderText(QStringLiteral("all"));
    m_client->setMaximumWidth(60);
    clientLabel->setBuddy(m_client);
    m_sinceOn = new QCheckBox(QStringLiteral("&From (UTC day):"), this);
    m_sinceOn->setObjectName(QStringLiteral("chkFilterSince"));
    // Starts at today's local date, while applyFilter compares it with the UTC date of each entry.
    m_since = new QDateEdit(QDate::currentDate(), this);
    m_since->setObjectName(QStringLiteral("dtpFilterSince"));
    m_since->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    m_since->setCalendarPopup(true);
    // Disabled until the box is ticked; the toggled handler enables it and filters again.
    m_since->setEnabled(false);
    auto* filters = new QHBoxLayout;
    filters->addWidget(clientLabel);
    filters->addWidget(m_client);
    filters->addSpacing(16);
    filters->addWidget(m_sinceOn);
    filters->addWidget(m_since);
    filters->addStretch();

    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("grdAuditTrail"));
    // Six columns, matching the six cells applyFilter writes per row.
    m_table->setColumnCount(6);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Time (UTC)"), QStringLiteral("User"),
                                        QStringLiteral("Host"), QStringLiteral("Event"),
                                        QStringLiteral("Client"), QStringLiteral("Detail")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addLayout(filters);
    layout->addWidget(m_table, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(860, 520);

    // Entries are loaded once here; applyFilter only filters this list and never reads the file
    // again.
    const Result<void> read = AuditLog::read(dataFolder, m_entries);
    // The chain check is separate from the read, so the table still lists entries when the check
    // finds a break.
    const AuditVerification check = AuditLog::verify(dataFolder);
    // A read failure is shown in preference to the verification result.
    if (!read.ok()) {
        m_status->setText(read.message);
    } else if (check.intact) {
        m_status->setText(
            QStringLiteral("The audit trail is intact: %1 lines, none removed, moved or changed.")
                .arg(check.lineCount));
    } else {
        m_status->setText(QStringLiteral("The audit trail is broken at line %1: %2.")
                              .arg(check.brokenLine)
                              .arg(check.reason));
        m_status->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0); font-weight: bold;"));
    }

    connect(m_client, &QLineEdit::textChanged, this, &AuditTrailWindow::applyFilter);
    connect(m_sinceOn, &QCheckBox::toggled, this, [this](bool on) {
        m_since->setEnabled(on);
        applyFilter();
    });
    connect(m_since, &QDateEdit::dateChanged, this, &AuditTrailWindow::applyFilter);
    // Fills the table the first time; until now it has no rows.
    applyFilter();
    m_client->setFocus();
}

void AuditTrailWindow::applyFilter()
{
    bool byClient = false;
    // byClient stays false for an empty field, so every client shows; "12" keeps only entries
    // whose concerns(12) is true.
    const int client = m_client->text().toInt(&byClient);
    const bool bySince = m_sinceOn->isChecked();
    const QDate since = m_since->date();
    // The table is rebuilt from nothing on each change.
    m_table->setRowCount(0);
    for (const AuditEntry& e : m_entries) {
        if (byClient && !e.concerns(client))
            continue;
        // With the date filter on, lines without a valid time are hidden, since they have no day
        // to compare; with it off they are shown.
        if (bySince && (!e.timeUtc.isValid() || e.timeUtc.date() < since))
            continue;
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        // A line whose time did not parse shows only its line number, in the Event column, and its
        // detail.
        const QStringList cells =
            e.timeUtc.isValid()
                ? QStringList{e.timeUtc.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")),
                              e.user,
                              e.host,
                              e.event,
                              e.clients,
                              e.detail}
                : QStringList{QString(), QString(),
                              QString(), QStringLiteral("(damaged line %1)").arg(e.lineNumber),
                              QString(), e.detail};
        for (int c = 0; c < cells.size(); ++c)
            m_table->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    }
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
}

} // namespace veltrana
