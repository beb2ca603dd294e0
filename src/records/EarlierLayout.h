// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/ClientRecord.h"
#include "storage/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace veltrana {

class ClientTable;

constexpr int kEarlierRecordLength = 209;

// True when a records file of `length` bytes can only be of the earlier
// 209-character layout: a positive whole number of 209-byte records that is
// not a whole number of 291-byte records.
bool looksLikeEarlierLayout(qint64 length);

// One record of the earlier layout in the current layout: name, age, date of
// birth, the four demographic codes, test date, BAC, edit count and
// name-deleted flag are carried over; AgencyCode is `agencyNumber` without
// leading zeros; every other field is blank.
ClientRecord convertEarlierRecord(QByteArrayView earlier, int agencyNumber);

// The whole file converted; Damaged when its length is not a whole number of
// 209-byte records, TooManyRecords above 51 records.
Result<void> convertEarlierBytes(const QByteArray& earlier, int agencyNumber, QByteArray& converted,
                                 const QString& recordsFilePath);

// The agency data update of a data folder whose Data501.TAV is of the earlier
// layout: the records file is copied to TEMP in the data folder, the complete
// converted file replaces Data501.TAV in one step, and then agency.txt of the
// program folder is copied into the data folder (which marks the folder as
// updated). An interruption leaves either the old folder or the converted
// one. When `table` is given it is loaded from the converted file.
// A file already in the current layout is refused (Other) and left alone.
Result<void> convertEarlierLayout(const QString& dataFolder, int agencyNumber, const QString& programFolder,
                                  ClientTable* table = nullptr);

} // namespace veltrana
