// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/PresentQAWindow.h"

#include "administer/AnswerStore.h"
#include "administer/PresentQAFontFit.h"
#include "administer/PresentQAKeys.h"
#include "administer/PresentQATexts.h"
#include "inventory/Instructions.h"
#include "inventory/ItemBank.h"
#include "records/AnswerJournal.h"
#include "ui/AppState.h"
#include "ui/AuditNotice.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"
#include "ui/MessageService.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace veltrana {

namespace {

// Turns each CRLF pair of an instruction text into one LF before the text reaches the box.
QString normalisedText(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return plain;
}

} // namespace

// m_widgets is built into this window first. The key filter is made after it, so its filters are
// installed after the menu panel's own. The title is English until activate knows the language.
PresentQAWindow::PresentQAWindow(AppState& state, SoundPlayer::Factory soundPlayers, QWidget* parent)
    : ScreenWindow(parent), m_widgets(this), m_state(state), m_soundPlayers(std::move(soundPlayers))
{
    setObjectName(QStringLiteral("frmPresentQA"));
    setWindowTitle(presentQATexts(false).windowTitle);

    // The panel gives a 0-based index; choose passes it to the walk as 1 to 5.
    connect(m_widgets.choices(), &MenuChoicePanel::chosen, this, &PresentQAWindow::choose);
    m_keys = new PresentQAKeys(m_widgets, this);
    connect(m_keys, &PresentQAKeys::instructionsDone, this, &PresentQAWindow::onInstructionsDone);
    connect(m_keys, &PresentQAKeys::backPressed, this, &PresentQAWindow::onBack);
    connect(m_keys, &PresentQAKeys::abandonPressed, this, &PresentQAWindow::abandon);
    connect(m_keys, &PresentQAKeys::questionWanted, this, &PresentQAWindow::focusQuestion);
    connect(m_keys, &PresentQAKeys::instructionsFocused, this, &PresentQAWindow::onInstructionsFocus);
    connect(m_keys, &PresentQAKeys::questionFocusChanged, this, &PresentQAWindow::onQuestionFocus);
    connect(m_keys, &PresentQAKeys::choiceFocusChanged, this, &PresentQAWindow::onChoiceFocus);
}

PresentQAWindow::~PresentQAWindow() = default;

bool PresentQAWindow::isSpanish() const
{
    // The language name is compared without case; any other name gives the English texts.
    return m_language.toUpper() == QStringLiteral("SPANISH");
}

const PresentQATexts& PresentQAWindow::texts() const
{
    return presentQATexts(isSpanish());
}

QString PresentQAWindow::instructionsHelp() const
{
    return texts().instructionsHelp;
}

QString PresentQAWindow::questionHelp() const
{
    return texts().questionHelp;
}

QString PresentQAWindow::choiceHelp() const
{
    // Depends on whether sound is on, so it is only right after initSound has opened the players.
    return m_sounds.enabled() ? texts().choiceHelpWithSound : texts().choiceHelpSilent;
}

QString PresentQAWindow::soundFolderPath() const
{
    // The session's sound folder is used first; an empty one falls back to the path in the
    // settings.
    const QString folder = m_state.soundFolder();
    return folder.isEmpty() ? m_state.settings().sndPath() : folder;
}

bool PresentQAWindow::loadItems()
{
    // Items load once per window. A failure tells staff, leaves m_loaded false and returns false.
    if (m_loaded)
        return true;
    ItemBank bank(m_state.itemDatabasePath());
    auto rows = bank.rows(m_language);
    if (!rows) {
        messages().stop(this, QStringLiteral("Item Database Error"),
                        rows.message + QStringLiteral("\n\nThe test cannot be presented."));
        return false;
    }
    m_rows = std::move(*rows);
    m_walk.emplace(m_rows);
    m_loaded = true;

    // Loading: the first item goes into the controls behind the general
    // instructions.
    m_walk->next();
    showItem();
    m_instructionsShowing = true;
    // The frame is shown empty here; activate puts the general instructions into it.
    m_widgets.showInstructionsFrame(QString());
    return true;
}

void PresentQAWindow::showEvent(QShowEvent* event)
{
    // The full-screen size is set only on the first show, before the base class shows the widgets.
    if (!m_activated) {
        // The client's texts are large: the window takes the whole screen.
        if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
            const QRect area = s->availableGeometry();
            // Never larger than the screen: the texts are sized to fit it.
            setMaximumSize(area.size());
            setGeometry(area);
        }
    }
    ScreenWindow::showEvent(event);
    // activate runs after the base show. m_activated is already true by then, so any resize during
    // activate refits the fonts.
    if (!m_activated) {
        m_activated = true;
        activate();
    }
}

