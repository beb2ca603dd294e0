// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/Command.h"

#include <QCommandLineParser>

#include <initializer_list>
#include <optional>

namespace veltrana::cli {

// Parses the arguments of one command. Adds --help, prints usage on --help
// (exit 0) and a clear message for unknown options, missing values, stray
// arguments or missing required options (exit kExitUsage). Returns the exit
// code to leave with, or nothing when the command should go on.
std::optional<int> parseOptions(QCommandLineParser& parser, const QString& command,
                                const QString& description, const QStringList& args, Io& io,
                                std::initializer_list<const char*> required = {});

// Reads a whole-number option; reports a clear error when it is not one.
std::optional<int> intOption(const QCommandLineParser& parser, const QString& name, Io& io);

} // namespace veltrana::cli
