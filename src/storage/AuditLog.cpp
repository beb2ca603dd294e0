// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/AuditLog.h"

#include "storage/SafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <cerrno>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrana {

namespace {

// The previous-hash field of the first line: 64 '0' characters, the same shape as a SHA-256 hex
// digest, so isHex64 accepts it.
const QByteArray kFirstPrevious(64, '0');
// Fields per line, joined by tabs: time, user, host, event, clients, detail, previous hash, own
// hash.
constexpr int kFieldCount = 8;
// The tail read to find the last line; a line is far shorter.
constexpr qint64 kTailBytes = 64 * 1024;

QByteArray sha256Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Tabs and line breaks would split the line.
QString oneLine(QString text)
{
    // Example: "a\tb\n" becomes "a b"; applied to every free text so a tab can never add a field.
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return text.trimmed();
}

// Lowercase only, which is what toHex produces.
bool isHex64(const QByteArray& text)
{
    if (text.size() != 64)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// Parses one line (without its line break); false when it has not the shape
// of a trail line.
bool parseLine(const QByteArray& line, AuditEntry& entry)
{
    // The fields are stored even when the line is rejected; callers that get false discard or
    // replace the entry.
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != kFieldCount)
        return false;
    entry.timeUtc = QDateTime::fromString(QString::fromLatin1(fields[0]), Qt::ISODate);
    entry.user = QString::fromUtf8(fields[1]);
    entry.host = QString::fromUtf8(fields[2]);
    entry.event = QString::fromUtf8(fields[3]);
    entry.clients = QString::fromUtf8(fields[4]);
    entry.detail = QString::fromUtf8(fields[5]);
    entry.previousHash = QString::fromLatin1(fields[6]);
    entry.hash = QString::fromLatin1(fields[7]);
    return entry.timeUtc.isValid() && isHex64(fields[6]) && isHex64(fields[7]);
}

// The hash of the last complete line of the trail and whether the file ends
// in the middle of a line (a torn append), read from the end of the file.
Result<void> lastLineOf(const QString& path, QByteArray& lastLine, bool& endsMidLine)
{
    lastLine.clear();
    endsMidLine = false;
    // A missing trail is success with an empty lastLine, which makes the next append start the
    // chain.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Result<void>::success()
                               : fileResultFromErrno(errno, path, QStringLiteral("read"));
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Result<void>::failure(
            FileError::Other,
            QStringLiteral("The audit trail %1 is not a plain file.").arg(QDir::toNativeSeparators(path)));
    }
    const qint64 size = st.st_size;
    // Only the last 64 KiB is read: for a 100 KiB file reading starts at 36 KiB.
    const qint64 start = qMax<qint64>(0, size - kTailBytes);
    QByteArray tail(size - start, Qt::Uninitialized);
    qint64 got = 0;
    // pread is retried after EINTR and stops at end of file or on an error; any short read fails,
    // reported as EIO when errno holds zero.
    while (got < tail.size()) {
        const ssize_t n = ::pread(fd, tail.data() + got, size_t(tail.size() - got), off_t(start + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    const int readErrno = errno;
    ::close(fd);
    if (got != tail.size())
        return fileResultFromErrno(readErrno ? readErrno : EIO, path, QStringLiteral("read"));
    if (tail.isEmpty())
        return Result<void>::success();
    // Example: "A\nB\n" loses its last break and gives "B"; a torn "A\nB" keeps B, the partial
    // text after the last break.
    endsMidLine = !tail.endsWith('\n');
    if (!endsMidLine)
        tail.chop(1);
    const qsizetype cut = tail.lastIndexOf('\n');
    lastLine = cut < 0 ? tail : tail.mid(cut + 1);
    return Result<void>::success();
}

QString clientList(const QList<int>& clients)
{
    // Numbers of 0 or below are left out; {12, 0, 7} gives "12,7", and an empty result is written
    // as "-".
    QStringList numbers;
    for (int client : clients)
        if (client > 0)
            numbers << QString::number(client);
    return numbers.isEmpty() ? QStringLiteral("-") : numbers.join(QLatin1Char(','));
}

AuditVerification verifyBytes(const QByteArray& bytes)
{
    AuditVerification result;
    if (bytes.isEmpty())
        return result;
    QList<QByteArray> lines = bytes.split('\n');
    const bool complete = bytes.endsWith('\n');
    lines.removeLast(); // after the final line break, or the torn last line
    QByteArray previous = kFirstPrevious;
    auto broken = [&result](int line, const QString& reason) {
        result.intact = false;
        result.brokenLine = line;
        result.reason = reason;
        return result;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        const QByteArray& line = lines.at(i);
        AuditEntry entry;
        if (!parseLine(line, entry))
            return broken(number, QStringLiteral("the line is not a trail line (damaged or cut)"));
        // parseLine required eight fields, so a tab is always found.
        const qsizetype lastTab = line.lastIndexOf('\t');
        if (sha256Hex(line.left(lastTab)) != entry.hash.toLatin1())
            return broken(number, QStringLiteral("the line was changed (its hash does not match)"));
        if (entry.previousHash.toLatin1() != previous)
            return broken(number, number == 1 ? QStringLiteral("a line before it was removed")
                                              : QStringLiteral("the line before it is not the one it "
                                                               "followed (a line was removed, moved or "
                                                               "changed)"));
        // The link covers the whole line, hash field included, so editing a hash also breaks the
        // next line's link.
        previous = sha256Hex(line);
        // Counts the lines that have passed so far.
        result.lineCount = number;
    }
    if (!complete)
        return broken(int(lines.size()) + 1, QStringLiteral("the last line is cut short"));
    return result;
}

} // namespace

QString auditEventName(AuditEvent event)
{
    switch (event) {
    case AuditEvent::ClientAdded:
        return QStringLiteral("client added");
    case AuditEvent::ClientInfoEdited:
        return QStringLiteral("client information edited");
    case AuditEvent::CourtHistoryEdited:
        return QStringLiteral("court history edited");
    case AuditEvent::TestStarted:
        return QStringLiteral("test started");
    case AuditEvent::AnswersStored:
        return QStringLiteral("answers stored");
    case AuditEvent::TestResumed:
        return QStringLiteral("test resumed");
    case AuditEvent::TestDiscarded:
        return QStringLiteral("test discarded");
    case AuditEvent::ReportShown:
        return QStringLiteral("report shown");
    case AuditEvent::ReportPrinted:
        return QStringLiteral("report printed");
    case AuditEvent::ReportSavedAsPdf:
        return QStringLiteral("report saved as PDF");
    case AuditEvent::ReportsBatchPrinted:
        return QStringLiteral("reports batch printed");
    case AuditEvent::NamesDeleted:
        return QStringLiteral("names deleted");
    case AuditEvent::DataFolderConverted:
        return QStringLiteral("data folder converted");
    case AuditEvent::BackupMade:
        return QStringLiteral("backup made");
    case AuditEvent::RestoreDone:
        return QStringLiteral("restore done");
    case AuditEvent::ExportMade:
        return QStringLiteral("export made");
    case AuditEvent::SecretCodeChanged:
        return QStringLiteral("secret code changed");
    case AuditEvent::SecretCodeFailed:
        return QStringLiteral("secret code failed");
    }
    // Reached only for a value outside the listed events.
    return QStringLiteral("unknown");
}

bool AuditEntry::concerns(int client) const
{
    // Exact match against the comma-separated list: client 12 does not match "112", and "-"
    // matches no client.
    const QString number = QString::number(client);
    const QStringList numbers = clients.split(QLatin1Char(','));
    return numbers.contains(number);
}

QString AuditLog::path(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("Audit.log"));
}

QString AuditLog::currentUser()
{
    // The account name of the effective user, else USER, else the numeric id; oneLine keeps tabs
    // and line breaks out of the field.
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name)
        return oneLine(QString::fromLocal8Bit(pw->pw_name));
    const QString user = oneLine(qEnvironmentVariable("USER"));
    return user.isEmpty() ? QString::number(::geteuid()) : user;
}

