// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrana {

namespace {

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Opens a new file in `folder` that nobody else sees until it is linked:
// O_TMPFILE where the file system has it (nothing is left behind by a crash),
// else a uniquely named file that is removed on failure.
int openTemporary(const QByteArray& folder, const QByteArray& base, QByteArray& namedPath, mode_t mode,
                  bool allowUnnamed)
{
    (void)allowUnnamed;
#ifdef O_TMPFILE
    const int fd = !allowUnnamed ? -1 : ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) {
        namedPath.clear();
        return fd;
    }
    if (allowUnnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return -1;
#endif
    QByteArray pattern = folder + "/." + base + ".XXXXXX";
    const int tmp = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (tmp < 0)
        return -1;
    ::fchmod(tmp, mode);
    namedPath = pattern;
    return tmp;
}

QByteArray uniqueLinkName(const QByteArray& folder, const QByteArray& base)
{
    static std::atomic<unsigned> counter{0};
    return folder + "/." + base + "." + QByteArray::number(::getpid()) + "." +
           QByteArray::number(counter.fetch_add(1)) + ".tmp";
}

} // namespace

bool writeFully(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

Result<void> fileResultFromErrno(int errorNumber, const QString& path, const QString& action)
{
    const QString file = nativePath(path);
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV:
        if (action == QLatin1String("write"))
            return Result<void>::failure(FileError::NotFound,
                                         QStringLiteral("The folder of %1 was not found: the disk may not be "
                                                        "inserted, or the folder was removed.")
                                             .arg(file));
        return Result<void>::failure(FileError::NotFound, QStringLiteral("%1 was not found.").arg(file));
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return Result<void>::failure(FileError::WriteProtected,
                                     action == QLatin1String("write")
                                         ? QStringLiteral("%1 cannot be written: the disk or folder is write "
                                                          "protected.")
                                               .arg(file)
                                         : QStringLiteral("%1 cannot be read: permission denied.").arg(file));
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Result<void>::failure(FileError::DiskFull,
                                     QStringLiteral("%1 cannot be written: the disk is full.").arg(file));
    default:
        return Result<void>::failure(
            FileError::Other, QStringLiteral("Could not %1 %2: %3.")
                                  .arg(action, file, QString::fromLocal8Bit(std::strerror(errorNumber))));
    }
}

namespace {

// A clear refusal of something at `path` that is not a plain file.
Result<void> notRegular(const QString& path, mode_t mode)
{
    QString kind = QStringLiteral("not a regular file");
    if (S_ISDIR(mode))
        return Result<void>::failure(FileError::Other,
                                     QStringLiteral("%1 is a folder, not a file.").arg(nativePath(path)));
    if (S_ISFIFO(mode))
        kind = QStringLiteral("a named pipe, not a regular file");
    else if (S_ISCHR(mode) || S_ISBLK(mode))
        kind = QStringLiteral("a device, not a regular file");
    else if (S_ISSOCK(mode))
        kind = QStringLiteral("a socket, not a regular file");
    return Result<void>::failure(FileError::Other,
                                 QStringLiteral("%1 is %2; it was not used. Replace it with the right file.")
                                     .arg(nativePath(path), kind));
}

// The refusal of a symbolic link whose target does not exist.
Result<void> danglingLink(const QString& path)
{
    const QString target = QFile::symLinkTarget(path);
    return Result<void>::failure(FileError::Other, QStringLiteral("%1 is a link to %2, which does not exist.")
                                                       .arg(nativePath(path), nativePath(target)));
}

bool isDanglingLink(const QByteArray& name)
{
    struct stat linkStat
    {
    };
    struct stat targetStat
    {
    };
    return ::lstat(name.constData(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode) &&
           ::stat(name.constData(), &targetStat) != 0 && errno == ENOENT;
}

} // namespace

Result<void> readWholeFile(const QString& path, QByteArray& bytes, qint64 maxBytes)
{
    bytes.clear();
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a named pipe must not wait for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT && isDanglingLink(name))
            return danglingLink(path);
        return fileResultFromErrno(err, path, QStringLiteral("read"));
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return fileResultFromErrno(err, path, QStringLiteral("read"));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRegular(path, st.st_mode);
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return Result<void>::failure(FileError::Damaged,
                                     QStringLiteral("%1 is too large to be read (%2 bytes; at most %3 are "
                                                    "expected). It was left unchanged.")
                                         .arg(nativePath(path))
                                         .arg(static_cast<qint64>(st.st_size))
                                         .arg(maxBytes));
    }
    bytes.reserve(static_cast<qsizetype>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            bytes.clear();
            return fileResultFromErrno(err, path, QStringLiteral("read"));
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
        // A file that grows while it is read is still held to the limit.
        if (bytes.size() > maxBytes) {
            ::close(fd);
            bytes.clear();
            return Result<void>::failure(FileError::Damaged,
                                         QStringLiteral("%1 is too large to be read (more than %2 bytes).")
                                             .arg(nativePath(path))
                                             .arg(maxBytes));
        }
    }
    ::close(fd);
    return Result<void>::success();
}

