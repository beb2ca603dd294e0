// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ScreenWindow.h"

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;

namespace veltrana {

class HelpLine;
class MaskedEdit;
class MenuChoicePanel;

// The court history form (frmCourtHistory): the present arrest and the
// client's driving and arrest history, sixteen fields of the current slot.
// In edit mode Information OK stores the slot; for a new client the slot
// stays in memory until the answers are stored.
class CourtHistoryWindow : public ScreenWindow
{
    Q_OBJECT

public:
    explicit CourtHistoryWindow(QWidget* parent = nullptr);

    void GetCourtData();
    void SaveCourtData();

    void informationOk();
    void cancelInput();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    int fieldIndexOf(QObject* object) const;
    QLineEdit* editOf(int field) const;
    QString textOf(int field) const;
    QWidget* nextOf(int field) const;
    bool isYesNo(int field) const { return field >= kAccident && field <= kDUISchools; }
    bool isCount(int field) const { return field >= kNumDUISchools; }

    bool handleKey(int field, QKeyEvent* event);
    bool CountFieldKeyPress(QKeyEvent* event, int field);
    // The Enter check of a field: shows the message and keeps the focus when
    // refused; moves on when accepted and `moveOn` is set.
    bool enterField(int field, bool moveOn);
    void fieldFocusIn(int field);
    void fieldFocusOut(int field);
    void wordForDigit(int field);

    void finish(bool continueFlag);

    bool m_editMode = false;
    bool m_activated = false;
    bool m_closing = false;
    bool m_converting = false;

    QList<QWidget*> m_fields;
    QList<QLabel*> m_labels;
    QComboBox* cmbArrestReason = nullptr;
    QLineEdit* txtBAC = nullptr;
    MaskedEdit* mebDUIDATE = nullptr;
    QLabel* lblClientName = nullptr;
    MenuChoicePanel* m_choices = nullptr;
    HelpLine* m_help = nullptr;
};

} // namespace veltrana
