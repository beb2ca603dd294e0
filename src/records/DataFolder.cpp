// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/DataFolder.h"

#include "records/ClientTable.h"
#include "records/CodeLists.h"
#include "records/EarlierLayout.h"
#include "storage/DataFolderLock.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeFile.h"
#include "storage/Win1252.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace veltrana {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Creates checkWriteTest with the line "test" and deletes it again.
Result<void> writeCheck(const QString& folder)
{
    const QString path = dataFile(folder, datafiles::kWriteTest);
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData());
    // The unlink just before makes open create a new file instead of writing into whatever already
    // had that name.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fileResultFromErrno(errno, path, QStringLiteral("write"));
    static const char kLine[] = "test\r\n";
    const ssize_t written = ::write(fd, kLine, sizeof kLine - 1);
    // errno is saved right after write and again after close, because each later call may
    // overwrite it.
    const int writeErr = errno;
    const int closed = ::close(fd);
    const int closeErr = errno;
    ::unlink(name.constData());
    // The file is already unlinked, so nothing is left whatever the outcome; a short write with no
    // error code is reported as ENOSPC, and a write failure is reported before a close failure.
    if (written != static_cast<ssize_t>(sizeof kLine - 1))
        return fileResultFromErrno(written < 0 ? writeErr : ENOSPC, path, QStringLiteral("write"));
    if (closed != 0)
        return fileResultFromErrno(closeErr, path, QStringLiteral("write"));
    return Result<void>::success();
}

} // namespace

bool DataFolderCheck::valid() const
{
    // updateNeeded and agencyCopied do not take part, so a folder that is waiting for the update
    // can still be valid.
    return !folderMissing && !notDataDisk() && records.ok() && agencyCopy.ok() && agencyList.ok() &&
           countyList.ok() && writeCheck.ok();
}

QStringList DataFolderCheck::problems() const
{
    QStringList list;
    if (folderMissing) {
        list << QStringLiteral(
                    "The data folder %1 was not found: the disk may not be inserted, or the folder "
                    "was removed.")
                    .arg(shown(folder));
        // When the folder is missing, every other step fails too, so only this one sentence is
        // returned.
        return list;
    }
    if (!records.ok())
        list << records.message;
    // A marker that exists but cannot be read is reported with its own read error; an absent
    // marker gets the "no marker file" sentence instead.
    if (markerMissing && !marker.ok() && marker.error != FileError::NotFound)
        list << marker.message;
    else if (markerMissing)
        list << QStringLiteral("%1 is not a Veltrana data disk: it has no marker file %2.")
                    .arg(shown(folder), QString::fromLatin1(datafiles::kMarker));
    else if (markerWrong)
        list << QStringLiteral("%1 is not a Veltrana data disk: the first line of its marker file %2 is not "
                               "\"%3\".")
                    .arg(shown(folder), QString::fromLatin1(datafiles::kMarker),
                         QString::fromLatin1(datafiles::kMarkerText));
    if (!agencyCopy.ok())
        list << agencyCopy.message;
    if (!agencyList.ok())
        list << agencyList.message;
    if (!countyList.ok())
        list << countyList.message;
    if (!writeCheck.ok())
        list << writeCheck.message;
    return list;
}

DataFolderCheck validateDataFolder(const QString& candidate, const QString& programFolder, ClientTable& table,
                                   AgencyList& agencies, CountyList& counties)
{
    DataFolderCheck check;
    // An empty candidate stays empty and counts as a missing folder; any other path is made
    // absolute and cleaned, so the messages and the lock all use one form of it.
    const QString folder =
        candidate.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    check.folder = folder;
    const QString recordsPath = dataFile(folder, datafiles::kRecords);
    const QString markerPath = dataFile(folder, datafiles::kMarker);
    const QString agencyCopyPath = dataFile(folder, datafiles::kAgencyCopy);
    check.folderMissing = folder.isEmpty() || !QFileInfo(folder).isDir();

    // The marker is read first so that nothing is created in a folder that is
    // not a data disk; its verdict is reported in step order below.
    QByteArray marker;
    const Result<void> markerRead = readWholeFile(markerPath, marker);
    check.marker = markerRead;
    if (!markerRead.ok()) {
        check.markerMissing = true;
    } else {
        const QString text = win1252::decodeDataFile(marker);
        // Only the text before the first line feed is compared; trimming removes a trailing
        // carriage return and blanks, so a marker with Windows line ends still matches.
        const QString firstLine = text.section(QLatin1Char('\n'), 0, 0).trimmed();
        check.markerWrong = firstLine != QLatin1String(datafiles::kMarkerText);
    }
    const bool dataDisk = !check.folderMissing && !check.notDataDisk();

    // An earlier-layout records file in a folder without agency.txt waits for
    // the agency data update instead of being loaded as damaged.
    const bool agencyPresent = QFileInfo(agencyCopyPath).isFile();
    const QFileInfo recordsInfo(recordsPath);
    // looksLikeEarlierLayout decides from the size alone; an empty records file is never treated
    // as earlier layout.
    check.updateNeeded = dataDisk && !agencyPresent && recordsInfo.isFile() && recordsInfo.size() > 0 &&
                         looksLikeEarlierLayout(recordsInfo.size());

    // Step 2: Load all.
    if (check.updateNeeded)
        table.clear();
    else if (check.folderMissing)
        table.clear();
    else
        check.records = table.loadAll(recordsPath, dataDisk);

    // Step 4: the agency list copy, then the lists of the program folder.
    if (dataDisk && !agencyPresent && !check.updateNeeded) {
        // Copied only into a data disk that lacks agency.txt and is not waiting for the update,
        // because the update copies it itself after converting.
        check.agencyCopy =
            copyFileAtomically(programFile(programFolder, programfiles::kAgencyList), agencyCopyPath);
        check.agencyCopied = check.agencyCopy.ok();
    }
    // Both lists always come from the program folder, never from the copy in the data folder, and
    // they are loaded even when earlier steps failed.
    check.agencyList = agencies.load(programFile(programFolder, programfiles::kAgencyList));
    check.countyList = counties.load(programFile(programFolder, programfiles::kCountyList));

    // Step 5: write check.
    if (!check.folderMissing)
        check.writeCheck = writeCheck(folder);
    else
        check.writeCheck =
            fileResultFromErrno(ENOENT, dataFile(folder, datafiles::kWriteTest), QStringLiteral("write"));

    // Step 6: with the lock held no write is under way, so every temporary
    // file is a leftover. A folder another program is writing is left alone.
    if (dataDisk && check.writeCheck.ok()) {
        // Leftovers are removed only when the lock is won; while another program holds it, its
        // temporary files may belong to writes in progress and are kept.
        DataFolderLock lock(folder);
        if (lock.acquire().ok())
            check.leftoversRemoved = removeLeftoverTemporaries(folder);
    }
    return check;
}

} // namespace veltrana
