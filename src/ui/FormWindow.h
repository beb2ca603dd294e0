// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ScreenWindow.h"

#include <QList>

namespace veltrana {

// Base of the screens that close only through their menu choices. Enter never
// presses a default button (each field and menu choice handles it itself),
// Escape and the window's close button act as the cancel choice, and
// activateForm() runs once, the first time the window is shown. Once
// closeWith() has run the window is closing and its handlers do nothing more.
class FormWindow : public ScreenWindow
{
    Q_OBJECT

public:
    explicit FormWindow(QWidget* parent = nullptr);

protected:
    static bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

    // The first showing: highlights, focus, late entries, messages.
    virtual void activateForm() = 0;
    // Escape or the window's close button.
    virtual void cancelForm() = 0;

    // Tab moves through `controls` in this order.
    void chainTabOrder(const QList<QWidget*>& controls);

    bool isClosing() const { return m_closing; }
    // Marks the window as closing, then ends it with `result`.
    void closeWith(DialogCode result);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    bool m_activated = false;
    bool m_closing = false;
};

} // namespace veltrana
