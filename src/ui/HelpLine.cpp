// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HelpLine.h"

namespace veltrana {

HelpLine::HelpLine(QWidget* parent) : QLabel(parent)
{
    // HelpLine::of finds the panel by this name, so the name must stay "MsgPanel".
    setObjectName(QStringLiteral("MsgPanel"));
    setAccessibleName(tr("Help line"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    // Tall enough for one line of text plus the frame and margins.
    setMinimumHeight(fontMetrics().height() + 10);
    setContentsMargins(6, 2, 6, 2);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    // NoFocus keeps the help line out of the tab chain.
    setFocusPolicy(Qt::NoFocus);
}

HelpLine* HelpLine::of(QWidget* window)
{
    if (!window)
        return nullptr;
    // Searches every descendant; if several share the name, only one is returned.
    return window->findChild<HelpLine*>(QStringLiteral("MsgPanel"));
}

} // namespace veltrana
