// SPDX-License-Identifier: GPL-3.0-or-later
#include "supervisor/MultiClientPrint.h"

#include "records/FieldChecks.h"
#include "report/ScoreAndReport.h"
#include "supervisor/TextReportOutput.h"
#include "supervisor/TextReportPrinter.h"
#include "ui/AppState.h"
#include "ui/AuditNotice.h"
#include "ui/FieldHelpers.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QPrinter>
#include <QProgressDialog>

#include <memory>

namespace veltrana {

namespace {

const QString kTitle = QStringLiteral("Print Report");

} // namespace

// Built from the slot number, a hyphen, then the trimmed last and first names, each passed through
// properCase and joined by a comma and a space.
QString clientListEntry(int slot, const ClientRecord& record)
{
    return QString::number(slot) + QLatin1Char('-') + properCase(record.trimmed(Field::LastName)) +
           QStringLiteral(", ") + properCase(record.trimmed(Field::FirstName));
}

// An empty list returns the default outcome (Done, nothing printed) with no dialog, no message and
// no audit entry.
BatchPrintRun::Outcome printClientReports(QWidget* parent, AppState& state, const QList<int>& clientSlots)
{
    BatchPrintRun::Outcome outcome;
    if (clientSlots.isEmpty())
        return outcome;

    // Say there is no printer before any report is computed.
    if (qEnvironmentVariableIsEmpty(TextReportOutput::kPdfDirVariable)) {
        // This printer is opened with empty job and file names only to find out whether printing
        // is possible. It is dropped at once, and the check is skipped when the PDF folder
        // variable is set.
        const auto printer = TextReportOutput::open(QString(), QString());
        if (!printer) {
            outcome.status = BatchPrintRun::Status::Failed;
            outcome.error = printer.message;
            messages().stop(parent, kTitle, printer.message);
            return outcome;
        }
    }

    QList<BatchPrintRun::Client> clients;
    for (int slot : clientSlots)
        clients << BatchPrintRun::Client{slot, clientListEntry(slot, state.clients().slot(slot))};

    QProgressDialog progress(parent);
    progress.setObjectName(QStringLiteral("dlgPrintProgress"));
    progress.setWindowTitle(QStringLiteral("Printing Reports"));
    progress.setCancelButtonText(QStringLiteral("Cancel"));
    // The bar covers both stages: the first half for preparing, the second for printing. With 3
    // clients the range is 0 to 6, and printing the second client sets 3 + 1 = 4.
    progress.setRange(0, 2 * int(clients.size()));
    progress.setMinimumDuration(0);
    // With auto close and auto reset off, reaching the maximum neither hides nor rewinds the
    // dialog; it is closed explicitly once the run returns.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setWindowModality(Qt::WindowModal);
    progress.setValue(0);

    // Each prepare makes its slot the current client, so after the run the current client is the
    // last one prepared.
    auto prepare = [&state](int slot) -> Result<void> {
        state.clients().setCurrentClient(slot);
        const Result<report::WrittenReport> report =
            report::scoreAndReport(state.programFolder(), state.clients(), slot, state.agencies());
        if (!report)
            return report.why();
        return Result<void>::success();
    };
    auto print = [](const QString& reportPath, const BatchPrintRun::Client& client) -> Result<void> {
        const QString job = QStringLiteral("Veltrana report %1").arg(client.label);
        // A printer is opened for each client, so each report goes out as a job of its own named
        // after the client's list entry.
        const Result<std::unique_ptr<QPrinter>> printer =
            TextReportOutput::open(job, QStringLiteral("report-%1").arg(client.label));
        if (!printer)
            return printer.why();
        return TextReportPrinter::printFile(reportPath, **printer);
    };
    auto report = [&progress](BatchPrintRun::Stage stage, int index, int total,
                              const BatchPrintRun::Client& client) {
        // Cancel is checked both before and after processEvents, so a click delivered while events
        // are processed stops the run before this client's step.
        if (progress.wasCanceled())
            return false;
        const QString doing = stage == BatchPrintRun::Stage::Preparing
                                  ? QStringLiteral("Preparing the report of")
                                  : QStringLiteral("Printing the report of");
        progress.setLabelText(
            QStringLiteral("%1 %2\n(%3 of %4)").arg(doing, client.label).arg(index + 1).arg(total));
        progress.setValue((stage == BatchPrintRun::Stage::Preparing ? 0 : total) + index);
        QApplication::processEvents();
        return !progress.wasCanceled();
    };

    showHourglass();
    BatchPrintRun run(state.programFolder(), clients, prepare, print, report);
    outcome = run.run();
    progress.setValue(progress.maximum());
    progress.close();
    showNormalPointer();
    // Only clients actually printed are recorded, in one ReportsBatchPrinted entry; a run
    // cancelled or failed before any print writes no entry.
    if (!outcome.printed.isEmpty()) {
        QList<int> printed;
        for (const BatchPrintRun::Client& client : outcome.printed)
            printed << client.slot;
        auditReadEvent(parent, state.dataFolder(), AuditEvent::ReportsBatchPrinted, printed);
    }

    // A finished run shows no message. A failure gets the critical icon and a cancel the
    // information icon, both with the summary naming the clients printed.
    if (outcome.status != BatchPrintRun::Status::Done)
        messages().show(parent, kTitle, BatchPrintRun::summary(outcome),
                        outcome.status == BatchPrintRun::Status::Failed ? QMessageBox::Critical
                                                                        : QMessageBox::Information);
    return outcome;
}

BatchPrintRun::Outcome printAllClientReports(QWidget* parent, AppState& state)
{
    QList<int> clientSlots;
    for (int slot = 1; slot <= state.clients().recordCount(); ++slot)
        clientSlots << slot;
    BatchPrintRun::Outcome outcome = printClientReports(parent, state, clientSlots);
    // The run leaves the last prepared client current, so the current client is put back to 1
    // whenever the folder has clients, also after a cancel or failure.
    if (state.clients().recordCount() > 0)
        state.clients().setCurrentClient(1);
    return outcome;
}

} // namespace veltrana
