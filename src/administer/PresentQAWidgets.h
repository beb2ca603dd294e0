// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "inventory/ItemBank.h"

#include <QList>
#include <QString>

#include <array>

class QDialog;
class QObject;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;

namespace veltrana {

class HelpLine;
class MenuChoicePanel;

// Spacing of the on-screen test window, in pixels. The answer text covers its
// button, so that the panel's colour shows as a band around it.
inline constexpr int kPresentQAOuterMargin = 8;   // around and between the frames
inline constexpr int kPresentQABandWidth = 9;     // the coloured band around an answer
inline constexpr int kPresentQAButtonPad = 3;     // between the band and the answer's white box
inline constexpr int kPresentQALabelPad = 6;      // inside the answer's white box, around its text
inline constexpr int kPresentQAChoiceSpacing = 6; // between two answers

// The widgets of the on-screen test window (frmPresentQA) and what is done
// to them: the instructions frame, the question and answer frames, and the
// help line. Built into the window given, which owns them.
class PresentQAWidgets
{
public:
    static constexpr int kChoiceCount = 5;

    explicit PresentQAWidgets(QDialog* window);

    QPlainTextEdit* instructionsBox() const { return m_txtInstructions; }
    QGroupBox* questionFrame() const { return m_fraQuestions; }
    QPlainTextEdit* questionBox() const { return m_txtQuestion; }
    QGroupBox* answerFrame() const { return m_fraAnswer; }
    MenuChoicePanel* choices() const { return m_choices; }
    QLabel* answerText(int index) const { return m_txtButtonText.at(size_t(index)); }
    HelpLine* helpLine() const { return m_helpLine; }

    // Shows `text` in the instructions frame, which takes the window's place
    // of the question screen. Does not move the focus.
    void showInstructionsFrame(const QString& text);
    // Shows the question screen in place of the instructions.
    void showQuestionFrames();
    // The question and answers of `row`: choices 1 and 2 always, each of 3
    // to 5 only when its text is present.
    void showItem(const ItemRow& row);

    // Which choice `object` is the button of, or -1.
    int choiceIndexOf(const QObject* object) const;
    // The choices the item on screen has, in order.
    QList<int> visibleChoices() const;
    // Cyan with black text while the question has the focus, else blue with white.
    void setQuestionColours(bool focused);
    void setAnswerBold(int index, bool bold);

private:
    QGroupBox* m_fraInstructions = nullptr;
    QPlainTextEdit* m_txtInstructions = nullptr;
    QFrame* m_frQandA = nullptr;
    QGroupBox* m_fraQuestions = nullptr;
    QPlainTextEdit* m_txtQuestion = nullptr;
    QGroupBox* m_fraAnswer = nullptr;
    MenuChoicePanel* m_choices = nullptr;
    std::array<QLabel*, kChoiceCount> m_txtButtonText{};
    HelpLine* m_helpLine = nullptr;
};

} // namespace veltrana
