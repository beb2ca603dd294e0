// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/PresentQAWindow.h"

#include "intake/StoreRecord.h"
#include "records/AnswerJournal.h"
#include "inventory/Instructions.h"
#include "inventory/ItemBank.h"
#include "administer/SoundPlayer.h"
#include "ui/AppState.h"
#include "ui/AuditNotice.h"
#include "ui/Colours.h"
#include "ui/FieldHelpers.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>

namespace veltrana {

namespace {

// Largest and smallest pixel size of the client's texts; the largest that
// lets every item of the language fit the window is used.
constexpr int kMaxClientPixels = 40;
constexpr int kMinClientPixels = 12;
// Space between the coloured band of a choice and its answer text.
constexpr int kBandWidth = 9;
constexpr int kButtonPad = 3;
constexpr int kLabelPad = 6;
constexpr int kOuterMargin = 8;
constexpr int kChoiceSpacing = 6;

QString normalisedText(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return plain;
}

int wrappedHeight(const QFont& font, int width, const QString& text)
{
    if (width <= 0)
        return 0;
    const QFontMetrics metrics(font);
    return metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).height();
}

} // namespace

PresentQAWindow::PresentQAWindow(AppState& state, SoundPlayer::Factory soundPlayers, QWidget* parent)
    : ScreenWindow(parent), m_state(state), m_soundPlayers(std::move(soundPlayers))
{
    setObjectName(QStringLiteral("frmPresentQA"));
    setWindowTitle(QStringLiteral("Question Presentation"));
    buildWindow();
}

PresentQAWindow::~PresentQAWindow()
{
    if (m_player)
        m_player->stop();
}

bool PresentQAWindow::isSpanish() const
{
    return m_language.toUpper() == QStringLiteral("SPANISH");
}

void PresentQAWindow::buildWindow()
{
    auto* root = new QVBoxLayout(this);
    // The window keeps the screen's size; the texts are sized to fit it.
    root->setSizeConstraint(QLayout::SetNoConstraint);
    root->setContentsMargins(kOuterMargin, kOuterMargin, kOuterMargin, kOuterMargin);
    root->setSpacing(kOuterMargin);

    m_fraInstructions = new QGroupBox(QStringLiteral("Instructions"), this);
    m_fraInstructions->setObjectName(QStringLiteral("fraInstructions"));
    auto* instructionsLayout = new QVBoxLayout(m_fraInstructions);
    m_txtInstructions = new QPlainTextEdit(m_fraInstructions);
    m_txtInstructions->setObjectName(QStringLiteral("txtInstructions"));
    m_txtInstructions->setAccessibleName(QStringLiteral("Instructions"));
    m_txtInstructions->setReadOnly(true);
    m_txtInstructions->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
    m_txtInstructions->setFocusPolicy(Qt::StrongFocus);
    m_txtInstructions->setTabChangesFocus(false);
    m_txtInstructions->setWordWrapMode(QTextOption::WordWrap);
    instructionsLayout->addWidget(m_txtInstructions);
    root->addWidget(m_fraInstructions, 1);

    m_frQandA = new QFrame(this);
    m_frQandA->setObjectName(QStringLiteral("frQandA"));
    auto* qaLayout = new QVBoxLayout(m_frQandA);
    qaLayout->setContentsMargins(0, 0, 0, 0);
    qaLayout->setSpacing(kOuterMargin);

    m_fraQuestions = new QGroupBox(QStringLiteral("Question"), m_frQandA);
    m_fraQuestions->setObjectName(QStringLiteral("fraQuestions"));
    auto* questionLayout = new QVBoxLayout(m_fraQuestions);
    m_txtQuestion = new QPlainTextEdit(m_fraQuestions);
    m_txtQuestion->setObjectName(QStringLiteral("txtQuestion"));
    m_txtQuestion->setAccessibleName(QStringLiteral("Question"));
    m_txtQuestion->setReadOnly(true);
    m_txtQuestion->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
    m_txtQuestion->setFocusPolicy(Qt::StrongFocus);
    m_txtQuestion->setWordWrapMode(QTextOption::WordWrap);
    m_txtQuestion->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_txtQuestion->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtQuestion->viewport()->setAutoFillBackground(true);
    questionLayout->addWidget(m_txtQuestion);
    qaLayout->addWidget(m_fraQuestions);

    m_fraAnswer = new QGroupBox(QStringLiteral("Choose Answer"), m_frQandA);
    m_fraAnswer->setObjectName(QStringLiteral("fraAnswer"));
    auto* answerLayout = new QVBoxLayout(m_fraAnswer);
    QList<MenuChoice> choices;
    for (int i = 0; i < kChoiceCount; ++i)
        choices.append(MenuChoice{QString(), QString()});
    m_choices = new MenuChoicePanel(choices, m_fraAnswer);
    static_cast<QBoxLayout*>(m_choices->layout())->setSpacing(kChoiceSpacing);
    for (int i = 0; i < kChoiceCount; ++i) {
        // The answer text covers the button, so the panel's colour shows as a
        // band around the answer: cyan around the highlighted one.
        QFrame* panel = m_choices->panel(i);
        panel->layout()->setContentsMargins(kBandWidth, kBandWidth, kBandWidth, kBandWidth);
        QPushButton* button = m_choices->button(i);
        button->setMinimumHeight(0);
        button->setMinimumWidth(0);
        auto* buttonLayout = new QVBoxLayout(button);
        buttonLayout->setContentsMargins(kButtonPad, kButtonPad, kButtonPad, kButtonPad);
        auto* text = new QLabel(button);
        text->setObjectName(QStringLiteral("txtButtonText_%1").arg(i));
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
        text->setFocusPolicy(Qt::NoFocus);
        // A click on the answer text is a click on its button.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->setAutoFillBackground(true);
        text->setMargin(kLabelPad);
        text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QPalette palette = text->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        text->setPalette(palette);
        buttonLayout->addWidget(text);
        m_txtButtonText[static_cast<size_t>(i)] = text;
        button->installEventFilter(this);
    }
    answerLayout->addWidget(m_choices);
    qaLayout->addWidget(m_fraAnswer);
    qaLayout->addStretch(1);
    root->addWidget(m_frQandA, 1);

    m_helpLine = new HelpLine(this);
    root->addWidget(m_helpLine);

    connect(m_choices, &MenuChoicePanel::chosen, this, &PresentQAWindow::choose);

    m_txtInstructions->installEventFilter(this);
    m_txtQuestion->installEventFilter(this);

    setTabOrder(m_txtInstructions, m_txtQuestion);
    setTabOrder(m_txtQuestion, m_choices->button(0));

    m_frQandA->hide();
    setQuestionColours(false);
}

