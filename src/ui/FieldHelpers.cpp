// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FieldHelpers.h"

#include "records/FieldChecks.h"
#include "ui/Colours.h"
#include "ui/HelpLine.h"
#include "ui/MessageService.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

namespace veltrana {

void centerForm(QWidget* window)
{
    // A null or maximised window is left where it is.
    if (!window || window->isMaximized())
        return;
    // Falls back to the primary screen when the window has none yet. With no screen at all,
    // nothing moves.
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame size includes the title bar and borders, so the whole window is centred. Example:
    // an 800x600 area at (0,0) and a 400x300 frame give the position (200,150).
    const QSize size = window->frameSize().isValid() ? window->frameSize() : window->size();
    window->move(area.left() + (area.width() - size.width()) / 2,
                 area.top() + (area.height() - size.height()) / 2);
}

void setBold(QWidget* widget, bool bold)
{
    if (!widget)
        return;
    QFont font = widget->font();
    // An unchanged weight skips setFont.
    if (font.bold() == bold)
        return;
    font.setBold(bold);
    widget->setFont(font);
}

void resetMenuChoices(QWidget* window, int highest)
{
    if (!window)
        return;
    // The range 0..highest is inclusive. Missing panels are skipped, and setBold ignores a null
    // button.
    for (int i = 0; i <= highest; ++i) {
        if (auto* panel = window->findChild<QFrame*>(QStringLiteral("sspMenuChoice_%1").arg(i))) {
            QPalette palette = panel->palette();
            palette.setColor(QPalette::Window, kRestBlue);
            panel->setPalette(palette);
        }
        setBold(window->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_%1").arg(i)), false);
    }
}

void highlightMenuChoice(QWidget* window, int highest, int index)
{
    // Resetting first returns any earlier highlighted choice within 0..highest to blue.
    resetMenuChoices(window, highest);
    // The reset tolerates a null window, but findChild below needs one.
    if (!window)
        return;
    if (auto* panel = window->findChild<QFrame*>(QStringLiteral("sspMenuChoice_%1").arg(index))) {
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, kFocusCyan);
        panel->setPalette(palette);
    }
    setBold(window->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_%1").arg(index)), true);
}

void clearLabelBold(QWidget* window, int highest)
{
    if (!window)
        return;
    // Inclusive range; a missing label gives null, which setBold ignores.
    for (int i = 0; i <= highest; ++i)
        setBold(window->findChild<QLabel*>(QStringLiteral("lblInfo_%1").arg(i)), false);
}

void boldLabel(QWidget* window, int highest, int index)
{
    clearLabelBold(window, highest);
    if (window)
        setBold(window->findChild<QLabel*>(QStringLiteral("lblInfo_%1").arg(index)), true);
}

void selectActiveText(QWidget* control)
{
    // With no control given, the focused widget of the active window is used, or the application's
    // focus widget when no window is active.
    if (!control) {
        QWidget* window = QApplication::activeWindow();
        control = window ? window->focusWidget() : QApplication::focusWidget();
    }
    if (!control)
        return;
    // Any widget that is not one of these types falls through unchanged.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A non-editable combo box has no line edit, so nothing is selected.
        if (combo->lineEdit())
            combo->lineEdit()->selectAll();
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        spin->selectAll();
    } else if (auto* text = qobject_cast<QTextEdit*>(control)) {
        text->selectAll();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->selectAll();
    }
}

void yesNoFieldGotFocus(QLineEdit* field)
{
    if (!field)
        return;
    selectActiveText(field);
    if (HelpLine* line = HelpLine::of(field->window()))
        line->setText(kYesNoHelp);
}

bool yesNoFieldKeyPress(QKeyEvent* event, QLineEdit* field, QWidget* next)
{
    if (!event || !field)
        return false;
    const int key = event->key();
    const bool moveOn = key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!moveOn) {
        const QString typed = event->text();
        // Keys that type nothing, and Shift+Tab, go back to the field unhandled.
        if (typed.isEmpty() || key == Qt::Key_Backtab)
            return false;
        // Only the first character of the typed text counts.
        const QChar c = typed.at(0);
        if (c == QLatin1Char('1')) {
            field->setText(QStringLiteral("Yes"));
        } else if (c == QLatin1Char('2')) {
            field->setText(QStringLiteral("No"));
        } else if (c == QLatin1Char('n') || c == QLatin1Char('N')) {
            field->setText(QStringLiteral("N/A"));
        } else {
            // An unrecognised character empties the field, shows the error and keeps the focus;
            // the key is still swallowed.
            field->clear();
            messages().stop(
                field->window(), QStringLiteral("Data Entry Error"),
                QStringLiteral("Type 1 for Yes, 2 for No or N for Not Available, then press Enter."));
            field->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }

    QString text = field->text();
    // The text is written back in both branches, so whatever normaliseYesNo leaves in `text`
    // reaches the field, even when the value is refused.
    if (normaliseYesNo(text)) {
        field->setText(text);
        // A null `next` leaves the focus in the field even when the value is valid.
        if (next)
            next->setFocus(Qt::TabFocusReason);
    } else {
        field->setText(text);
        messages().beep();
        messages().stop(
            field->window(), QStringLiteral("Data Entry Error"),
            QStringLiteral("Type 1 for Yes, 2 for No or N/A for Not Available, then press Enter."));
        field->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void showHourglass()
{
    // A wait cursor is only pushed when the top override is not one already, so repeated calls do
    // not stack cursors.
    if (!QApplication::overrideCursor() || QApplication::overrideCursor()->shape() != Qt::WaitCursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // Running pending events lets the busy cursor appear before the caller's long work blocks the
    // event loop.
    QApplication::processEvents();
}

void showNormalPointer()
{
    // Pops every override on the stack, including ones other code pushed.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QApplication::processEvents();
}

void setFrameHighlighted(QWidget* frame, bool highlighted)
{
    if (!frame)
        return;
    // Auto-fill is required for the Window palette colour to be painted behind the frame.
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, highlighted ? kFocusCyan : kRestBlue);
    palette.setColor(QPalette::WindowText, highlighted ? kFocusText : kRestText);
    frame->setPalette(palette);
    setBold(frame, highlighted);
}

} // namespace veltrana
