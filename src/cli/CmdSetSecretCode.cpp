// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliDataFolder.h"
#include "Options.h"

#include "records/SecretCode.h"
#include "records/Settings.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace veltrana::cli {

namespace {

int runSetSecretCode(const QStringList& args, Io& io)
{
    QCommandLineParser parser;
    addProgramDirOption(parser);
    const QCommandLineOption codeOption(
        QStringLiteral("code"),
        QStringLiteral("The new code (else one line is read from standard input, "
                       "which keeps it out of the process list)."),
        QStringLiteral("code"));
    parser.addOption(codeOption);
    if (auto exit =
            parseOptions(parser, QStringLiteral("set-secret-code"),
                         QStringLiteral("Sets the supervisors' secret code of a program folder. Only a "
                                        "salted hash of the code is written to tavtest.ini; the code is "
                                        "compared without regard to case and has 1 to 8 characters."),
                         args, io))
        return *exit;

    QString code;
    if (parser.isSet(codeOption)) {
        code = parser.value(codeOption);
    } else {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly)) {
            io.err << "veltrana-cli set-secret-code: cannot read the code from standard input\n";
            return kExitFailure;
        }
        code = QString::fromUtf8(input.readLine());
        while (code.endsWith(QLatin1Char('\n')) || code.endsWith(QLatin1Char('\r')))
            code.chop(1);
    }

    if (code.trimmed().isEmpty()) {
        io.err << "veltrana-cli set-secret-code: the code is empty\n";
        return kExitUsage;
    }
    if (code.size() > kSecretCodeMaxLength) {
        io.err << "veltrana-cli set-secret-code: the code has " << code.size()
               << " characters; the secret-code prompt takes at most " << kSecretCodeMaxLength << "\n";
        return kExitUsage;
    }
    for (QChar c : code) {
        if (!c.isPrint()) {
            io.err << "veltrana-cli set-secret-code: the code may only hold characters that can be typed\n";
            return kExitUsage;
        }
    }

    const QString programFolder = programFolderOption(parser);
    if (!QFileInfo(programFolder).isDir()) {
        io.err << "veltrana-cli set-secret-code: the program folder " << programFolder << " was not found\n";
        return kExitFailure;
    }
    Settings settings(programFolder);
    const FileResult written = settings.setValue(QString::fromLatin1(kSecretCodeSection),
                                                 QString::fromLatin1(kSecretCodeKey), hashSecretCode(code));
    if (!written.ok()) {
        io.err << "veltrana-cli set-secret-code: " << written.message << "\n";
        return kExitFailure;
    }
    io.out << "The secret code of " << programFolder << " is set.\n";
    return kExitOk;
}

} // namespace

} // namespace veltrana::cli

VELTRANA_CLI_COMMAND(setSecretCode, "set-secret-code",
                     "Set the supervisors' secret code (stored as a salted hash)",
                     veltrana::cli::runSetSecretCode)
