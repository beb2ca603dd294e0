// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/ExportTarget.h"

#include <QDir>
#include <QFileInfo>

namespace veltrana {

namespace {

// `path` with its folder's symbolic links resolved (the file itself need not
// exist); empty when the folder does not exist.
QString resolvedPath(const QString& path)
{
    const QFileInfo info(path);
    // The folder part is made canonical, which resolves its symbolic links and gives an empty
    // string when the folder does not exist; the file name is appended unchanged, so a target that
    // does not exist yet still gets a resolved path.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(info.fileName());
}

bool isInside(const QString& path, const QString& folder)
{
    // The added slash keeps "/data2/x" from counting as inside "/data". An empty folder (an own
    // folder that could not be resolved) contains nothing.
    return !folder.isEmpty() && (path.startsWith(folder + QLatin1Char('/')) || path == folder);
}

} // namespace

QString ownFileRefusal(const QString& target, const QStringList& ownFolders)
{
    QStringList candidates{resolvedPath(target)};
    const QFileInfo info(target);
    // A link's own path and the path it points to are both checked, so a link outside the own
    // folders that points into one is refused too.
    if (info.isSymLink())
        candidates << resolvedPath(info.symLinkTarget());
    for (const QString& folder : ownFolders) {
        const QString own = QFileInfo(folder).canonicalFilePath();
        for (const QString& candidate : candidates) {
            if (candidate.isEmpty() || !isInside(candidate, own))
                continue;
            // Inside an own folder, only a PDF file passes. The folder itself, a subfolder or any
            // other suffix is refused.
            if (candidate == own || QFileInfo(candidate).isDir() ||
                QFileInfo(candidate).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
                return QStringLiteral("%1 is one of the program's own files; choose another name or folder "
                                      "for the PDF.")
                    .arg(QDir::toNativeSeparators(target));
        }
    }
    return {};
}

} // namespace veltrana