QString PresentQAWindow::instructionsHelp() const
{
    return isSpanish() ? QStringLiteral("Oprima la tecla «Enter» para seguir.")
                       : QStringLiteral("When ready press Enter to continue.");
}

QString PresentQAWindow::questionHelp() const
{
    return isSpanish()
               ? QStringLiteral("Oprima las teclas de flechas Hacia Arriba o Hacia Abajo para iluminar su "
                                "respuesta. Luego oprima la tecla «Enter». Oprima la tecla «F10» para ver la "
                                "pregunta anterior.")
               : QStringLiteral(
                     "Use Up or Down arrow keys to highlight answer, then press Enter. Press F10 to "
                     "go back to previous question.");
}

QString PresentQAWindow::choiceHelp() const
{
    if (isSpanish())
        return QStringLiteral("Ilumine la respuesta que usted escoja y luego oprima la tecla «Enter».");
    if (m_soundEnabled)
        return QStringLiteral(
            "Press Enter to select this answer. Press Tab or Arrows to hear question again.");
    return QStringLiteral("Press Enter to select this answer.");
}

QString PresentQAWindow::soundFolderPath() const
{
    const QString folder = m_state.soundFolder();
    return folder.isEmpty() ? m_state.settings().sndPath() : folder;
}

bool PresentQAWindow::loadItems()
{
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
    m_frQandA->hide();
    m_fraInstructions->show();
    return true;
}

void PresentQAWindow::showEvent(QShowEvent* event)
{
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
    if (!m_activated) {
        m_activated = true;
        activate();
    }
}

