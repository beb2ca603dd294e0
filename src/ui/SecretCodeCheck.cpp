// SPDX-License-Identifier: GPL-3.0-or-later
#include "SecretCodeCheck.h"

#include "AppState.h"
#include "AuditNotice.h"
#include "InputBoxWindow.h"
#include "MessageService.h"
#include "records/SecretCode.h"

namespace veltrana {

bool askSecretCode(QWidget* parent, const QString& storedHash)
{
    if (!isSecretCodeHash(storedHash)) {
        messages().stop(parent, QStringLiteral("Secret Code"),
                        QStringLiteral("No secret code is set for this program.\n\n"
                                       "Set one with: veltrana-cli set-secret-code --program-dir FOLDER"));
        return false;
    }
    for (;;) {
        InputBoxWindow box(parent);
        box.setInputLength(kSecretCodeMaxLength);
        box.setHelpMessage(kSecretCodePrompt);
        box.setWindowTitle(QStringLiteral("Secret Code"));
        box.setPasswordInput(true);
        messages().runModal(box);
        if (box.cancelled())
            return false;
        const QString entered = box.inputValue();
        if (secretCodeMatches(entered, storedHash))
            return true;
        if (!appState().dataFolder().isEmpty())
            auditReadEvent(parent, appState().dataFolder(), AuditEvent::SecretCodeFailed, {});
        messages().stop(parent, QStringLiteral("Secret Code"),
                        QStringLiteral("Incorrect Secret Code.  Please try again."));
    }
}

bool askSecretCode(QWidget* parent)
{
    return askSecretCode(parent, appState().secretCodeHash());
}

} // namespace veltrana
