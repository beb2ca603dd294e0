// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliDataFolder.h"
#include "cli/Options.h"

#include "storage/AuditLog.h"
#include "storage/ProgramFolder.h"
#include "storage/SecretCodeStore.h"
#include "storage/Settings.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace veltrana::cli {

namespace {

// One line of standard input without its line end; nothing at the end of
// the input.
std::optional<QString> readInputLine(QFile& input)
{
    // readLine keeps the line end, and it returns no bytes only at the end of the input. A blank
    // line therefore becomes an empty string, not nullopt.
    const QByteArray bytes = input.readLine();
    if (bytes.isEmpty())
        return std::nullopt;
    QString line = QString::fromUtf8(bytes);
    // Every trailing CR and LF is removed, so input with Windows line ends (CRLF) gives the same
    // code.
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

// Records a change of the code, or a wrong current code, in the audit trail
// of the data folder named (else of the one the program folder remembers,
// when it is a data folder). A trail that cannot be written is a warning:
// the code belongs to the program folder, not to client data.
void recordInTrail(const QString& dataFolder, AuditEvent event, const QString& detail, Io& io)
{
    // The trail is written only to a folder holding the data-folder marker file. Any other path,
    // or an empty one, is skipped without a message.
    if (dataFolder.isEmpty() || !QFileInfo::exists(dataFile(dataFolder, datafiles::kMarker)))
        return;
    // The empty client list means the entry concerns no client.
    const Result<void> appended = AuditLog::append(dataFolder, event, QList<int>{}, detail);
    if (!appended.ok())
        io.err << "veltrana-cli set-secret-code: warning: the audit trail could not be written: "
               << appended.message << "\n";
}

// Handles the set-secret-code command. It asks for the current code unless none is usable or
// --reset is given, checks the new code, verifies the current one, stores the new one, and records
// the outcome in an audit trail when one is found.
int runSetSecretCode(const QStringList& args, Io& io)
{
    QCommandLineParser parser;
    addProgramDirOption(parser);
    addDataDirOption(parser);
    const QCommandLineOption codeOption(QStringLiteral("code"),
                                        QStringLiteral("The new code (else it is read from standard input, "
                                                       "which keeps it out of the process list)."),
                                        QStringLiteral("code"));
    const QCommandLineOption currentOption(
        QStringLiteral("current-code"),
        QStringLiteral("The code set now, needed to change it (else it is read from the first line of "
                       "standard input, before the new code)."),
        QStringLiteral("code"));
    const QCommandLineOption resetOption(
        QStringLiteral("reset"),
        QStringLiteral("Set a new code without the current one (when it is forgotten). Anyone who can "
                       "write the program folder can do this."));
    parser.addOptions({codeOption, currentOption, resetOption});
    if (auto exit = parseOptions(
            parser, QStringLiteral("set-secret-code"),
            QStringLiteral(
                "Sets the supervisors' secret code of a program folder. Only a "
                "salted hash of the code is written to tavtest.ini; the code is "
                "compared without regard to case and has 1 to 8 characters. When "
                "a code is set, the current code is asked for first. The change (or a wrong current "
                "code) is recorded in the audit trail of the data folder given "
                "with --data-dir, else of the one the program folder remembers."),
            args, io))
        return *exit;

    const QString programFolder = programFolderOption(parser);
    // The program folder must already exist as a directory, because Settings is built from it.
    if (!QFileInfo(programFolder).isDir()) {
        io.err << "veltrana-cli set-secret-code: the program folder " << programFolder << " was not found\n";
        return kExitFailure;
    }
    Settings settings(programFolder);
    // Without --data-dir the trail falls back to the path that Settings reports. recordInTrail
    // then uses it only if it holds the data-folder marker.
    const QString trailFolder = parser.isSet(QStringLiteral("data-dir"))
                                    ? parser.value(QStringLiteral("data-dir"))
                                    : settings.filePath();
    // The current code is needed only when a usable code is stored and --reset is absent, so
    // setting the first code never asks for one.
    const bool needCurrent = hasUsableSecretCode(settings) && !parser.isSet(resetOption);

    QFile input;
    const bool needInput = (needCurrent && !parser.isSet(currentOption)) || !parser.isSet(codeOption);
    if (needInput && !input.open(stdin, QIODevice::ReadOnly)) {
        io.err << "veltrana-cli set-secret-code: cannot read the code from standard input\n";
        return kExitFailure;
    }

    std::optional<QString> current;
    if (needCurrent) {
        current = parser.isSet(currentOption) ? std::optional<QString>(parser.value(currentOption))
                                              : readInputLine(input);
        // A missing or empty current code is a usage error raised before verification, so no
        // failed attempt is written to the trail.
        if (!current || current->isEmpty()) {
            io.err << "veltrana-cli set-secret-code: a secret code is set; give it with --current-code (or "
                      "as the first line of standard input), or use --reset\n";
            return kExitUsage;
        }
    }
    // When input runs out, the new code becomes an empty string, and secretCodeProblem then
    // rejects it.
    const QString code =
        parser.isSet(codeOption) ? parser.value(codeOption) : readInputLine(input).value_or(QString());
    // The new code is checked before the current code is verified, so a malformed new code ends
    // the command without recording a failed attempt.
    const QString problem = secretCodeProblem(code);
    if (!problem.isEmpty()) {
        io.err << "veltrana-cli set-secret-code: " << problem << "\n";
        return kExitUsage;
    }

    if (current) {
        // NotSet is treated like a wrong code, because a stored code was usable when needCurrent
        // was decided.
        switch (verifySecretCode(settings, *current)) {
        case SecretCodeVerdict::Correct:
            break;
        case SecretCodeVerdict::Wrong:
        case SecretCodeVerdict::NotSet:
            recordInTrail(trailFolder, AuditEvent::SecretCodeFailed, {}, io);
            io.err << "veltrana-cli set-secret-code: the current secret code is not correct; nothing was "
                      "changed\n";
            return kExitFailure;
        }
    }

    // The code is stored only after the current code was verified, or when no current code was
    // needed.
    const Result<void> written = storeSecretCode(settings, code);
    if (!written.ok()) {
        io.err << "veltrana-cli set-secret-code: " << written.message << "\n";
        return kExitFailure;
    }
    // The change is recorded only after the store succeeded. The detail is left empty unless
    // --reset was given.
    recordInTrail(trailFolder, AuditEvent::SecretCodeChanged,
                  parser.isSet(resetOption) ? QStringLiteral("reset without the current code") : QString(),
                  io);
    io.out << "The secret code of " << programFolder << " is set.\n";
    return kExitOk;
}

} // namespace

} // namespace veltrana::cli

VELTRANA_CLI_COMMAND(setSecretCode, "set-secret-code",
                     "Set the supervisors' secret code (stored as a salted hash)",
                     veltrana::cli::runSetSecretCode)