namespace {

// A new file written beside its target and not yet renamed over it.
struct StagedFile
{
    QString path;         // the target as the caller named it
    QByteArray target;    // its absolute path
    QByteArray folder;    // the folder that holds both
    QByteArray base;      // the target's file name
    QByteArray temporary; // the written, flushed and closed temporary file
};

void syncFolder(const QByteArray& folder)
{
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// Writes `bytes` to a temporary file in the folder of `path`, flushes it to
// the disk and closes it; the target itself is not touched. Every write,
// flush and close error is reported, so a full disk never passes unseen.
// The new file takes the permissions of the file it replaces (`newFileMode`
// when there is none, or when a link is being replaced), or `wantedMode`
// when that is set.
Result<void> stageFile(const QString& path, const QByteArray& bytes, bool allowUnnamed, StagedFile& staged,
                       mode_t newFileMode = 0666 & ~0022, bool replaceLink = false, int wantedMode = -1)
{
    const QFileInfo info(path);
    staged.path = path;
    staged.target = QFile::encodeName(info.absoluteFilePath());
    staged.folder = QFile::encodeName(info.absolutePath());
    staged.base = QFile::encodeName(info.fileName());
    staged.temporary.clear();

    struct stat folderStat
    {
    };
    if (::stat(staged.folder.constData(), &folderStat) != 0)
        return fileResultFromErrno(errno, path, QStringLiteral("write"));
    if (!S_ISDIR(folderStat.st_mode))
        return fileResultFromErrno(ENOTDIR, path, QStringLiteral("write"));

    // The new file keeps the permissions of the file it replaces, and a
    // read-only file counts as write-protected even for a privileged user.
    mode_t mode = newFileMode;
    struct stat old
    {
    };
    const int found =
        replaceLink ? ::lstat(staged.target.constData(), &old) : ::stat(staged.target.constData(), &old);
    if (found == 0 && !S_ISLNK(old.st_mode)) {
        if (!S_ISREG(old.st_mode))
            return notRegular(path, old.st_mode);
        if ((old.st_mode & 0222) == 0)
            return fileResultFromErrno(EACCES, path, QStringLiteral("write"));
        mode = old.st_mode & 07777;
    }
    if (wantedMode >= 0)
        mode = static_cast<mode_t>(wantedMode) & 07777;

    QByteArray namedPath;
    const int fd = openTemporary(staged.folder, staged.base, namedPath, mode, allowUnnamed);
    if (fd < 0)
        return fileResultFromErrno(errno, path, QStringLiteral("write"));

    auto fail = [&](int err) {
        ::close(fd);
        if (!namedPath.isEmpty())
            ::unlink(namedPath.constData());
        return fileResultFromErrno(err, path, QStringLiteral("write"));
    };

    if (namedPath.isEmpty())
        ::fchmod(fd, mode);
    if (!writeFully(fd, bytes.constData(), bytes.size()))
        return fail(errno);
    if (::fsync(fd) != 0)
        return fail(errno);

    if (namedPath.isEmpty()) {
        // Give the unnamed file a name beside the target.
        const QByteArray link = uniqueLinkName(staged.folder, staged.base);
        const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(fd);
        if (::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, link.constData(), AT_SYMLINK_FOLLOW) != 0) {
            const int err = errno;
            ::close(fd);
            // Without /proc the unnamed file cannot be linked: use a named one.
            if (err == ENOENT || err == EPERM || err == EOPNOTSUPP || err == EXDEV)
                return stageFile(path, bytes, false, staged, newFileMode, replaceLink, wantedMode);
            return fileResultFromErrno(err, path, QStringLiteral("write"));
        }
        namedPath = link;
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(namedPath.constData());
        return fileResultFromErrno(err, path, QStringLiteral("write"));
    }
    staged.temporary = namedPath;
    return Result<void>::success();
}

void discard(const StagedFile& staged)
{
    if (!staged.temporary.isEmpty())
        ::unlink(staged.temporary.constData());
}

} // namespace

