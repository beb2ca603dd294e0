// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ScreenWindow.h"

#include "ui/FieldHelpers.h"

namespace veltrana {

ScreenWindow::ScreenWindow(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
}

void ScreenWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The check runs after the base showEvent, and only once. Later shows therefore keep the
    // window where the user last moved it instead of re-centring it.
    if (!m_centred) {
        m_centred = true;
        CenterForm(this);
    }
}

} // namespace veltrana
