// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/AnswerJournal.h"

#include "records/ClientTable.h"
#include "storage/SafeFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace veltrana {

namespace {

// Every journal starts with this line; decode refuses bytes that do not begin with it followed by
// a newline.
constexpr char kMagic[] = "VELTRANA UNFINISHED TEST";
// Decode accepts only this number on the "version" line.
constexpr int kVersion = 1;
// No journal is larger: the header lines, the record and the check sum.
constexpr qsizetype kMaxJournalBytes = 1024;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Every refusal in decode goes through here, so each message names the file with native separators
// and ends with the reason and a full stop.
Result<void> damaged(const QString& path, const QString& why)
{
    return Result<void>::failure(
        FileError::Damaged,
        QStringLiteral("The file of an unfinished test, %1, cannot be used: %2.").arg(shown(path), why));
}

// True only for exactly kItemCount (124) characters, each a digit from 0 to 5; answeredCount and
// firstUnanswered count only 1 to 5 as answers, so "0" marks an item still open.
bool isAnswerString(const QString& answers)
{
    if (answers.size() != kItemCount)
        return false;
    for (const QChar c : answers) {
        if (c < QLatin1Char('0') || c > QLatin1Char('5'))
            return false;
    }
    return true;
}

// Accepts 1 to 40 ASCII letters only, so digits, blanks, hyphens and non-ASCII letters are refused
// and the name survives encode's toLatin1 unchanged.
bool isLanguageName(const QString& language)
{
    if (language.isEmpty() || language.size() > 40)
        return false;
    for (const QChar c : language) {
        if (!c.isLetter() || c.unicode() > 127)
            return false;
    }
    return true;
}

// Reads "KEY VALUE\n" at `at` and moves past it.
bool takeLine(const QByteArray& bytes, qsizetype& at, const QByteArray& key, QByteArray& value)
{
    // Only header lines are read this way; the record is taken by position afterwards, so its
    // bytes are never split at a newline here.
    const qsizetype end = bytes.indexOf('\n', at);
    if (end < 0)
        return false;
    const QByteArray line = bytes.mid(at, end - at);
    // The key must be followed by exactly one blank; on any mismatch `at` is left unchanged and
    // the caller reports that field as missing.
    if (!line.startsWith(key + ' '))
        return false;
    value = line.mid(key.size() + 1);
    at = end + 1;
    return true;
}

bool takeNumber(const QByteArray& bytes, qsizetype& at, const QByteArray& key, int& number)
{
    QByteArray value;
    if (!takeLine(bytes, at, key, value))
        return false;
    bool ok = false;
    number = value.toInt(&ok);
    // The text must print back identically, which refuses "007", "+7" and padded numbers: "007"
    // parses as 7, but 7 prints as "7".
    return ok && QByteArray::number(number) == value;
}

} // namespace

int JournalEntry::answeredCount() const
{
    // Only digits 1 to 5 count, so "0" and the blanks of an empty Answers field are not answers.
    const QString answers = record.value(Field::Answers);
    int count = 0;
    for (const QChar c : answers) {
        if (c >= QLatin1Char('1') && c <= QLatin1Char('5'))
            ++count;
    }
    return count;
}

int JournalEntry::firstUnanswered() const
{
    const QString answers = record.value(Field::Answers);
    // Looks at no more than kItemCount characters; answers beginning "120" give 3.
    for (int i = 0; i < answers.size() && i < kItemCount; ++i) {
        if (answers.at(i) < QLatin1Char('1') || answers.at(i) > QLatin1Char('5'))
            return i + 1;
    }
    return kItemCount + 1;
}