void PresentQAWindow::activate()
{
    // The abandon is queued, so the dialog closes from the event loop after this show has
    // finished, not inside it. A load failure keeps the journal, while a failed audit below
    // removes it through abandon.
    if (!m_loaded && !loadItems()) {
        // Nothing can be presented; the caller sees the test abandoned. A
        // journal of an interrupted test stays for another try.
        QMetaObject::invokeMethod(
            this, [this] { abandonKeepingJournal(); }, Qt::QueuedConnection);
        return;
    }
    // A test whose answers could not be traced is not begun.
    if (!auditBeforeStore(this, m_state.dataFolder(), AuditEvent::TestStarted,
                          {m_state.clients().currentClient()}, texts().language)) {
        QMetaObject::invokeMethod(
            this, [this] { abandon(); }, Qt::QueuedConnection);
        return;
    }
    // Order matters here: initSound sets the language's instructions, which fitClientFont then
    // measures.
    setWindowTitle(texts().windowTitle);
    initSound();
    fitClientFont();
    // A resumed test skips the general instructions.
    if (m_resuming) {
        openResumedItem();
        return;
    }
    m_firstInstructions = true;
    showInstructions(0);
    m_sounds.play(QStringLiteral("Inst0"));
    m_widgets.choices()->reset();
}

void PresentQAWindow::resumeWith(const QString& answers)
{
    // These are only stored. activate reads them on the first show, so this must be called before
    // the window is shown.
    m_resuming = true;
    m_resumeAnswers = answers;
}

void PresentQAWindow::openResumedItem()
{
    m_firstInstructions = false;
    // loadItems already stepped the walk to the first item, so the walk is rebuilt and resume
    // starts from a fresh one.
    m_walk.emplace(m_rows);
    const ItemWalk::Step step = m_walk->resume(m_resumeAnswers);
    m_widgets.choices()->reset();
    if (step.complete) {
        // Every answer was given before the interruption: the test ends as
        // it does after the last item.
        m_instructionsShowing = false;
        QMetaObject::invokeMethod(
            this, [this] { completeTest(); }, Qt::QueuedConnection);
        return;
    }
    showItem();
    // When the reached item opens a section, its instructions are shown first and the item is
    // already loaded behind them.
    if (step.instructions >= 0) {
        showInstructions(step.instructions);
        m_sounds.play(QStringLiteral("Inst%1").arg(step.instructions));
        return;
    }
    showQuestionScreen();
}

void PresentQAWindow::initSound()
{
    m_sounds.open(m_soundPlayers, soundFolderPath(), m_language);
    for (int i = 0; i < kChoiceCount; ++i)
        m_widgets.choices()->setHelp(i, choiceHelp());
    m_instructions = RunInstructions(m_language);
}

void PresentQAWindow::showInstructions(int n)
{
    m_instructionsShowing = true;
    m_widgets.showInstructionsFrame(normalisedText(m_instructions.text(n)));
    QPlainTextEdit* box = m_widgets.instructionsBox();
    // A box that already has the focus gets no new FocusIn, so the help line is updated directly.
    if (box->hasFocus())
        onInstructionsFocus();
    else
        box->setFocus(Qt::OtherFocusReason);
}

void PresentQAWindow::showQuestionScreen()
{
    // One screen at a time: both at once would not fit the window.
    m_instructionsShowing = false;
    // Kept quiet while the frames appear, so a focus change they cause does not speak.
    // focusQuestion then speaks the question itself.
    m_quiet = true;
    m_widgets.showQuestionFrames();
    m_quiet = false;
    m_widgets.helpLine()->setText(questionHelp());
    focusQuestion();
}

void PresentQAWindow::onInstructionsFocus()
{
    m_widgets.helpLine()->setText(instructionsHelp());
    for (int i = 0; i < kChoiceCount; ++i)
        m_widgets.setAnswerBold(i, false);
}

void PresentQAWindow::onInstructionsDone()
{
    // The first Enter goes from the general instructions to those of section 1. processEvents lets
    // the new text be painted before its sound starts. Any later Enter leaves the instructions for
    // the question.
    if (m_firstInstructions) {
        // General instructions, then those of section 1, then item 1.
        m_firstInstructions = false;
        showInstructions(1);
        QCoreApplication::processEvents();
        m_sounds.play(QStringLiteral("Inst1"));
        return;
    }
    showQuestionScreen();
}

