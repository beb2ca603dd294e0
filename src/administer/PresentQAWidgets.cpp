// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/PresentQAWidgets.h"

#include "inventory/ItemWalk.h"
#include "ui/Colours.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace veltrana {

// Builds, from top to bottom, the instructions group, a frame holding the question and answer
// groups, and the help line. The two stretch factors of 1 share the height between the
// instructions and the question screen, and only one of the two is shown at a time. Every widget
// is parented to the window, which deletes them.
PresentQAWidgets::PresentQAWidgets(QDialog* window)
{
    auto* root = new QVBoxLayout(window);
    // The window keeps the screen's size; the texts are sized to fit it.
    root->setSizeConstraint(QLayout::SetNoConstraint);
    root->setContentsMargins(kPresentQAOuterMargin, kPresentQAOuterMargin, kPresentQAOuterMargin,
                             kPresentQAOuterMargin);
    root->setSpacing(kPresentQAOuterMargin);

    m_fraInstructions = new QGroupBox(QStringLiteral("Instructions"), window);
    m_fraInstructions->setObjectName(QStringLiteral("fraInstructions"));
    auto* instructionsLayout = new QVBoxLayout(m_fraInstructions);
    m_txtInstructions = new QPlainTextEdit(m_fraInstructions);
    m_txtInstructions->setObjectName(QStringLiteral("txtInstructions"));
    m_txtInstructions->setAccessibleName(QStringLiteral("Instructions"));
    m_txtInstructions->setReadOnly(true);
    // With keyboard selection the read-only box keeps a cursor, so the arrow and page keys can
    // scroll long instructions.
    m_txtInstructions->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
    m_txtInstructions->setFocusPolicy(Qt::StrongFocus);
    m_txtInstructions->setTabChangesFocus(false);
    m_txtInstructions->setWordWrapMode(QTextOption::WordWrap);
    instructionsLayout->addWidget(m_txtInstructions);
    root->addWidget(m_fraInstructions, 1);

    m_frQandA = new QFrame(window);
    m_frQandA->setObjectName(QStringLiteral("frQandA"));
    auto* qaLayout = new QVBoxLayout(m_frQandA);
    qaLayout->setContentsMargins(0, 0, 0, 0);
    qaLayout->setSpacing(kPresentQAOuterMargin);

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
    // The question scrolls only when its text is taller than the fixed height that fitClientFont
    // gives the box. The text wraps, so the box never needs a horizontal bar.
    m_txtQuestion->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_txtQuestion->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without a filled viewport, the Base colour that setQuestionColours sets would not paint the
    // box.
    m_txtQuestion->viewport()->setAutoFillBackground(true);
    questionLayout->addWidget(m_txtQuestion);
    qaLayout->addWidget(m_fraQuestions);

    m_fraAnswer = new QGroupBox(QStringLiteral("Choose Answer"), m_frQandA);
    m_fraAnswer->setObjectName(QStringLiteral("fraAnswer"));
    auto* answerLayout = new QVBoxLayout(m_fraAnswer);
    // These are five empty menu entries. The answer texts go into labels laid over the buttons
    // below, not into the buttons' own texts.
    QList<MenuChoice> choices;
    for (int i = 0; i < kChoiceCount; ++i)
        choices.append(MenuChoice{QString(), QString()});
    m_choices = new MenuChoicePanel(choices, m_fraAnswer);
    // fitClientFont counts this same spacing in its height sums, so the two must change together.
    static_cast<QBoxLayout*>(m_choices->layout())->setSpacing(kPresentQAChoiceSpacing);
    for (int i = 0; i < kChoiceCount; ++i) {
        // The answer text covers the button, so the panel's colour shows as a
        // band around the answer: cyan around the highlighted one.
        QFrame* panel = m_choices->panel(i);
        panel->layout()->setContentsMargins(kPresentQABandWidth, kPresentQABandWidth, kPresentQABandWidth,
                                            kPresentQABandWidth);
        QPushButton* button = m_choices->button(i);
        // Zero minimum sizes leave the button's height to the fixed heights that fitClientFont
        // sets.
        button->setMinimumHeight(0);
        button->setMinimumWidth(0);
        auto* buttonLayout = new QVBoxLayout(button);
        buttonLayout->setContentsMargins(kPresentQAButtonPad, kPresentQAButtonPad, kPresentQAButtonPad,
                                         kPresentQAButtonPad);
        auto* text = new QLabel(button);
        text->setObjectName(QStringLiteral("txtButtonText_%1").arg(i));
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
        text->setFocusPolicy(Qt::NoFocus);
        // A click on the answer text is a click on its button.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->setAutoFillBackground(true);
        text->setMargin(kPresentQALabelPad);
        text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // A white box with black text, whatever colour the band around it has.
        QPalette palette = text->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        text->setPalette(palette);
        buttonLayout->addWidget(text);
        // Kept at index i so that answerText(i) and setAnswerBold(i) reach the label of button i.
        m_txtButtonText[static_cast<size_t>(i)] = text;
    }
    answerLayout->addWidget(m_choices);
    qaLayout->addWidget(m_fraAnswer);
    // The stretch keeps the question and answers at the top of a taller window.
    qaLayout->addStretch(1);
    root->addWidget(m_frQandA, 1);

    m_helpLine = new HelpLine(window);
    root->addWidget(m_helpLine);

    // Tab order: from the instructions to the question, then to the first answer.
    QWidget::setTabOrder(m_txtInstructions, m_txtQuestion);
    QWidget::setTabOrder(m_txtQuestion, m_choices->button(0));

    // The window opens on the instructions, with the question in its resting colours.
    m_frQandA->hide();
    setQuestionColours(false);
}

