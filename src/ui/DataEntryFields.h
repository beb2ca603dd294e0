// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QLineEdit;
class QWidget;

namespace veltrana {

// The field conventions of a data-entry screen in one place. Register each
// field with the index of its label ("lblInfo_<i>") and its help text; then,
// when a field gains the focus, its text is selected, its label turns bold
// (every other label normal) and the help line shows its help text. Enter in
// a field runs its check (when it has one); an accepted entry swallows the
// key and moves the focus to the next field in registration order (or to the
// control given with setNext / setAfterLast). A refused entry keeps the
// focus in the field; the check shows its own message.
//
// Yes/No fields take "1", "2", "N" and Tab/Enter through yesNoFieldKeyPress.
class DataEntryFields : public QObject
{
    Q_OBJECT

public:
    using Check = std::function<bool()>;

    // `window` holds the fields and labels; `highestLabel` is the highest
    // label index of the screen.
    DataEntryFields(QWidget* window, int highestLabel);

    // `labelIndex` -1: the field has no label.
    void addField(QWidget* field, int labelIndex, const QString& help, Check check = {});
    void addYesNoField(QLineEdit* field, int labelIndex);

    // Where Enter goes after `field` is accepted (instead of the next field).
    void setNext(QWidget* field, QWidget* next);
    // Where Enter goes after the last field is accepted (often a menu choice).
    void setAfterLast(QWidget* control) { m_afterLast = control; }
    // The control Enter in `field` moves to.
    QWidget* nextOf(QWidget* field) const;

    // Replaces the help text of a registered field.
    void setHelp(QWidget* field, const QString& help);
    QList<QWidget*> fields() const;

signals:
    // A registered field received the focus.
    void fieldFocused(QWidget* field, int labelIndex);
    // Enter accepted `field` (its check passed) just before the focus moves on.
    void fieldAccepted(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry
    {
        QPointer<QWidget> field;
        int labelIndex = -1;
        QString help;
        Check check;
        bool yesNo = false;
        QPointer<QWidget> next;
    };
    int indexOf(QObject* field) const;

    QPointer<QWidget> m_window;
    int m_highestLabel;
    QList<Entry> m_entries;
    QPointer<QWidget> m_afterLast;
};

} // namespace veltrana
