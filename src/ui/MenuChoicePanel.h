// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QFrame;
class QPushButton;

namespace veltrana {

class HelpLine;

struct MenuChoice
{
    QString caption;
    QString help; // shown in the help line while the choice has the focus
};

// The column (or row) of large command buttons every screen is driven by.
// Button i is "cmdMenuChoice_<i>" inside the panel "sspMenuChoice_<i>"; the
// panel of the focused choice is cyan with a bold caption, the others blue.
// Up and Down move the focus to the previous or next control of the window's
// focus order without pressing anything; Enter and Space press the focused
// choice; Tab and Shift+Tab move on as everywhere; every other key is
// discarded. While a choice has the focus, the window's help line (the
// HelpLine named "MsgPanel", or the one given with setHelpLine) shows its help
// text.
class MenuChoicePanel : public QWidget
{
    Q_OBJECT

public:
    explicit MenuChoicePanel(const QList<MenuChoice>& choices, QWidget* parent = nullptr,
                             Qt::Orientation orientation = Qt::Vertical);

    int count() const { return int(m_buttons.size()); }
    int highestIndex() const { return count() - 1; }
    QPushButton* button(int index) const;
    QFrame* panel(int index) const;

    void setCaption(int index, const QString& caption);
    void setHelp(int index, const QString& help);
    QString help(int index) const;
    void setChoiceEnabled(int index, bool enabled);
    bool isChoiceEnabled(int index) const;
    void setChoiceVisible(int index, bool visible);

    // The help line to write to; by default the window's "MsgPanel".
    void setHelpLine(HelpLine* helpLine) { m_helpLine = helpLine; }

    // Every panel blue, every caption normal (resetMenuChoices).
    void reset();
    // Panel `index` cyan with a bold caption, every other one reset
    // (highlightMenuChoice). Does not move the focus.
    void highlight(int index);
    // Gives choice `index` the focus, which highlights it and shows its help
    // (also when it has the focus already).
    void focusChoice(int index);
    // The choice that last had the focus (-1 before any had).
    int lastFocused() const { return m_lastFocused; }
    // The choice that has the focus now, or -1.
    int focusedChoice() const;

signals:
    // The user pressed choice `index` (click, Enter or Space).
    void chosen(int index);
    // Choice `index` received the focus.
    void focused(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int indexOf(QObject* object) const;
    void setPanelState(int index, bool focused);
    // Highlight and help line of the choice that has the focus.
    void showFocused(int index);
    HelpLine* helpLine() const;

    QList<QPushButton*> m_buttons;
    QList<QFrame*> m_panels;
    QStringList m_help;
    QPointer<HelpLine> m_helpLine;
    int m_lastFocused = -1;
};

// The next (or previous) control in `from`'s window focus order that can
// take the focus, or nullptr.
QWidget* neighbourInFocusOrder(QWidget* from, bool forward);

} // namespace veltrana
