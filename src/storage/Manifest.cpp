// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/Manifest.h"

#include "storage/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace veltrana {

namespace {

// The manifest sits in the same folder as the file it lists: /opt/x/TAVB.TXT gives
// /opt/x/SHA256SUMS.
QString manifestPathBeside(const QString& filePath)
{
    return QDir(QFileInfo(filePath).absolutePath()).filePath(QString::fromLatin1(kManifestFileName));
}

// True only for exactly 64 hex digits; upper-case digits pass here and are lowered when the entry
// is stored.
bool isHexSum(const QByteArray& sum)
{
    if (sum.size() != 64)
        return false;
    for (const char c : sum)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// The manifest beside `filePath`: nothing when there is none; a failure
// when it cannot be read or is damaged.
Result<std::optional<QList<ManifestEntry>>> loadManifestBeside(const QString& filePath)
{
    const QString manifestPath = manifestPathBeside(filePath);
    QByteArray text;
    Result<void> read = readWholeFile(manifestPath, text);
    // A missing manifest is the one read failure that counts as no manifest; any other, a link
    // whose target is gone included, is handed on as a failure.
    if (read.error == FileError::NotFound)
        return std::optional<QList<ManifestEntry>>();
    if (!read.ok())
        return read.why();
    // One damaged line fails the whole manifest rather than giving a partial list.
    Result<QList<ManifestEntry>> entries = parseManifest(text, manifestPath);
    if (!entries)
        return entries.why();
    return std::optional<QList<ManifestEntry>>(std::move(*entries));
}

} // namespace

// Only names are given here; checks go by the manifest found on disk, not by this list.
QList<QString> manifestedFileNames()
{
    return {QString::fromLatin1(programfiles::kScoringKey),
            QString::fromLatin1(programfiles::kSignificantItems),
            QStringLiteral("TAVDSM5.txt"),
            QStringLiteral("TAVTRU.txt"),
            QStringLiteral("TAVALC.txt"),
            QStringLiteral("TAVDRG.txt"),
            QStringLiteral("TAVDR.txt"),
            QStringLiteral("TAVSC.txt"),
            QString::fromLatin1(programfiles::kItemDatabase)};
}

QByteArray sha256Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

Result<QList<ManifestEntry>> parseManifest(const QByteArray& text, const QString& manifestPath)
{
    QList<ManifestEntry> entries;
    // A final newline leaves an empty last element, skipped below like any blank line, yet blank
    // lines still count in the reported line number.
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // A CRLF ending loses its carriage return, so such a manifest parses the same.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // "<sum>  <name>" (text mode) or "<sum> *<name>" (binary mode).
        const QByteArray sum = line.left(64);
        // For "<64 digits> *tav.db" rest is " *tav.db", separated holds and the name is "tav.db";
        // the binary-mode mark is not kept.
        const QByteArray rest = line.mid(64);
        const bool separated = rest.startsWith("  ") || rest.startsWith(" *");
        const QString name = separated ? QString::fromUtf8(rest.mid(2)) : QString();
        // A name holding a slash is refused, so every entry names a file in the manifest's own
        // folder.
        if (!isHexSum(sum) || !separated || name.isEmpty() || name.contains(QLatin1Char('/')))
            return Failure{FileError::Damaged,
                           QStringLiteral("%1: line %2 is not a SHA-256 sum followed by a file name; the "
                                          "manifest is damaged (reinstall the program).")
                               .arg(QDir::toNativeSeparators(manifestPath))
                               .arg(i + 1)};
        // Stored lower-case so it compares equal to the output of sha256Hex.
        entries.append({sum.toLower(), name});
    }
    return entries;
}

QByteArray formatManifest(const QList<ManifestEntry>& entries)
{
    QByteArray text;
    for (const ManifestEntry& entry : entries)
        text += entry.sum + "  " + entry.fileName.toUtf8() + '\n';
    return text;
}

Result<void> checkAgainstManifest(const QString& filePath, const QByteArray& bytes)
{
    const auto loaded = loadManifestBeside(filePath);
    if (!loaded.ok())
        return loaded.why();
    if (!*loaded)
        return Result<void>::success();
    const QString name = QFileInfo(filePath).fileName();
    // Only the bare file name is compared, and the first entry with that name decides; later
    // duplicates are not looked at.
    for (const ManifestEntry& entry : **loaded) {
        if (entry.fileName != name)
            continue;
        if (entry.sum == sha256Hex(bytes))
            return Result<void>::success();
        return Result<void>::failure(
            FileError::Damaged, QStringLiteral("%1 has been changed since it was installed; reinstall it "
                                               "or re-norm with veltrana-cli norms.")
                                    .arg(QDir::toNativeSeparators(filePath)));
    }
    return Result<void>::success();
}

Result<void> readCheckedFile(const QString& filePath, QByteArray& bytes, qint64 maxBytes)
{
    Result<void> read = readWholeFile(filePath, bytes, maxBytes);
    if (!read.ok())
        return read;
    Result<void> checked = checkAgainstManifest(filePath, bytes);
    // Contents that fail the check are cleared so the caller never holds unverified bytes.
    if (!checked.ok())
        bytes.clear();
    return checked;
}

Result<std::optional<FileContents>> updatedManifestFor(const QString& filePath, const QByteArray& bytes)
{
    auto loaded = loadManifestBeside(filePath);
    if (!loaded.ok())
        return loaded.why();
    std::optional<QList<ManifestEntry>>& entries = *loaded;
    if (!entries)
        return std::optional<FileContents>();
    const QString name = QFileInfo(filePath).fileName();
    bool listed = false;
    // Every entry with that name gets the new sum, duplicates included; other entries keep their
    // order.
    for (ManifestEntry& entry : *entries) {
        if (entry.fileName == name) {
            entry.sum = sha256Hex(bytes);
            listed = true;
        }
    }
    if (!listed)
        return std::optional<FileContents>();
    // The new manifest text is only returned with its path; nothing is written here.
    return std::optional<FileContents>(FileContents{manifestPathBeside(filePath), formatManifest(*entries)});
}

} // namespace veltrana
