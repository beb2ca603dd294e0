// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/OnScreenTestRoad.h"

#include "administer/EntryMethodWindow.h"
#include "administer/PresentQAWindow.h"
#include "administer/SelectLanguageWindow.h"
#include "storage/SecretCodeStore.h"
#include "ui/AppState.h"
#include "ui/MessageService.h"
#include "ui/SecretCodeCheck.h"

#include <QCoreApplication>

namespace veltrana {

namespace {

// The new client cannot take the test: the slot filled so far is given up
// as for any abandoned client.
void giveUpNewClient(AppState& state)
{
    // Clearing continueFlag makes the rest of the road skip the hand-back to staff. An edited
    // client is not blanked.
    state.continueFlag = false;
    if (!state.editMode) {
        state.clients().blankCurrent();
        state.clients().setCurrentClient(1);
    }
}

} // namespace

// The steps run in order: the secret code check, the language choice, the test, then the
// hand-back. A failure at the code, language or item step gives up the new client.
void runOnScreenTestRoad(AppState& state, const SoundPlayer::Factory& soundPlayers, EntryMethodWindow& window)
{
    if (!secretCodeReadyForTest(&window, state)) {
        giveUpNewClient(state);
        return;
    }
    QString language;
    {
        SelectLanguageWindow languages(state, &window);
        const Result<int> count = languages.languageCount();
        // A failed count shows the result's own message. A count of zero shows the fixed reason
        // instead.
        if (!count || *count == 0) {
            const QString reason =
                count ? QStringLiteral("The item database holds no English or Spanish items.")
                      : count.message;
            messages().stop(
                &window, QStringLiteral("Item Database Error"),
                reason + QStringLiteral("\n\nThe test cannot be presented on screen. The client was not "
                                        "added."));
            giveUpNewClient(state);
            return;
        }
        // With one language there is no prompt. continueFlag keeps the value set by the confirmed
        // intake, so the road goes on with the first caption.
        if (*count < 2) {
            language = languages.languageCaption(0);
        } else {
            // With two or more languages, the flag is cleared so that only a confirmed choice in
            // the language window lets the road go on.
            state.continueFlag = false;
            messages().runModal(languages);
            language = languages.chosenLanguage();
        }
    }
    // A language window left without a choice ends the road here, without blanking the client or
    // handing back.
    if (!state.continueFlag)
        return;

    window.hideChoiceFrame();
    window.setHelpText(QStringLiteral("Press the Enter key to continue."));
    messages().show(&window, QStringLiteral("Veltrana"),
                    QStringLiteral("Press the Enter key to begin the test."), QMessageBox::NoIcon);
    {
        PresentQAWindow test(state, soundPlayers, &window);
        test.setLanguage(language);
        // When the items cannot be loaded, the client is given up. Otherwise the test window's
        // handling of continueFlag decides whether the hand-back follows.
        if (test.loadItems()) {
            messages().runModal(test);
        } else {
            giveUpNewClient(state);
        }
    }

    window.hideChoiceFrame();
    // Lets the hidden frame and the new help text be painted before the secret-code prompt takes
    // over.
    QCoreApplication::processEvents();
    if (state.continueFlag) {
        window.setHelpText(QStringLiteral("Enter secret code to continue."));
        handBackToStaff(&window, state);
    }
}

void handBackToStaff(QWidget* parent, AppState& state)
{
    Settings& settings = state.settings();
    // This loop returns only once a secret code is accepted or a new one is set. Any other outcome
    // asks again, so the computer is never handed back without a code.
    for (;;) {
        // A code lost from the settings during the test is set anew, so the
        // prompt can always be left.
        if (!hasUsableSecretCode(settings)) {
            if (askNewSecretCode(parent, state,
                                 QStringLiteral("No secret code is set for this program, so the computer "
                                                "cannot be handed back to staff.")))
                return;
            // If setting a new code did not succeed, the loop checks the settings again and asks
            // for a new code again.
            continue;
        }
        if (askSecretCode(parent, state))
            return;
    }
}

} // namespace veltrana
