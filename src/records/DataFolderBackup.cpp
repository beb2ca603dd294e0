// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/DataFolderBackup.h"

#include "storage/SafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <map>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace veltrana {

namespace {

// The manifest's first line; readBackup requires it byte for byte before it treats an archive as
// one of these backups.
const QByteArray kManifestHeader = "# Veltrana data folder backup, format 1";
// A data folder holds at most 51 records and a few small files; anything far
// larger is not one of ours and is not unpacked into memory.
constexpr qint64 kMaxArchiveContent = 512LL * 1024 * 1024;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Lowercase hex of 64 characters; createBackup writes it into the manifest and readBackup compares
// it with that text exactly, so the letter case matters.
QByteArray sha256Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// With ArchivePtr the libarchive handle is freed on each of the many early returns below.
struct ArchiveDeleter
{
    void operator()(archive* a) const { archive_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveDeleter>;

struct EntryDeleter
{
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

QString archiveError(archive* a)
{
    // libarchive may have no message to give, which yields "unknown error".
    const char* text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

// A relative path of plain names: no leading slash, no "." or "..", no
// empty part. Anything else could write outside the restored folder.
bool isSafeRelativePath(const QString& path)
{
    // Backslashes and NUL characters are refused as well; "data/a.txt" passes, while "a/../b",
    // "./a" and "a//b" (an empty part) fail.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')) ||
        path.contains(QChar(0)))
        return false;
    for (const QString& part : path.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

Result<void> damaged(const QString& archivePath, const QString& why)
{
    // Damaged is for a file that is recognisably one of these backups but fails a check; foreign
    // below returns the same error code with wording that says the file is not a backup at all.
    return Result<void>::failure(FileError::Damaged,
                                 QStringLiteral("The backup %1 is damaged or incomplete (%2). "
                                                "Nothing was restored from it.")
                                     .arg(native(archivePath), why));
}

Result<void> foreign(const QString& archivePath, const QString& why)
{
    return Result<void>::failure(FileError::Damaged,
                                 QStringLiteral("%1 is not a Veltrana data folder backup (%2). Nothing was "
                                                "restored from it.")
                                     .arg(native(archivePath), why));
}

// The gzip header a backup of ours starts with: no flags, no time stamp,
// default compression, made on Unix.
const QByteArray kGzipHeader("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
// What the seal of a backup holds before the SHA-256 of the archive proper.
const QByteArray kSealPrefix = "veltrana-backup-sha256 ";

// A backup is the tar.gz archive followed by a second gzip member, the seal,
// that holds the SHA-256 of every byte before it. Gzip readers and tar unpack
// the pair as one archive (the seal's line follows tar's end blocks, where
// tar ignores it); the check here covers every byte of the file, which
// tar's own checks (no sums over padding and end blocks) and deflate (bits
// that nothing reads) do not.
//
// The seal is stored uncompressed, so its bytes are fully determined by the
// sum and can be compared exactly.
QByteArray sealFor(const QByteArray& archive)
{
    // The seal is a single line holding a prefix and the hex sum; 16 + MAX_WBITS makes zlib wrap
    // the stored block in a gzip member of its own.
    const QByteArray text = kSealPrefix + sha256Hex(archive) + '\n';
    z_stream stream{};
    if (deflateInit2(&stream, Z_NO_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives room for the whole output, so one deflate call with Z_FINISH can complete
    // it; an empty result marks a failure.
    QByteArray out(int(deflateBound(&stream, uLong(text.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    // Only the bytes deflate actually produced are kept.
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

// Unpacks the first gzip member of `bytes` with zlib, which checks its CRC-32
// and length. Gives the member's packed length, or the reason it cannot.
Result<qint64> firstMemberLength(const QByteArray& bytes)
{
    // 16 + MAX_WBITS accepts gzip only; inflate stops at the end of the first member, so total_in
    // is that member's packed length and any later bytes are the seal.
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return Failure{FileError::Other, QStringLiteral("the decompressor could not start")};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    // The unpacked data is thrown away and only counted; each pass refills the 256 KiB scratch
    // buffer.
    QByteArray scratch(256 * 1024, Qt::Uninitialized);
    qint64 unpacked = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(scratch.data());
        stream.avail_out = uInt(scratch.size());
        status = inflate(&stream, Z_NO_FLUSH);
        unpacked += scratch.size() - qint64(stream.avail_out);
        // More than twice kMaxArchiveContent unpacked (1 GiB) is given up as damaged rather than
        // inflated further.
        if (unpacked > kMaxArchiveContent * 2) {
            status = Z_DATA_ERROR;
            break;
        }
        // Z_BUF_ERROR with no input left means the input ran out before the member ended.
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    const qint64 length = qint64(stream.total_in);
    inflateEnd(&stream);
    if (status == Z_STREAM_END)
        return length;
    // An input that ended early is called cut short; every other failure, the size cap included,
    // gets the check-sum message.
    if (status == Z_BUF_ERROR || (status == Z_OK && stream.avail_in == 0))
        return Failure{FileError::Damaged, QStringLiteral("the compressed data is cut short")};
    return Failure{FileError::Damaged, QStringLiteral("the compressed data does not match its check sum")};
}

// The files of an archive in memory, in archive order.
struct ArchiveContent
{
    // After a successful readBackup, element 0 is the manifest and the rest are the data files.
    std::vector<std::pair<QString, QByteArray>> files;
};

// Reads a whole backup into memory and checks it against its manifest.
Result<void> readBackup(const QString& archivePath, ArchiveContent& content)
{
    content.files.clear();
    if (!QFileInfo(archivePath).isFile())
        return Result<void>::failure(FileError::NotFound,
                                     QStringLiteral("The backup %1 was not found.").arg(native(archivePath)));
    // A gzip stream that fails to unpack is a damaged backup; anything else
    // is not one of ours at all.
    if (QFileInfo(archivePath).size() > kMaxArchiveContent)
        return foreign(archivePath, QStringLiteral("it is far larger than a data folder"));
    // The size is checked before reading, so an oversized file is never loaded into memory.
    QByteArray packed;
    if (Result<void> read = readWholeFile(archivePath, packed); !read.ok())
        return read;
    const bool gzip = packed.startsWith("\x1f\x8b");
    if (!gzip)
        return foreign(archivePath, QStringLiteral("it is not a gzip-compressed tar archive"));
    // A gzip file whose first ten bytes differ from those createBackup writes is taken as a backup
    // with an altered header.
    if (!packed.startsWith(kGzipHeader))
        return damaged(archivePath, QStringLiteral("its header was changed"));
    const Result<qint64> archiveLength = firstMemberLength(packed);
    if (!archiveLength)
        return damaged(archivePath, archiveLength.message);
    // The seal is everything after the first member; packed is cut to the archive proper, so
    // libarchive never sees the seal.
    const QByteArray seal = packed.mid(*archiveLength);
    packed.truncate(*archiveLength);
    // Told once the archive is known to be a backup at all.
    QString sealProblem;
    // The seal verdict is only recorded for now and reported after the manifest proves the file is
    // a backup, so a foreign tar.gz is called foreign and not damaged.
    if (seal.isEmpty())
        sealProblem = QStringLiteral("its seal is missing: the file is cut short");
    else if (seal != sealFor(packed))
        sealProblem = QStringLiteral("its seal does not match the archive");
    auto unreadable = [&](archive* a) {
        return gzip ? damaged(archivePath, archiveError(a)) : foreign(archivePath, archiveError(a));
    };
    // Reads the in-memory archive with the gzip filter and the tar format.
    ArchivePtr a(archive_read_new());
    archive_read_support_filter_gzip(a.get());
    archive_read_support_format_tar(a.get());
    if (archive_read_open_memory(a.get(), packed.constData(), size_t(packed.size())) != ARCHIVE_OK)
        return unreadable(a.get());

    qint64 total = 0;
    std::map<QString, int> seen;
    for (;;) {
        archive_entry* entry = nullptr;
        const int header = archive_read_next_header(a.get(), &entry);
        if (header == ARCHIVE_EOF)
            break;
        // A header that fails before any file was read is reported through unreadable; a failure
        // after that is a damaged backup.
        if (header != ARCHIVE_OK) {
            if (content.files.empty())
                return unreadable(a.get());
            return damaged(archivePath, archiveError(a.get()));
        }
        const QString path = QString::fromUtf8(archive_entry_pathname(entry));
        // Folder entries are skipped; restoreBackup recreates folders from the file paths.
        if (archive_entry_filetype(entry) == AE_IFDIR)
            continue;
        // Symbolic links, devices and any other non-regular entry make the archive foreign.
        if (archive_entry_filetype(entry) != AE_IFREG)
            return foreign(archivePath, QStringLiteral("it holds %1, which is not a plain file").arg(path));
        if (!isSafeRelativePath(path))
            return foreign(archivePath, QStringLiteral("it holds the unsafe path %1").arg(path));
        if (seen.count(path))
            return foreign(archivePath, QStringLiteral("it holds %1 twice").arg(path));
        // The running total caps all content together at 512 MiB; a negative size is refused as
        // well.
        const la_int64_t size = archive_entry_size(entry);
        total += size;
        if (size < 0 || total > kMaxArchiveContent)
            return foreign(archivePath, QStringLiteral("it is far larger than a data folder"));
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        qsizetype got = 0;
        // archive_read_data may return less than asked, so it is called until the entry is full; a
        // return of 0 before then means the entry is truncated.
        while (got < bytes.size()) {
            const la_ssize_t n = archive_read_data(a.get(), bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0)
                return damaged(archivePath, archiveError(a.get()));
            if (n == 0)
                return damaged(archivePath, QStringLiteral("%1 is cut short").arg(path));
            got += n;
        }
        seen[path] = int(content.files.size());
        content.files.emplace_back(path, bytes);
    }
    if (archive_read_close(a.get()) != ARCHIVE_OK)
        return damaged(archivePath, archiveError(a.get()));

    const QString manifestName = QString::fromLatin1(kBackupManifest);
    // The manifest must be the first entry, because createBackup writes it ahead of every data
    // file.
    if (content.files.empty() || content.files.front().first != manifestName)
        return foreign(archivePath, QStringLiteral("it has no %1").arg(manifestName));
    QList<QByteArray> lines = content.files.front().second.split('\n');
    if (lines.isEmpty() || lines.takeFirst() != kManifestHeader)
        return foreign(archivePath, QStringLiteral("its %1 is not ours").arg(manifestName));
    // The seal is checked only now, after the manifest has shown that the file is a backup.
    if (!sealProblem.isEmpty())
        return damaged(archivePath, sealProblem);
    // The manifest ends with a line feed, and splitting leaves an empty last element, which is
    // dropped.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    std::map<QString, QByteArray> sums;
    // 67 is the shortest possible line: 64 hex digits, two spaces and a path of at least one
    // character.
    for (const QByteArray& line : lines) {
        // "<64 hex digits>  <path>"
        if (line.size() < 67 || line.mid(64, 2) != "  ")
            return damaged(archivePath, QStringLiteral("its %1 has a damaged line").arg(manifestName));
        // A path listed twice keeps only its last sum and shrinks the map, which the count check
        // below then catches.
        sums[QString::fromUtf8(line.mid(66))] = line.left(64);
    }
    // A manifest of 3 lines must come with 4 entries, the manifest plus 3 files; since archive
    // paths are unique, equal counts plus the lookup below make both sets match exactly.
    if (sums.size() + 1 != content.files.size())
        return damaged(archivePath, QStringLiteral("%1 files are listed but %2 are stored")
                                        .arg(sums.size())
                                        .arg(content.files.size() - 1));
    for (size_t i = 1; i < content.files.size(); ++i) {
        const auto& [path, bytes] = content.files[i];
        const auto sum = sums.find(path);
        if (sum == sums.end())
            return damaged(archivePath, QStringLiteral("%1 is not in the manifest").arg(path));
        // Each stored file's sum must equal the manifest's text exactly.
        if (sum->second != sha256Hex(bytes))
            return damaged(archivePath, QStringLiteral("the sum of %1 does not match").arg(path));
    }
    return Result<void>::success();
}

// The summary is reset first; it lists the data files without the manifest and totals their bytes,
// and a null pointer means no summary is wanted.
void summarise(const ArchiveContent& content, BackupSummary* summary)
{
    if (!summary)
        return;
    *summary = {};
    for (size_t i = 1; i < content.files.size(); ++i) {
        summary->files << content.files[i].first;
        summary->bytes += content.files[i].second.size();
    }
}

} // namespace

QString defaultBackupFileName(const QDate& date)
{
    // The name holds the date in ISO form YYYY-MM-DD.
    return QStringLiteral("veltrana-backup-%1.tar.gz").arg(date.toString(Qt::ISODate));
}

Result<void> createBackup(const QString& dataFolder, const QString& archivePath, BackupSummary* summary,
                          const BackupProgress& progress)
{
    // An existing folder is required; nothing is written when it is missing.
    const QDir folder(QFileInfo(dataFolder).absoluteFilePath());
    if (!folder.exists())
        return Result<void>::failure(
            FileError::NotFound, QStringLiteral("The data folder %1 was not found.").arg(native(dataFolder)));
    const QString target = QFileInfo(archivePath).absoluteFilePath();

    // Every plain file, read first so that the manifest can lead the archive.
    std::vector<std::pair<QString, QByteArray>> files;
    // Symbolic links are skipped, so the archive holds only regular files, which is all that
    // readBackup accepts.
    QDirIterator it(folder.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext()) {
        const QString path = it.next();
        // An archive written inside the data folder is left out of itself.
        if (QFileInfo(path).absoluteFilePath() == target)
            continue;
        paths << path;
    }
    // Sorting fixes the order of the manifest lines and of the archive entries, independent of
    // directory order.
    paths.sort();
    qint64 total = 0;
    QByteArray manifest = kManifestHeader + '\n';
    for (const QString& path : paths) {
        QByteArray bytes;
        if (Result<void> read = readWholeFile(path, bytes); !read.ok())
            return read;
        const QString relative = folder.relativeFilePath(path);
        manifest += sha256Hex(bytes) + "  " + relative.toUtf8() + '\n';
        total += bytes.size();
        files.emplace_back(relative, bytes);
    }

    const QFileInfo targetInfo(target);
    // The partial file is hidden and sits in the target's own folder, so the final rename stays
    // within one file system.
    const QString partial =
        targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() + QStringLiteral(".partial");
    const QByteArray partialName = QFile::encodeName(partial);
    // Every failure after this point removes the partial file, so a failed backup leaves nothing
    // behind.
    auto fail = [&](const QString& why) {
        QFile::remove(partial);
        return Result<void>::failure(
            FileError::Other,
            QStringLiteral("The backup %1 could not be written: %2").arg(native(target), why));
    };

    ArchivePtr a(archive_write_new());
    archive_write_add_filter_gzip(a.get());
    // A null value turns the gzip time stamp off, which keeps the header equal to the one
    // readBackup expects.
    archive_write_set_filter_option(a.get(), "gzip", "timestamp", nullptr);
    archive_write_set_format_pax_restricted(a.get());
    // errno may not be set by libarchive here, so EIO stands in for a zero.
    if (archive_write_open_filename(a.get(), partialName.constData()) != ARCHIVE_OK) {
        const int err = errno;
        QFile::remove(partial);
        return fileResultFromErrno(err ? err : EIO, target, QStringLiteral("write"));
    }
    std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    // Every entry is stored as a plain file with mode 0644 and a time in whole seconds; the entry
    // object is cleared and reused for each file.
    auto add = [&](const QString& relative, const QByteArray& bytes, const QDateTime& modified) {
        archive_entry_clear(entry.get());
        const QByteArray entryName = relative.toUtf8();
        archive_entry_set_pathname(entry.get(), entryName.constData());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        archive_entry_set_size(entry.get(), bytes.size());
        archive_entry_set_mtime(entry.get(), modified.toSecsSinceEpoch(), 0);
        if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK)
            return false;
        return archive_write_data(a.get(), bytes.constData(), size_t(bytes.size())) ==
               la_ssize_t(bytes.size());
    };
    // The manifest goes first, stamped with the current time, because readBackup requires it as
    // the first entry.
    if (!add(QString::fromLatin1(kBackupManifest), manifest, QDateTime::currentDateTimeUtc()))
        return fail(archiveError(a.get()));
    qint64 done = 0;
    for (const auto& [relative, bytes] : files) {
        if (!add(relative, bytes, QFileInfo(folder.filePath(relative)).lastModified()))
            return fail(archiveError(a.get()));
        done += bytes.size();
        // Progress counts data bytes only, not the manifest; a callback that returns false cancels
        // the backup and removes the partial file.
        if (progress && !progress(done, total))
            return fail(QStringLiteral("cancelled"));
    }
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        return fail(archiveError(a.get()));
    // Freeing the handle here closes the partial file before it is read back.
    a.reset();

    // The seal, then on the disk before it takes the name.
    QByteArray written;
    // The file is read back, so the seal covers exactly the bytes on disk.
    if (Result<void> read = readWholeFile(partial, written); !read.ok())
        return fail(read.message);
    const QByteArray seal = sealFor(written);
    if (seal.isEmpty())
        return fail(QStringLiteral("its check sum could not be compressed"));
    QFile sealed(partial);
    if (!sealed.open(QIODevice::Append) || sealed.write(seal) != seal.size() || !sealed.flush())
        return fail(sealed.errorString());
    sealed.close();
    // QFile::flush only hands the bytes to the system, so the file is opened again to fsync it
    // before the rename.
    const int fd = ::open(partialName.constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        return fail(QStringLiteral("it could not be flushed to the disk"));
    // rename replaces any existing file at the target in one step.
    if (::rename(partialName.constData(), QFile::encodeName(target).constData()) != 0) {
        const int err = errno;
        QFile::remove(partial);
        return fileResultFromErrno(err, target, QStringLiteral("write"));
    }
    if (summary) {
        *summary = {};
        for (const auto& file : files)
            summary->files << file.first;
        // The manifest's bytes are not counted in the summary.
        summary->bytes = total;
    }
    return Result<void>::success();
}

Result<void> verifyBackup(const QString& archivePath, BackupSummary* summary)
{
    ArchiveContent content;
    const Result<void> result = readBackup(archivePath, content);
    if (result.ok())
        summarise(content, summary);
    return result;
}

// The target is checked before the archive is read, so an unsuitable folder is refused without
// unpacking anything.
Result<void> restoreBackup(const QString& archivePath, const QString& dataFolder, BackupSummary* summary,
                           const BackupProgress& progress)
{
    const QFileInfo info(dataFolder);
    if (info.exists() && !info.isDir())
        return Result<void>::failure(
            FileError::Other, QStringLiteral("%1 is a file, not a folder. Restore into an empty or new "
                                             "folder.")
                                  .arg(native(dataFolder)));
    // Hidden and system entries count too; restoring only into an empty folder lets undo remove
    // exactly what the restore made.
    if (info.exists() &&
        !QDir(dataFolder)
             .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
             .isEmpty())
        return Result<void>::failure(
            FileError::Other, QStringLiteral("The folder %1 is not empty. A backup is restored only into "
                                             "an empty or new folder, so that no data is overwritten.")
                                  .arg(native(dataFolder)));

    ArchiveContent content;
    if (Result<void> read = readBackup(archivePath, content); !read.ok())
        return read;

    // Remembered so that undo can delete the whole folder when the restore created it.
    const bool created = !info.exists();
    if (created && !QDir().mkpath(dataFolder))
        return Result<void>::failure(
            FileError::WriteProtected,
            QStringLiteral("The folder %1 cannot be created.").arg(native(dataFolder)));
    const QDir target(dataFolder);
    QStringList written;
    // In a folder that existed before, only the files written so far are removed, followed by
    // empty sub-folders; rmdir leaves any folder that still holds something.
    auto undo = [&]() {
        if (created) {
            QDir(dataFolder).removeRecursively();
            return;
        }
        for (const QString& path : written)
            QFile::remove(path);
        // Sub-folders made for the restore, deepest first.
        QDirIterator it(dataFolder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QStringList folders;
        // The iterator yields parents before their children, so prepending puts the deepest
        // folders first.
        while (it.hasNext())
            folders.prepend(it.next());
        for (const QString& f : folders)
            QDir().rmdir(f);
    };
    // The total covers data files only, matching the progress count of createBackup.
    qint64 total = 0;
    for (size_t i = 1; i < content.files.size(); ++i)
        total += content.files[i].second.size();
    qint64 done = 0;
    for (size_t i = 1; i < content.files.size(); ++i) {
        const auto& [relative, bytes] = content.files[i];
        const QString path = target.filePath(relative);
        // A file's sub-folders are created before it is written, because folder entries were
        // skipped when reading.
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            undo();
            return Result<void>::failure(FileError::WriteProtected,
                                         QStringLiteral("The folder for %1 cannot be created; nothing was "
                                                        "restored.")
                                             .arg(native(path)));
        }
        // Each file is written atomically, so a failure leaves no half-written file under its
        // name.
        Result<void> result = writeFileAtomically(path, bytes);
        if (!result.ok()) {
            undo();
            // The writer's message is kept and the sentence appended, since undo has removed what
            // was written.
            result.message += QStringLiteral(" Nothing was restored.");
            return result;
        }
        written << path;
        done += bytes.size();
        if (progress && !progress(done, total)) {
            undo();
            return Result<void>::failure(FileError::Other,
                                         QStringLiteral("The restore was cancelled; nothing "
                                                        "was restored."));
        }
    }
    summarise(content, summary);
    return Result<void>::success();
}

} // namespace veltrana
