// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace veltrana {

// Whole-file reads and crash-safe whole-file writes for the data folder and
// the program folder. Files are opened and closed inside each call.

// Largest file readWholeFile reads unless the caller says otherwise; the
// program's own text files are far smaller.
inline constexpr qint64 kDefaultReadLimit = 16 * 1024 * 1024;
// Largest scoring, narrative or significant-item file read.
inline constexpr qint64 kScoringFileLimit = 1024 * 1024;

// Reads the whole file. A missing file gives FileError::NotFound; a link
// whose target is missing, a named pipe, a device or a socket is refused
// without waiting on it (FileError::Other), and a file larger than
// `maxBytes` is refused before anything is read (FileError::Damaged).
Result<void> readWholeFile(const QString& path, QByteArray& bytes, qint64 maxBytes = kDefaultReadLimit);

// What writeFileAtomically does when `path` is a symbolic link.
enum class LinkHandling
{
    Replace, // the link itself is replaced by a plain file
    Follow,  // the file it points to is replaced, in that file's folder
};

struct WriteOptions
{
    LinkHandling links = LinkHandling::Replace;
    // Permissions of the new file; -1 keeps those of the file it replaces
    // (0644 less the umask for a new file).
    int mode = -1;
};

// Replaces `path` with `bytes` in one step: the bytes go to a temporary file
// in the same folder, are flushed to the disk, and the temporary file is
// renamed over `path`. A crash at any moment leaves either the old file or
// the new one. On failure the old file is left as it was and the result
// says why (folder missing, write-protected, disk full) naming `path`.
// Anything at `path` that is not a regular file (or a link to one) is
// refused, and so is a link whose target is missing.
Result<void> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                 const WriteOptions& options = {});

// Like writeFileAtomically, but a symbolic link at `path` is itself replaced
// by the new file; the file it points to is never written. For files written
// where the user says, such as an exported PDF. A new file (or one replacing
// a link) gets the permissions `newFileMode`.
Result<void> replaceFileAtomically(const QString& path, const QByteArray& bytes, unsigned newFileMode = 0644);

// One file of a set written together.
struct FileContents
{
    QString path;
    QByteArray bytes;
};

// Replaces every file of `files` or none: all new files are written and
// flushed first, then renamed over their targets one after the other; a
// rename that fails puts back the files already replaced. On failure every
// old file is as it was and the result names the file that failed.
Result<void> writeFilesTogether(const QList<FileContents>& files);

// Copies `from` to `to` through writeFileAtomically.
Result<void> copyFileAtomically(const QString& from, const QString& to, const WriteOptions& options = {});

// Writes all `size` bytes of `data` to the open descriptor `fd`, going on
// after short writes and interrupted calls; false (errno set) on an error.
bool writeFully(int fd, const char* data, qsizetype size);

// A Result<void> for the system error number `errorNumber` raised while
// reading or writing `path`; `action` is "read" or "write".
Result<void> fileResultFromErrno(int errorNumber, const QString& path, const QString& action);

} // namespace veltrana