QString AuditLog::currentHost()
{
    const QString host = oneLine(QSysInfo::machineHostName());
    return host.isEmpty() ? QStringLiteral("unknown") : host;
}

Result<void> AuditLog::append(const QString& dataFolder, AuditEvent event, int client, const QString& detail)
{
    // A client of 0 or below is written as "-" by clientList.
    return append(dataFolder, event, QList<int>{client}, detail);
}

Result<void> AuditLog::append(const QString& dataFolder, AuditEvent event, const QList<int>& clients,
                              const QString& detail)
{
    if (dataFolder.isEmpty())
        return Result<void>::failure(
            FileError::NotFound,
            QStringLiteral("No data folder is open, so the audit trail cannot be written."));
    const QString logPath = path(dataFolder);
    QByteArray lastLine;
    bool endsMidLine = false;
    if (Result<void> read = lastLineOf(logPath, lastLine, endsMidLine); !read.ok())
        return read;

    // An empty or missing trail links to kFirstPrevious; otherwise the new line links to the hash
    // of the last line found in the tail.
    const QByteArray previous = lastLine.isEmpty() ? kFirstPrevious : sha256Hex(lastLine);
    const QStringList fields = {QDateTime::currentDateTimeUtc().toString(Qt::ISODate),
                                currentUser(),
                                currentHost(),
                                auditEventName(event),
                                clientList(clients),
                                oneLine(detail),
                                QString::fromLatin1(previous)};
    QByteArray line = fields.join(QLatin1Char('\t')).toUtf8();
    // The hash covers the first seven fields joined by tabs, exactly what verifyBytes recomputes
    // from the text before the last tab.
    line += '\t' + sha256Hex(line) + '\n';
    // A torn last line stays as it is, so that a check still finds it.
    if (endsMidLine)
        line.prepend('\n');

    const QByteArray native = QFile::encodeName(logPath);
    // O_APPEND puts the write at the end of the file; a missing file is created with mode 0644,
    // and fsync must succeed before the append counts.
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return fileResultFromErrno(errno, logPath, QStringLiteral("write"));
    const bool written = writeFully(fd, line.constData(), line.size()) && ::fsync(fd) == 0;
    // Kept before close, which can change errno.
    const int writeErrno = errno;
    ::close(fd);
    if (!written)
        return fileResultFromErrno(writeErrno, logPath, QStringLiteral("write"));
    return Result<void>::success();
}

