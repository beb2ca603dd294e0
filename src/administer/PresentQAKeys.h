// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QKeyEvent;

namespace veltrana {

class PresentQAWidgets;

// The keyboard of the on-screen test: watches the instructions, the question
// and the answer buttons, moves the focus between the question and the
// answers, and turns the test's own keys into signals for the window.
//  - Enter or Tab on the instructions: instructionsDone;
//  - Up, Down, Tab and Shift+Tab: the question, then each answer shown, round;
//  - the digits 1 to 5: the answer of that number, when it is shown;
//  - F10: back (never repeated by a held key); Shift+Alt+F10: abandon;
//  - the question and the instructions are never edited.
// Enter and Space on an answer are the answer button's own.
class PresentQAKeys : public QObject
{
    Q_OBJECT

public:
    PresentQAKeys(PresentQAWidgets& widgets, QObject* parent);

    // The window's own key presses (F10 with the focus nowhere else); true
    // when the key was the test's.
    bool windowKey(QObject* watched, QKeyEvent* key);

signals:
    void instructionsDone();
    void backPressed();
    void abandonPressed();
    // The question is to have the focus (Up on the first answer).
    void questionWanted();
    void instructionsFocused();
    void questionFocusChanged(bool focused);
    void choiceFocusChanged(int index, bool focused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool navigationKey(QObject* watched, QKeyEvent* key);

    PresentQAWidgets& m_widgets;
};

} // namespace veltrana
