// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace veltrana {

// Called with the bytes done and the bytes in all; false cancels.
using BackupProgress = std::function<bool(qint64 done, qint64 total)>;

// The file name a backup of the day `date` is offered under.
QString defaultBackupFileName(const QDate& date = QDate::currentDate());

// Name of the manifest inside a backup: one "SHA-256  path" line per file
// (the format sha256sum reads), after a first line naming the format.
inline constexpr char kBackupManifest[] = "MANIFEST.sha256";

struct BackupSummary
{
    QStringList files; // relative paths, in archive order (manifest excepted)
    qint64 bytes = 0;  // their total size
};

// Writes every file of `dataFolder` (its sub-folders included) and the
// manifest into one gzip-compressed tar archive at `archivePath`, sealed by a
// second gzip member holding the SHA-256 of the archive before it (gzip and
// tar read the file as one ordinary archive). The archive appears under its
// name only when complete; on failure nothing is left.
Result<void> createBackup(const QString& dataFolder, const QString& archivePath,
                          BackupSummary* summary = nullptr, const BackupProgress& progress = {});

// Reads the archive back and checks it: a backup of ours, every file listed
// in the manifest present with its sum, no other file.
Result<void> verifyBackup(const QString& archivePath, BackupSummary* summary = nullptr);

// Restores a backup into `dataFolder`, which must be missing or empty. The
// whole archive is checked first; a damaged, cut or foreign archive is
// refused before anything is written, and a failure while writing removes
// what was written.
Result<void> restoreBackup(const QString& archivePath, const QString& dataFolder,
                           BackupSummary* summary = nullptr, const BackupProgress& progress = {});

} // namespace veltrana
