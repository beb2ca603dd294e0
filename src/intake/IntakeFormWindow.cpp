// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/IntakeFormWindow.h"

#include "ui/AppState.h"
#include "ui/DiscardPrompt.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltrana {

// The reference is held for the window's lifetime, so the AppState passed in must outlive the
// form.
IntakeFormWindow::IntakeFormWindow(AppState& state, QWidget* parent) : FormWindow(parent), m_state(state) {}

// Editable so any text can be typed; NoInsert keeps typed text out of the entry list and the null
// completer stops it from filling in an entry, so currentText() is what was typed.
QComboBox* IntakeFormWindow::makeListBox(const QStringList& entries)
{
    auto* box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->addItems(entries);
    // Index -1 with empty edit text starts the box blank instead of showing the first entry.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    return box;
}

void IntakeFormWindow::addField(QWidget* field, const char* name, const char* label, QGridLayout* grid,
                                int row)
{
    field->setObjectName(QString::fromLatin1(name));
    auto* text = new QLabel(QString::fromLatin1(label));
    // The number is the index the field is about to get in m_fields, since the append follows: the
    // first field's label is lblInfo_0.
    text->setObjectName(QStringLiteral("lblInfo_%1").arg(m_fields.size()));
    text->setBuddy(field);
    // The label text without its colon, e.g. "Age:" gives "Age".
    field->setAccessibleName(text->text().remove(QLatin1Char(':')).trimmed());
    m_labels.append(text);
    m_fields.append(field);
    grid->addWidget(text, row, 0, Qt::AlignRight);
    grid->addWidget(field, row, 1);
    field->installEventFilter(this);
    // The inner line edit is watched as well because it is the widget that finally receives the
    // keys; eventFilter tells the two apart.
    if (auto* combo = qobject_cast<QComboBox*>(field))
        combo->lineEdit()->installEventFilter(this);
}

void IntakeFormWindow::layOutForm(QWidget* frame, QWidget* heading)
{
    m_choices = new MenuChoicePanel(
        {{QStringLiteral("Information OK"),
          QStringLiteral("If information is correct press Enter or press Tab to change an entry.")},
         {QStringLiteral("Cancel Input"),
          QStringLiteral("Cancel information input and return to Main Menu.")}},
        this);
    // Index 0 is Information OK and any other index Cancel Input, in the order the choices are
    // listed above.
    connect(m_choices, &MenuChoicePanel::chosen, this, [this](int index) {
        if (index == 0)
            informationOk();
        else
            cancelInput();
    });
    m_help = new HelpLine(this);

    auto* middle = new QHBoxLayout;
    middle->addWidget(frame, 1);
    middle->addWidget(m_choices, 0, Qt::AlignVCenter);
    auto* outer = new QVBoxLayout(this);
    if (heading)
        outer->addWidget(heading, 0, Qt::AlignHCenter);
    outer->addLayout(middle, 1);
    outer->addWidget(m_help);

    // Built from m_fields as it stands now, so every addField call must come before this one.
    chainTabOrder(QList<QWidget*>(m_fields) << m_choices->button(0) << m_choices->button(1));
}

namespace {

// Widgets that are neither a list box nor a line edit give an empty string and so never count as
// changed.
QString fieldText(QWidget* field)
{
    if (auto* combo = qobject_cast<QComboBox*>(field))
        return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit->text();
    return {};
}

} // namespace

void IntakeFormWindow::showEvent(QShowEvent* event)
{
    // Taken only while empty, so later shows keep the texts from the first show with fields
    // present.
    if (m_openingTexts.isEmpty()) {
        for (QWidget* field : std::as_const(m_fields))
            m_openingTexts.append(fieldText(field));
    }
    FormWindow::showEvent(event);
}

bool IntakeFormWindow::fieldsChanged() const
{
    // Bounded by both lists, so fields added after the snapshot are not compared.
    for (int i = 0; i < m_fields.size() && i < m_openingTexts.size(); ++i) {
        if (fieldText(m_fields.at(i)) != m_openingTexts.at(i))
            return true;
    }
    return false;
}

void IntakeFormWindow::cancelForm()
{
    if (isClosing())
        return;
    // Declining the prompt leaves the form open with everything typed still in place.
    if (holdsTypedWork() && !confirmDiscardTyped(this))
        return;
    cancelInput();
}

int IntakeFormWindow::fieldIndexOf(QObject* object) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        QWidget* field = m_fields.at(i);
        if (object == field)
            return i;
        // The line edit inside an editable box maps to the box's own index.
        if (auto* combo = qobject_cast<QComboBox*>(field); combo && object == combo->lineEdit())
            return i;
    }
    return -1;
}

void IntakeFormWindow::finish(bool continueFlag)
{
    m_state.continueFlag = continueFlag;
    closeWith(continueFlag ? QDialog::Accepted : QDialog::Rejected);
}

bool IntakeFormWindow::eventFilter(QObject* watched, QEvent* event)
{
    const int field = fieldIndexOf(watched);
    if (field < 0)
        return FormWindow::eventFilter(watched, event);
    // An editable list box receives the keys and the focus itself and hands
    // the keys on to its line edit.
    auto* combo = qobject_cast<QComboBox*>(m_fields.at(field));
    const bool isComboItself = combo && watched == combo;
    switch (event->type()) {
    case QEvent::KeyPress:
        // The key was already offered to handleKey at the box; returning false lets the forwarded
        // copy edit the text without being handled a second time.
        if (combo && !isComboItself)
            return false;
        return handleKey(field, static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        // Focus on the box is the field's focus-in; focus reaching its inner line edit goes to
        // fieldEditFocusIn.
        if (!combo || isComboItself)
            fieldFocusIn(field);
        else
            fieldEditFocusIn(field);
        break;
    case QEvent::FocusOut:
        // Opening the drop-down moves the focus with PopupFocusReason, which does not count as
        // leaving the field.
        if ((!combo || isComboItself) && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            fieldFocusOut(field);
        break;
    default:
        break;
    }
    // Apart from a key handleKey took, every event goes on to the base filter, so the widgets
    // still process it.
    return FormWindow::eventFilter(watched, event);
}

} // namespace veltrana
