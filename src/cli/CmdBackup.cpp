// SPDX-License-Identifier: GPL-3.0-or-later
// backup and restore: one archive of a whole data folder, checked by sums.
#include "cli/CliAudit.h"
#include "cli/CliDataFolder.h"
#include "cli/Options.h"

#include "records/DataFolderBackup.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeFile.h"

#include <QDir>
#include <QFileInfo>

namespace veltrana::cli {

namespace {

// Converts a path to native separators for use in messages.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Checks the folder and its marker, writes the archive, reads it back with verifyBackup, then
// records the backup. Each failure prints a message and returns kExitFailure.
int runBackup(const QStringList& args, Io& io)
{
    QCommandLineParser parser;
    addDataDirOption(parser);
    parser.addOption({QStringLiteral("out"),
                      QStringLiteral("The archive to write, or an existing folder to write it into under the "
                                     "name veltrana-backup-YYYY-MM-DD.tar.gz (today's date)."),
                      QStringLiteral("FILE")});
    if (auto exit = parseOptions(
            parser, QStringLiteral("backup"),
            QStringLiteral(
                "Writes every file of the data folder into one gzip-compressed tar archive with a manifest\n"
                "MANIFEST.sha256 of SHA-256 sums, reads the archive back to check it, and records the "
                "backup\n"
                "in the folder's audit trail. An existing archive of the same name is replaced only once\n"
                "the new one is complete. Restore it with 'veltrana-cli restore'."),
            args, io, {"data-dir", "out"}))
        return *exit;
    const QString dataFolder = parser.value(QStringLiteral("data-dir"));
    if (!QDir(dataFolder).exists()) {
        io.err << "veltrana-cli backup: the data folder " << native(dataFolder) << " was not found\n";
        return kExitFailure;
    }
    QByteArray marker;
    // The read result is ignored. A missing or unreadable marker leaves marker empty, which fails
    // the comparison below.
    readWholeFile(dataFile(dataFolder, datafiles::kMarker), marker);
    // Only the trimmed first line of the marker must equal the marker text, so further lines and
    // surrounding blanks do not matter.
    if (QString::fromLatin1(marker).section(QLatin1Char('\n'), 0, 0).trimmed() !=
        QLatin1String(datafiles::kMarkerText)) {
        io.err << "veltrana-cli backup: " << native(dataFolder) << " is not a Veltrana data disk (no TID "
               << "marker file)\n";
        return kExitFailure;
    }
    QString out = parser.value(QStringLiteral("out"));
    // When --out names an existing folder, the archive goes inside it under the default dated
    // name. Otherwise --out is used as the file path.
    if (QFileInfo(out).isDir())
        out = QDir(out).filePath(defaultBackupFileName());

    BackupSummary summary;
    // summary receives the file list and byte count that the audit detail and the final message
    // report.
    Result<void> result = createBackup(dataFolder, out, &summary);
    if (!result.ok()) {
        io.err << "veltrana-cli backup: " << result.message << "\n";
        return kExitFailure;
    }
    // The backup is reported as made only once the archive reads back; otherwise the command exits
    // with kExitFailure.
    result = verifyBackup(out);
    if (!result.ok()) {
        io.err << "veltrana-cli backup: the archive did not read back correctly: " << result.message << "\n";
        return kExitFailure;
    }
    // A backup only reads client data, so an unwritable trail gives a warning and the backup still
    // succeeds. The detail reads like "7 files to backup.tar.gz".
    auditRead(QStringLiteral("backup"), dataFolder, AuditEvent::BackupMade, {},
              QStringLiteral("%1 files to %2").arg(summary.files.size()).arg(QFileInfo(out).fileName()), io);
    io.out << "Backed up " << summary.files.size() << " files (" << summary.bytes << " bytes) to "
           << native(out) << "; the archive was read back and every sum matches.\n";
    return kExitOk;
}

// Restores into --data-dir and then records the restore. When that record cannot be written, the
// restored contents are removed again and the command fails.
int runRestore(const QStringList& args, Io& io)
{
    QCommandLineParser parser;
    addDataDirOption(parser);
    parser.addOption({QStringLiteral("from"), QStringLiteral("The archive written by 'veltrana-cli backup'."),
                      QStringLiteral("FILE")});
    if (auto exit = parseOptions(
            parser, QStringLiteral("restore"),
            QStringLiteral(
                "Restores a data folder from a backup archive into --data-dir, which must be a new or empty\n"
                "folder. Every file's SHA-256 sum is checked before anything is written; a damaged, cut or\n"
                "foreign archive is refused and nothing is written. The restore is recorded in the restored\n"
                "folder's audit trail."),
            args, io, {"from", "data-dir"}))
        return *exit;
    const QString archivePath = parser.value(QStringLiteral("from"));
    const QString dataFolder = parser.value(QStringLiteral("data-dir"));
    // Taken before the restore, because afterwards the folder exists either way. Without it the
    // cleanup could not tell a folder the restore created from one that was already there and
    // empty.
    const bool existed = QFileInfo::exists(dataFolder);

    BackupSummary summary;
    // A failure is only reported; this path does no cleanup.
    const Result<void> result = restoreBackup(archivePath, dataFolder, &summary);
    if (!result.ok()) {
        io.err << "veltrana-cli restore: " << result.message << "\n";
        return kExitFailure;
    }
    // The audit line goes into the restored folder's own trail, so it can only be written after
    // the files are there. If it fails, the restore is undone.
    if (!auditBeforeStore(QStringLiteral("restore"), dataFolder, AuditEvent::RestoreDone, {},
                          QStringLiteral("%1 files from %2")
                              .arg(summary.files.size())
                              .arg(QFileInfo(archivePath).fileName()),
                          io)) {
        // The folder was new or empty: leave it so.
        if (existed) {
            const QDir dir(dataFolder);
            // Hidden and system entries are listed too, so everything inside is removed while the
            // folder itself stays.
            for (const QString& name :
                 dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
                const QString path = dir.filePath(name);
                // Removal results are ignored, because the command fails either way.
                QFileInfo(path).isDir() ? (void)QDir(path).removeRecursively() : (void)QFile::remove(path);
            }
        } else {
            // A folder the restore created is removed together with its contents.
            QDir(dataFolder).removeRecursively();
        }
        return kExitFailure;
    }
    io.out << "Restored " << summary.files.size() << " files (" << summary.bytes << " bytes) into "
           << native(dataFolder) << "; every sum matched.\n";
    return kExitOk;
}

} // namespace

} // namespace veltrana::cli

// Registers both commands, each with its name, summary and run function.
VELTRANA_CLI_COMMAND(backup, "backup", "Back up a whole data folder into one checked archive",
                     veltrana::cli::runBackup)
VELTRANA_CLI_COMMAND(restore, "restore", "Restore a data folder from a backup into an empty or new folder",
                     veltrana::cli::runRestore)
