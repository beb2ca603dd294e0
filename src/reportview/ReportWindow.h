// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"
#include "ui/ScreenWindow.h"

#include <QPointer>
#include <QString>

#include <memory>

class QFrame;
class QPrinter;
class QPushButton;
class QWebEngineView;

namespace veltrana {

// The report window (frmPrint, "Client Report"): the report page VUVEV.html
// of the program folder shown in a web view, printed through the platform's
// print dialog, or saved as a PDF that keeps the page breaks of the page.
// The web engine starts only when this window is made.
class ReportWindow : public ScreenWindow
{
    Q_OBJECT
    // The window lives in the report viewer plug-in: what its callers and
    // tests may ask of it goes through Qt's object model.
    Q_PROPERTY(bool pageLoaded READ pageLoaded NOTIFY pageReady)

public:
    // `clientName` ("Ann Lee") suggests the PDF file name.
    explicit ReportWindow(const QString& programFolder, const QString& clientName = {},
                          QWidget* parent = nullptr);
    ~ReportWindow() override;

    QWebEngineView* view() const { return m_web; }
    QString pagePath() const;
    bool pageLoaded() const { return m_loaded; }

    // The print dialog's printer (tests point it at a file before accepting).
    QPrinter* printer() const { return m_printer.get(); }

signals:
    void pageReady(bool ok);
    // A print or PDF export ended.
    void printFinished(bool ok);
    void pdfFinished(const QString& filePath, bool ok);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void printReport();
    void saveAsPdf();
    void pdfSaved(const QString& path, const Result<void>& result);
    void setBusy(bool busy);
    void showPageFocus(bool focused);

    QString m_programFolder;
    QString m_clientName;
    QFrame* m_frameAll;
    QFrame* m_frameWeb;
    QWebEngineView* m_web;
    QPushButton* m_cmdPrint;
    QPushButton* m_cmdSavePdf;
    QPushButton* m_cmdClose;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QWidget> m_focusBeforeBusy;
    bool m_navigated = false;
    bool m_loaded = false;
    bool m_busy = false;
    bool m_printingToFile = false;
    bool m_printPending = false;
};

} // namespace veltrana
