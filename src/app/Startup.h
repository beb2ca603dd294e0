// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

namespace veltrana {

class AboutWindow;
class AppState;
class MainMenuWindow;

struct StartupOptions
{
    // The data folder to try first instead of the FilePath setting (this run
    // only); empty: the setting.
    QString dataFolderOverride;
    // Milliseconds between the splash screen's fade steps.
    int fadeIntervalMs = 40;
};

// Everything between the launch and the first display of the main menu:
// settings, data folder selection and validation, the splash screen with
// its fade, the main window and its switches. The program folder is set in
// the state before (and the single-instance check made).
class Startup : public QObject
{
    Q_OBJECT

public:
    Startup(AppState& state, MainMenuWindow& window, StartupOptions options = {});

    // True when the main menu is shown; false when the program must end (the
    // user gave up choosing a data folder).
    bool run();

signals:
    // The splash screen is on screen (the main window is still hidden).
    void splashShown(AboutWindow* splash);
    // The main window has been shown.
    void mainWindowShown();

private:
    AppState& m_state;
    MainMenuWindow& m_window;
    StartupOptions m_options;
};

} // namespace veltrana
