// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/DataFolderLock.h"

#include "storage/ProgramFolder.h"
#include "storage/SafeFile.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrana {

namespace {

QString userName()
{
    if (const passwd* entry = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    const QString fromEnvironment = qEnvironmentVariable("USER");
    return fromEnvironment.isEmpty() ? QStringLiteral("uid %1").arg(::geteuid()) : fromEnvironment;
}

// The holder's lines: user, host, time (ISO 8601, local with offset), pid.
QByteArray holderText()
{
    const QString text = userName() + QLatin1Char('\n') + QSysInfo::machineHostName() + QLatin1Char('\n') +
                         QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + QLatin1Char('\n') +
                         QString::number(::getpid()) + QLatin1Char('\n');
    return text.toUtf8();
}

Result<void> inUse(const QString& lockPath)
{
    QByteArray bytes;
    readWholeFile(lockPath, bytes, 4096);
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    const QString user =
        lines.value(0).trimmed().isEmpty() ? QStringLiteral("another user") : lines.value(0).trimmed();
    const QString host =
        lines.value(1).trimmed().isEmpty() ? QStringLiteral("another computer") : lines.value(1).trimmed();
    const QDateTime since = QDateTime::fromString(lines.value(2).trimmed(), Qt::ISODate);
    const QString time = since.isValid() ? since.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                         : QStringLiteral("a moment ago");
    return Result<void>::failure(
        FileError::InUse,
        QStringLiteral("The data disk is in use by %1 on %2 since %3.").arg(user, host, time));
}

} // namespace

DataFolderLock::DataFolderLock(const QString& dataFolder) : m_folder(dataFolder) {}

DataFolderLock::~DataFolderLock()
{
    release();
}

QString DataFolderLock::lockFilePath() const
{
    return dataFile(m_folder, datafiles::kLock);
}

Result<void> DataFolderLock::acquire(int waitMs)
{
    if (m_fd >= 0)
        return Result<void>::success();
    const QString path = lockFilePath();
    const QByteArray name = QFile::encodeName(path);
    // Another holder lets go within a moment when it is only storing a
    // record; wait that long before saying the disk is in use.
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd < 0)
            return fileResultFromErrno(errno, path, QStringLiteral("write"));
        bool locked = false;
        while (!locked) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                locked = true;
                break;
            }
            const int err = errno;
            if (err == EINTR)
                continue;
            if (err != EWOULDBLOCK) {
                ::close(fd);
                return fileResultFromErrno(err, path, QStringLiteral("write"));
            }
            if (deadline.hasExpired()) {
                ::close(fd);
                return inUse(path);
            }
            QThread::msleep(10);
        }
        // The holder removes the lock file as it lets go; a lock taken on a
        // file that is no longer the one in the folder does not count.
        struct stat held
        {
        };
        struct stat current
        {
        };
        if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &current) == 0 &&
            held.st_dev == current.st_dev && held.st_ino == current.st_ino) {
            const QByteArray holder = holderText();
            if (::ftruncate(fd, 0) == 0) {
                const ssize_t written =
                    ::pwrite(fd, holder.constData(), static_cast<size_t>(holder.size()), 0);
                (void)written; // the holder's name is a courtesy; the lock itself is taken
            }
            m_fd = fd;
            return Result<void>::success();
        }
        ::close(fd);
    }
}

void DataFolderLock::release()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so that nobody takes a lock on a file
    // that is about to disappear without noticing.
    ::unlink(QFile::encodeName(lockFilePath()).constData());
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

int removeLeftoverTemporaries(const QString& dataFolder, int* failed)
{
    // The crash-safe writer's temporary names: ".<file>.<pid>.<n>.tmp", and
    // ".<file>.XXXXXX" where the file system has no unnamed files.
    static const QRegularExpression leftover(
        QStringLiteral("^\\.(Data501\\.TAV|TID|agency\\.txt|TEMP)\\.(\\d+\\.\\d+\\.tmp|[A-Za-z0-9]{6})$"),
        QRegularExpression::CaseInsensitiveOption);
    int removed = 0;
    int notRemoved = 0;
    const QDir folder(dataFolder);
    const QStringList names =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : names) {
        if (!leftover.match(entry).hasMatch())
            continue;
        if (::unlink(QFile::encodeName(folder.filePath(entry)).constData()) == 0)
            ++removed;
        else
            ++notRemoved;
    }
    if (failed)
        *failed = notRemoved;
    return removed;
}

} // namespace veltrana