void PresentQAWindow::getNextQuestion()
{
    const ItemWalk::Step step = m_walk->next();
    // After the last item the answers are stored and the window closes accepted. A failed store
    // has already abandoned the test.
    if (step.complete) {
        m_widgets.helpLine()->clear();
        if (storeAnswers())
            finish(true);
        return;
    }
    // The frames are shown again, behind any section instructions.
    m_widgets.questionFrame()->show();
    m_widgets.answerFrame()->show();
    // When the next item opens a section, its instructions take the screen and the item is loaded
    // behind them.
    if (step.instructions >= 0) {
        showInstructions(step.instructions);
        QCoreApplication::processEvents();
        m_sounds.play(QStringLiteral("Inst%1").arg(step.instructions));
    }
    showItem();
}

void PresentQAWindow::showItem()
{
    if (!m_walk || !m_walk->hasCurrent())
        return;
    const ItemRow& row = m_walk->current();
    m_questionSound = row.questionAudio;
    for (int n = 0; n < kChoiceCount; ++n) {
        const size_t i = static_cast<size_t>(n);
        // An absent choice keeps the previous item's sound, but its button is hidden and cannot
        // get the focus.
        if (n < 2 || !row.answers[i].isEmpty())
            m_choiceSounds[i] = row.choiceAudio[i];
    }
    m_widgets.showItem(row);
}

void PresentQAWindow::showSectionNote()
{
    m_widgets.helpLine()->clear();
    messages().show(this, texts().sectionNoteTitle, texts().sectionNoteText, QMessageBox::NoIcon);
}

void PresentQAWindow::choose(int index)
{
    // Ignored while the instructions show, while the window is closing, or when there is no item.
    if (!m_walk || !m_walk->hasCurrent() || m_instructionsShowing || m_closing)
        return;
    // Kept quiet so that the focus changes caused by the reset do not speak.
    m_quiet = true;
    m_widgets.choices()->reset();
    m_widgets.setAnswerBold(index, false);
    // closedSection is the section this answer ended, or 0. A value of 1 or 2 shows the note and
    // goes on; 3 or more completes the test. Example: the last item of section 2 gives 2, so the
    // note is shown, then the first item of section 3.
    const int closedSection = m_walk->choose(index + 1);
    // The answer is on the disk before anything else is shown.
    writeJournal();
    if (closedSection > 0) {
        // The sound stops so that nothing is spoken over the note or the closing message.
        m_sounds.stop();
        // Keep the focus on a control that stays visible while the frames
        // are hidden for the note.
        m_widgets.questionBox()->clearFocus();
        m_widgets.choices()->button(index)->clearFocus();
        m_widgets.questionFrame()->hide();
        m_widgets.answerFrame()->hide();
        if (closedSection < 3) {
            showSectionNote();
            m_widgets.questionFrame()->show();
            m_widgets.answerFrame()->show();
        } else {
            m_quiet = false;
            completeTest();
            return;
        }
    }
    m_quiet = false;
    getNextQuestion();
    // The new item (not the one just answered) is what the question box
    // highlights and speaks.
    if (!m_closing && !m_instructionsShowing)
        focusQuestion();
}

void PresentQAWindow::completeTest()
{
    if (m_closing)
        return;
    m_widgets.helpLine()->clear();
    // The record is stored first: the client is thanked only for answers
    // that are on the disk.
    if (!storeAnswers())
        return;
    // The thanks come only after the store has succeeded and before the window closes.
    messages().show(this, texts().completedTitle, texts().completedText, QMessageBox::NoIcon);
    finish(true);
}

void PresentQAWindow::writeJournal()
{
    AppState& state = m_state;
    ClientTable& clients = state.clients();
    JournalEntry entry;
    entry.slot = clients.currentClient();
    entry.language = m_language;
    // The journal holds a copy of the current client's record, with its answers replaced by all
    // those given so far.
    entry.record = clients.slot(entry.slot);
    entry.record.setValue(Field::Answers, m_walk->answerString());
    const Result<void> written = AnswerJournal::write(state.dataFolder(), entry);
    // A failing disk is told once per window; later failures are silent.
    if (written.ok() || m_journalFailureTold)
        return;
    // The test goes on; staff learn that an interruption would lose it.
    m_journalFailureTold = true;
    messages().exclamation(this, QStringLiteral("Data Disk Error"),
                           written.message +
                               QStringLiteral("\n\nThe answers are kept in memory only until the test is "
                                              "complete; the test goes on."));
}

void PresentQAWindow::focusQuestion()
{
    QPlainTextEdit* question = m_widgets.questionBox();
    // Same pattern as showInstructions: a box that is already focused gets no FocusIn, so the
    // handler is called directly.
    if (question->hasFocus())
        onQuestionFocus(true);
    else
        question->setFocus(Qt::OtherFocusReason);
}

