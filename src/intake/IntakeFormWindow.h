// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/FormWindow.h"

#include <QList>

class QComboBox;
class QGridLayout;
class QKeyEvent;
class QLabel;

namespace veltrana {

class AppState;
class HelpLine;
class MenuChoicePanel;

// Base of the intake forms (client information, court history): a frame of
// labelled fields, the menu choices Information OK and Cancel Input beside
// it and the help line below. The window watches the keys and the focus of
// every field (and of the line edit inside an editable list box) and hands
// them to handleKey, fieldFocusIn and fieldFocusOut with the field's index.
class IntakeFormWindow : public FormWindow
{
    Q_OBJECT

public:
    // The two menu choices.
    virtual void informationOk() = 0;
    virtual void cancelInput() = 0;

protected:
    // `state` is the program's state the form works on.
    explicit IntakeFormWindow(AppState& state, QWidget* parent = nullptr);

    // An editable list box that takes typed text: nothing inserted, no
    // completion, no entry chosen and an empty text.
    static QComboBox* makeListBox(const QStringList& entries);

    // Field number m_fields.size(): names `field`, puts it in `row` of `grid`
    // beside its label "lblInfo_<number>" (its buddy and accessible name) and
    // watches it.
    void addField(QWidget* field, const char* name, const char* label, QGridLayout* grid, int row);
    // Creates the menu choices and the help line and lays them out with
    // `frame` (and `heading` above, when given); the focus order is the
    // fields, then Information OK, then Cancel Input.
    void layOutForm(QWidget* frame, QWidget* heading = nullptr);
    // The field `object` is or belongs to, -1 for none.
    int fieldIndexOf(QObject* object) const;

    // A key pressed in a field; true when it was handled (and is discarded).
    virtual bool handleKey(int field, QKeyEvent* event) = 0;
    virtual void fieldFocusIn(int field) = 0;
    // Not called when a list box's own drop-down takes the focus.
    virtual void fieldFocusOut(int field) = 0;
    // The line edit inside a list box received the focus.
    virtual void fieldEditFocusIn(int /*field*/) {}

    // Sets the continue flag and closes: accepted when continuing.
    void finish(bool continueFlag);

    void activateForm() override = 0;
    // Escape and the close box: Cancel Input, after asking when the screen
    // holds typed work of a new client.
    void cancelForm() override;
    // True when Escape would throw away something typed for a new client.
    virtual bool holdsTypedWork() const = 0;
    // True when a field differs from what it showed when the window opened.
    bool fieldsChanged() const;

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppState& m_state;
    QList<QWidget*> m_fields;
    QStringList m_openingTexts;
    QList<QLabel*> m_labels;
    MenuChoicePanel* m_choices = nullptr;
    HelpLine* m_help = nullptr;
};

} // namespace veltrana
