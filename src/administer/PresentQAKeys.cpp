// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/PresentQAKeys.h"

#include "administer/PresentQAWidgets.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace veltrana {

// Each answer button and both text boxes get this filter, so every key press and focus change of
// the test's widgets passes through eventFilter before the widget sees it.
PresentQAKeys::PresentQAKeys(PresentQAWidgets& widgets, QObject* parent) : QObject(parent), m_widgets(widgets)
{
    // After the menu panel's own filter, so that these keys come first.
    for (int i = 0; i < PresentQAWidgets::kChoiceCount; ++i)
        m_widgets.choices()->button(i)->installEventFilter(this);
    m_widgets.instructionsBox()->installEventFilter(this);
    m_widgets.questionBox()->installEventFilter(this);
}

bool PresentQAKeys::windowKey(QObject* watched, QKeyEvent* key)
{
    // Only two keys belong to the window: F10 from anywhere, and Up pressed on choice 0. For the
    // window itself choiceIndexOf gives -1, so there only F10 counts.
    if (key->key() != Qt::Key_F10 && !(key->key() == Qt::Key_Up && m_widgets.choiceIndexOf(watched) == 0))
        return false;
    if (key->key() == Qt::Key_Up) {
        emit questionWanted();
        return true;
    }
    // Only Shift and Alt are compared, so Ctrl+Shift+Alt+F10 also abandons. Shift+F10 or Alt+F10
    // alone is back.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier);
    if (mods == (Qt::ShiftModifier | Qt::AltModifier)) {
        emit abandonPressed();
        return true;
    }
    // A held F10 sends one back per press; its repeats are still swallowed by the true below.
    if (!key->isAutoRepeat())
        emit backPressed();
    return true;
}

bool PresentQAKeys::navigationKey(QObject* watched, QKeyEvent* key)
{
    MenuChoicePanel* choices = m_widgets.choices();
    if (watched == m_widgets.instructionsBox()) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab) {
            if (!key->isAutoRepeat())
                emit instructionsDone();
            return true;
        }
        // The arrows and page keys scroll long instructions; nothing edits.
        return key->key() == Qt::Key_Backtab;
    }

    const QList<int> visible = m_widgets.visibleChoices();
    const bool onQuestion = watched == m_widgets.questionBox();
    const int index = m_widgets.choiceIndexOf(watched);
    // The digits 1 to 5 answer with the choice of that number, as the
    // instructions tell the client to.
    if (onQuestion || index >= 0) {
        // Example: typing 3 gives chosen 2, the third button. The digit is swallowed even when
        // that choice is hidden or disabled or the key repeats, so it never reaches the question
        // box or the menu.
        const QString typed = key->text();
        if (typed.size() == 1 && typed.at(0) >= QLatin1Char('1') && typed.at(0) <= QLatin1Char('5')) {
            const int chosen = typed.at(0).unicode() - '1';
            if (!key->isAutoRepeat() && visible.contains(chosen) && choices->isChoiceEnabled(chosen))
                choices->button(chosen)->click();
            return true;
        }
    }
    if (onQuestion) {
        // Up on the question falls to the default case and, like every other key here, is
        // swallowed below.
        switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Tab:
            if (!visible.isEmpty())
                choices->focusChoice(visible.first());
            break;
        case Qt::Key_Backtab:
            if (!visible.isEmpty())
                choices->focusChoice(visible.last());
            break;
        default:
            break;
        }
        // Every key is swallowed: the question cannot be edited.
        return true;
    }

    // Keys on anything but the instructions, the question or an answer button keep their normal
    // handling.
    if (index < 0)
        return false;
    // Positions count only the shown choices. With visible [0, 1, 2], Down on choice 1 (at 1)
    // focuses choice 2, and Down on choice 2 goes to the question. A focused choice not in the
    // list (at -1) also goes to the question.
    const int at = visible.indexOf(index);
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Tab:
        // Past the last choice the question gets the focus and is heard again.
        if (at >= 0 && at + 1 < visible.size())
            choices->focusChoice(visible[at + 1]);
        else
            emit questionWanted();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Backtab:
        // Up on the first choice was already taken by windowKey. Backtab on it reaches here with
        // at 0 and goes to the question.
        if (at > 0)
            choices->focusChoice(visible[at - 1]);
        else
            emit questionWanted();
        return true;
    default:
        // Enter, Space and the rest are the menu choice's own.
        return false;
    }
}

// Window keys are tried before navigation, so F10 and Up on the first choice never reach
// navigationKey. Focus events are only reported, never consumed.
bool PresentQAKeys::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (windowKey(watched, key))
            return true;
        if (navigationKey(watched, key))
            return true;
        break;
    }
    case QEvent::ShortcutOverride: {
        // F10 belongs to the test, never to a shortcut of the platform.
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes F10 arrive as a KeyPress, which windowKey then handles.
        if (key->key() == Qt::Key_F10) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (watched == m_widgets.instructionsBox())
            emit instructionsFocused();
        else if (watched == m_widgets.questionBox())
            emit questionFocusChanged(true);
        else if (const int index = m_widgets.choiceIndexOf(watched); index >= 0)
            emit choiceFocusChanged(index, true);
        break;
    // Leaving the instructions sends nothing; only entering them is reported.
    case QEvent::FocusOut:
        if (watched == m_widgets.questionBox())
            emit questionFocusChanged(false);
        else if (const int index = m_widgets.choiceIndexOf(watched); index >= 0)
            emit choiceFocusChanged(index, false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace veltrana
