// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FormWindow.h"

#include <QKeyEvent>

namespace veltrana {

FormWindow::FormWindow(QWidget* parent) : ScreenWindow(parent) {}

void FormWindow::chainTabOrder(const QList<QWidget*>& controls)
{
    // Each adjacent pair is linked, so A, B, C gives A→B→C; fewer than two controls changes
    // nothing.
    for (qsizetype i = 1; i < controls.size(); ++i)
        setTabOrder(controls.at(i - 1), controls.at(i));
}

void FormWindow::closeWith(DialogCode result)
{
    m_closing = true;
    done(result);
}

void FormWindow::showEvent(QShowEvent* event)
{
    ScreenWindow::showEvent(event);
    // Later showings, such as after a hide, skip activateForm.
    if (m_activated)
        return;
    m_activated = true;
    activateForm();
}

void FormWindow::keyPressEvent(QKeyEvent* event)
{
    if (isEnterKey(event->key())) {
        // Accepting Enter here keeps it from ever reaching a default button.
        event->accept();
        return;
    }
    ScreenWindow::keyPressEvent(event);
}

void FormWindow::reject()
{
    // The base reject is not called, so the dialog only ends if cancelForm ends it.
    cancelForm();
}

} // namespace veltrana
