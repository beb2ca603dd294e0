// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppMain.h"

#include "app/MainMenuWindow.h"
#include "app/ScreenRouter.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "storage/ProgramFolder.h"
#include "ui/AppState.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>

namespace veltrana {

namespace {
// Writes straight to the C stream in the local 8-bit encoding and flushes at once, so the text
// appears even when the program ends before any application object or event loop exists.
void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}
} // namespace

// Returns an exit code when the run should end now: 0 after --help or --version, and 2 for a parse
// error, a positional argument or a bad --splash-ms. std::nullopt means `options` is filled and
// start-up goes on. Options that are not given leave programDir and dataDir empty and keep the
// splashMs already in `options`.
std::optional<int> parseAppArguments(const QStringList& arguments, AppOptions& options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Veltrana: client assessment for DUI programs."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version and end."));
    const QCommandLineOption programDir(QStringLiteral("program-dir"),
                                        QStringLiteral("The program folder (settings, lists, item bank)."),
                                        QStringLiteral("folder"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("The data folder to use for this run instead of the one "
                                                    "remembered in the settings."),
                                     QStringLiteral("folder"));
    const QCommandLineOption quitAfter(
        QStringLiteral("quit-after-startup"),
        QStringLiteral("End as soon as the main menu is shown (start-up timing)."));
    const QCommandLineOption splashMs(QStringLiteral("splash-ms"),
                                      QStringLiteral("Milliseconds between the splash screen's fade steps "
                                                     "(default 40)."),
                                      QStringLiteral("ms"));
    parser.addOptions({help, version, programDir, dataDir, quitAfter, splashMs});

    if (!parser.parse(arguments)) {
        print(stderr, QStringLiteral("veltrana: %1\nTry 'veltrana --help'.\n").arg(parser.errorText()));
        return 2;
    }
    if (parser.isSet(help)) {
        // The parser runs before the application object exists, so Qt does
        // not know the program's name for the usage line.
        QString text = parser.helpText();
        // The parser's first line names the binary path it was given, so that line is swapped for
        // a fixed usage line. If the text has no newline, the whole text is replaced.
        if (text.startsWith(QLatin1String("Usage: "))) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'));
            text.replace(0, end < 0 ? text.size() : end, QStringLiteral("Usage: veltrana [options]"));
        }
        print(stdout, text);
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("veltrana " VELTRANA_VERSION "\n"));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        print(stderr, QStringLiteral("veltrana: unexpected argument '%1'\nTry 'veltrana --help'.\n")
                          .arg(parser.positionalArguments().first()));
        return 2;
    }
    options.programDir = parser.value(programDir);
    options.dataDir = parser.value(dataDir);
    options.quitAfterStartup = parser.isSet(quitAfter);
    // The value must parse as an int from 1 to 1000. For example "40" is taken, while "0", "1001"
    // or "fast" print the range and end with code 2.
    if (parser.isSet(splashMs)) {
        bool ok = false;
        const int ms = parser.value(splashMs).toInt(&ok);
        if (!ok || ms < 1 || ms > 1000) {
            print(stderr, QStringLiteral("veltrana: --splash-ms takes a number from 1 to 1000\n"));
            return 2;
        }
        options.splashMs = ms;
    }
    return std::nullopt;
}