void PresentQAWindow::onQuestionFocus(bool focused)
{
    if (!focused) {
        m_widgets.setQuestionColours(false);
        return;
    }
    // The question cannot hold the focus behind the instructions, so the focus goes back to the
    // instructions box.
    if (m_instructionsShowing) {
        m_widgets.instructionsBox()->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_widgets.setQuestionColours(true);
    m_widgets.helpLine()->setText(questionHelp());
    // m_quiet keeps the sound off when the focus arrives as a side effect of another step.
    if (!m_quiet)
        m_sounds.play(m_questionSound);
}

void PresentQAWindow::onChoiceFocus(int index, bool focused)
{
    // The answer losing the focus is unbolded. The one gaining it is bolded and all the others are
    // unbolded.
    m_widgets.setAnswerBold(index, focused);
    if (!focused)
        return;
    for (int i = 0; i < kChoiceCount; ++i) {
        if (i != index)
            m_widgets.setAnswerBold(i, false);
    }
    m_widgets.helpLine()->setText(choiceHelp());
    if (!m_quiet)
        m_sounds.play(m_choiceSounds[static_cast<size_t>(index)]);
}

void PresentQAWindow::onBack()
{
    // F10 goes back from a question; the instructions have no item before them.
    if (!m_instructionsShowing)
        goBack();
}

void PresentQAWindow::goBack()
{
    if (!m_walk)
        return;
    // When the walk answers Beep, the item on screen stays and only a beep is heard.
    if (m_walk->goBack() == ItemWalk::Back::Beep) {
        messages().beep();
        return;
    }
    showItem();
    // The highlight starts again at the question, which speaks the item.
    MenuChoicePanel* choices = m_widgets.choices();
    // Choice 0 takes the focus silently first, so that focusQuestion then moves the focus and the
    // question is spoken.
    m_quiet = true;
    choices->focusChoice(0);
    m_quiet = false;
    focusQuestion();
    // The answer given before stays marked until the item is answered again.
    const int earlier = m_walk->response(m_walk->currentNumber()) - 1;
    if (earlier >= 0 && earlier < kChoiceCount && !choices->button(earlier)->isHidden()) {
        choices->highlight(earlier);
        m_widgets.setAnswerBold(earlier, true);
    }
}

void PresentQAWindow::abandon()
{
    // Abandoned on purpose: nothing of the test is kept.
    AnswerJournal::remove(m_state.dataFolder());
    abandonKeepingJournal();
}

void PresentQAWindow::abandonKeepingJournal()
{
    // Stops the sound, clears continueFlag, blanks the current client, selects slot 1 and closes
    // the window rejected.
    m_sounds.stop();
    m_state.continueFlag = false;
    ClientTable& clients = m_state.clients();
    clients.blankCurrent();
    clients.setCurrentClient(1);
    finish(false);
}

bool PresentQAWindow::storeAnswers()
{
    AppState& state = m_state;
    // A failed store abandons the test but keeps the journal, so the answers on the disk are not
    // lost with it.
    if (!storeOnScreenAnswers(this, state.clients(), state.dataFolder(), m_walk->answerString())) {
        abandonKeepingJournal();
        return false;
    }
    state.listRefresh = true;
    state.continueFlag = true;
    return true;
}

void PresentQAWindow::finish(bool completed)
{
    if (m_closing)
        return;
    // Once m_closing is set, finish and completeTest do nothing on later calls, and reject and
    // closeEvent let the window close.
    m_closing = true;
    m_sounds.stopPlayer();
    done(completed ? QDialog::Accepted : QDialog::Rejected);
}

void PresentQAWindow::reject()
{
    // Escape and the window's close button do not end a client's test; only
    // the abandon keys or the last answer do.
    if (m_closing)
        ScreenWindow::reject();
}

void PresentQAWindow::closeEvent(QCloseEvent* event)
{
    // A close while the test runs is ignored.
    if (m_closing)
        ScreenWindow::closeEvent(event);
    else
        event->ignore();
}

void PresentQAWindow::keyPressEvent(QKeyEvent* event)
{
    // windowKey gets F10 when the window itself has the focus. Escape is swallowed here so that it
    // never reaches the dialog's own handling.
    if (m_keys->windowKey(this, event))
        return;
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    ScreenWindow::keyPressEvent(event);
}

void PresentQAWindow::resizeEvent(QResizeEvent* event)
{
    ScreenWindow::resizeEvent(event);
    // After activation every resize refits the texts to the new size.
    if (m_activated)
        fitClientFont();
}

void PresentQAWindow::fitClientFont()
{
    // With no rows nothing is fitted, and m_clientFontPixels keeps its earlier value.
    if (!m_rows.empty())
        m_clientFontPixels = veltrana::fitClientFont(*this, m_widgets, m_rows, m_instructions);
}

} // namespace veltrana
