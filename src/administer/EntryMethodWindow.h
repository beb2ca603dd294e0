// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ScreenWindow.h"

#include <functional>

class QGroupBox;
class QLabel;
class QFrame;

namespace veltrana {

class AppState;
class HelpLine;
class MenuChoicePanel;

// The entry-method screen (frmSelectEntryMethod) of a new client: how the
// answers will be obtained, and then the whole road for that method (client
// information, court history, and the on-screen test or the answer sheet).
class EntryMethodWindow : public ScreenWindow
{
    Q_OBJECT

public:
    // The rest of the on-screen road, run by choice 0 after client
    // information and court history were confirmed: language choice, the
    // test and the hand-back (runOnScreenTestRoad). Without one, choice 0
    // says that the on-screen test is not available and the new client is
    // not kept.
    using OnScreenTestRoad = std::function<void(EntryMethodWindow& window)>;

    // The screen works on the current client of `state`.
    EntryMethodWindow(AppState& state, OnScreenTestRoad onScreenRoad, QWidget* parent = nullptr);

    MenuChoicePanel* choices() const { return m_choices; }
    // Hides the choice frame (the empty frame stays in its place).
    void hideChoiceFrame();
    void setHelpText(const QString& text);

    // Shapes 0..highest blue and captions normal.
    void clearShpButtonColor(int highest);

    void choose(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void answerSheetRoad();
    void onScreenRoad();
    // Client information, then court history; true when both were confirmed.
    bool intakeConfirmed();

    AppState& m_state;
    OnScreenTestRoad m_onScreenRoad;
    QGroupBox* m_fraSelectMethod = nullptr;
    QFrame* m_frBlank = nullptr;
    QLabel* m_lblClientName = nullptr;
    MenuChoicePanel* m_choices = nullptr;
    HelpLine* m_help = nullptr;
    bool m_activated = false;
    bool m_busy = false;
};

} // namespace veltrana
