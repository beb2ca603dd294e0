// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "administer/SoundPlayer.h"

#include <QString>

#include <functional>

class QWidget;

namespace veltrana {

class AppState;

// The one place through which the main menu and start-up open the later
// screens. Each slot runs its window modally (messages().runModal) and
// returns when the window has closed; a screen the user confirmed sets the
// continue flag of the state. installScreens() (InstallScreens.cpp) fills the
// slots with the windows of the screen libraries; a slot that is still empty
// shows a "not available" message instead. The program builds one router and
// hands it to the main menu; tests put their own functions in.
struct ScreenRouter
{
    using Open = std::function<void(QWidget* parent)>;

    Open clientInformation; // client information form (edit path)
    Open courtHistory;      // court history form (edit path)
    Open answerSheet;       // answer-sheet entry grid (edit path)
    Open entryMethod;       // entry-method screen (new-client path)
    Open supervisorOptions; // supervisor options
    Open agencyUpdate;      // agency data update of an older data folder
    // Offers the unfinished on-screen test of the data folder, if any; run
    // before the main menu at start-up and after Change Drive.
    Open unfinishedTest;

    // Runs `slot`, or tells the user that `screenName` is not available.
    static void open(const Open& slot, QWidget* parent, const QString& screenName);
};

// Fills the router with the screens of the intake, testing and supervisor
// libraries. Each screen works on `state`; the on-screen test speaks through
// players that `soundPlayers` makes.
void installScreens(ScreenRouter& router, AppState& state, SoundPlayer::Factory soundPlayers);

} // namespace veltrana
