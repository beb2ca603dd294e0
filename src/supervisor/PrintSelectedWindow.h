// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ScreenWindow.h"

class QGroupBox;
class QListWidget;
class QPlainTextEdit;

namespace veltrana {

class AppState;
class HelpLine;
class MenuChoicePanel;

// The selection window (frmPrintSelected, "Print Selected Reports"): the
// clients of the data folder in a multi-selection list; "Print Selected"
// prints the text reports of the selected clients in list order.
class PrintSelectedWindow : public ScreenWindow
{
    Q_OBJECT

public:
    explicit PrintSelectedWindow(AppState& state, QWidget* parent = nullptr);

    QListWidget* list() const { return m_lbNameDisplay; }
    MenuChoicePanel* choices() const { return m_choices; }

    static QString instructions();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onChoice(int index);
    void updatePrintEnabled();
    void printSelected();

    AppState& m_state;
    QGroupBox* m_fraClient;
    QListWidget* m_lbNameDisplay;
    QPlainTextEdit* m_txtInstructions;
    MenuChoicePanel* m_choices;
    HelpLine* m_helpLine;
};

} // namespace veltrana
