// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ScreenWindow.h"

#include <QList>

class QLabel;
class QRadioButton;
class QTabWidget;

namespace veltrana {

class AppState;
class HelpLine;
class MenuChoicePanel;

// The supervisor options (frmSupervisorOptions): printing reports (behind the
// secret code), verifying typed answers and deleting client names.
class SupervisorOptionsWindow : public ScreenWindow
{
    Q_OBJECT

public:
    enum Tab
    {
        kReports = 0,
        kVerifyData = 1,
        kDeleteNames = 2,
        kRecords = 3
    };

    explicit SupervisorOptionsWindow(AppState& state, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    // QList::value yields a null pointer for an index outside m_options, so a caller must check
    // the result rather than assume the button exists.
    QRadioButton* printOption(int index) const { return m_options.value(index); }
    // "Audit Trail", "Back Up Data Disk", "Export Scores".
    QRadioButton* recordsOption(int index) const { return m_recordsOptions.value(index); }
    MenuChoicePanel* choices() const { return m_choices; }
    // Returns m_printOption, which stays 0 until the window records a clicked print option.
    int printOptionClicked() const { return m_printOption; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTabChanged(int index);
    void onChoice(int index);
    void execute();
    void showCurrentClient();
    void runReportOption();
    bool refuseWhenEmpty(const QString& title);
    void runRecordsOption();
    void backUpDataDisk();
    void exportScoresToFile();

    // Held by reference, so the AppState must outlive this window.
    AppState& m_state;
    QTabWidget* m_tabs;
    QList<QRadioButton*> m_options;
    QList<QRadioButton*> m_recordsOptions;
    int m_recordsOption = 0;
    QLabel* m_lblNameDisplay;
    MenuChoicePanel* m_choices;
    HelpLine* m_helpLine;
    // Starts at kReports, one of the Tab values, and is compared against the index that
    // onTabChanged receives.
    int m_lastTab = kReports;
    int m_printOption = 0;
    // Both flags start false and persist across show events for the life of the window.
    bool m_emptyFolder = false;
    bool m_activated = false;
};

} // namespace veltrana
