// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"
#include "storage/SafeFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace veltrana {

// The manifest of the program folder: the SHA-256 sums of the files whose
// contents decide the clinical text of a report (scoring key, significant
// items, narratives) and the items a client answers (item bank). One line per
// file, "<64 hex digits><two blanks><file name>", as sha256sum writes it.
inline constexpr char kManifestFileName[] = "SHA256SUMS";

// The files the build lists in the manifest.
QList<QString> manifestedFileNames();

struct ManifestEntry
{
    QByteArray sum; // 64 lower-case hex digits
    QString fileName;
};

// Parses manifest text. A line that is not a sum and a file name is damage:
// the error names the file `manifestPath` and the line.
Result<QList<ManifestEntry>> parseManifest(const QByteArray& text, const QString& manifestPath);

// The manifest text of `entries`.
QByteArray formatManifest(const QList<ManifestEntry>& entries);

// The SHA-256 sum of `bytes` as 64 lower-case hex digits.
QByteArray sha256Hex(const QByteArray& bytes);

// Checks the contents `bytes` of the file `filePath` against the manifest in
// the same folder. Success when that folder has no manifest (an older
// installation or a publisher's own folder), when the manifest does not list
// the file, or when the sum matches; a failure (FileError::Damaged) when the
// sum differs or the manifest itself is damaged.
Result<void> checkAgainstManifest(const QString& filePath, const QByteArray& bytes);

// Reads `filePath` whole (refusing one larger than `maxBytes`, a pipe or a
// device) and checks it against the manifest beside it.
Result<void> readCheckedFile(const QString& filePath, QByteArray& bytes, qint64 maxBytes = kDefaultReadLimit);

// For a file about to be rewritten with `bytes` (a re-normed key file): the
// manifest beside it with that file's sum replaced. Nothing (and no error)
// when the folder has no manifest or the manifest does not list the file;
// an error when the manifest is damaged or unreadable.
Result<std::optional<FileContents>> updatedManifestFor(const QString& filePath, const QByteArray& bytes);

} // namespace veltrana
