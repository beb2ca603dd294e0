// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/ClientRecord.h"
#include "storage/Result.h"

#include <QByteArray>
#include <QString>

namespace veltrana {

class ClientTable;

// The unfinished on-screen test of one new client: the record typed before
// the test (client information, court history) with the answers given so
// far in its Answers field, the slot it was given and the item language.
struct JournalEntry
{
    int slot = 0;
    QString language;
    ClientRecord record;

    // Items answered so far (answer characters other than "0").
    int answeredCount() const;
    // The first item without an answer, 1 to 124; 125 when all are answered.
    int firstUnanswered() const;
};

// Where a journal's client goes in the client table of its data folder.
struct JournalPlacement
{
    enum class Kind
    {
        Slot,          // the client is added as record `slot`
        AlreadyStored, // the client was stored before the journal was removed
        NoRoom,        // the records file is full: nowhere to add the client
    };
    Kind kind = Kind::Slot;
    int slot = 0;
};

// The crash-safe journal of an on-screen test, a file in the data folder
// beside Data501.TAV. It is replaced in one step after every answer (temp
// file, flush, rename), holds exactly one client, and is removed once the
// record is stored. The records file is never touched by it.
//
// File layout (text lines, the record as its 291 raw bytes):
//   VELTRANA UNFINISHED TEST
//   version 1
//   clients 1
//   slot N
//   language NAME
//   record 291
//   <291 bytes>
//   sha256 <hex of every byte before this line>
namespace AnswerJournal {

// "Unfinished.jnl".
QString fileName();
QString pathIn(const QString& dataFolder);

QByteArray encode(const JournalEntry& entry);
// Damaged (with a sentence naming `path` and what is wrong) unless `bytes`
// is a whole journal of one client with a good check sum.
Result<void> decode(const QByteArray& bytes, JournalEntry& entry, const QString& path);

// Writes the journal of `dataFolder` in one step.
Result<void> write(const QString& dataFolder, const JournalEntry& entry);
// NotFound when the folder holds no journal; Damaged when it cannot be read
// as one; the read error otherwise.
Result<void> read(const QString& dataFolder, JournalEntry& entry);
// Removes the journal; success when there was none.
Result<void> remove(const QString& dataFolder);
// Renames a journal that cannot be used to a new name beside it, so that it
// never stands in the way and nothing in it is lost. Gives the new path.
Result<QString> putAside(const QString& dataFolder);

// Where the journal's client belongs in `table` (loaded from the same data
// folder). A client whose record, answers included, already stands in its
// slot was stored; otherwise it is added after the last record, whatever
// the records file holds now, so that no other client is ever overwritten.
JournalPlacement place(const JournalEntry& entry, const ClientTable& table);

} // namespace AnswerJournal

} // namespace veltrana