Result<void> replaceFileAtomically(const QString& path, const QByteArray& bytes, unsigned newFileMode)
{
    // rename() replaces a symbolic link itself, never the file it points to.
    StagedFile staged;
    Result<void> result = stageFile(path, bytes, true, staged, mode_t(newFileMode & 07777), true);
    if (!result.ok())
        return result;
    if (::rename(staged.temporary.constData(), staged.target.constData()) != 0) {
        const int err = errno;
        discard(staged);
        return fileResultFromErrno(err, path, QStringLiteral("write"));
    }
    syncFolder(staged.folder);
    return Result<void>::success();
}

Result<void> writeFileAtomically(const QString& path, const QByteArray& bytes, const WriteOptions& options)
{
    QString where = path;
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    struct stat linkStat
    {
    };
    if (::lstat(name.constData(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode)) {
        if (isDanglingLink(name))
            return danglingLink(path);
        if (options.links == LinkHandling::Follow) {
            // The linked file is replaced in its own folder, so the link and
            // every other link to that file see the new contents.
            char* resolved = ::realpath(name.constData(), nullptr);
            if (!resolved)
                return fileResultFromErrno(errno, path, QStringLiteral("write"));
            where = QFile::decodeName(resolved);
            ::free(resolved);
        }
    }
    StagedFile staged;
    Result<void> result = stageFile(where, bytes, true, staged, 0666 & ~0022, false, options.mode);
    if (!result.ok())
        return result;
    if (::rename(staged.temporary.constData(), staged.target.constData()) != 0) {
        const int err = errno;
        discard(staged);
        return fileResultFromErrno(err, path, QStringLiteral("write"));
    }
    // Make the rename itself durable.
    syncFolder(staged.folder);
    return Result<void>::success();
}

Result<void> writeFilesTogether(const QList<FileContents>& files)
{
    // First every new file is written completely; any failure leaves all the
    // old files as they were.
    std::vector<StagedFile> staged(size_t(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        Result<void> result = stageFile(files[i].path, files[i].bytes, true, staged[size_t(i)]);
        if (!result.ok()) {
            for (qsizetype j = 0; j < i; ++j)
                discard(staged[size_t(j)]);
            return result;
        }
    }

    // Then each old file keeps a second name, so that a rename that fails
    // half-way can put back the ones already replaced.
    std::vector<QByteArray> backups(staged.size());
    std::vector<bool> existed(staged.size(), false);
    for (size_t i = 0; i < staged.size(); ++i) {
        struct stat st
        {
        };
        existed[i] = ::lstat(staged[i].target.constData(), &st) == 0;
        const QByteArray backup = uniqueLinkName(staged[i].folder, staged[i].base);
        if (existed[i] && ::link(staged[i].target.constData(), backup.constData()) == 0)
            backups[i] = backup;
    }
    auto dropBackups = [&] {
        for (const QByteArray& backup : backups)
            if (!backup.isEmpty())
                ::unlink(backup.constData());
    };

    for (size_t i = 0; i < staged.size(); ++i) {
        if (::rename(staged[i].temporary.constData(), staged[i].target.constData()) == 0)
            continue;
        const int err = errno;
        for (size_t j = i; j < staged.size(); ++j)
            discard(staged[j]);
        for (size_t j = 0; j < i; ++j) {
            if (!backups[j].isEmpty()) {
                ::rename(backups[j].constData(), staged[j].target.constData());
                backups[j].clear();
            } else if (!existed[j]) {
                ::unlink(staged[j].target.constData());
            }
        }
        dropBackups();
        for (const StagedFile& file : staged)
            syncFolder(file.folder);
        return fileResultFromErrno(err, staged[i].path, QStringLiteral("write"));
    }
    dropBackups();
    for (const StagedFile& file : staged)
        syncFolder(file.folder);
    return Result<void>::success();
}

Result<void> copyFileAtomically(const QString& from, const QString& to, const WriteOptions& options)
{
    QByteArray bytes;
    Result<void> read = readWholeFile(from, bytes);
    if (!read.ok())
        return read;
    return writeFileAtomically(to, bytes, options);
}

} // namespace veltrana
