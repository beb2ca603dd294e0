// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ScreenRouter.h"

#include "administer/AnswerSheetWindow.h"
#include "administer/EntryMethodWindow.h"
#include "administer/OnScreenTestRoad.h"
#include "administer/UnfinishedTest.h"
#include "intake/ClientInfoWindow.h"
#include "intake/CourtHistoryWindow.h"
#include "supervisor/SupervisorOptionsWindow.h"
#include "supervisor/UpdateDataWindow.h"
#include "ui/AppState.h"
#include "ui/MessageService.h"

namespace veltrana {

// Each screen library plugs its windows in here, one line per slot, e.g.
//   router.clientInformation = [&state](QWidget* parent) { ClientInfoWindow w(state, parent); ... };
void installScreens(ScreenRouter& router, AppState& state, SoundPlayer::Factory soundPlayers)
{
    // Each slot builds its window on the stack with the shared state and runs it modally, so the
    // slot returns only after the window has closed and been destroyed. The state is captured by
    // reference, so it must outlive the router.
    router.clientInformation = [&state](QWidget* parent) {
        ClientInfoWindow w(state, parent);
        messages().runModal(w);
    };
    router.courtHistory = [&state](QWidget* parent) {
        CourtHistoryWindow w(state, parent);
        messages().runModal(w);
    };
    router.answerSheet = [&state](QWidget* parent) {
        AnswerSheetWindow w(state, parent);
        messages().runModal(w);
    };
    // "Administer Test to Client": language choice, the test, the hand-back.
    router.entryMethod = [&state, soundPlayers](QWidget* parent) {
        // The entry window gets a callback that runs the on-screen test road for it. That callback
        // refers to this slot's own copy of the sound-player factory, which lives as long as the
        // router slot.
        EntryMethodWindow w(
            state,
            [&state, &soundPlayers](EntryMethodWindow& entry) {
                runOnScreenTestRoad(state, soundPlayers, entry);
            },
            parent);
        messages().runModal(w);
    };
    router.supervisorOptions = [&state](QWidget* parent) {
        SupervisorOptionsWindow w(state, parent);
        messages().runModal(w);
    };
    router.unfinishedTest = [&state, soundPlayers](QWidget* parent) {
        // This slot hands the parent, state and factory to offerUnfinishedTest instead of building
        // a window itself.
        offerUnfinishedTest(parent, state, soundPlayers);
    };
    router.agencyUpdate = [&state](QWidget* parent) {
        // The folders and tables are read from the state each time the slot runs, so a data folder
        // chosen through Change Drive is the one passed in.
        UpdateDataWindow w(state.dataFolder(), state.programFolder(), state.agencies(), state.clients(),
                           parent);
        messages().runModal(w);
    };
}

} // namespace veltrana
