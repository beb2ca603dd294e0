// SPDX-License-Identifier: GPL-3.0-or-later
#include "supervisor/ReportViewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace veltrana {

QString reportViewerFileName()
{
    return QStringLiteral("veltrana-reportview.so");
}

QStringList reportViewerSearchPath()
{
    const QString dir = QCoreApplication::applicationDirPath();
    return {dir, QDir::cleanPath(dir + QStringLiteral("/../lib/veltrana"))};
}

bool showReportWindow(const QString& programFolder, const QString& clientName, QWidget* parent,
                      QString* error)
{
    // Loaded once and kept for the rest of the run: the web engine cannot be
    // unloaded and started again in one process.
    static QLibrary* library = nullptr;
    static VeltranaShowReportWindow* entry = nullptr;
    if (!entry) {
        QString path;
        for (const QString& dir : reportViewerSearchPath()) {
            const QString candidate = QDir(dir).filePath(reportViewerFileName());
            if (QFileInfo(candidate).isFile()) {
                path = candidate;
                break;
            }
        }
        if (path.isEmpty()) {
            if (error)
                *error = QStringLiteral("The report viewer %1 is missing from %2.")
                             .arg(reportViewerFileName(),
                                  QDir::toNativeSeparators(reportViewerSearchPath().join(QStringLiteral(", "))));
            return false;
        }
        if (!library)
            library = new QLibrary(path);
        library->setFileName(path);
        auto* resolved =
            reinterpret_cast<VeltranaShowReportWindow*>(library->resolve("veltranaShowReportWindow"));
        if (!resolved) {
            if (error)
                *error = QStringLiteral("The report viewer could not be loaded:\n%1").arg(library->errorString());
            return false;
        }
        entry = resolved;
    }
    entry(programFolder, clientName, parent);
    return true;
}

} // namespace veltrana
