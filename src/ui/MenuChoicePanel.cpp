// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MenuChoicePanel.h"

#include "ui/Colours.h"
#include "ui/HelpLine.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>

namespace veltrana {

// Each choice becomes a raised frame holding one button. Panel i and button i share index i and
// the names sspMenuChoice_i and cmdMenuChoice_i, which resetMenuChoices and highlightMenuChoice
// also look up.
MenuChoicePanel::MenuChoicePanel(const QList<MenuChoice>& choices, QWidget* parent,
                                 Qt::Orientation orientation)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MenuChoicePanel"));
    auto* layout =
        new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (int i = 0; i < choices.size(); ++i) {
        auto* panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("sspMenuChoice_%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
        panel->setLineWidth(2);
        // Auto-fill is required for the palette's Window colour to show behind the button.
        panel->setAutoFillBackground(true);
        auto* inner = new QVBoxLayout(panel);
        inner->setContentsMargins(6, 6, 6, 6);

        auto* button = new QPushButton(choices[i].caption, panel);
        button->setObjectName(QStringLiteral("cmdMenuChoice_%1").arg(i));
        // The accessible name drops the '&' mnemonic markers.
        button->setAccessibleName(QString(choices[i].caption).remove(QLatin1Char('&')));
        button->setAccessibleDescription(choices[i].help);
        // Neither auto-default nor default, so a dialog's Enter never presses a choice by itself;
        // Enter is handled in eventFilter.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setMinimumHeight(button->fontMetrics().height() * 2 + 8);
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 40);
        button->installEventFilter(this);
        // Capturing i gives each button its own index for `chosen`.
        connect(button, &QPushButton::clicked, this, [this, i] { emit chosen(i); });
        inner->addWidget(button);

        layout->addWidget(panel);
        m_panels.append(panel);
        m_buttons.append(button);
        m_help.append(choices[i].help);
    }
    // Tab walks the choices in list order.
    for (int i = 1; i < m_buttons.size(); ++i)
        setTabOrder(m_buttons[i - 1], m_buttons[i]);
    // Every panel starts blue with a normal caption.
    reset();
}

QPushButton* MenuChoicePanel::button(int index) const
{
    // QList::value gives a null pointer for an out-of-range index, so every lookup built on it
    // tolerates bad indexes.
    return m_buttons.value(index);
}

QFrame* MenuChoicePanel::panel(int index) const
{
    return m_panels.value(index);
}

void MenuChoicePanel::setCaption(int index, const QString& caption)
{
    if (QPushButton* b = button(index)) {
        b->setText(caption);
        b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    }
}

void MenuChoicePanel::setHelp(int index, const QString& help)
{
    // An out-of-range index is ignored.
    if (index < 0 || index >= m_help.size())
        return;
    m_help[index] = help;
    m_buttons[index]->setAccessibleDescription(help);
    // The help line changes only when this choice has the focus now.
    if (focusedChoice() == index)
        if (HelpLine* line = helpLine())
            line->setText(help);
}

QString MenuChoicePanel::help(int index) const
{
    return m_help.value(index);
}

void MenuChoicePanel::setChoiceEnabled(int index, bool enabled)
{
    if (QPushButton* b = button(index))
        b->setEnabled(enabled);
}

bool MenuChoicePanel::isChoiceEnabled(int index) const
{
    const QPushButton* b = button(index);
    return b && b->isEnabled();
}

void MenuChoicePanel::setChoiceVisible(int index, bool visible)
{
    if (QFrame* p = panel(index))
        p->setVisible(visible);
}

void MenuChoicePanel::reset()
{
    for (int i = 0; i < count(); ++i)
        setPanelState(i, false);
}

void MenuChoicePanel::highlight(int index)
{
    reset();
    // An out-of-range index leaves every panel at rest.
    if (index >= 0 && index < count())
        setPanelState(index, true);
}

