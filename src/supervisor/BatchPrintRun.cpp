// SPDX-License-Identifier: GPL-3.0-or-later
#include "supervisor/BatchPrintRun.h"

#include "storage/SafeFile.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace veltrana {

BatchPrintRun::BatchPrintRun(QString programDir, QList<Client> clients, PrepareFn prepare, PrintFn print,
                             ProgressFn progress)
    : m_programDir(std::move(programDir)), m_clients(std::move(clients)), m_prepare(std::move(prepare)),
      m_print(std::move(print)), m_progress(std::move(progress))
{
}

// Numbers start at 1, while run() counts clients from 0 and passes k + 1, so the third client (k =
// 2) is saved as temp3 in the program folder.
QString BatchPrintRun::tempPath(const QString& programDir, int number)
{
    return QDir(programDir).filePath(QStringLiteral("temp%1").arg(number));
}

Result<void> BatchPrintRun::copyOver(const QString& from, const QString& to) const
{
    // A missing source fails here as NotFound with its native path, before any copy starts. In the
    // first stage this also catches a prepare call that succeeded without leaving REPORT.PRN
    // behind.
    if (!QFile::exists(from))
        return Failure{FileError::NotFound,
                       QStringLiteral("The file %1 does not exist.").arg(QDir::toNativeSeparators(from))};
    // The old copy stays until the new one is complete: a full disk never
    // leaves a cut or missing report behind.
    return copyFileAtomically(from, to);
}

// Two passes: every report is computed and saved before any is printed, so an error while
// computing stops the run with nothing printed. Each step first asks the progress callback, and a
// false answer returns Cancelled along with the clients printed so far.
BatchPrintRun::Outcome BatchPrintRun::run()
{
    Outcome outcome;
    const QString report = QDir(m_programDir).filePath(reportFileName());
    const int total = int(m_clients.size());

    for (int k = 0; k < total; ++k) {
        const Client& client = m_clients[k];
        if (m_progress && !m_progress(Stage::Preparing, k, total, client)) {
            outcome.status = Status::Cancelled;
            return outcome;
        }
        // The copy runs only when prepare succeeded. Either failure leaves done false and ends the
        // whole run at this client.
        Result<void> done = m_prepare(client.slot);
        if (done)
            done = copyOver(report, tempPath(m_programDir, k + 1));
        if (!done) {
            outcome.status = Status::Failed;
            outcome.error =
                QStringLiteral("The report of %1 could not be prepared.\n%2").arg(client.label, done.message);
            return outcome;
        }
    }

    for (int k = 0; k < total; ++k) {
        const Client& client = m_clients[k];
        if (m_progress && !m_progress(Stage::Printing, k, total, client)) {
            outcome.status = Status::Cancelled;
            return outcome;
        }
        // By now REPORT.PRN holds the last client prepared, so each client's saved temp copy has
        // to be put back before it is printed.
        Result<void> done = copyOver(tempPath(m_programDir, k + 1), report);
        if (done)
            done = m_print(report, client);
        if (!done) {
            outcome.status = Status::Failed;
            outcome.error =
                QStringLiteral("The report of %1 could not be printed.\n%2").arg(client.label, done.message);
            return outcome;
        }
        // Only clients whose print call succeeded are listed, so a Failed or Cancelled outcome
        // names exactly those printed before it stopped.
        outcome.printed << client;
    }
    return outcome;
}

// Done gets a single sentence. Failed and Cancelled get their notice followed by the printed
// clients, e.g. "Reports printed: 1-Lee, Ann; 2-Roe, Bo.", or "No report was printed." when the
// list is empty.
QString BatchPrintRun::summary(const Outcome& outcome)
{
    QString text;
    if (outcome.status == Status::Failed)
        text = outcome.error + QStringLiteral("\n\nPrinting stopped.");
    else if (outcome.status == Status::Cancelled)
        text = QStringLiteral("Printing was cancelled.");
    else
        return QStringLiteral("All reports were printed.");

    if (outcome.printed.isEmpty()) {
        text += QStringLiteral("\nNo report was printed.");
    } else {
        QStringList names;
        for (const Client& client : outcome.printed)
            names << client.label;
        text += QStringLiteral("\nReports printed: ") + names.join(QStringLiteral("; ")) + QLatin1Char('.');
    }
    return text;
}

} // namespace veltrana