void PresentQAWindow::activate()
{
    if (!m_loaded && !loadItems()) {
        // Nothing can be presented; the caller sees the test abandoned. A
        // journal of an interrupted test stays for another try.
        QMetaObject::invokeMethod(
            this, [this] { abandonKeepingJournal(); }, Qt::QueuedConnection);
        return;
    }
    // A test whose answers could not be traced is not begun.
    if (!auditBeforeStore(this, m_state.dataFolder(), AuditEvent::TestStarted,
                          {m_state.clients().currentClient()},
                          isSpanish() ? QStringLiteral("Spanish") : QStringLiteral("English"))) {
        QMetaObject::invokeMethod(
            this, [this] { abandon(); }, Qt::QueuedConnection);
        return;
    }
    if (isSpanish())
        setWindowTitle(QStringLiteral("Presentación de preguntas"));
    InitSound();
    fitClientFont();
    if (m_resuming) {
        openResumedItem();
        return;
    }
    m_firstInstructions = true;
    TestInstructions(0);
    PlaySoundFile(QStringLiteral("Inst0"));
    m_choices->reset();
}

void PresentQAWindow::resumeWith(const QString& answers)
{
    m_resuming = true;
    m_resumeAnswers = answers;
}

void PresentQAWindow::openResumedItem()
{
    m_firstInstructions = false;
    m_walk.emplace(m_rows);
    const ItemWalk::Step step = m_walk->resume(m_resumeAnswers);
    m_choices->reset();
    if (step.complete) {
        // Every answer was given before the interruption: the test ends as
        // it does after the last item.
        m_instructionsShowing = false;
        QMetaObject::invokeMethod(
            this, [this] { completeTest(); }, Qt::QueuedConnection);
        return;
    }
    showItem();
    if (step.instructions >= 0) {
        TestInstructions(step.instructions);
        PlaySoundFile(QStringLiteral("Inst%1").arg(step.instructions));
        return;
    }
    m_instructionsShowing = false;
    m_quiet = true;
    m_fraInstructions->hide();
    m_frQandA->show();
    m_fraQuestions->show();
    m_fraAnswer->show();
    m_quiet = false;
    m_helpLine->setText(questionHelp());
    focusQuestion();
}

void PresentQAWindow::InitSound()
{
    m_soundEnabled = true;
    m_player = m_soundPlayers ? m_soundPlayers() : nullptr;
    if (!m_player || !m_player->open())
        m_soundEnabled = false;
    for (int i = 0; i < kChoiceCount; ++i)
        m_choices->setHelp(i, choiceHelp());
    m_instructions = RunInstructions(m_language);
}

void PresentQAWindow::StopSound()
{
    if (m_player && m_soundEnabled)
        m_player->stop();
}

void PresentQAWindow::PlaySoundFile(const QString& storedName)
{
    if (!m_soundEnabled || !m_player)
        return;
    m_player->play(soundFilePath(soundFolderPath(), m_language, storedName));
}

void PresentQAWindow::TestInstructions(int n)
{
    m_txtInstructions->clear();
    m_instructionsShowing = true;
    m_frQandA->hide();
    m_fraInstructions->show();
    m_txtInstructions->setPlainText(normalisedText(m_instructions.text(n)));
    m_txtInstructions->moveCursor(QTextCursor::Start);
    if (m_txtInstructions->hasFocus())
        onInstructionsFocus();
    else
        m_txtInstructions->setFocus(Qt::OtherFocusReason);
}

void PresentQAWindow::onInstructionsFocus()
{
    m_helpLine->setText(instructionsHelp());
    for (int i = 0; i < kChoiceCount; ++i)
        setAnswerBold(i, false);
}

void PresentQAWindow::onInstructionsKey()
{
    if (m_firstInstructions) {
        // General instructions, then those of section 1, then item 1.
        m_firstInstructions = false;
        TestInstructions(1);
        QCoreApplication::processEvents();
        PlaySoundFile(QStringLiteral("Inst1"));
        return;
    }
    // One screen at a time: both at once would not fit the window.
    m_instructionsShowing = false;
    m_quiet = true;
    m_fraInstructions->hide();
    m_frQandA->show();
    m_fraQuestions->show();
    m_fraAnswer->show();
    m_quiet = false;
    m_helpLine->setText(questionHelp());
    focusQuestion();
}

void PresentQAWindow::GetNextQuestion()
{
    const ItemWalk::Step step = m_walk->next();
    if (step.complete) {
        m_helpLine->clear();
        if (storeAnswers())
            finish(true);
        return;
    }
    m_fraQuestions->show();
    m_fraAnswer->show();
    if (step.instructions >= 0) {
        TestInstructions(step.instructions);
        QCoreApplication::processEvents();
        PlaySoundFile(QStringLiteral("Inst%1").arg(step.instructions));
    }
    showItem();
}

