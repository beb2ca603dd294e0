// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/UnfinishedTest.h"

#include "administer/OnScreenTestRoad.h"
#include "administer/PresentQAWindow.h"
#include "records/AnswerJournal.h"
#include "ui/AppState.h"
#include "ui/AuditNotice.h"
#include "ui/MessageService.h"
#include "ui/SecretCodeCheck.h"

#include <QDir>
#include <QFileInfo>

namespace veltrana {

namespace {

const QString kTitle = QStringLiteral("Unfinished Test");

// Joins first and last name with a space and trims the whole, so a record with only one of the two
// names gives that name with no stray space, and a record with neither gives an empty string.
QString clientName(const JournalEntry& entry)
{
    return (entry.record.trimmed(Field::FirstName) + QLatin1Char(' ') + entry.record.trimmed(Field::LastName))
        .trimmed();
}

// Moves an unusable journal out of the way and tells the user where it went.
void putAside(QWidget* parent, const QString& dataFolder, const QString& why)
{
    // The message says where the journal went when the move worked, and otherwise why it failed.
    // Either way it tells the user that the client records were left as they were.
    const Result<QString> moved = AnswerJournal::putAside(dataFolder);
    const QString outcome =
        moved.ok() ? QStringLiteral("It was put aside as %1; nothing was stored from it, and the client "
                                    "records were not changed.")
                         .arg(QDir::toNativeSeparators(*moved))
                   : QStringLiteral("It could not be put aside either: %1 The client records were not "
                                    "changed.")
                         .arg(moved.message);
    messages().exclamation(parent, kTitle, why + QStringLiteral("\n\n") + outcome);
}

// Clears the slot only when its number lies past the records the table counts. For example, with 5
// records and slot 6, slot 6 is cleared, while slot 3 would be left as it is. The current client
// then becomes 1 when any record exists, or 0 when the table is empty.
void blankSlot(ClientTable& clients, int slot)
{
    if (slot > clients.recordCount())
        clients.slot(slot).clear();
    clients.setCurrentClient(clients.recordCount() > 0 ? 1 : 0);
}

} // namespace

void offerUnfinishedTest(QWidget* parent, AppState& state, const SoundPlayer::Factory& soundPlayers)
{
    // With no data folder there is no journal to look for.
    if (state.dataFolder().isEmpty())
        return;
    JournalEntry entry;
    const Result<void> read = AnswerJournal::read(state.dataFolder(), entry);
    // A missing journal is the usual case and stays silent. Any other read failure puts the file
    // aside instead of offering it.
    if (read.error == FileError::NotFound)
        return;
    if (!read.ok()) {
        putAside(parent, state.dataFolder(), read.message);
        return;
    }

    // Only on a records file whose clients are all loaded: a client added
    // after a table that misses some would overwrite one on the disk.
    const ClientTable& clients = state.clients();
    // The file must be exactly recordCount × kRecordLength bytes long. For example, 3 loaded
    // records need a file of 3 × kRecordLength bytes. Any other size skips the offer and leaves
    // the journal for a later start.
    if (clients.recordsFilePath().isEmpty() ||
        QFileInfo(clients.recordsFilePath()).size() != qint64(clients.recordCount()) * kRecordLength)
        return;

    // place decides whether the record is already on disk, whether there is no room, or which slot
    // the test goes on in.
    const JournalPlacement placed = AnswerJournal::place(entry, clients);
    switch (placed.kind) {
    case JournalPlacement::Kind::AlreadyStored:
        // The record was stored just before the program stopped.
        AnswerJournal::remove(state.dataFolder());
        return;
    case JournalPlacement::Kind::NoRoom:
        putAside(parent, state.dataFolder(),
                 QStringLiteral("An unfinished test was found for %1, but this data disk already "
                                "holds %2 clients, so it cannot be continued here.")
                     .arg(clientName(entry))
                     .arg(kMaxClients));
        return;
    case JournalPlacement::Kind::Slot:
        break;
    }

    const QString text =
        QStringLiteral("An unfinished test was found for %1 (%2 of %3 answered). Press Enter "
                       "to continue it now, or Escape to put it aside.")
            .arg(clientName(entry))
            .arg(entry.answeredCount())
            .arg(kItemCount);
    // Escape followed by a wrong or cancelled secret code shows the question again. The loop
    // therefore ends only when the test is continued or when staff discard it.
    for (;;) {
        const QMessageBox::StandardButton answer =
            messages().show(parent, kTitle, text, QMessageBox::Question,
                            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
        if (answer == QMessageBox::Ok) {
            resumeUnfinishedTest(parent, state, soundPlayers, entry, placed.slot);
            return;
        }
        // Only staff may throw a client's answers away.
        if (askSecretCode(parent, state)) {
            discardUnfinishedTest(parent, state, entry, placed.slot);
            return;
        }
    }
}

void resumeUnfinishedTest(QWidget* parent, AppState& state, const SoundPlayer::Factory& soundPlayers,
                          const JournalEntry& entry, int slot)
{
    // The resume is audited before the slot is overwritten with the journal's record.
    auditReadEvent(parent, state.dataFolder(), AuditEvent::TestResumed, {slot},
                   QStringLiteral("%1 of %2 answered").arg(entry.answeredCount()).arg(kItemCount));
    ClientTable& clients = state.clients();
    // The journal's record replaces whatever the slot holds and becomes the current client, so the
    // test window works on it.
    clients.slot(slot) = entry.record;
    clients.setCurrentClient(slot);
    state.editMode = false;
    state.scanEditMode = false;
    // Cleared before the window runs, so that after it closes the flag can only be true if the
    // test run set it.
    state.continueFlag = false;
    {
        PresentQAWindow test(state, soundPlayers, parent);
        test.setLanguage(entry.language);
        // The answers already given are fed in so the test picks up at the first unanswered item.
        test.resumeWith(entry.record.value(Field::Answers));
        if (test.loadItems()) {
            messages().runModal(test);
        } else {
            // The journal stays for a later try.
            blankSlot(state.clients(), slot);
            state.continueFlag = false;
        }
    }
    state.listRefresh = true;
    // Staff get control back only when the test run asked for it through continueFlag.
    if (state.continueFlag)
        handBackToStaff(parent, state);
}

void discardUnfinishedTest(QWidget* parent, AppState& state, const JournalEntry& /*entry*/, int slot)
{
    // Throwing answers away is a change to client data: without a line in the
    // trail the journal stays for the next start.
    if (!auditBeforeStore(parent, state.dataFolder(), AuditEvent::TestDiscarded, {slot})) {
        state.continueFlag = false;
        return;
    }
    const Result<void> removed = AnswerJournal::remove(state.dataFolder());
    // A failed removal is reported, but the slot is still blanked and the flag cleared.
    if (!removed.ok())
        messages().exclamation(parent, kTitle, removed.message);
    blankSlot(state.clients(), slot);
    state.continueFlag = false;
}

} // namespace veltrana
