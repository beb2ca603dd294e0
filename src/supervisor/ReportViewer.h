// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace veltrana {

// Shows the report page of the program folder in the report window, modal
// over `parent`, until the user closes it.
//
// The report window and the web engine behind it live in a library of their
// own (veltrana-reportview) that is loaded here, the first time a report is
// shown, so that starting the program never maps the web engine. Returns
// false with `error` set when that library cannot be loaded.
// A print or a PDF saved from the window is recorded in the audit trail of
// `dataFolder` for client number `client`.
bool showReportWindow(const QString& programFolder, const QString& clientName, QWidget* parent,
                      QString* error, const QString& dataFolder = {}, int client = 0);

} // namespace veltrana

// The entry point that the report viewer library exports.
using VeltranaShowReportWindow = int(const QString& programFolder, const QString& clientName,
                                                QWidget* parent, const QString& dataFolder, int client);