void PresentQAWindow::showItem()
{
    if (!m_walk || !m_walk->hasCurrent())
        return;
    const ItemRow& row = m_walk->current();
    m_txtQuestion->setPlainText(ItemWalk::questionText(row));
    m_questionSound = row.questionAudio;
    for (int n = 0; n < kChoiceCount; ++n) {
        const size_t i = static_cast<size_t>(n);
        // Choices 1 and 2 always exist; each of 3 to 5 only when its own text
        // is present.
        const bool present = n < 2 || !row.answers[i].isEmpty();
        if (present) {
            m_txtButtonText[i]->setText(row.answers[i]);
            m_choiceSounds[i] = row.choiceAudio[i];
        }
        m_txtButtonText[i]->setVisible(present);
        m_choices->button(n)->setVisible(present);
        m_choices->setChoiceVisible(n, present);
    }
    m_txtQuestion->moveCursor(QTextCursor::Start);
    m_txtQuestion->verticalScrollBar()->setValue(0);
}

void PresentQAWindow::ShowSectionNote()
{
    m_helpLine->clear();
    if (isSpanish()) {
        messages().show(
            this, QStringLiteral("Nota de Presentación"),
            QStringLiteral("Usted ha terminado esta parte de la prueba. Oprima la tecla «Enter» para "
                           "seguir."),
            QMessageBox::NoIcon);
    } else {
        messages().show(this, QStringLiteral("Presentation Note"),
                        QStringLiteral("You have completed this part of the test. Press Enter to continue."),
                        QMessageBox::NoIcon);
    }
}

void PresentQAWindow::choose(int index)
{
    if (!m_walk || !m_walk->hasCurrent() || m_instructionsShowing || m_closing)
        return;
    m_quiet = true;
    m_choices->reset();
    setAnswerBold(index, false);
    const int closedSection = m_walk->choose(index + 1);
    // The answer is on the disk before anything else is shown.
    writeJournal();
    if (closedSection > 0) {
        StopSound();
        // Keep the focus on a control that stays visible while the frames
        // are hidden for the note.
        m_txtQuestion->clearFocus();
        m_choices->button(index)->clearFocus();
        m_fraQuestions->hide();
        m_fraAnswer->hide();
        if (closedSection < 3) {
            ShowSectionNote();
            m_fraQuestions->show();
            m_fraAnswer->show();
        } else {
            m_quiet = false;
            completeTest();
            return;
        }
    }
    m_quiet = false;
    GetNextQuestion();
    // The new item (not the one just answered) is what the question box
    // highlights and speaks.
    if (!m_closing && !m_instructionsShowing)
        focusQuestion();
}

void PresentQAWindow::completeTest()
{
    if (m_closing)
        return;
    m_helpLine->clear();
    // The record is stored first: the client is thanked only for answers
    // that are on the disk.
    if (!storeAnswers())
        return;
    if (isSpanish()) {
        messages().show(this, QStringLiteral("Nota de Presentacion"),
                        QStringLiteral("Usted ha terminado la prueba. Se le agradece su participacion.\n\n"
                                       "Oprima la tecla <<Enter>> para terminar."),
                        QMessageBox::NoIcon);
    } else {
        messages().show(this, QStringLiteral("Presentation Note"),
                        QStringLiteral("You have completed the test. Thank you for your participation.\n\n"
                                       "Press Enter to continue."),
                        QMessageBox::NoIcon);
    }
    finish(true);
}

void PresentQAWindow::writeJournal()
{
    AppState& state = m_state;
    ClientTable& clients = state.clients();
    JournalEntry entry;
    entry.slot = clients.currentClient();
    entry.language = m_language;
    entry.record = clients.slot(entry.slot);
    entry.record.setValue(Field::Answers, m_walk->answerString());
    const FileResult written = AnswerJournal::write(state.dataFolder(), entry);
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
    if (m_txtQuestion->hasFocus())
        onQuestionFocus(true);
    else
        m_txtQuestion->setFocus(Qt::OtherFocusReason);
}

void PresentQAWindow::onQuestionFocus(bool focused)
{
    if (!focused) {
        setQuestionColours(false);
        return;
    }
    if (m_instructionsShowing) {
        m_txtInstructions->setFocus(Qt::OtherFocusReason);
        return;
    }
    setQuestionColours(true);
    m_helpLine->setText(questionHelp());
    if (!m_quiet)
        PlaySoundFile(m_questionSound);
}

