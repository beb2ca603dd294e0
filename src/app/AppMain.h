// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace veltrana {

struct AppOptions
{
    QString programDir;
    QString dataDir;
    bool quitAfterStartup = false;
    int splashMs = 40;
};

// Reads the command line; on --help, --version or a mistake returns the exit
// code to leave with (after printing) instead of options.
std::optional<int> parseAppArguments(const QStringList& arguments, AppOptions& options);

// Why no window can be shown here (empty when a display is available).
// Looks at QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY without starting Qt's
// GUI, which would abort without a display.
QString displayProblem();

// The program's name and organisation, as settings and the window system see
// them. No display name: Qt would add it to every window title, and each
// window's caption is its whole title.
void setApplicationIdentity();

// The whole program: arguments, display check, single instance, start-up,
// main menu. Returns the exit code.
int appMain(int argc, char* argv[]);

} // namespace veltrana
