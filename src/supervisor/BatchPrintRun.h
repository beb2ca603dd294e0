// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QList>
#include <QString>

#include <functional>

namespace veltrana {

// The multi-client print: first, for every client in turn, the report is
// computed (which writes REPORT.PRN into the program folder) and REPORT.PRN
// is copied to temp1, temp2, ... in the order of printing; then each temp K
// is copied back to REPORT.PRN and printed. The temp files stay until the next
// run overwrites them. The run can be cancelled between clients and stops at
// the first error, saying which clients were printed.
class BatchPrintRun
{
public:
    struct Client
    {
        int slot = 0;
        QString label; // as in the client list, e.g. "2-Lee, Ann"
    };

    enum class Stage
    {
        Preparing,
        Printing
    };

    // Makes `slot` the current client and computes its report (REPORT.PRN).
    using PrepareFn = std::function<Result<void>(int slot)>;
    // Prints the text report at `reportPath` for `client`.
    using PrintFn = std::function<Result<void>(const QString& reportPath, const Client& client)>;
    // Told before each client of each stage (index from 0); returns false when
    // the user asked to stop.
    using ProgressFn = std::function<bool(Stage stage, int index, int total, const Client& client)>;

    enum class Status
    {
        Done,
        Cancelled,
        Failed
    };

    struct Outcome
    {
        Status status = Status::Done;
        QList<Client> printed;
        QString error; // when Failed: what went wrong, for which client
    };

    BatchPrintRun(QString programDir, QList<Client> clients, PrepareFn prepare, PrintFn print,
                  ProgressFn progress = {});

    Outcome run();

    static QString reportFileName() { return QStringLiteral("REPORT.PRN"); }
    // temp1, temp2, ... in the program folder.
    static QString tempPath(const QString& programDir, int number);

    // The message for a run that did not finish, naming the clients printed.
    static QString summary(const Outcome& outcome);

private:
    Result<void> copyOver(const QString& from, const QString& to) const;

    QString m_programDir;
    QList<Client> m_clients;
    PrepareFn m_prepare;
    PrintFn m_print;
    ProgressFn m_progress;
};

} // namespace veltrana
