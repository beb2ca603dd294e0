// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileResult.h"

#include <QByteArray>
#include <QString>

namespace veltrana {

// Whole-file reads and crash-safe whole-file writes for the data folder and
// the program folder. Files are opened and closed inside each call.

// Reads the whole file. A missing file gives FileError::NotFound.
FileResult readWholeFile(const QString& path, QByteArray& bytes);

// Replaces `path` with `bytes` in one step: the bytes go to a temporary file
// in the same folder, are flushed to the disk, and the temporary file is
// renamed over `path`. A crash at any moment leaves either the old file or
// the new one. On failure the old file is left as it was and the result
// says why (folder missing, write-protected, disk full) naming `path`.
FileResult writeFileAtomically(const QString& path, const QByteArray& bytes);

// Copies `from` to `to` through writeFileAtomically.
FileResult copyFileAtomically(const QString& from, const QString& to);

// A FileResult for the system error number `errorNumber` raised while
// reading or writing `path`; `action` is "read" or "write".
FileResult fileResultFromErrno(int errorNumber, const QString& path, const QString& action);

} // namespace veltrana
