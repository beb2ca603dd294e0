// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ScreenRouter.h"

#include "ui/MessageService.h"

namespace veltrana {

// An empty std::function tests false, so an unfilled slot shows a message naming screenName; a
// filled slot runs, and this call returns when it does.
void ScreenRouter::open(const Open& slot, QWidget* parent, const QString& screenName)
{
    if (slot) {
        slot(parent);
        return;
    }
    messages().information(
        parent, QStringLiteral("Veltrana"),
        QStringLiteral("The %1 screen is not available in this version yet.").arg(screenName));
}

} // namespace veltrana
