// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DiscardPrompt.h"

#include "ui/MessageService.h"

#include <QPointer>
#include <QWidget>

namespace veltrana {

bool confirmDiscardTyped(QWidget* window)
{
    // The focused control is held through a QPointer, so a widget deleted while the question is up
    // is not focused again.
    const QPointer<QWidget> hadFocus = window->focusWidget();
    const QMessageBox::StandardButton answer =
        messages().show(window, QStringLiteral("Discard Information"),
                        QStringLiteral("Discard the information typed for this client?"),
                        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        return true;
    // The message box took the focus; on No it returns to the control the user was in.
    if (hadFocus)
        hadFocus->setFocus(Qt::OtherFocusReason);
    return false;
}

} // namespace veltrana
