// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QByteArray>

namespace veltrana {

class ClientTable;

// Name scrambling of one text field, byte by byte: a blank stays a blank,
// any other byte C becomes C + 7 when C is even and C + 3 when C is odd
// ("A" -> "D", "B" -> "I", "Al" -> "Ds"). A byte whose shifted value would
// leave the single-byte range wraps round to a printable character (C + k -
// 223, i.e. "!" to "&").
QByteArray scrambleName(const QByteArray& field);

// Deletes the names of every client 1..record count whose NameDeleted is "0":
// FirstName, LastName and MiddleInitial are scrambled, NameDeleted becomes
// "1", and the record is stored. Clients already deleted are left alone. On
// a failed store the operation stops, the failing slot is put back as it was
// on disk, and the error is returned; the clients stored before it stay
// deleted. `deleted` receives the number of clients changed.
//
// The data folder's lock is held for the whole run, so no other program
// stores in between; when another program changed the records since they
// were loaded, nothing is stored (see ClientTable::storeOne). Leftover
// temporary copies of the records, which hold the names in the clear, are
// removed too; `leftoversRemoved` receives their number.
Result<void> scrambleNames(ClientTable& table, int* deleted = nullptr, int* leftoversRemoved = nullptr);

} // namespace veltrana
