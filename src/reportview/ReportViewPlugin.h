// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtPlugin>

class QWidget;

namespace veltrana {

class MessageService;

// The report a supervisor asked for.
struct ReportViewRequest
{
    // The program folder, which holds the report page VUVEV.html.
    QString programFolder;
    // "Ann Lee": suggests the name of a PDF saved from the window.
    QString clientName;
    // Where a print or a saved PDF is recorded in the audit trail, for client
    // number `client`; nothing is recorded when it is empty.
    QString dataFolder;
    int client = 0;
};

// The report viewer plug-in (veltrana-reportview): the report window and the
// web engine behind it. The program loads it with QPluginLoader the first
// time a report is shown (supervisor/ReportViewer.cpp), so that starting the
// program never maps the web engine.
//
// The plug-in carries its own copy of the screen toolkit and sees none of the
// program's symbols (it is built with hidden visibility and exports nothing
// but its plug-in entry points). Whatever it needs from the program comes
// through this interface, the message service above all: every message box,
// file chooser and modal window of the report window goes through the
// service passed in, so tests answer them as they answer the program's own.
class ReportViewPlugin
{
public:
    virtual ~ReportViewPlugin() = default;

    // Shows the report window modal over `parent` until the user closes it,
    // and returns how it was closed (QDialog::Accepted or Rejected).
    virtual int showReportWindow(const ReportViewRequest& request, QWidget* parent,
                                 MessageService& messages) = 0;
};

} // namespace veltrana

// Changes whenever the interface above changes, so that a program never
// loads a plug-in built against another version of it.
#define VeltranaReportViewPlugin_iid "com.duzered.Veltrana.ReportViewPlugin/1"
Q_DECLARE_INTERFACE(veltrana::ReportViewPlugin, VeltranaReportViewPlugin_iid)
