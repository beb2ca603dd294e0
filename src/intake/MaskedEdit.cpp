// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/MaskedEdit.h"

#include "ui/MessageService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

namespace veltrana {

MaskedEdit::MaskedEdit(const QString& mask, QWidget* parent) : QLineEdit(parent), m_mask(mask)
{
    bool upper = false;
    for (const QChar c : mask) {
        if (c == QLatin1Char('>')) {
            upper = true;
            continue;
        }
        Slot slot;
        if (c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('A'))
            slot.kind = c;
        else
            slot.fixed = c;
        slot.upper = upper;
        m_slots.append(slot);
    }
    // One character per slot, so an index into text() is also an index into m_slots.
    setMaxLength(m_slots.size());
    // Without a context menu, paste and cut can only come through keyPressEvent, which keeps the
    // mask.
    setContextMenuPolicy(Qt::NoContextMenu);
    QLineEdit::setText(emptyText());
}

QString MaskedEdit::emptyText() const
{
    QString text;
    for (const Slot& s : m_slots)
        text += s.kind.isNull() ? s.fixed : kPrompt;
    return text;
}

bool MaskedEdit::fits(const Slot& slot, QChar ch) const
{
    // Only ASCII digits fit '#'; letter slots accept any Unicode letter, and a fixed slot accepts
    // nothing.
    if (slot.kind == QLatin1Char('#'))
        return ch.isDigit() && ch.unicode() < 128;
    if (slot.kind == QLatin1Char('?'))
        return ch.isLetter();
    if (slot.kind == QLatin1Char('A'))
        return ch.isLetterOrNumber();
    return false;
}

int MaskedEdit::nextEditable(int from) const
{
    // Returns `from` itself when it is editable, -1 when no editable slot is left.
    for (int i = from; i < m_slots.size(); ++i)
        if (!m_slots.at(i).kind.isNull())
            return i;
    return -1;
}

int MaskedEdit::previousEditable(int from) const
{
    for (int i = from; i >= 0; --i)
        if (!m_slots.at(i).kind.isNull())
            return i;
    return -1;
}

void MaskedEdit::clearRange(int from, int to)
{
    QString t = text();
    // Fixed characters stay and only editable positions return to the prompt, so the text length
    // never changes.
    for (int i = from; i < to && i < m_slots.size(); ++i)
        if (!m_slots.at(i).kind.isNull())
            t[i] = kPrompt;
    QLineEdit::setText(t);
}

void MaskedEdit::setMaskedText(const QString& source)
{
    // Starts from the empty text, so every slot the source does not fill stays a prompt.
    QString t = emptyText();
    int pos = 0;
    for (const QChar ch : source) {
        if (pos >= m_slots.size())
            break;
        const Slot& slot = m_slots.at(pos);
        // With mask "##/##" both "0112" and "01/12" give "01/12": at the '/' slot a matching '/'
        // is consumed, while '1' skips the slot and fills position 3.
        if (slot.kind.isNull()) {
            // A fixed character in the source stands in its own place;
            // anything else there is skipped over.
            ++pos;
            if (ch == slot.fixed)
                continue;
            if (pos >= m_slots.size())
                break;
        }
        const Slot& target = m_slots.at(pos);
        // A character that does not fit still uses up its position, which keeps its prompt.
        if (!target.kind.isNull() && fits(target, ch))
            t[pos] = target.upper ? ch.toUpper() : ch;
        ++pos;
    }
    QLineEdit::setText(t);
    setCursorPosition(0);
}

bool MaskedEdit::typeCharacter(QChar ch)
{
    int from = cursorPosition();
    // Typing over a selection clears it first and types from its start; the clearing stays even
    // when the character is refused.
    if (hasSelectedText()) {
        from = selectionStart();
        const int to = from + selectedText().size();
        clearRange(from, to);
    }
    // A typed fixed character is taken when the cursor has just skipped it
    // ("01" then "/"), and otherwise moves past the next place where it stands.
    if (!ch.isLetterOrNumber()) {
        // Mask "##/##": after "01" the cursor is at 3, past the '/', so typing '/' is taken with
        // no move.
        if (from > 0 && m_slots.at(from - 1).kind.isNull() && m_slots.at(from - 1).fixed == ch)
            return true;
        // At position 0, typing '/' jumps to 3 and leaves the first two positions as prompts.
        for (int i = from; i < m_slots.size(); ++i) {
            if (m_slots.at(i).kind.isNull() && m_slots.at(i).fixed == ch) {
                setCursorPosition(i + 1);
                return true;
            }
        }
    }
    // From a fixed position this looks ahead, so a digit typed with the cursor before '/' lands
    // after it.
    const int pos = nextEditable(from);
    if (pos < 0 || !fits(m_slots.at(pos), ch)) {
        setCursorPosition(from);
        return false;
    }
    QString t = text();
    t[pos] = m_slots.at(pos).upper ? ch.toUpper() : ch;
    QLineEdit::setText(t);
    // The cursor skips the fixed characters that follow.
    int next = pos + 1;
    while (next < m_slots.size() && m_slots.at(next).kind.isNull())
        ++next;
    setCursorPosition(next);
    return true;
}

void MaskedEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Backspace) {
        if (hasSelectedText()) {
            const int from = selectionStart();
            clearRange(from, from + selectedText().size());
            setCursorPosition(from);
        } else {
            // Jumps back over fixed characters to the nearest editable position; at position 0
            // previousEditable(-1) gives -1 and nothing changes.
            const int pos = previousEditable(cursorPosition() - 1);
            if (pos >= 0) {
                clearRange(pos, pos + 1);
                setCursorPosition(pos);
            }
        }
        return;
    }
    if (key == Qt::Key_Delete) {
        // Delete clears from the cursor without moving it; on a fixed character it changes
        // nothing.
        const int from = hasSelectedText() ? selectionStart() : cursorPosition();
        const int to = hasSelectedText() ? from + int(selectedText().size()) : from + 1;
        clearRange(from, to);
        setCursorPosition(from);
        return;
    }
    // Every Ctrl or Alt combination takes this branch, not only the named keys.
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End ||
        (mods & (Qt::ControlModifier | Qt::AltModifier))) {
        // Cursor moves, select all and copy work as usual; paste and cut
        // would break the mask, so they go through typing or are dropped.
        if (event->matches(QKeySequence::Paste)) {
            // Each pasted character is typed from the cursor; those that do not fit are dropped
            // without a beep.
            const QString pasted = QGuiApplication::clipboard()->text();
            for (const QChar ch : pasted)
                typeCharacter(ch);
            return;
        }
        // Undo and Redo are dropped as well as Cut.
        if (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo) ||
            event->matches(QKeySequence::Redo))
            return;
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    // Keys that give no single printable character, such as Enter, go on to the base class.
    if (typed.size() == 1 && typed.at(0).isPrint()) {
        if (!typeCharacter(typed.at(0)))
            messages().beep();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace veltrana
