// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QString>

class QWidget;

namespace veltrana {

// Shows the report page of the program folder in the report window, modal
// over `parent`, until the user closes it.
//
// The report window and the web engine behind it live in a plug-in of their
// own (veltrana-reportview, reportview/ReportViewPlugin.h) that is loaded
// here, the first time a report is shown, so that starting the program never
// maps the web engine. The window's message boxes, file choosers and modal
// loops go through messages(). Says why when the plug-in cannot be loaded.
// A print or a PDF saved from the window is recorded in the audit trail of
// `dataFolder` for client number `client`.
Result<void> showReportWindow(const QString& programFolder, const QString& clientName, QWidget* parent,
                              const QString& dataFolder = {}, int client = 0);

} // namespace veltrana
