// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/ClientRecord.h"
#include "storage/Result.h"

#include <QList>
#include <QString>

namespace veltrana {

class AgencyList;
class CountyList;

constexpr int kDemoClientCount = 12;

// Fictional clients for trying the program: varied demographics, court
// histories and answer strings (items 1-84 "1" or "2", items 85-124 "1" to
// "4", "0" for skipped items) that together show the range of the report:
// every substance use disorder level, accurate, guarded and invalid
// Truthfulness scores, a client who skipped the stress items and one whose
// name was deleted. The same count and seed always give the same clients.
// County and agency entries come from the lists.
QList<ClientRecord> makeDemoClients(int count, const AgencyList& agencies, const CountyList& counties,
                                    quint32 seed = 20260101);

// Makes `dataFolder` (created when missing) a data folder with `count` demo
// clients: the marker file TID, a copy of the program folder's agency.txt and
// Data501.TAV. A folder that already holds client records is refused and
// left alone.
Result<void> createDemoDataFolder(const QString& dataFolder, const QString& programFolder,
                                  int count = kDemoClientCount);

} // namespace veltrana
