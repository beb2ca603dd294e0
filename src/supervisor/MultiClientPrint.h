// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "supervisor/BatchPrintRun.h"

#include <QList>
#include <QString>

class QWidget;

namespace veltrana {

class AppState;
class ClientRecord;

// "12-Lee, Ann": a client as the client lists show it.
QString clientListEntry(int slot, const ClientRecord& record);

// Prints the text reports of the clients in `clientSlots`, in that order, on the
// default printer: a progress dialog names the client being prepared or
// printed and can cancel between clients. A run that does not finish is
// explained in a message that names the clients printed.
BatchPrintRun::Outcome printClientReports(QWidget* parent, AppState& state, const QList<int>& clientSlots);

// Print all: every client of the data folder; the current client becomes 1.
BatchPrintRun::Outcome printAllClientReports(QWidget* parent, AppState& state);

} // namespace veltrana
