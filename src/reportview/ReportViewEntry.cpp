// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of the report viewer library, loaded by the program the
// first time a report is shown.
#include "supervisor/ReportViewer.h"
#include "reportview/ReportWindow.h"
#include "ui/AuditNotice.h"
#include "ui/MessageService.h"

#include <QFileInfo>

#include <type_traits>

extern "C" Q_DECL_EXPORT int veltranaShowReportWindow(const QString& programFolder, const QString& clientName,
                                                      QWidget* parent, const QString& dataFolder, int client)
{
    using namespace veltrana;
    ReportWindow window(programFolder, clientName, parent);
    if (!dataFolder.isEmpty()) {
        QObject::connect(&window, &ReportWindow::printFinished, &window, [&](bool ok) {
            if (ok)
                auditReadEvent(&window, dataFolder, AuditEvent::ReportPrinted, {client});
        });
        QObject::connect(&window, &ReportWindow::pdfFinished, &window, [&](const QString& path, bool ok) {
            if (ok)
                auditReadEvent(&window, dataFolder, AuditEvent::ReportSavedAsPdf, {client},
                               QStringLiteral("to ") + QFileInfo(path).fileName());
        });
    }
    return veltrana::messages().runModal(window);
}

// The library's entry point has the type the program expects.
static_assert(std::is_same_v<decltype(veltranaShowReportWindow), VeltranaShowReportWindow>);
