// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

class QAction;
class QFrame;
class QGroupBox;
class QListWidget;

namespace veltrana {

class AppState;
class HelpLine;
class MenuChoicePanel;
struct ScreenRouter;

// frmMainMenu: the hub. Lists the clients of the data folder, lets the user
// pick the current client and opens the edit path, the new-client path and
// the supervisor options through the screen router.
class MainMenuWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum Choice
    {
        EditCurrentClient = 0,
        AddNewClient = 1,
        SupervisorOptions = 2,
        ExitApplication = 3
    };
    static constexpr int kHighestChoice = 3;

    // The menu works on `state` and opens the later screens through `router`;
    // both outlive the window.
    MainMenuWindow(AppState& state, const ScreenRouter& router, QWidget* parent = nullptr);

    const ScreenRouter& router() const { return m_router; }

    // Rebuilds the client list (only when there are clients and the
    // list-refresh flag is set).
    void refreshNameDisplay();
    // Empties the client list, then rebuilds it.
    void rebuildNameDisplay();
    // The activation handler: runs after start-up and whenever the window is
    // in front again after a path, About or Change Drive.
    void activate();

    // The Num Lock and Print to DOS port switches and their check marks.
    bool numLock() const { return m_numLock; }
    void setNumLock(bool on);
    void setPrintToDosPort(bool on);

    // Runs the action of menu choice `index`.
    void runChoice(int index);
    // Change Drive: the data folder selection for a running program.
    void changeDrive();
    void showAbout();

    MenuChoicePanel* choices() const { return m_choices; }
    QListWidget* nameList() const { return m_names; }
    QGroupBox* clientFrame() const { return m_clientFrame; }
    HelpLine* helpLine() const { return m_helpLine; }
    QFrame* mainFrame() const { return m_mainFrame; }

    // Milliseconds between the fade steps of the About window.
    void setAboutFadeInterval(int ms) { m_aboutFadeMs = ms; }

signals:
    // The user asked to end the program (Exit Application or E&xit), or a
    // data folder problem during Change Drive ends it.
    void exitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void updateEditChoice();
    void selectionChanged();
    void editPath();
    void newClientPath();
    void supervisorPath();
    void focusFirstChoice();

    AppState& m_state;
    const ScreenRouter& m_router;
    QFrame* m_mainFrame;
    MenuChoicePanel* m_choices;
    QGroupBox* m_clientFrame;
    QListWidget* m_names;
    HelpLine* m_helpLine;
    QAction* m_numLockAction = nullptr;
    QAction* m_printDosAction = nullptr;
    bool m_numLock = true;
    bool m_unloadOthers = false;
    bool m_inPath = false;
    int m_aboutFadeMs = 40;
};

} // namespace veltrana
