// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportview/ReportWindow.h"

#include "reportview/ReportPdf.h"
#include "storage/ExportTarget.h"
#include "storage/ProgramFolder.h"
#include "ui/FieldHelpers.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace veltrana {

namespace {

// Serves as the window title, the title of its message boxes and the start of the printed
// document's name.
const QString kTitle = QStringLiteral("Client Report");

} // namespace

ReportWindow::ReportWindow(const QString& programFolder, const QString& clientName, QWidget* parent)
    : ScreenWindow(parent), m_programFolder(programFolder), m_clientName(clientName)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(kTitle);

    // Called before the QWebEngineView below is made, since the variable only matters before the
    // engine starts.
    ReportPdf::prepareWebEngineEnvironment();

    m_frameAll = new QFrame(this);
    m_frameAll->setObjectName(QStringLiteral("frameAll"));
    // The page sits in a thin frame that shows, in the focus colour, when
    // the page has the keyboard.
    m_frameWeb = new QFrame(m_frameAll);
    m_frameWeb->setObjectName(QStringLiteral("frameWeb"));
    m_frameWeb->setAutoFillBackground(true);
    auto* webLayout = new QVBoxLayout(m_frameWeb);
    webLayout->setContentsMargins(3, 3, 3, 3);
    m_web = new QWebEngineView(m_frameWeb);
    m_web->setObjectName(QStringLiteral("Web1"));
    // The view is locked down here, before showEvent issues its first load.
    ReportPdf::lockDown(*m_web->page());
    m_web->setFocusPolicy(Qt::StrongFocus);
    webLayout->addWidget(m_web);
    // The frame starts in the Base colour, the same as when the page does not have the keyboard.
    showPageFocus(false);
    // Watches focus across the whole application. The frame is highlighted when the view itself or
    // any widget inside it takes focus, because the web engine may place the focus on a child of
    // the view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        showPageFocus(now && (now == m_web || m_web->isAncestorOf(now)));
    });
    ReportPdf::keepPageBreaks(*m_web->page());

    m_cmdPrint = new QPushButton(QStringLiteral("Print Report"), m_frameAll);
    m_cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    m_cmdSavePdf = new QPushButton(QStringLiteral("Save as PDF"), m_frameAll);
    m_cmdSavePdf->setObjectName(QStringLiteral("cmdSavePdf"));
    m_cmdClose = new QPushButton(QStringLiteral("Close"), m_frameAll);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Auto-default lets Enter press whichever of these buttons has the focus.
    for (QPushButton* button : {m_cmdPrint, m_cmdSavePdf, m_cmdClose})
        button->setAutoDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdPrint);
    buttons->addWidget(m_cmdSavePdf);
    buttons->addWidget(m_cmdClose);
    buttons->addStretch();
    auto* frameLayout = new QVBoxLayout(m_frameAll);
    frameLayout->addWidget(m_frameWeb, 1);
    frameLayout->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_frameAll);
    resize(900, 700);

    // Escape closes the window also while the page has the keyboard (the web
    // engine keeps the keys it is given).
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    // Escape rejects the window, while Close accepts it, so the caller's modal result tells the
    // two apart.
    connect(escape, &QShortcut::activated, this, &ReportWindow::reject);

    connect(m_cmdPrint, &QPushButton::clicked, this, &ReportWindow::printReport);
    connect(m_cmdSavePdf, &QPushButton::clicked, this, &ReportWindow::saveAsPdf);
    connect(m_cmdClose, &QPushButton::clicked, this, &ReportWindow::accept);

    connect(m_web, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // Reflects the outcome of the most recent load only; a failed load leaves printing and
        // saving inert.
        m_loaded = ok;
        showNormalPointer();
        // The page takes the keyboard: arrows, Page Down, Home and End scroll
        // it, Tab goes on to the buttons.
        if (ok)
            m_web->setFocus(Qt::OtherFocusReason);
        // "Print Report" pressed while the page was still loading.
        if (ok && m_printPending)
            QTimer::singleShot(0, this, &ReportWindow::printReport);
        // The pending press is dropped on failure as well, so a later reload does not start an old
        // print.
        m_printPending = false;
        if (!ok)
            messages().stop(this, kTitle,
                            QStringLiteral("The report page %1 could not be shown.")
                                .arg(QDir::toNativeSeparators(pagePath())));
        emit pageReady(ok);
    });
    // Ends a print sent to a real printer through m_web->print.
    connect(m_web, &QWebEngineView::printFinished, this, [this](bool ok) {
        setBusy(false);
        if (!ok)
            messages().stop(this, kTitle, QStringLiteral("The report could not be printed."));
        emit printFinished(ok);
    });
    // "Print to File" from the print dialog ends like any print.
    connect(m_web->page(), &QWebEnginePage::pdfPrintingFinished, this, [this](const QString&, bool ok) {
        // Only a print-to-file started by printReport sets this flag; any other PDF output of the
        // page is ignored here.
        if (!m_printingToFile)
            return;
        m_printingToFile = false;
        setBusy(false);
        if (!ok)
            messages().stop(this, kTitle, QStringLiteral("The report could not be printed."));
        emit printFinished(ok);
    });
}

ReportWindow::~ReportWindow() = default;

QString ReportWindow::pagePath() const
{
    return programFile(m_programFolder, programfiles::kReportHtml);
}

