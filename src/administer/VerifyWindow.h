// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ScreenWindow.h"

#include "records/ClientRecord.h"

#include <QList>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veltrana {

class ClientTable;
class HelpLine;

// Double-entry verification (frmVerify): the operator types the current
// client's answers a second time, one item at a time; the items where the
// second typing differs from the stored answers are then typed a third time,
// and that result replaces the stored answers. Cancel stores nothing.
class VerifyWindow : public ScreenWindow
{
    Q_OBJECT

public:
    // Works on the current client of `table`.
    explicit VerifyWindow(ClientTable& table, QWidget* parent = nullptr);

    // The item being typed now, and whether the pass of corrections runs.
    int currentItem() const { return m_verifyList.value(m_position - 1, 0); }
    bool correctionPass() const { return m_correctionPass; }
    // The items of the pass (1..124 in the first pass, the differences after).
    QList<int> verifyList() const { return m_verifyList.mid(0, m_listLength); }
    // The values typed in this window, one character per item.
    QString secondEntry() const { return m_secondEntry; }

    // Items 1 to 84 take 0 to 2, the later items 0 to 4.
    static bool digitInRange(int item, QChar digit);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void typeKey(QChar ch);
    void backspace();
    void showPosition();
    void finishPass();
    void finishFirstPass();
    void finishCorrectionPass();
    bool store();
    void cancelVerification();
    static QString questionLabel(int item);

    ClientTable& m_table;
    int m_slot = 0;
    ClientRecord m_original;

    QList<int> m_verifyList;
    int m_listLength = 0;
    int m_position = 1;
    bool m_correctionPass = false;
    QString m_firstEntry;
    QString m_secondEntry;
    bool m_finished = false;

    QGroupBox* m_frAll;
    QGroupBox* m_frame1;
    QGroupBox* m_frame2;
    QLineEdit* m_txtCurQuestion;
    QLabel* m_lblCurQuestion;
    QLineEdit* m_txtPrevQuestion;
    QLabel* m_lblPrevQuestion;
    QPushButton* m_cmdCancel;
    HelpLine* m_pnlMessage;
};

} // namespace veltrana