namespace AnswerJournal {

QString fileName()
{
    return QStringLiteral("Unfinished.jnl");
}

QString pathIn(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(fileName());
}

QByteArray encode(const JournalEntry& entry)
{
    QByteArray bytes;
    bytes += kMagic;
    bytes += '\n';
    // These keys, one per line and in this order, are what decode reads back with takeNumber and
    // takeLine.
    bytes += "version " + QByteArray::number(kVersion) + '\n';
    bytes += "clients 1\n";
    bytes += "slot " + QByteArray::number(entry.slot) + '\n';
    bytes += "language " + entry.language.toLatin1() + '\n';
    bytes += "record " + QByteArray::number(kRecordLength) + '\n';
    // The raw 291 bytes, not a text line; decode finds them by position after the "record" line.
    bytes += entry.record.bytes();
    bytes += '\n';
    // The hash covers every byte from the magic line through the newline after the record, the
    // same span decode hashes again.
    bytes += "sha256 " + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n';
    return bytes;
}

Result<void> decode(const QByteArray& bytes, JournalEntry& entry, const QString& path)
{
    // Cleared first, so on any refusal the caller holds an empty entry, never a half-filled one.
    entry = JournalEntry{};
    if (bytes.isEmpty())
        return damaged(path, QStringLiteral("it is empty"));
    // Checked before any hashing, so an oversized foreign file is refused at once by its length.
    if (bytes.size() > kMaxJournalBytes)
        return damaged(path,
                       QStringLiteral("its length (%1 bytes) is too large for one client").arg(bytes.size()));
    if (!bytes.startsWith(QByteArray(kMagic) + '\n'))
        return damaged(path, QStringLiteral("it is not the file of an unfinished test of this program"));

    // The check sum line closes the file; everything before it is covered.
    const qsizetype sumAt = bytes.lastIndexOf("\nsha256 ");
    // The last "\nsha256 " is used, and the file must end in a newline, because the sum runs from
    // after that marker to just before the final byte.
    if (sumAt < 0 || !bytes.endsWith('\n'))
        return damaged(path, QStringLiteral("it is cut short (length %1 bytes)").arg(bytes.size()));
    // Keeps the newline before "sha256", matching the span that encode hashed.
    const QByteArray body = bytes.left(sumAt + 1);
    // Skips the 8 bytes of "\nsha256 " and drops the final newline: in a 440-byte file with the
    // marker at 367, the sum is bytes 375 to 438, 64 hex characters.
    const QByteArray sum = bytes.mid(sumAt + 8, bytes.size() - sumAt - 9);
    if (sum != QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex())
        return damaged(path, QStringLiteral("its contents do not match their check sum"));

    // sizeof counts the terminating NUL, so this is the magic's 24 characters plus its newline,
    // and parsing starts on the "version" line.
    qsizetype at = qsizetype(sizeof kMagic);
    int version = 0;
    if (!takeNumber(body, at, "version", version) || version != kVersion)
        return damaged(path, QStringLiteral("it was written in a form this program does not know"));
    int clients = 0;
    if (!takeNumber(body, at, "clients", clients))
        return damaged(path, QStringLiteral("the number of clients is missing"));
    if (clients != 1)
        return damaged(path, QStringLiteral("it names %1 clients instead of one").arg(clients));
    int slot = 0;
    if (!takeNumber(body, at, "slot", slot))
        return damaged(path, QStringLiteral("the client number is missing"));
    if (slot < 1 || slot > kMaxClients)
        return damaged(path,
                       QStringLiteral("client number %1 is outside 1 to %2").arg(slot).arg(kMaxClients));
    QByteArray language;
    if (!takeLine(body, at, "language", language) || !isLanguageName(QString::fromLatin1(language)))
        return damaged(path, QStringLiteral("the test language is missing"));
    int recordLength = 0;
    if (!takeNumber(body, at, "record", recordLength) || recordLength != kRecordLength)
        return damaged(path, QStringLiteral("the client record has the wrong length"));
    // After the header, only the record and its newline may remain before the sum; a short record
    // or extra bytes fail here.
    if (body.size() - at != kRecordLength + 1 || body.back() != '\n')
        return damaged(
            path, QStringLiteral("its length (%1 bytes) does not fit one client record").arg(bytes.size()));
    const ClientRecord record = ClientRecord::fromBytes(QByteArrayView(body).sliced(at, kRecordLength));
    if (!isAnswerString(record.value(Field::Answers)))
        return damaged(path, QStringLiteral("the answers are not answers of the test"));
    // Only a record with neither a first nor a last name is refused; one name is enough.
    if (record.trimmed(Field::FirstName).isEmpty() && record.trimmed(Field::LastName).isEmpty())
        return damaged(path, QStringLiteral("the client has no name"));

    // The entry is filled only after every check has passed.
    entry.slot = slot;
    entry.language = QString::fromLatin1(language);
    entry.record = record;
    return Result<void>::success();
}

Result<void> write(const QString& dataFolder, const JournalEntry& entry)
{
    // The whole journal is encoded first and handed over in one call, so the file is replaced as a
    // whole, never appended to.
    return writeFileAtomically(pathIn(dataFolder), encode(entry));
}

Result<void> read(const QString& dataFolder, JournalEntry& entry)
{
    // Cleared first; any read error, NotFound included, is returned as it came and decode is not
    // tried.
    entry = JournalEntry{};
    const QString path = pathIn(dataFolder);
    QByteArray bytes;
    const Result<void> result = readWholeFile(path, bytes);
    if (!result.ok())
        return result;
    return decode(bytes, entry, path);
}

Result<void> remove(const QString& dataFolder)
{
    const QByteArray path = QFile::encodeName(pathIn(dataFolder));
    // A journal that is already gone (ENOENT) counts as removed, so calling this twice succeeds;
    // any other errno becomes the result.
    if (::remove(path.constData()) != 0 && errno != ENOENT)
        return fileResultFromErrno(errno, pathIn(dataFolder), QStringLiteral("write"));
    return Result<void>::success();
}

Result<QString> putAside(const QString& dataFolder)
{
    const QString from = pathIn(dataFolder);
    // The stamp has a resolution of one second; two put-asides within the same second are told
    // apart by the counter below.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString to;
    // The first try has no suffix, and later tries add "-1", "-2" and so on until the name is
    // free, so an earlier put-aside file is not replaced.
    for (int n = 0;; ++n) {
        to = QDir(dataFolder)
                 .filePath(QStringLiteral("Unfinished-%1%2.put-aside")
                               .arg(stamp, n == 0 ? QString() : QStringLiteral("-%1").arg(n)));
        if (!QFileInfo::exists(to))
            break;
    }
    // On failure the journal keeps its name and an error is returned instead of a path.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return fileResultFromErrno(errno, from, QStringLiteral("write")).why();
    return to;
}

JournalPlacement place(const JournalEntry& entry, const ClientTable& table)
{
    const int count = table.recordCount();
    // entry.slot <= count is tested first, so table.slot is only asked for a stored record, and
    // all 291 bytes must match, answers included. Example: in a table of 10, a journal for slot 4
    // equal to record 4 gives AlreadyStored at 4.
    if (entry.slot <= count && table.slot(entry.slot) == entry.record)
        return {JournalPlacement::Kind::AlreadyStored, entry.slot};
    // A full table of 51 records gives NoRoom, with slot 0.
    if (count >= kMaxClients)
        return {JournalPlacement::Kind::NoRoom, 0};
    // Every other case appends: a table of 10 gives slot 11, even when the journal named slot 4
    // and record 4 now holds someone else.
    return {JournalPlacement::Kind::Slot, count + 1};
}

} // namespace AnswerJournal

} // namespace veltrana