Result<void> AuditLog::read(const QString& dataFolder, QList<AuditEntry>& entries)
{
    entries.clear();
    QByteArray bytes;
    const Result<void> result = readWholeFile(path(dataFolder), bytes);
    // A missing trail in an existing folder reads as no entries; a missing folder stays an error.
    if (result.error == FileError::NotFound && QDir(dataFolder).exists())
        return Result<void>::success();
    if (!result.ok())
        return result;
    QList<QByteArray> lines = bytes.split('\n');
    // A trailing break leaves an empty last element; removing it also turns empty input into no
    // entries.
    if (lines.last().isEmpty())
        lines.removeLast();
    for (int i = 0; i < lines.size(); ++i) {
        AuditEntry entry;
        // A line that does not parse is kept with its raw text as detail, so every line shows and
        // lineNumber matches the line numbers verify reports.
        if (!parseLine(lines.at(i), entry)) {
            entry = AuditEntry{};
            entry.detail = QString::fromUtf8(lines.at(i));
        }
        entry.lineNumber = i + 1;
        entries << entry;
    }
    return Result<void>::success();
}

AuditVerification AuditLog::verify(const QString& dataFolder)
{
    QByteArray bytes;
    const Result<void> result = readWholeFile(path(dataFolder), bytes);
    // A missing trail in an existing folder gives a default-constructed result.
    if (result.error == FileError::NotFound && QDir(dataFolder).exists())
        return {};
    // A read error is not intact; the read result and its message are kept for display.
    if (!result.ok()) {
        AuditVerification failed;
        failed.intact = false;
        failed.readError = result;
        failed.reason = result.message;
        return failed;
    }
    return verifyBytes(bytes);
}

} // namespace veltrana