QString displayProblem()
{
    // Only the part before the first colon counts, so "xcb:arg" is checked as "xcb".
    const QString platform =
        qEnvironmentVariable("QT_QPA_PLATFORM").section(QLatin1Char(':'), 0, 0).trimmed();
    const QString x11 = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString hint =
        QStringLiteral("Start Veltrana from a desktop session (or set DISPLAY to a running X server); for a "
                       "test run without a screen set QT_QPA_PLATFORM=offscreen. The command-line tool "
                       "veltrana-cli works without a display.");

    // For a local display such as ":0" or "unix:1.0", the captured number (0 or 1) picks the
    // socket file to look for. A remote display like "host:0" does not match the pattern and is
    // accepted without a check.
    auto checkX11 = [&]() -> QString {
        if (x11.isEmpty())
            return QStringLiteral("no graphical display is available: DISPLAY is not set. ") + hint;
        // A local display ":N" has its socket in /tmp/.X11-unix; without it
        // the X server is not running.
        static const QRegularExpression local(QStringLiteral("^(unix)?:(\\d+)(\\.\\d+)?$"));
        const QRegularExpressionMatch m = local.match(x11);
        if (m.hasMatch() && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + m.captured(2)))
            return QStringLiteral("the display %1 is not running (no X server answers there). ").arg(x11) +
                   hint;
        return {};
    };

    // When a platform is set, it decides alone. Without one, a set WAYLAND_DISPLAY is enough;
    // otherwise DISPLAY must name a reachable local X server.
    if (!platform.isEmpty()) {
        if (platform == QLatin1String("xcb"))
            return checkX11();
        if (platform.startsWith(QLatin1String("wayland")))
            return wayland.isEmpty()
                       ? QStringLiteral("no graphical display is available: WAYLAND_DISPLAY is not set. ") +
                             hint
                       : QString();
        return {}; // offscreen, minimal, vnc, eglfs... need no display server
    }
    if (!wayland.isEmpty())
        return {};
    if (x11.isEmpty())
        return QStringLiteral(
                   "no graphical display is available (neither DISPLAY nor WAYLAND_DISPLAY is set). ") +
               hint;
    return checkX11();
}

void setApplicationIdentity()
{
    QApplication::setApplicationName(QStringLiteral("Veltrana"));
    QApplication::setOrganizationName(QStringLiteral("Veltrana"));
    // Ties the windows to the installed menu entry and its icon. No display
    // name: Qt would add it to every window title.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.duzered.Veltrana"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("com.duzered.Veltrana")));
}

// Order matters: arguments are parsed and the display is checked before QApplication exists, the
// program folder and the single-instance claim come before any screen, and the event loop starts
// only after start-up succeeded. Exit codes are 3 for no display, 1 for a missing program folder
// or failed start-up, and 0 when another instance already runs.
int appMain(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    AppOptions options;
    if (const std::optional<int> exitCode = parseAppArguments(arguments, options))
        return *exitCode;

    const QString problem = displayProblem();
    if (!problem.isEmpty()) {
        print(stderr, QStringLiteral("veltrana: %1\n").arg(problem));
        return 3;
    }

    // The report window loads the web engine later, when a report is shown;
    // it needs shared OpenGL contexts from the start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Built only after the display check, because constructing it without a usable display would
    // abort. The shared-context attribute set above must come before this line to take effect.
    QApplication app(argc, argv);
    setApplicationIdentity();

    const QString programFolder = resolveProgramFolder(options.programDir);
    if (!QFileInfo(programFolder).isDir()) {
        print(stderr, QStringLiteral("veltrana: the program folder %1 was not found.\n")
                          .arg(QDir::toNativeSeparators(programFolder)));
        messages().stop(nullptr, QStringLiteral("Veltrana"),
                        QStringLiteral("The program folder %1 was not found.")
                            .arg(QDir::toNativeSeparators(programFolder)));
        return 1;
    }

    // The key comes from the program folder, so only runs that use the same folder exclude each
    // other. A second run asks the first to come forward and ends with 0 whether or not it got an
    // answer.
    SingleInstance instance(SingleInstance::keyFor(programFolder));
    if (!instance.claim()) {
        const bool answered = instance.notifyRunning();
        print(stdout, answered
                          ? QStringLiteral("Veltrana is already running; its window was brought forward.\n")
                          : QStringLiteral("Veltrana is already running.\n"));
        return 0;
    }

    AppState& state = appState();
    state.setProgramFolder(programFolder);
    ScreenRouter router;
    installScreens(router, state, SoundPlayer::systemFactory());

    MainMenuWindow window(state, router);
    // The same interval goes to the window, for later About boxes, and to start-up for the splash
    // screen.
    window.setAboutFadeInterval(options.splashMs);
    // Runs when a later launch asks to be brought forward. A minimized window is restored first so
    // that raising it actually makes it visible.
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window] {
        if (window.isMinimized())
            window.showNormal();
        window.raise();
        window.activateWindow();
    });

    StartupOptions startupOptions;
    startupOptions.dataFolderOverride = options.dataDir;
    startupOptions.fadeIntervalMs = options.splashMs;
    Startup startup(state, window, startupOptions);
    if (!startup.run())
        return 1;

    // The main menu is shown; the queued quit runs once the loop has started.
    if (options.quitAfterStartup)
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

} // namespace veltrana
