// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "intake/IntakeFormWindow.h"

#include <QHash>
#include <QString>

class QComboBox;
class QLineEdit;

namespace veltrana {

class MaskedEdit;

// The client information form (frmClientInfo): the thirteen demographic
// fields of the current client. For a new client, Information OK fills the
// slot one past the record count in memory; in edit mode it stores the slot
// when a field changed. In edit mode every changed field that is left counts
// as an edit; at the third edit, and for a client whose name was deleted, the
// fields are locked.
class ClientInfoWindow : public IntakeFormWindow
{
    Q_OBJECT

public:
    static constexpr int kHighestLabel = 12;
    static constexpr int kEditLimit = 3;

    // Reads the edit-mode flags from the application state and loads the
    // current client in edit mode.
    explicit ClientInfoWindow(AppState& state, QWidget* parent = nullptr);

    bool EditMode() const { return m_editMode; }
    bool ScanEditMode() const { return m_scanEditMode; }
    int editCount() const { return m_editCount; }
    bool nameDeleted() const { return m_nameDeleted == 1; }
    bool fieldsLocked() const { return m_locked; }

    void RecordToScreen();
    void RecordToDB();
    void LockFields();
    void CountFieldEdit(const QString& key);

    void informationOk() override;
    void cancelInput() override;

protected:
    bool holdsTypedWork() const override { return !m_editMode && fieldsChanged(); }
    void activateForm() override;

private:
    enum FieldIndex
    {
        kFirstName,
        kLastName,
        kMiddleInitial,
        kDL,
        kSSN,
        kAge,
        kDateOfBirth,
        kGender,
        kRace,
        kMarital,
        kEducation,
        kCounty,
        kAgency,
        kFieldTotal
    };

    void buildUi();
    QWidget* fieldWidget(int index) const { return m_fields.at(index); }
    int labelIndexOf(int field) const;
    QString editKey(int field) const;
    QString currentValue(int field) const;
    void focusField(int field);
    // Refuses text that the records file cannot store, once per refusal.
    void refuseUnstorable(int field, QChar bad);

    // Enter in a field: runs its check; true when accepted (focus moved on).
    bool enterField(int field);
    bool handleKey(int field, QKeyEvent* event) override;
    bool fixedListKey(int field, QKeyEvent* event);
    bool codeListKey(int field, QKeyEvent* event);
    void fieldFocusIn(int field) override;
    void fieldFocusOut(int field) override;
    void fieldEditFocusIn(int field) override;

    // The fixed lists: selects the entry the typed text names.
    void matchFixedList(int field);
    int fixedListPosition(int field) const;
    int selectedAgencyNumber() const;

    // Values as the record stores them.
    QString dlValue() const;
    QString dateOfBirthValue() const;
    bool differsFromSlot() const;
    // A text field holding a character the records file cannot store: shows
    // the message and returns the field, else -1.
    int firstUnstorableField(bool tell);

    void finish(bool continueFlag);
    void refreshOkHelp();

    bool m_editMode = false;
    bool m_scanEditMode = false;
    int m_editCount = 0;
    int m_nameDeleted = 0;
    QString m_editCountAtLoad;
    bool m_locked = false;
    QString m_typeAhead;
    int m_unstorableRefusals = 0;
    QHash<int, QString> m_remembered;

    QLineEdit* txtFirstName = nullptr;
    QLineEdit* txtLastName = nullptr;
    QLineEdit* txtMiddleInitial = nullptr;
    MaskedEdit* mebDL = nullptr;
    QLineEdit* txtSSNLast4 = nullptr;
    QLineEdit* txtAge = nullptr;
    MaskedEdit* mebDateOfBirth = nullptr;
    QComboBox* cmbGender = nullptr;
    QComboBox* cmbRace = nullptr;
    QComboBox* cmbMarital = nullptr;
    QComboBox* cmbEducation = nullptr;
    QComboBox* cmbCountyCode = nullptr;
    QComboBox* cmbAgency = nullptr;
};

} // namespace veltrana
