// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace veltrana {

// What happened to client data. The words are what the trail shows.
enum class AuditEvent
{
    ClientAdded,
    ClientInfoEdited,
    CourtHistoryEdited,
    TestStarted,
    AnswersStored,
    TestResumed,
    TestDiscarded,
    ReportShown,
    ReportPrinted,
    ReportSavedAsPdf,
    ReportsBatchPrinted,
    NamesDeleted,
    DataFolderConverted,
    BackupMade,
    RestoreDone,
    ExportMade,
    SecretCodeChanged,
    SecretCodeFailed,
};

// "client added", "answers stored", ...
QString auditEventName(AuditEvent event);

// One line of the trail. A line is eight tab-separated fields: UTC time,
// operating-system user, host, event, client numbers ("-" for none, "2,5" for
// several), detail, the SHA-256 of the previous line ("0" x 64 for the first)
// and the SHA-256 of this line's first seven fields.
struct AuditEntry
{
    int lineNumber = 0; // from 1
    QDateTime timeUtc;
    QString user;
    QString host;
    QString event;
    QString clients;
    QString detail;
    QString previousHash;
    QString hash;

    // True when client number `client` is among this line's clients.
    bool concerns(int client) const;
};

// What a check of the chain found.
struct AuditVerification
{
    bool intact = true;
    int lineCount = 0;      // complete lines read
    int brokenLine = 0;     // first line that does not fit the chain (from 1)
    QString reason;         // why that line is broken
    Result<void> readError; // the file could not be read
};

// The audit trail of a data folder, Audit.log beside the client records. It
// is only ever appended to: a line is never rewritten or removed.
class AuditLog
{
public:
    static QString path(const QString& dataFolder);

    // Appends one line for `event`. `clients` is the client number (0 for an
    // event that concerns no single client) or, in the list overload, the
    // numbers of every client it concerns. `detail` says which road, fields,
    // file or count; it must never hold a name, answers or scores. Tabs and
    // line breaks in it become blanks. The line is on the disk when this
    // returns success; on failure the result says why (write-protected,
    // full, missing folder).
    static Result<void> append(const QString& dataFolder, AuditEvent event, int client,
                               const QString& detail = {});
    static Result<void> append(const QString& dataFolder, AuditEvent event, const QList<int>& clients,
                               const QString& detail = {});

    // Reads every complete line of the trail. A missing trail is empty. A
    // line that cannot be parsed is returned with only its line number and
    // its text in `detail`.
    static Result<void> read(const QString& dataFolder, QList<AuditEntry>& entries);

    // Checks the chain: every line parses, holds its own hash and the hash
    // of the line before it, and the file ends with a complete line.
    static AuditVerification verify(const QString& dataFolder);

    // The user and host recorded on each line.
    static QString currentUser();
    static QString currentHost();
};

} // namespace veltrana
