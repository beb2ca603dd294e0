// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ScreenRouter.h"

#include "intake/ClientInfoWindow.h"
#include "intake/CourtHistoryWindow.h"
#include "supervisor/SupervisorOptionsWindow.h"
#include "supervisor/UpdateDataWindow.h"
#include "administer/AnswerSheetWindow.h"
#include "administer/EntryMethodWindow.h"
#include "administer/OnScreenTestRoad.h"
#include "administer/UnfinishedTest.h"
#include "ui/AppState.h"
#include "ui/MessageService.h"

namespace veltrana {

// Each screen library plugs its windows in here, one line per slot, e.g.
//   router.clientInformation = [](QWidget* parent) { ClientInfoWindow w(parent); messages().runModal(w); };
void installScreens(ScreenRouter& router)
{
    router.clientInformation = [](QWidget* parent) {
        ClientInfoWindow w(parent);
        messages().runModal(w);
    };
    router.courtHistory = [](QWidget* parent) {
        CourtHistoryWindow w(parent);
        messages().runModal(w);
    };
    router.answerSheet = [](QWidget* parent) {
        AnswerSheetWindow w(appState().itemDatabasePath(), parent);
        messages().runModal(w);
    };
    // "Administer Test to Client": language choice, the test, the hand-back.
    installOnScreenTestRoad();
    router.entryMethod = [](QWidget* parent) {
        EntryMethodWindow w(parent);
        messages().runModal(w);
    };
    router.supervisorOptions = [](QWidget* parent) {
        SupervisorOptionsWindow w(appState(), parent);
        messages().runModal(w);
    };
    router.unfinishedTest = [](QWidget* parent) { offerUnfinishedTest(parent); };
    router.agencyUpdate = [](QWidget* parent) {
        AppState& s = appState();
        UpdateDataWindow w(s.dataFolder(), s.programFolder(), s.agencies(), s.clients(), parent);
        messages().runModal(w);
    };
}

} // namespace veltrana