void MenuChoicePanel::focusChoice(int index)
{
    QPushButton* b = button(index);
    if (!b)
        return;
    // A choice that has the focus already gets no focus event: it shows
    // itself as focused here, after a reset may have cleared it.
    if (b->hasFocus())
        showFocused(index);
    else
        b->setFocus(Qt::OtherFocusReason);
}

void MenuChoicePanel::showFocused(int index)
{
    highlight(index);
    m_lastFocused = index;
    if (HelpLine* line = helpLine())
        line->setText(m_help[index]);
    emit focused(index);
}

// Returns -1 when no choice has the focus.
int MenuChoicePanel::focusedChoice() const
{
    for (int i = 0; i < count(); ++i)
        if (m_buttons[i]->hasFocus())
            return i;
    return -1;
}

int MenuChoicePanel::indexOf(QObject* object) const
{
    for (int i = 0; i < count(); ++i)
        if (m_buttons[i] == object)
            return i;
    return -1;
}

void MenuChoicePanel::setPanelState(int index, bool focused)
{
    QFrame* p = m_panels[index];
    QPalette palette = p->palette();
    palette.setColor(QPalette::Window, focused ? kFocusCyan : kRestBlue);
    p->setPalette(palette);
    QFont font = m_buttons[index]->font();
    font.setBold(focused);
    m_buttons[index]->setFont(font);
}

HelpLine* MenuChoicePanel::helpLine() const
{
    // m_helpLine is used while it is set and alive; otherwise the window's "MsgPanel" is looked up
    // on each call.
    return m_helpLine ? m_helpLine.data() : HelpLine::of(window());
}

bool MenuChoicePanel::eventFilter(QObject* watched, QEvent* event)
{
    const int index = indexOf(watched);
    if (index < 0)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::FocusIn:
        showFocused(index);
        break;
    case QEvent::Enter:
        // A choice that cannot be chosen tells why under the mouse.
        if (!m_buttons[index]->isEnabled())
            if (HelpLine* line = helpLine())
                line->setText(m_help[index]);
        break;
    case QEvent::Leave:
        // Leaving a disabled choice restores the focused choice's help, or empties the line when
        // no choice has the focus.
        if (!m_buttons[index]->isEnabled())
            if (HelpLine* line = helpLine()) {
                const int focusedIndex = focusedChoice();
                line->setText(focusedIndex >= 0 ? m_help[focusedIndex] : QString());
            }
        break;
    case QEvent::FocusOut:
        // Losing the focus returns the panel to blue; the next FocusIn on a choice highlights it
        // again.
        setPanelState(index, false);
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Up and Down walk the window's whole tab chain, not only the choices, so Down from
            // the last choice can reach a field. The key is swallowed even when no neighbour is
            // found.
            if (QWidget* target = neighbourInFocusOrder(m_buttons[index], key->key() == Qt::Key_Down))
                target->setFocus(key->key() == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Auto-repeat is ignored so holding Enter chooses only once; on a disabled choice,
            // Enter is swallowed silently.
            if (!key->isAutoRepeat() && m_buttons[index]->isEnabled())
                m_buttons[index]->click();
            return true;
        case Qt::Key_Space:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // These keys reach the button: Space presses it, and Tab and Shift+Tab move the focus.
            return false;
        default:
            // Every other key is swallowed, so typing on a choice does nothing.
            return true;
        }
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only Space releases reach the button, because QPushButton clicks on the Space release.
        return key->key() != Qt::Key_Space;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* neighbourInFocusOrder(QWidget* from, bool forward)
{
    if (!from)
        return nullptr;
    QWidget* window = from->window();
    QWidget* w = from;
    // The guard caps the walk at 10000 steps in case the chain never comes back to `from`.
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        // Coming back to `from` means no other control in the chain qualifies.
        if (!w || w == from)
            return nullptr;
        // A candidate must be in the same window, enabled, visible within it, without a focus
        // proxy, and must accept Tab focus.
        if (w->window() == window && w->isEnabled() && w->isVisibleTo(window) && !w->focusProxy() &&
            (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

} // namespace veltrana