void PresentQAWindow::onChoiceFocus(int index, bool focused)
{
    setAnswerBold(index, focused);
    if (!focused)
        return;
    for (int i = 0; i < kChoiceCount; ++i) {
        if (i != index)
            setAnswerBold(i, false);
    }
    m_helpLine->setText(choiceHelp());
    if (!m_quiet)
        PlaySoundFile(m_choiceSounds[static_cast<size_t>(index)]);
}

void PresentQAWindow::goBack()
{
    if (!m_walk)
        return;
    if (m_walk->goBack() == ItemWalk::Back::Beep) {
        messages().beep();
        return;
    }
    showItem();
    // The highlight starts again at the question, which speaks the item.
    m_quiet = true;
    m_choices->focusChoice(0);
    m_quiet = false;
    focusQuestion();
    // The answer given before stays marked until the item is answered again.
    const int earlier = m_walk->response(m_walk->currentNumber()) - 1;
    if (earlier >= 0 && earlier < kChoiceCount && !m_choices->button(earlier)->isHidden()) {
        m_choices->highlight(earlier);
        setAnswerBold(earlier, true);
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
    StopSound();
    m_state.continueFlag = false;
    ClientTable& clients = m_state.clients();
    clients.blankCurrent();
    clients.setCurrentClient(1);
    finish(false);
}

bool PresentQAWindow::storeAnswers()
{
    ClientTable& clients = m_state.clients();
    int slot = clients.currentClient();
    clients.slot(slot).setValue(Field::Answers, m_walk->answerString());
    const bool newClient = slot == clients.recordCount() + 1;
    // What this test stores. A store refused because another program changed
    // the records reads them again, which may put another client in this
    // slot: a new client then moves to the end of the records read, and the
    // answers are never replaced by the other program's client.
    const ClientRecord record = clients.slot(slot);
    QList<AuditNote> audit{{AuditEvent::AnswersStored, QStringLiteral("on-screen")}};
    if (newClient)
        audit.prepend({AuditEvent::ClientAdded, QStringLiteral("road: on-screen test")});
    for (;;) {
        if (newClient && slot != clients.recordCount() + 1) {
            if (clients.recordCount() >= kMaxClients) {
                messages().stop(this, QStringLiteral("Data Disk Error"),
                                QStringLiteral("Another program filled this data disk with %1 clients while "
                                               "the test was given; the client's answers are kept and offered "
                                               "again as an unfinished test on a data disk with room.")
                                    .arg(kMaxClients));
                abandonKeepingJournal();
                return false;
            }
            slot = clients.recordCount() + 1;
            clients.setCurrentClient(slot);
        }
        if (newClient)
            clients.slot(slot) = record;
        else
            clients.slot(slot).setValue(Field::Answers, record.value(Field::Answers));
        if (storeClientWithRetry(this, clients, slot, audit))
            break;
        // The answers are not in the records file yet: never drop them
        // without the user saying so. The journal keeps them for the next
        // start on this data disk.
        const auto answer = messages().stop(
            this, QStringLiteral("Data Disk Error"),
            QStringLiteral("The client's answers are not stored yet.\n\n"
                           "Retry: try to store them again.\n"
                           "Cancel: leave the test; the answers are kept and offered again as an "
                           "unfinished test when the program next starts on this data disk."),
            QMessageBox::Retry | QMessageBox::Cancel);
        if (answer != QMessageBox::Retry) {
            abandonKeepingJournal();
            return false;
        }
    }
    if (slot == clients.recordCount() + 1)
        clients.setRecordCount(slot);
    // Stored: the journal has done its work.
    AnswerJournal::remove(m_state.dataFolder());
    m_state.listRefresh = true;
    m_state.continueFlag = true;
    return true;
}

void PresentQAWindow::finish(bool completed)
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_player)
        m_player->stop();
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
    if (m_closing)
        ScreenWindow::closeEvent(event);
    else
        event->ignore();
}

void PresentQAWindow::keyPressEvent(QKeyEvent* event)
{
    if (handleWindowKey(this, event))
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
    if (m_activated)
        fitClientFont();
}

int PresentQAWindow::choiceIndexOf(QObject* object) const
{
    for (int i = 0; i < kChoiceCount; ++i) {
        if (m_choices->button(i) == object)
            return i;
    }
    return -1;
}

QList<int> PresentQAWindow::visibleChoices() const
{
    QList<int> visible;
    for (int i = 0; i < kChoiceCount; ++i) {
        if (!m_choices->button(i)->isHidden() && !m_choices->panel(i)->isHidden())
            visible.append(i);
    }
    return visible;
}

