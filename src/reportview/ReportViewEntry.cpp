// SPDX-License-Identifier: GPL-3.0-or-later
// The report viewer plug-in's entry point, loaded by the program the first
// time a report is shown.
#include "reportview/ReportViewPlugin.h"
#include "reportview/ReportWindow.h"
#include "ui/AuditNotice.h"
#include "ui/MessageService.h"

#include <QFileInfo>
#include <QObject>

namespace veltrana {

class ReportViewEntry final : public QObject, public ReportViewPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VeltranaReportViewPlugin_iid)
    Q_INTERFACES(veltrana::ReportViewPlugin)

public:
    int showReportWindow(const ReportViewRequest& request, QWidget* parent, MessageService& service) override
    {
        // The screen toolkit compiled into the plug-in (the report window,
        // the audit notice) reaches its message service through messages():
        // the plug-in's own copy, which answers with the program's service
        // while the window is open.
        const ScopedMessageService programService(service);
        ReportWindow window(request.programFolder, request.clientName, parent);
        if (!request.dataFolder.isEmpty()) {
            connect(&window, &ReportWindow::printFinished, &window, [&](bool ok) {
                if (ok)
                    auditReadEvent(&window, request.dataFolder, AuditEvent::ReportPrinted, {request.client});
            });
            connect(&window, &ReportWindow::pdfFinished, &window, [&](const QString& path, bool ok) {
                if (ok)
                    auditReadEvent(&window, request.dataFolder, AuditEvent::ReportSavedAsPdf,
                                   {request.client}, QStringLiteral("to ") + QFileInfo(path).fileName());
            });
        }
        return service.runModal(window);
    }
};

} // namespace veltrana

#include "ReportViewEntry.moc"
