// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QString>
#include <QStringList>

namespace veltrana {

class AgencyList;
class ClientTable;
class CountyList;

// What the validation of a candidate data folder found. Every step runs even
// after an earlier one failed, so several problems may be listed.
struct DataFolderCheck
{
    QString folder;

    bool folderMissing = false;
    // The marker file TID is absent / its first line (trimmed) is not "FL-TAV2".
    bool markerMissing = false;
    bool markerWrong = false;
    // Reading the marker; a marker that is there but cannot be read (a pipe,
    // a link to nowhere) is told by this message.
    Result<void> marker;
    // Load all of Data501.TAV (Damaged, TooManyRecords, NotFound, ...).
    Result<void> records;
    // agency.txt was absent and has been copied from the program folder.
    bool agencyCopied = false;
    // Failure while copying agency.txt into the folder.
    Result<void> agencyCopy;
    // The records file holds records of the earlier 209-character layout and
    // the folder has no agency.txt: the agency data update must run
    // (convertEarlierLayout) before the folder is used. The records are not
    // loaded in that case and agency.txt is not copied yet: the update copies
    // it when it has converted the records.
    bool updateNeeded = false;
    // Loading the lists of the program folder.
    Result<void> agencyList;
    Result<void> countyList;
    // Creating and deleting checkWriteTest.
    Result<void> writeCheck;
    // Temporary files of writes that a crash interrupted, removed while
    // holding the folder's lock.
    int leftoversRemoved = 0;

    bool notDataDisk() const { return markerMissing || markerWrong; }
    bool writeProtected() const { return writeCheck.error == FileError::WriteProtected; }
    // True when no check failed. A folder that needs the update is usable
    // once the update has run.
    bool valid() const;
    // One clear sentence per problem found, in the order of the steps.
    QStringList problems() const;
};

// Validates `candidate` as the data folder, in this order:
//  1. records file = candidate/Data501.TAV, marker = candidate/TID;
//  2. Load all into `table` (an earlier-layout file that needs the update is
//     not loaded);
//  3. the marker's first line, trimmed, must be "FL-TAV2";
//  4. agency.txt: copied from the program folder when absent (and the folder
//     is a data disk), update needed when the records file holds records of
//     the earlier layout; then the agency and county lists of the program
//     folder are loaded into `agencies` and `counties`;
//  5. write check: checkWriteTest is created with the line "test" and
//     deleted;
//  6. in a writable data disk, with the folder's lock held, the temporary
//     files that interrupted writes left behind are removed.
// Nothing in a folder that is not a data disk (no valid marker) is created or
// copied; the write check leaves nothing behind.
DataFolderCheck validateDataFolder(const QString& candidate, const QString& programFolder, ClientTable& table,
                                   AgencyList& agencies, CountyList& counties);

} // namespace veltrana