bool PresentQAWindow::handleWindowKey(QObject* watched, QKeyEvent* key)
{
    if (key->key() != Qt::Key_F10 && !(key->key() == Qt::Key_Up && choiceIndexOf(watched) == 0))
        return false;
    if (key->key() == Qt::Key_Up) {
        focusQuestion();
        return true;
    }
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier);
    if (mods == (Qt::ShiftModifier | Qt::AltModifier)) {
        abandon();
        return true;
    }
    if (!m_instructionsShowing && !key->isAutoRepeat())
        goBack();
    return true;
}

bool PresentQAWindow::handleNavigationKey(QObject* watched, QKeyEvent* key)
{
    if (watched == m_txtInstructions) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab) {
            if (!key->isAutoRepeat())
                onInstructionsKey();
            return true;
        }
        // The arrows and page keys scroll long instructions; nothing edits.
        return key->key() == Qt::Key_Backtab;
    }

    const QList<int> visible = visibleChoices();
    // The digits 1 to 5 answer with the choice of that number, as the
    // instructions tell the client to.
    if (watched == m_txtQuestion || choiceIndexOf(watched) >= 0) {
        const QString typed = key->text();
        if (typed.size() == 1 && typed.at(0) >= QLatin1Char('1') && typed.at(0) <= QLatin1Char('5')) {
            const int chosen = typed.at(0).unicode() - '1';
            if (!key->isAutoRepeat() && visible.contains(chosen) && m_choices->isChoiceEnabled(chosen))
                m_choices->button(chosen)->click();
            return true;
        }
    }
    if (watched == m_txtQuestion) {
        switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Tab:
            if (!visible.isEmpty())
                m_choices->focusChoice(visible.first());
            break;
        case Qt::Key_Backtab:
            if (!visible.isEmpty())
                m_choices->focusChoice(visible.last());
            break;
        default:
            break;
        }
        // Every key is swallowed: the question cannot be edited.
        return true;
    }

    const int index = choiceIndexOf(watched);
    if (index < 0)
        return false;
    const int at = visible.indexOf(index);
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Tab:
        // Past the last choice the question gets the focus and is heard again.
        if (at >= 0 && at + 1 < visible.size())
            m_choices->focusChoice(visible[at + 1]);
        else
            focusQuestion();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Backtab:
        if (at > 0)
            m_choices->focusChoice(visible[at - 1]);
        else
            focusQuestion();
        return true;
    default:
        // Enter, Space and the rest are the menu choice's own.
        return false;
    }
}

bool PresentQAWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (handleWindowKey(watched, key))
            return true;
        if (handleNavigationKey(watched, key))
            return true;
        break;
    }
    case QEvent::ShortcutOverride: {
        // F10 belongs to the test, never to a shortcut of the platform.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F10) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (watched == m_txtInstructions)
            onInstructionsFocus();
        else if (watched == m_txtQuestion)
            onQuestionFocus(true);
        else if (const int index = choiceIndexOf(watched); index >= 0)
            onChoiceFocus(index, true);
        break;
    case QEvent::FocusOut:
        if (watched == m_txtQuestion)
            onQuestionFocus(false);
        else if (const int index = choiceIndexOf(watched); index >= 0)
            onChoiceFocus(index, false);
        break;
    default:
        break;
    }
    return ScreenWindow::eventFilter(watched, event);
}

void PresentQAWindow::setQuestionColours(bool focused)
{
    QPalette palette = m_txtQuestion->palette();
    palette.setColor(QPalette::Base, focused ? kFocusCyan : kRestBlue);
    palette.setColor(QPalette::Text, focused ? kFocusText : kRestText);
    m_txtQuestion->setPalette(palette);
    m_txtQuestion->viewport()->setPalette(palette);
}

void PresentQAWindow::setAnswerBold(int index, bool bold)
{
    if (index < 0 || index >= kChoiceCount)
        return;
    QLabel* text = m_txtButtonText[static_cast<size_t>(index)];
    QFont font = text->font();
    font.setBold(bold);
    text->setFont(font);
}

