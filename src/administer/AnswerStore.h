// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace veltrana {

class ClientTable;

// Stores the answer string `answers` of a finished on-screen test in the
// current client's slot of `clients` and in the records file, with the audit
// lines of the test (and of the new client). A store that fails is offered
// again until the user gives up; the answers are never dropped unasked: the
// journal of `dataFolder` keeps them until they are stored, and is removed
// then. A new client whose slot another program took meanwhile moves to the
// end of the records read. True once stored; false when the user gave up or
// the data disk is full, with the user told why.
bool storeOnScreenAnswers(QWidget* parent, ClientTable& clients, const QString& dataFolder,
                          const QString& answers);

} // namespace veltrana
