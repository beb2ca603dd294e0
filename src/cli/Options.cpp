// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Options.h"

namespace veltrana::cli {

std::optional<int> parseOptions(QCommandLineParser& parser, const QString& command,
                                const QString& description, const QStringList& args, Io& io,
                                std::initializer_list<const char*> required)
{
    parser.setApplicationDescription(description);
    // In this mode a single-dash word such as -help is read as one long option, not as a bundle of
    // one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    parser.addOption(help);

    // QCommandLineParser::parse treats the first entry as the program name and skips it, so a
    // label goes in front of the command's own arguments.
    QStringList argv{QStringLiteral("veltrana-cli %1").arg(command)};
    argv += args;
    // Parsing fails on unknown options and on options that lack their value; Qt's errorText names
    // the problem.
    if (!parser.parse(argv)) {
        io.err << "veltrana-cli " << command << ": " << parser.errorText() << "\n"
               << "Run 'veltrana-cli " << command << " --help' for usage.\n";
        return kExitUsage;
    }
    if (parser.isSet(help)) {
        // Qt names the executable's full path in the usage line; users type
        // the tool's name and the command.
        QString text = parser.helpText();
        // Only the first line is rewritten, up to its newline, or the whole text when there is no
        // newline.
        if (text.startsWith(QLatin1String("Usage: "))) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'));
            text.replace(0, end < 0 ? text.size() : end,
                         QStringLiteral("Usage: veltrana-cli %1 [options]").arg(command));
        }
        io.out << text;
        return kExitOk;
    }
    // Commands take options only, so any positional argument is an error, and the first one is
    // named.
    if (!parser.positionalArguments().isEmpty()) {
        io.err << "veltrana-cli " << command << ": unexpected argument '"
               << parser.positionalArguments().first() << "'\n";
        return kExitUsage;
    }
    // Required options are checked in the order given, and only the first missing one is reported.
    for (const char* name : required) {
        if (!parser.isSet(QString::fromLatin1(name))) {
            io.err << "veltrana-cli " << command << ": missing required option --" << name << "\n"
                   << "Run 'veltrana-cli " << command << " --help' for usage.\n";
            return kExitUsage;
        }
    }
    // An empty result tells the caller to go on with the parsed options.
    return std::nullopt;
}

std::optional<int> intOption(const QCommandLineParser& parser, const QString& name, Io& io)
{
    bool ok = false;
    // Surrounding spaces are allowed: " 12 " gives 12, while "1.5" or "ten" fails the conversion.
    const int value = parser.value(name).trimmed().toInt(&ok);
    if (!ok) {
        io.err << "veltrana-cli: --" << name << " needs a whole number, not '" << parser.value(name) << "'\n";
        // The caller chooses the exit code after the error has been printed.
        return std::nullopt;
    }
    return value;
}

} // namespace veltrana::cli
