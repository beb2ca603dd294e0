// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "administer/SoundPlayer.h"

class QWidget;

namespace veltrana {

class AppState;
struct JournalEntry;

// An on-screen test that was interrupted (crash, kill, power cut) leaves its
// journal in the data folder. When the program starts on a data folder, and
// after Change Drive, this offers it before the main menu: Enter continues
// the test where it stopped, Escape (with the secret code) discards it. A
// journal that cannot be used is put aside under a new name with a message;
// it never stops the program from starting. The journal is that of the data
// folder of `state`; a continued test speaks through `soundPlayers`.
void offerUnfinishedTest(QWidget* parent, AppState& state, const SoundPlayer::Factory& soundPlayers);

// The two outcomes, each in one place: the client's test goes on in slot
// `slot` and ends as a test taken in one sitting; or the journal is removed
// and the client's slot left blank.
void resumeUnfinishedTest(QWidget* parent, AppState& state, const SoundPlayer::Factory& soundPlayers,
                          const JournalEntry& entry, int slot);
void discardUnfinishedTest(QWidget* parent, AppState& state, const JournalEntry& entry, int slot);

} // namespace veltrana
