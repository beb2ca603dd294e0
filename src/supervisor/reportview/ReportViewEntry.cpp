// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of the report viewer library, loaded by the program the
// first time a report is shown.
#include "supervisor/ReportViewer.h"
#include "supervisor/reportview/ReportWindow.h"
#include "ui/MessageService.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT int veltranaShowReportWindow(const QString& programFolder, const QString& clientName,
                                                      QWidget* parent)
{
    veltrana::ReportWindow window(programFolder, clientName, parent);
    return veltrana::messages().runModal(window);
}

// The library's entry point has the type the program expects.
static_assert(std::is_same_v<decltype(veltranaShowReportWindow), VeltranaShowReportWindow>);
