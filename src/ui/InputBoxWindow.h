// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ScreenWindow.h"

class QLabel;
class QLineEdit;

namespace veltrana {

class HelpLine;
class MenuChoicePanel;

// The general input box (frmMyInputBox): a help message, one text box and
// the choices "Information OK" and "Cancel Input". The caller sets the
// caption and the properties, runs it modally and reads InputValue or
// Cancelled.
class InputBoxWindow : public ScreenWindow
{
    Q_OBJECT

public:
    explicit InputBoxWindow(QWidget* parent = nullptr);

    bool passwordInput() const { return m_passwordInput; }
    void setPasswordInput(bool on) { m_passwordInput = on; }
    int inputLength() const { return m_inputLength; }
    void setInputLength(int length) { m_inputLength = length; }
    QString helpMessage() const { return m_helpMessage; }
    void setHelpMessage(const QString& text) { m_helpMessage = text; }

    // The text confirmed with "Information OK".
    QString inputValue() const { return m_inputValue; }
    // True when the box was left with "Cancel Input" (or closed).
    bool cancelled() const { return m_cancelled; }

    QLineEdit* input() const { return m_input; }
    MenuChoicePanel* choices() const { return m_choices; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onChoice(int index);

    QLabel* m_helpMsg;
    QLineEdit* m_input;
    MenuChoicePanel* m_choices;
    HelpLine* m_helpLine;
    bool m_passwordInput = false;
    int m_inputLength = 0;
    QString m_helpMessage;
    QString m_inputValue;
    bool m_cancelled = false;
};

} // namespace veltrana
