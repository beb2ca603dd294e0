// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SecretCodeCheck.h"

#include "storage/SecretCode.h"
#include "storage/SecretCodeStore.h"
#include "storage/Settings.h"
#include "ui/AppState.h"
#include "ui/AuditNotice.h"
#include "ui/InputBoxWindow.h"
#include "ui/MessageService.h"

#include <functional>

namespace veltrana {

namespace {

// One title shared by every prompt and error box of the check.
const QString kTitle = QStringLiteral("Secret Code");

// The prompt loop shared by both checks; `verdict` judges each entry. A wrong
// entry is noted in the audit trail of `dataFolder`, when there is one.
bool askUntilCorrect(QWidget* parent, const QString& dataFolder,
                     const std::function<SecretCodeVerdict(const QString&)>& verdict)
{
    for (;;) {
        // Each round builds a fresh box on the stack, so nothing typed earlier survives into the
        // next prompt. The loop ends only through cancel, Correct or NotSet.
        InputBoxWindow box(parent);
        box.setInputLength(kSecretCodeMaxLength);
        box.setHelpMessage(kSecretCodePrompt);
        box.setWindowTitle(kTitle);
        box.setPasswordInput(true);
        messages().runModal(box);
        // Cancel is tested before the verdict, so a cancelled entry is never judged and never
        // written to the audit trail.
        if (box.cancelled())
            return false;
        switch (verdict(box.inputValue())) {
        case SecretCodeVerdict::Correct:
            return true;
        // NotSet means nothing stored could match. The check ends with false, without an audit
        // line or an "Incorrect" message.
        case SecretCodeVerdict::NotSet:
            return false;
        case SecretCodeVerdict::Wrong:
            break;
        }
        // Only a Wrong verdict reaches this point. The failure is audited first, then shown, and
        // then the loop prompts again.
        if (!dataFolder.isEmpty())
            auditReadEvent(parent, dataFolder, AuditEvent::SecretCodeFailed, {});
        messages().stop(parent, kTitle, QStringLiteral("Incorrect Secret Code.  Please try again."));
    }
}

void tellNoCode(QWidget* parent)
{
    messages().stop(parent, kTitle,
                    QStringLiteral("No secret code is set for this program.\n\n"
                                   "Set one with: veltrana-cli set-secret-code --program-dir FOLDER"));
}

// One entry of the new code; empty when cancelled.
QString askCodeOnce(QWidget* parent, const QString& help)
{
    InputBoxWindow box(parent);
    box.setInputLength(kSecretCodeMaxLength);
    box.setHelpMessage(help);
    box.setWindowTitle(QStringLiteral("Set Secret Code"));
    box.setPasswordInput(true);
    messages().runModal(box);
    // A cancelled box and an empty entry both come back as an empty string, and callers treat that
    // as cancelling.
    return box.cancelled() ? QString() : box.inputValue();
}

} // namespace

bool askSecretCode(QWidget* parent, AppState& state)
{
    Settings& settings = state.settings();
    // The check happens before any prompt, so the user is never asked for a code that cannot
    // match.
    if (!hasUsableSecretCode(settings)) {
        tellNoCode(parent);
        return false;
    }
    // verifySecretCode judges the entry against the settings of `state` and may give any of the
    // three verdicts. The lambda borrows `settings` only for the duration of this call.
    return askUntilCorrect(parent, state.dataFolder(), [&settings](const QString& entered) {
        return verifySecretCode(settings, entered);
    });
}

bool askSecretCode(QWidget* parent, AppState& state, const QString& storedHash)
{
    // The stored form is checked before prompting. Its lambda gives only Correct or Wrong, so this
    // variant ends only on cancel or a match.
    if (!isSecretCodeHash(storedHash)) {
        tellNoCode(parent);
        return false;
    }
    return askUntilCorrect(parent, state.dataFolder(), [&storedHash](const QString& entered) {
        return secretCodeMatches(entered, storedHash) ? SecretCodeVerdict::Correct : SecretCodeVerdict::Wrong;
    });
}

bool askNewSecretCode(QWidget* parent, AppState& state, const QString& reason)
{
    Settings& settings = state.settings();
    // A rejected code or a mismatch restarts from the first prompt, so both entries have to be
    // typed again.
    for (;;) {
        const QString first = askCodeOnce(
            parent,
            reason +
                QStringLiteral("  Enter a new Secret Code of 1 to %1 characters.").arg(kSecretCodeMaxLength));
        if (first.isEmpty())
            return false;
        // A non-empty problem text from secretCodeProblem rejects the entry before confirmation is
        // asked for. The text is shown with "Please try again." appended.
        const QString problem = secretCodeProblem(first);
        if (!problem.isEmpty()) {
            messages().stop(parent, QStringLiteral("Set Secret Code"),
                            problem + QStringLiteral("  Please try again."));
            continue;
        }
        const QString second =
            askCodeOnce(parent, QStringLiteral("Enter the new Secret Code again to confirm it."));
        if (second.isEmpty())
            return false;
        // The comparison ignores case. For example, "abc" followed by "ABC" confirms, and the
        // first entry is the one stored.
        if (second.compare(first, Qt::CaseInsensitive) != 0) {
            messages().stop(parent, QStringLiteral("Set Secret Code"),
                            QStringLiteral("The two codes are not the same.  Please try again."));
            continue;
        }
        const Result<void> stored = storeSecretCode(settings, first);
        // A storage failure ends with false instead of asking again, since typing again would hit
        // the same unwritable settings.
        if (!stored.ok()) {
            messages().stop(parent, QStringLiteral("Set Secret Code"),
                            QStringLiteral("The secret code could not be stored.\n\n") + stored.message);
            return false;
        }
        // The change is audited only after the code is stored, and only when a data folder is
        // known.
        if (!state.dataFolder().isEmpty())
            auditReadEvent(parent, state.dataFolder(), AuditEvent::SecretCodeChanged, {});
        messages().information(parent, QStringLiteral("Set Secret Code"),
                               QStringLiteral("The secret code is set."));
        return true;
    }
}

bool ensureSecretCodeAtStartup(QWidget* parent, AppState& state)
{
    // When a usable code already exists, start-up goes on without any prompt.
    if (hasUsableSecretCode(state.settings()))
        return true;
    return askNewSecretCode(parent, state,
                            QStringLiteral("No secret code is set for this program; staff need one to take "
                                           "over after a client's test."));
}

bool secretCodeReadyForTest(QWidget* parent, AppState& state)
{
    if (hasUsableSecretCode(state.settings()))
        return true;
    // When staff cancel or storing fails, a further message says the test cannot start. After a
    // storage failure the user therefore sees two messages.
    if (askNewSecretCode(parent, state,
                         QStringLiteral("An on-screen test needs a secret code to hand the computer back to "
                                        "staff, and none is set.")))
        return true;
    messages().stop(parent, QStringLiteral("Veltrana"),
                    QStringLiteral("The test cannot start until a secret code is set."));
    return false;
}

} // namespace veltrana
