// SPDX-License-Identifier: GPL-3.0-or-later
#include "supervisor/ReportViewer.h"

#include "reportview/ReportViewPlugin.h"
#include "ui/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QStringList>

namespace veltrana {

namespace {

// The file name of the report viewer plug-in as the build made it
// (veltrana-reportview and the platform's suffix for plug-ins), and the
// folders searched for it in order: the program's own folder, then
// ../lib/veltrana beside it (an installed program).
QString reportViewerFileName()
{
    return QStringLiteral(VELTRANA_REPORTVIEW_FILE_NAME);
}

QStringList reportViewerSearchPath()
{
    const QString dir = QCoreApplication::applicationDirPath();
    return {dir, QDir::cleanPath(dir + QStringLiteral("/../lib/veltrana"))};
}

// Loads the plug-in, or says why it cannot be loaded.
Result<ReportViewPlugin*> loadReportViewer()
{
    QString path;
    for (const QString& dir : reportViewerSearchPath()) {
        const QString candidate = QDir(dir).filePath(reportViewerFileName());
        if (QFileInfo(candidate).isFile()) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty())
        return Failure{
            FileError::NotFound,
            QStringLiteral("The report viewer %1 is missing from %2.")
                .arg(reportViewerFileName(),
                     QDir::toNativeSeparators(reportViewerSearchPath().join(QStringLiteral(", "))))};
    // The loader is not kept: the plug-in stays loaded for the rest of the
    // run (QPluginLoader unloads only when asked to), which the web engine
    // needs, as it cannot be unloaded and started again in one process.
    QPluginLoader loader(path);
    QObject* instance = loader.instance();
    auto* plugin = qobject_cast<ReportViewPlugin*>(instance);
    if (!plugin)
        return Failure{
            FileError::Other,
            QStringLiteral("The report viewer could not be loaded:\n%1")
                .arg(instance ? QStringLiteral("%1 is not a report viewer of this version of the program.")
                                    .arg(QDir::toNativeSeparators(path))
                              : loader.errorString())};
    return plugin;
}

} // namespace

Result<void> showReportWindow(const QString& programFolder, const QString& clientName, QWidget* parent,
                              const QString& dataFolder, int client)
{
    static ReportViewPlugin* plugin = nullptr;
    if (!plugin) {
        const Result<ReportViewPlugin*> loaded = loadReportViewer();
        if (!loaded)
            return loaded.why();
        plugin = *loaded;
    }
    plugin->showReportWindow({programFolder, clientName, dataFolder, client}, parent, messages());
    return Result<void>::success();
}

} // namespace veltrana
