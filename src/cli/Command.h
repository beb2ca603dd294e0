// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <vector>

namespace veltrana::cli {

// Output streams of one command run; tests run commands in-process with
// string-backed streams.
struct Io
{
    QTextStream& out;
    QTextStream& err;
};

// A sub-command of veltrana-cli. `run` receives the arguments after the
// command name and returns the process exit code.
struct Command
{
    QString name;
    QString summary;
    int (*run)(const QStringList& args, Io& io);
};

class CommandRegistry
{
public:
    static bool add(Command command);
    static const std::vector<Command>& all();
    static const Command* find(const QString& name);
};

// Exit codes shared by all commands.
enum ExitCode : int
{
    kExitOk = 0,
    kExitFailure = 1, // the operation failed (bad data folder, damaged file, ...)
    kExitUsage = 2,   // bad command line
};

} // namespace veltrana::cli

// Registers a command at static-initialisation time. Use once per Cmd*.cpp.
#define VELTRANA_CLI_COMMAND(id, name, summary, fn)                                                          \
    namespace {                                                                                              \
    [[maybe_unused]] const bool kRegistered_##id =                                                           \
        ::veltrana::cli::CommandRegistry::add({QStringLiteral(name), QStringLiteral(summary), fn});          \
    }
