// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "intake/IntakeFormWindow.h"

#include "records/ClientFieldRules.h"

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

    bool editMode() const { return m_editMode; }
    bool scanEditMode() const { return m_scanEditMode; }
    int editCount() const { return m_editCount; }
    bool nameDeleted() const { return m_nameDeleted == 1; }
    bool fieldsLocked() const { return m_locked; }

    void recordToScreen();
    void recordToDB();
    void lockFields();
    void countFieldEdit(const QString& key);

    void informationOk() override;
    void cancelInput() override;

protected:
    bool holdsTypedWork() const override { return !m_editMode && fieldsChanged(); }
    void activateForm() override;

private:
    // Field numbers, in screen order: the order of ClientField.
    enum FieldIndex
    {
        kFirstName = int(ClientField::FirstName),
        kLastName = int(ClientField::LastName),
        kMiddleInitial = int(ClientField::MiddleInitial),
        kDL = int(ClientField::DriversLicense),
        kSSN = int(ClientField::SSNLast4),
        kAge = int(ClientField::Age),
        kDateOfBirth = int(ClientField::DateOfBirth),
        kGender = int(ClientField::Gender),
        kRace = int(ClientField::Race),
        kMarital = int(ClientField::MaritalStatus),
        kEducation = int(ClientField::Education),
        kCounty = int(ClientField::County),
        kAgency = int(ClientField::Agency),
        kFieldTotal = kClientFieldCount
    };

    void buildUi();
    QWidget* fieldWidget(int index) const { return m_fields.at(index); }
    int labelIndexOf(int field) const;
    QString editKey(int field) const;
    QString currentValue(int field) const;
    void focusField(int field);
    // Refuses text that the records file cannot store, once per refusal.
    void refuseUnstorable(int field, const QString& problem);
    // Tells why the field's text is refused; the field gets the focus back
    // when `focus` is set.
    void refuseField(int field, const QString& problem, bool focus);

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

    QLineEdit* m_txtFirstName = nullptr;
    QLineEdit* m_txtLastName = nullptr;
    QLineEdit* m_txtMiddleInitial = nullptr;
    MaskedEdit* m_mebDL = nullptr;
    QLineEdit* m_txtSSNLast4 = nullptr;
    QLineEdit* m_txtAge = nullptr;
    MaskedEdit* m_mebDateOfBirth = nullptr;
    QComboBox* m_cmbGender = nullptr;
    QComboBox* m_cmbRace = nullptr;
    QComboBox* m_cmbMarital = nullptr;
    QComboBox* m_cmbEducation = nullptr;
    QComboBox* m_cmbCountyCode = nullptr;
    QComboBox* m_cmbAgency = nullptr;
};

} // namespace veltrana
