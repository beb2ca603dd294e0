// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DataEntryFields.h"

#include "ui/FieldHelpers.h"
#include "ui/HelpLine.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace veltrana {

// The window is the QObject parent, so this helper is deleted with the window. m_highestLabel is
// the upper end of every label reset done on focus.
DataEntryFields::DataEntryFields(QWidget* window, int highestLabel)
    : QObject(window), m_window(window), m_highestLabel(highestLabel)
{
}

// A null field is ignored. Registration order is the order Enter walks when no explicit next
// control is set. Registering the same widget twice adds a second entry that indexOf never
// reaches, because indexOf returns the first match.
void DataEntryFields::addField(QWidget* field, int labelIndex, const QString& help, Check check)
{
    if (!field)
        return;
    m_entries.append({field, labelIndex, help, std::move(check), false, nullptr});
    field->installEventFilter(this);
    // An editable combo box takes its keys and focus in its inner line edit, so the filter goes
    // there too. indexOf maps that line edit back to the combo's entry.
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
    // An accessible description already set on the field is kept.
    if (field->accessibleDescription().isEmpty())
        field->setAccessibleDescription(help);
}

void DataEntryFields::addYesNoField(QLineEdit* field, int labelIndex)
{
    addField(field, labelIndex, kYesNoHelp);
    // Flags the entry that addField has just appended, so eventFilter routes its keys to the
    // Yes/No handling.
    m_entries.last().yesNo = true;
}

void DataEntryFields::setNext(QWidget* field, QWidget* next)
{
    const int i = indexOf(field);
    // A field that is not registered is ignored.
    if (i >= 0)
        m_entries[i].next = next;
}

QWidget* DataEntryFields::nextOf(QWidget* field) const
{
    const int i = indexOf(field);
    if (i < 0)
        return nullptr;
    // An explicit next control wins even when it is disabled or hidden.
    if (m_entries[i].next)
        return m_entries[i].next;
    // The next registered field that can take the focus now.
    for (int j = i + 1; j < m_entries.size(); ++j) {
        QWidget* candidate = m_entries[j].field;
        // Disabled fields, and fields hidden within their window, are skipped. For example, with
        // fields A, B and C where B is disabled, Enter in A goes to C.
        if (candidate && candidate->isEnabled() && candidate->isVisibleTo(candidate->window()))
            return candidate;
    }
    // This is null when setAfterLast was never called or its control was destroyed; Enter then
    // leaves the focus where it is.
    return m_afterLast;
}

void DataEntryFields::setHelp(QWidget* field, const QString& help)
{
    const int i = indexOf(field);
    if (i < 0)
        return;
    m_entries[i].help = help;
    // The help line is only rewritten while the field has the focus; otherwise the new text
    // appears on its next FocusIn.
    if (field->hasFocus())
        if (HelpLine* line = HelpLine::of(m_window))
            line->setText(help);
}

QList<QWidget*> DataEntryFields::fields() const
{
    QList<QWidget*> result;
    // An entry whose widget was destroyed adds a null pointer, since its QPointer has reset
    // itself.
    for (const Entry& e : m_entries)
        result.append(e.field);
    return result;
}

int DataEntryFields::indexOf(QObject* object) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        QWidget* field = m_entries[i].field;
        // Destroyed fields are skipped.
        if (!field)
            continue;
        if (field == object)
            return i;
        if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit() == object)
            return i;
    }
    return -1;
}

bool DataEntryFields::eventFilter(QObject* watched, QEvent* event)
{
    const int i = indexOf(watched);
    if (i < 0)
        return QObject::eventFilter(watched, event);
    const Entry& entry = m_entries[i];
    QWidget* field = entry.field;

    if (event->type() == QEvent::FocusIn) {
        SelectActiveText(field);
        // A mouse click places the cursor after the focus arrives; select
        // again once the click is done.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, field, [field] { SelectActiveText(field); });
        // A field without a label (-1) clears the bold of every label instead of bolding one.
        if (entry.labelIndex >= 0)
            BoldLabel(m_window, m_highestLabel, entry.labelIndex);
        else
            ClearLabelBold(m_window, m_highestLabel);
        if (HelpLine* line = HelpLine::of(m_window))
            line->setText(entry.help);
        emit fieldFocused(field, entry.labelIndex);
        // Returning false lets the field still run its own focus-in handling.
        return false;
    }

    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);

    if (entry.yesNo) {
        auto* edit = qobject_cast<QLineEdit*>(field);
        QWidget* next = nextOf(field);
        const bool enter =
            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab;
        // The next control is looked up before the key is handled; the accepted
        // signal only fires when the focus really moved on.
        const bool handled = YesNoFieldKeyPress(key, edit, next);
        if (handled && enter && !edit->hasFocus())
            emit fieldAccepted(field);
        return handled;
    }

    // For other fields, every key except Return and Enter passes straight through to the widget.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // A refused check keeps the focus in the field and swallows the key, so nothing moves on.
    if (entry.check && !entry.check()) {
        field->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // fieldAccepted is emitted before the focus moves, so its slots still see the focus on the
    // accepted field.
    emit fieldAccepted(field);
    // When there is no next control, the key is still swallowed and the focus stays put.
    if (QWidget* next = nextOf(field))
        next->setFocus(Qt::TabFocusReason);
    return true;
}

} // namespace veltrana
