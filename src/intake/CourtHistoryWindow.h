// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "intake/IntakeFormWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace veltrana {

class MaskedEdit;

// The court history form (frmCourtHistory): the present arrest and the
// client's driving and arrest history, sixteen fields of the current slot.
// In edit mode Information OK stores the slot; for a new client the slot
// stays in memory until the answers are stored.
class CourtHistoryWindow : public IntakeFormWindow
{
    Q_OBJECT

public:
    explicit CourtHistoryWindow(AppState& state, QWidget* parent = nullptr);

    void getCourtData();
    void saveCourtData();

    void informationOk() override;
    void cancelInput() override;

protected:
    // A new client's information was typed on the screen before this one.
    bool holdsTypedWork() const override { return !m_editMode; }
    void activateForm() override;

private:
    enum FieldIndex
    {
        kArrestReason,
        kBAC,
        kDUIDate,
        kAccident,
        kReduced,
        kDUIPending,
        kSuspended,
        kDUISchools,
        kNumDUISchools,
        kLifetimeDUI,
        kALCArrests,
        kDUIReduced,
        kPast5ALC,
        kPast5DRG,
        kPast5ATF,
        kPast5MV,
        kFieldTotal
    };

    void buildUi();
    QLineEdit* editOf(int field) const;
    QString textOf(int field) const;
    QWidget* nextOf(int field) const;
    bool isYesNo(int field) const { return field >= kAccident && field <= kDUISchools; }
    bool isCount(int field) const { return field >= kNumDUISchools; }

    bool handleKey(int field, QKeyEvent* event) override;
    bool countFieldKeyPress(QKeyEvent* event, int field);
    // The Enter check of a field: shows the message and keeps the focus when
    // refused; moves on when accepted and `moveOn` is set.
    bool enterField(int field, bool moveOn);
    void fieldFocusIn(int field) override;
    void fieldFocusOut(int field) override;
    void wordForDigit(int field);

    bool m_editMode = false;
    bool m_converting = false;

    QComboBox* m_cmbArrestReason = nullptr;
    QLineEdit* m_txtBAC = nullptr;
    MaskedEdit* m_mebDUIDATE = nullptr;
    QLabel* m_lblClientName = nullptr;
};

} // namespace veltrana