void PresentQAWindow::fitClientFont()
{
    if (m_rows.empty())
        return;
    QLayout* root = layout();
    root->activate();

    // Widths available to the texts at the window's present width.
    const int questionWidth = width() - 2 * kOuterMargin - 40 -
                              2 * static_cast<int>(m_txtQuestion->document()->documentMargin()) - 20;
    const int answerWidth = width() - 2 * kOuterMargin - 40 - 2 * (kBandWidth + kButtonPad + kLabelPad + 4);

    int maxChoices = 2;
    for (const ItemRow& row : m_rows)
        maxChoices = std::max(maxChoices, choiceCount(row));

    // What is not text: margins, frame titles, bands around the answers and
    // the help line (two lines of it, in case it wraps).
    const QFontMetrics base(font());
    const int frameTitles = 2 * (base.height() + 24);
    const int helpLine = 2 * m_helpLine->fontMetrics().height() + 16;
    const int perChoice = 2 * (kBandWidth + kButtonPad + kLabelPad) + 8 + kChoiceSpacing;
    const int questionChrome = 2 * static_cast<int>(m_txtQuestion->document()->documentMargin()) + 8;
    const int fixed =
        3 * kOuterMargin + frameTitles + helpLine + questionChrome + maxChoices * perChoice + 12;

    const auto textHeights = [&](int px) {
        QFont f = font();
        f.setPixelSize(px);
        QFont bold = f;
        bold.setBold(true);
        int q = 0;
        int a = 0;
        for (const ItemRow& row : m_rows) {
            q = std::max(q, wrappedHeight(f, questionWidth, ItemWalk::questionText(row)));
            for (const QString& answer : row.answers) {
                if (!answer.isEmpty())
                    a = std::max(a, wrappedHeight(bold, answerWidth, answer));
            }
        }
        return std::pair{q, a};
    };
    const auto apply = [&](int px, int questionHeight, int answerHeight) {
        QFont clientFont = font();
        clientFont.setPixelSize(px);
        clientFont.setBold(false);
        m_txtQuestion->setFont(clientFont);
        // The section notes and the closing message are read by the client too.
        setMessageFont(this, clientFont);
        m_txtQuestion->setFixedHeight(questionHeight + questionChrome + 4);
        for (size_t i = 0; i < m_txtButtonText.size(); ++i) {
            QLabel* text = m_txtButtonText[i];
            QFont f = clientFont;
            f.setBold(text->font().bold());
            text->setFont(f);
            text->setFixedHeight(answerHeight + 2 * kLabelPad + 2);
            m_choices->button(static_cast<int>(i))
                ->setFixedHeight(answerHeight + 2 * (kLabelPad + kButtonPad) + 2);
        }
    };
    // Height the question screen needs with the most choices any item has,
    // measured on the laid-out frames.
    const auto required = [&] {
        const int panel = m_choices->panel(0)->minimumSizeHint().height();
        const int answerChrome =
            m_fraAnswer->minimumSizeHint().height() - m_choices->minimumSizeHint().height();
        return 3 * kOuterMargin + helpLine + m_fraQuestions->minimumSizeHint().height() + kOuterMargin +
               answerChrome + maxChoices * panel + (maxChoices - 1) * kChoiceSpacing;
    };

    // A first guess from the text sizes, then smaller until the frames fit.
    int chosen = kMinClientPixels;
    for (int px = kMaxClientPixels; px >= kMinClientPixels; --px) {
        const auto [q, a] = textHeights(px);
        chosen = px;
        if (fixed + q + maxChoices * a <= height())
            break;
    }
    for (;; --chosen) {
        const auto [q, a] = textHeights(chosen);
        apply(chosen, q, a);
        if (chosen <= kMinClientPixels || required() <= height())
            break;
    }
    m_clientFontPixels = chosen;

    // The instructions use the largest size up to the client size at which
    // the longest of them fits; a longer one scrolls.
    const int instructionsWidth = width() - 2 * kOuterMargin - 60;
    const int instructionsHeight = height() - 2 * kOuterMargin - helpLine - base.height() - 40;
    int instructionPixels = kMinClientPixels;
    for (int px = chosen; px >= kMinClientPixels; --px) {
        QFont f = font();
        f.setPixelSize(px);
        int h = 0;
        for (int n = 0; n < kInstructionCount; ++n)
            h = std::max(h, wrappedHeight(f, instructionsWidth, normalisedText(m_instructions.text(n))));
        instructionPixels = px;
        if (h <= instructionsHeight)
            break;
    }
    QFont instructionsFont = font();
    instructionsFont.setPixelSize(instructionPixels);
    m_txtInstructions->setFont(instructionsFont);
}

} // namespace veltrana