void PresentQAWidgets::showInstructionsFrame(const QString& text)
{
    m_txtInstructions->clear();
    m_frQandA->hide();
    m_fraInstructions->show();
    m_txtInstructions->setPlainText(text);
    // The cursor goes back to the start so that a long text is shown from its first line.
    m_txtInstructions->moveCursor(QTextCursor::Start);
}

void PresentQAWidgets::showQuestionFrames()
{
    // The group boxes are shown one by one as well, because choose hides them around a section
    // note.
    m_fraInstructions->hide();
    m_frQandA->show();
    m_fraQuestions->show();
    m_fraAnswer->show();
}

void PresentQAWidgets::showItem(const ItemRow& row)
{
    m_txtQuestion->setPlainText(ItemWalk::questionText(row));
    for (int n = 0; n < kChoiceCount; ++n) {
        const size_t i = static_cast<size_t>(n);
        // Example: the answers "Yes", "No", "", "", "" give two choices. A hidden label keeps its
        // old text, which is never seen.
        const bool present = n < 2 || !row.answers[i].isEmpty();
        if (present)
            m_txtButtonText[i]->setText(row.answers[i]);
        m_txtButtonText[i]->setVisible(present);
        m_choices->button(n)->setVisible(present);
        m_choices->setChoiceVisible(n, present);
    }
    // Each new item is shown from its first line.
    m_txtQuestion->moveCursor(QTextCursor::Start);
    m_txtQuestion->verticalScrollBar()->setValue(0);
}

int PresentQAWidgets::choiceIndexOf(const QObject* object) const
{
    for (int i = 0; i < kChoiceCount; ++i) {
        if (m_choices->button(i) == object)
            return i;
    }
    return -1;
}

QList<int> PresentQAWidgets::visibleChoices() const
{
    QList<int> visible;
    for (int i = 0; i < kChoiceCount; ++i) {
        // isHidden is true only for a widget that was itself hidden, not for one inside a hidden
        // frame. So the list stays right while the answer frame is hidden for a note.
        if (!m_choices->button(i)->isHidden() && !m_choices->panel(i)->isHidden())
            visible.append(i);
    }
    return visible;
}

void PresentQAWidgets::setQuestionColours(bool focused)
{
    QPalette palette = m_txtQuestion->palette();
    palette.setColor(QPalette::Base, focused ? kFocusCyan : kRestBlue);
    palette.setColor(QPalette::Text, focused ? kFocusText : kRestText);
    m_txtQuestion->setPalette(palette);
    // The viewport paints the text area, so it gets the palette too.
    m_txtQuestion->viewport()->setPalette(palette);
}

void PresentQAWidgets::setAnswerBold(int index, bool bold)
{
    // An index outside 0 to 4 does nothing. fitClientFont keeps the bold set here when it resizes
    // the labels.
    if (index < 0 || index >= kChoiceCount)
        return;
    QLabel* text = m_txtButtonText[static_cast<size_t>(index)];
    QFont font = text->font();
    font.setBold(bold);
    text->setFont(font);
}

} // namespace veltrana
