// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace veltrana {

class ClientTable;

// Stores slot `n` to the records file (Store one). A failure is reported with
// the data disk messages: for a missing or write-protected disk OK tries
// again and Cancel gives up. Returns true once the record is written.
bool storeClientWithRetry(QWidget* parent, ClientTable& table, int n);

} // namespace veltrana
