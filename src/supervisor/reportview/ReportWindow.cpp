// SPDX-License-Identifier: GPL-3.0-or-later
#include "supervisor/reportview/ReportWindow.h"

#include "records/ExportTarget.h"
#include "records/ProgramFolder.h"
#include "supervisor/reportview/ReportPdf.h"
#include "ui/FieldHelpers.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace veltrana {

namespace {

// Used as the window title, as the title of this window's messages and as the printer document
// name.
const QString kTitle = QStringLiteral("Client Report");

} // namespace

ReportWindow::ReportWindow(const QString& programFolder, const QString& clientName, QWidget* parent)
    : ScreenWindow(parent), m_programFolder(programFolder), m_clientName(clientName)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(kTitle);

    // Must come before the view below is created, since the variable only counts before the web
    // engine starts.
    ReportPdf::prepareWebEngineEnvironment();

    m_frameAll = new QFrame(this);
    m_frameAll->setObjectName(QStringLiteral("frameAll"));
    m_web = new QWebEngineView(m_frameAll);
    m_web->setObjectName(QStringLiteral("Web1"));
    ReportPdf::lockDown(*m_web->page());
    // Has to precede the load done in showEvent.
    ReportPdf::keepPageBreaks(*m_web->page());

    m_cmdPrint = new QPushButton(QStringLiteral("Print Report"), m_frameAll);
    m_cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    m_cmdSavePdf = new QPushButton(QStringLiteral("Save as PDF"), m_frameAll);
    m_cmdSavePdf->setObjectName(QStringLiteral("cmdSavePdf"));
    m_cmdClose = new QPushButton(QStringLiteral("Close"), m_frameAll);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // With autoDefault, Enter presses whichever of the three buttons has focus.
    for (QPushButton* button : {m_cmdPrint, m_cmdSavePdf, m_cmdClose})
        button->setAutoDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdPrint);
    buttons->addWidget(m_cmdSavePdf);
    buttons->addWidget(m_cmdClose);
    buttons->addStretch();
    auto* frameLayout = new QVBoxLayout(m_frameAll);
    // Stretch factor 1 gives the view all the height the buttons do not need.
    frameLayout->addWidget(m_web, 1);
    frameLayout->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_frameAll);
    resize(900, 700);

    connect(m_cmdPrint, &QPushButton::clicked, this, &ReportWindow::printReport);
    connect(m_cmdSavePdf, &QPushButton::clicked, this, &ReportWindow::saveAsPdf);
    connect(m_cmdClose, &QPushButton::clicked, this, &ReportWindow::accept);

    connect(m_web, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // m_loaded gates printReport and saveAsPdf; pageReady is emitted whether or not the load
        // succeeded.
        m_loaded = ok;
        ShowNormalPointer();
        if (!ok)
            messages().stop(this, kTitle,
                            QStringLiteral("The report page %1 could not be shown.")
                                .arg(QDir::toNativeSeparators(pagePath())));
        emit pageReady(ok);
    });
    connect(m_web, &QWebEngineView::printFinished, this, [this](bool ok) {
        // Ends the busy state that printReport started once the dialog was accepted.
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
    // showEvent runs on each show, so the page is loaded only the first time.
    if (m_navigated)
        return;
    m_navigated = true;
    // For a missing page, m_loaded stays false, so Print and Save as PDF do nothing afterwards.
    if (!QFileInfo::exists(pagePath())) {
        ShowNormalPointer();
        messages().stop(
            this, kTitle,
            QStringLiteral("The report page %1 does not exist.").arg(QDir::toNativeSeparators(pagePath())));
        emit pageReady(false);
        return;
    }
    // The path is made absolute first so that the URL is never relative.
    m_web->load(QUrl::fromLocalFile(QFileInfo(pagePath()).absoluteFilePath()));
    // Close takes focus, so Enter closes the window.
    m_cmdClose->setFocus();
}

void ReportWindow::setBusy(bool busy)
{
    m_busy = busy;
    m_cmdPrint->setEnabled(!busy);
    m_cmdSavePdf->setEnabled(!busy);
    if (busy)
        ShowHourglass();
    else
        ShowNormalPointer();
}

void ReportWindow::printReport()
{
    // Ignored while a print or PDF save is running, or when the page did not load.
    if (m_busy || !m_loaded)
        return;
    // A new printer for each print; it is held as a member because the view's print runs
    // asynchronously and uses it until printFinished.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // A client named "A B" gives the document name "Client Report - A B"; an empty name gives just
    // "Client Report".
    m_printer->setDocName(m_clientName.isEmpty() ? kTitle : kTitle + QStringLiteral(" - ") + m_clientName);
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    dialog.setWindowTitle(QStringLiteral("Print Report"));
    // On cancel, nothing has been set busy, so nothing needs undoing.
    if (messages().runModal(dialog) != QDialog::Accepted)
        return;
    setBusy(true);
    m_web->print(m_printer.get());
}

void ReportWindow::saveAsPdf()
{
    if (m_busy || !m_loaded)
        return;
    QString stem = m_clientName.trimmed();
    // Each run of non-alphanumerics becomes one underscore: "X, Y." turns into "X_Y_", giving
    // "X_Y_ report.pdf" in the documents folder.
    stem.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    const QString suggested =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath((stem.isEmpty() ? QStringLiteral("Client") : stem) + QStringLiteral(" report.pdf"));
    QString path = messages().getSaveFileName(this, QStringLiteral("Save Report as PDF"), suggested,
                                              QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    // ".pdf" is added only when there is no suffix at all; "notes.txt" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    // A non-empty text from ownFileRefusal, checked against the program folder, stops the save
    // before anything is written.
    const QString refusal = ownFileRefusal(path, {m_programFolder});
    if (!refusal.isEmpty()) {
        messages().stop(this, QStringLiteral("Save as PDF"), refusal);
        return;
    }
    setBusy(true);
    // The QPointer lets the callback do nothing if the window is destroyed before the PDF is done.
    QPointer<ReportWindow> self(this);
    ReportPdf::save(*m_web->page(), path, [self, path](const FileResult& result) {
        if (!self)
            return;
        self->pdfSaved(path, result);
    });
}

void ReportWindow::pdfSaved(const QString& path, const FileResult& result)
{
    // Always ends the busy state, and emits pdfFinished for success and failure alike.
    setBusy(false);
    if (result.ok())
        messages().information(
            this, QStringLiteral("Save as PDF"),
            QStringLiteral("The report was saved as %1.").arg(QDir::toNativeSeparators(path)));
    else
        messages().stop(this, QStringLiteral("Save as PDF"),
                        QStringLiteral("The report could not be saved as %1.\n%2")
                            .arg(QDir::toNativeSeparators(path), result.message));
    emit pdfFinished(path, result.ok());
}

} // namespace veltrana
