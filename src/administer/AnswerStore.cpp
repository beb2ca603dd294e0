// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/AnswerStore.h"

#include "intake/StoreRecord.h"
#include "records/AnswerJournal.h"
#include "records/ClientTable.h"
#include "ui/MessageService.h"

namespace veltrana {

bool storeOnScreenAnswers(QWidget* parent, ClientTable& clients, const QString& dataFolder,
                          const QString& answers)
{
    int slot = clients.currentClient();
    clients.slot(slot).setValue(Field::Answers, answers);
    const bool newClient = slot == clients.recordCount() + 1;
    // What this test stores. A store refused because another program changed
    // the records reads them again, which may put another client in this
    // slot: a new client then moves to the end of the records read, and the
    // answers are never replaced by the other program's client.
    const ClientRecord record = clients.slot(slot);
    QList<AuditNote> audit{{AuditEvent::AnswersStored, QStringLiteral("on-screen")}};
    if (newClient)
        audit.prepend({AuditEvent::ClientAdded, QStringLiteral("road: on-screen test")});
    for (;;) {
        if (newClient && slot != clients.recordCount() + 1) {
            if (clients.recordCount() >= kMaxClients) {
                messages().stop(
                    parent, QStringLiteral("Data Disk Error"),
                    QStringLiteral("Another program filled this data disk with %1 clients while "
                                   "the test was given; the client's answers are kept and offered "
                                   "again as an unfinished test on a data disk with room.")
                        .arg(kMaxClients));
                return false;
            }
            slot = clients.recordCount() + 1;
            clients.setCurrentClient(slot);
        }
        if (newClient)
            clients.slot(slot) = record;
        else
            clients.slot(slot).setValue(Field::Answers, record.value(Field::Answers));
        if (storeClientWithRetry(parent, clients, slot, audit))
            break;
        // The answers are not in the records file yet: never drop them
        // without the user saying so. The journal keeps them for the next
        // start on this data disk.
        const auto answer = messages().stop(
            parent, QStringLiteral("Data Disk Error"),
            QStringLiteral("The client's answers are not stored yet.\n\n"
                           "Retry: try to store them again.\n"
                           "Cancel: leave the test; the answers are kept and offered again as an "
                           "unfinished test when the program next starts on this data disk."),
            QMessageBox::Retry | QMessageBox::Cancel);
        if (answer != QMessageBox::Retry)
            return false;
    }
    if (slot == clients.recordCount() + 1)
        clients.setRecordCount(slot);
    // Stored: the journal has done its work.
    AnswerJournal::remove(dataFolder);
    return true;
}

} // namespace veltrana