void ReportWindow::showEvent(QShowEvent* event)
{
    ScreenWindow::showEvent(event);
    // The window may be shown more than once; the page is loaded on the first show only.
    if (m_navigated)
        return;
    m_navigated = true;
    // With no page file, m_loaded stays false. A later press of Print Report then only sets the
    // pending flag, and Save as PDF does nothing.
    if (!QFileInfo::exists(pagePath())) {
        showNormalPointer();
        messages().stop(
            this, kTitle,
            QStringLiteral("The report page %1 does not exist.").arg(QDir::toNativeSeparators(pagePath())));
        emit pageReady(false);
        return;
    }
    // The absolute path makes a relative program folder resolve against the current directory
    // before it becomes a file URL.
    m_web->load(QUrl::fromLocalFile(QFileInfo(pagePath()).absoluteFilePath()));
    m_web->setFocus(Qt::OtherFocusReason);
}

void ReportWindow::showPageFocus(bool focused)
{
    QPalette palette = m_frameWeb->palette();
    // The frame's 3-pixel margin around the view is what shows this colour.
    palette.setColor(QPalette::Window,
                     focused ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
    m_frameWeb->setPalette(palette);
}

void ReportWindow::setBusy(bool busy)
{
    // Disabling the pressed button would hand the focus to Close, where the
    // next Enter closes the window: the focus comes back when the work ends.
    if (busy)
        m_focusBeforeBusy = focusWidget();
    m_busy = busy;
    m_cmdPrint->setEnabled(!busy);
    m_cmdSavePdf->setEnabled(!busy);
    // QPointer clears itself if the saved widget is deleted, and a widget that is still disabled
    // is skipped.
    if (!busy && m_focusBeforeBusy && m_focusBeforeBusy->isEnabled())
        m_focusBeforeBusy->setFocus(Qt::OtherFocusReason);
    if (busy)
        showHourglass();
    else
        showNormalPointer();
}

void ReportWindow::printReport()
{
    // A press before the page has loaded is remembered and replayed by the loadFinished handler; a
    // press while busy is not.
    if (!m_loaded && !m_busy) {
        m_printPending = true;
        return;
    }
    if (m_busy || !m_loaded)
        return;
    // Each print gets a new printer and the previous one is destroyed. printer() returns the
    // latest one.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // For example, "Client Report - Ann Lee", or just "Client Report" when there is no name.
    m_printer->setDocName(m_clientName.isEmpty() ? kTitle : kTitle + QStringLiteral(" - ") + m_clientName);
    m_printer->setPageLayout(ReportPdf::pageLayout());
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    dialog.setWindowTitle(QStringLiteral("Print Report"));
    // A cancelled dialog returns before setBusy, so the buttons never change state.
    if (messages().runModal(dialog) != QDialog::Accepted)
        return;

    // The page is laid out on the paper chosen in the dialog with the margins
    // of "Save as PDF". The web engine draws its page image from the paper's
    // corner, so the printer must not add its own margins on top.
    const QPageLayout chosen = m_printer->pageLayout();
    const QPageLayout layout = ReportPdf::pageLayout(chosen.pageSize(), chosen.orientation());
    setBusy(true);
    // A PDF output format with a file name is the dialog's print-to-file choice. It is written by
    // printToPdf with the dialog's page ranges and finishes in the pdfPrintingFinished handler.
    if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty()) {
        // "Print to File": the same PDF as "Save as PDF", text kept.
        m_printingToFile = true;
        m_web->page()->printToPdf(m_printer->outputFileName(), layout, m_printer->pageRanges());
        return;
    }
    // With full-page mode on, the layout's half-inch margins are the only margins, measured from
    // the paper's corner.
    m_printer->setFullPage(true);
    m_printer->setPageLayout(layout);
    m_web->print(m_printer.get());
}

void ReportWindow::saveAsPdf()
{
    if (m_busy || !m_loaded)
        return;
    // Runs of characters other than ASCII letters and digits become one underscore. "Ann Lee"
    // becomes "Ann_Lee" and "O'Brien, Sean" becomes "O_Brien_Sean". Trimming first keeps outer
    // spaces from turning into underscores.
    QString stem = m_clientName.trimmed();
    stem.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    const QString suggested =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath((stem.isEmpty() ? QStringLiteral("Client") : stem) + QStringLiteral(" report.pdf"));
    QString path = messages().getSaveFileName(this, QStringLiteral("Save Report as PDF"), suggested,
                                              QStringLiteral("PDF files (*.pdf)"));
    // An empty path means the chooser was cancelled.
    if (path.isEmpty())
        return;
    // ".pdf" is added only when the name has no suffix at all. "report.v2" keeps its own suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    // A non-empty refusal text stops the save before anything is written and is shown to the user
    // as the reason.
    const QString refusal = ownFileRefusal(path, {m_programFolder});
    if (!refusal.isEmpty()) {
        messages().stop(this, QStringLiteral("Save as PDF"), refusal);
        return;
    }
    setBusy(true);
    // The PDF callback can arrive after the window is gone. QPointer then reads null and the
    // result is dropped.
    QPointer<ReportWindow> self(this);
    ReportPdf::save(*m_web->page(), path, [self, path](const Result<void>& result) {
        if (!self)
            return;
        self->pdfSaved(path, result);
    });
}

void ReportWindow::pdfSaved(const QString& path, const Result<void>& result)
{
    // Re-enabling the buttons first returns the focus to where it was before the save started.
    setBusy(false);
    if (result.ok())
        messages().information(
            this, QStringLiteral("Save as PDF"),
            QStringLiteral("The report was saved as %1.").arg(QDir::toNativeSeparators(path)));
    else
        messages().stop(this, QStringLiteral("Save as PDF"),
                        QStringLiteral("The report could not be saved as %1.\n%2")
                            .arg(QDir::toNativeSeparators(path), result.message));
    // Emitted after the message box is answered, for success and failure alike.
    emit pdfFinished(path, result.ok());
}

} // namespace veltrana
