// SPDX-License-Identifier: GPL-3.0-or-later
#include "supervisor/ReportViewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace veltrana {

namespace {

// The file name of the report viewer library, and the folders searched for
// it in order: the program's own folder, then ../lib/veltrana beside it (an
// installed program).
QString reportViewerFileName()
{
    return QStringLiteral("veltrana-reportview.so");
}

QStringList reportViewerSearchPath()
{
    const QString dir = QCoreApplication::applicationDirPath();
    return {dir, QDir::cleanPath(dir + QStringLiteral("/../lib/veltrana"))};
}

} // namespace

bool showReportWindow(const QString& programFolder, const QString& clientName, QWidget* parent,
                      QString* error, const QString& dataFolder, int client)
{
    // Loaded once and kept for the rest of the run (QLibrary does not unload
    // on destruction): the web engine cannot be unloaded and started again
    // in one process.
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
        QLibrary library(path);
        auto* resolved =
            reinterpret_cast<VeltranaShowReportWindow*>(library.resolve("veltranaShowReportWindow"));
        if (!resolved) {
            if (error)
                *error = QStringLiteral("The report viewer could not be loaded:\n%1").arg(library.errorString());
            return false;
        }
        entry = resolved;
    }
    entry(programFolder, clientName, parent, dataFolder, client);
    return true;
}

} // namespace veltrana
