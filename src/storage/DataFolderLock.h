// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QString>

namespace veltrana {

// An advisory lock (flock) on a data folder, held while its client records
// are written, so that two programs (two stations, or a station and
// veltrana-cli) never write one folder at the same moment. The lock file
// Data501.LCK exists while the lock is held and names the holder's user,
// host and time, which the other writer gives in its refusal. The lock is
// released when the object goes away (or its process ends).
class DataFolderLock
{
public:
    // How long acquire() waits for another holder by default.
    static constexpr int kDefaultWaitMs = 3000;

    explicit DataFolderLock(const QString& dataFolder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock, waiting up to `waitMs` for another holder to let go.
    // When it stays taken: FileError::InUse, "The data disk is in use by
    // USER on HOST since TIME." A folder where the lock file cannot be made
    // gives the write error of that folder.
    Result<void> acquire(int waitMs = kDefaultWaitMs);
    void release();
    bool held() const { return m_fd >= 0; }

    QString lockFilePath() const;

private:
    QString m_folder;
    int m_fd = -1;
};

// Removes the temporary files that a program killed during a write left in
// `dataFolder` (".Data501.TAV.<pid>.<n>.tmp" and the like, each a full copy
// of the file it was replacing, names included). Call it only while holding
// the folder's lock: then no write is under way and every such file is a
// leftover. Returns the number of files removed; `failed` receives the
// number that could not be removed.
int removeLeftoverTemporaries(const QString& dataFolder, int* failed = nullptr);

} // namespace veltrana
