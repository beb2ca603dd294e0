// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "administer/SoundPlayer.h"

class QWidget;

namespace veltrana {

class AppState;
class EntryMethodWindow;

// The on-screen road of a new client after client information and court
// history: the language choice (skipped when the item database has one
// language), the start message, the test, and the hand-back of the computer
// to staff through the secret code once the test is complete. The test
// speaks through players that `soundPlayers` makes.
void runOnScreenTestRoad(AppState& state, const SoundPlayer::Factory& soundPlayers,
                         EntryMethodWindow& window);

// Asks for the secret code again and again until the right one is typed;
// cancelling only asks again. Only staff can go on from a finished test.
void handBackToStaff(QWidget* parent, AppState& state);

} // namespace veltrana
