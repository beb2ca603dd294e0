// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "administer/ItemSounds.h"
#include "administer/PresentQAWidgets.h"
#include "administer/SoundPlayer.h"
#include "inventory/Instructions.h"
#include "inventory/ItemWalk.h"
#include "ui/ScreenWindow.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace veltrana {

class PresentQAKeys;
struct PresentQATexts;
class AppState;
class HelpLine;
class MenuChoicePanel;

// The on-screen test (frmPresentQA): the client reads the instructions, then
// answers the items of one language one at a time with the arrow keys and
// Enter, hearing each statement and answer when the workstation has sound.
// The answers are stored in the current client's record when the last item is
// answered; Shift+Alt+F10 abandons the test and blanks the client's slot.
// The continue flag of the application tells the caller which happened.
//
// The window runs the test; its widgets (PresentQAWidgets), keys
// (PresentQAKeys), sounds (ItemSounds), texts (PresentQATexts), font sizes
// (fitClientFont) and the store of the answers (storeOnScreenAnswers) are
// each kept apart.
class PresentQAWindow : public ScreenWindow
{
    Q_OBJECT

public:
    static constexpr int kChoiceCount = PresentQAWidgets::kChoiceCount;

    // The test works on the current client of `state`; `soundPlayers` makes
    // the player of the spoken items (none: the test is silent).
    PresentQAWindow(AppState& state, SoundPlayer::Factory soundPlayers, QWidget* parent = nullptr);
    ~PresentQAWindow() override;

    // The item table to present ("English" or "Spanish"); set before showing.
    QString language() const { return m_language; }
    void setLanguage(const QString& language) { m_language = language; }
    bool isSpanish() const;

    // Continues an interrupted test: the answers of `answers` (an answer
    // string) are kept and the test opens at the first unanswered item. Set
    // before showing.
    void resumeWith(const QString& answers);
    bool resuming() const { return m_resuming; }

    // Reads the items of the language. On failure the user is told why and
    // false is returned; showing the window loads them if nobody did.
    bool loadItems();

    // State for the caller and for tests.
    bool soundEnabled() const { return m_sounds.enabled(); }
    bool instructionsShowing() const { return m_instructionsShowing; }
    int currentItem() const { return m_walk ? m_walk->currentNumber() : 0; }
    const ItemWalk* walk() const { return m_walk ? &*m_walk : nullptr; }
    // Point size of the question and answer texts chosen to fit the window.
    int clientFontPixels() const { return m_clientFontPixels; }

    // The help texts, in the window's language.
    QString instructionsHelp() const;
    QString questionHelp() const;
    QString choiceHelp() const;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const PresentQATexts& texts() const;
    void activate();
    void initSound();
    void showInstructions(int n);
    void showQuestionScreen();
    void getNextQuestion();
    void showItem();
    void showSectionNote();
    void choose(int index);
    void goBack();
    void abandon();
    void abandonKeepingJournal();
    bool storeAnswers();
    void completeTest();
    void writeJournal();
    void openResumedItem();
    void finish(bool completed);

    void focusQuestion();
    void onInstructionsFocus();
    void onInstructionsDone();
    void onBack();
    void onQuestionFocus(bool focused);
    void onChoiceFocus(int index, bool focused);
    void fitClientFont();
    QString soundFolderPath() const;

    PresentQAWidgets m_widgets;
    PresentQAKeys* m_keys = nullptr;
    ItemSounds m_sounds;

    AppState& m_state;
    SoundPlayer::Factory m_soundPlayers;
    QString m_language;
    RunInstructions m_instructions;
    std::optional<ItemWalk> m_walk;
    std::vector<ItemRow> m_rows;
    bool m_loaded = false;
    bool m_activated = false;
    bool m_firstInstructions = false;
    bool m_instructionsShowing = false;
    // Set while the window rearranges itself, so that the focus moving on its
    // own starts no sound; the sounds of a step are played explicitly.
    bool m_quiet = false;
    bool m_closing = false;
    bool m_resuming = false;
    QString m_resumeAnswers;
    // The journal of answers could not be written; told once.
    bool m_journalFailureTold = false;
    QString m_questionSound;
    std::array<QString, kChoiceCount> m_choiceSounds;
    int m_clientFontPixels = 0;
};

} // namespace veltrana
