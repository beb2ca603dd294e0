// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace veltrana::test {

// Path of a file or folder under tests/fixtures.
QString fixturePath(const QString& relative);

// Path of a file or folder under the source tree's data/.
QString sourceDataPath(const QString& relative);

// A fresh temporary program folder: a copy of the program folder that the
// build assembled (settings, lists, scoring data, item bank).
std::unique_ptr<QTemporaryDir> makeProgramDir();

// A fresh temporary data folder; when `fixture` names a folder under
// tests/fixtures its files are copied in.
std::unique_ptr<QTemporaryDir> makeDataDir(const QString& fixture = {});

// Copies every file of `from` (recursively) into `to`; true on success.
bool copyTree(const QString& from, const QString& to);

QByteArray readAll(const QString& path);
bool writeAll(const QString& path, const QByteArray& bytes);

} // namespace veltrana::test

#include <QProcessEnvironment>
#include <QStringList>

namespace veltrana::test {

// Exit code and output of a program run by a test. exitCode is -1 when the
// program crashed, could not start or did not finish in time.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs `program` with `args` as a user would, writing `input` to its
// standard input and closing it.
CliRun runProgram(const QString& program, const QStringList& args, const QByteArray& input = {},
                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                  int timeoutMs = 120000);

#ifdef VELTRANA_CLI
// Runs veltrana-cli.
inline CliRun runCli(const QStringList& args, const QByteArray& input = {},
                     const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    return runProgram(QStringLiteral(VELTRANA_CLI), args, input, environment);
}
#endif

} // namespace veltrana::test
