// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace veltrana {

// What went wrong with a file operation, so that screens can pick their
// message box and the command-line tool its exit code.
enum class FileError
{
    None,
    NotFound,       // the file or its folder does not exist (disk not inserted)
    WriteProtected, // the folder or file cannot be written
    DiskFull,       // no room left for the file
    TooManyRecords, // a records file of more than 51 clients
    Damaged,        // contents that cannot be read as the expected format
    InUse,          // another program is writing the data folder
    ChangedByOther, // the file changed on disk since it was loaded
    Other,
};

struct FileResult
{
    FileError error = FileError::None;
    // A clear, user-facing sentence naming the file; empty on success.
    QString message;

    bool ok() const { return error == FileError::None; }

    static FileResult success() { return {}; }
    static FileResult failure(FileError error, const QString& message) { return {error, message}; }
};

} // namespace veltrana
