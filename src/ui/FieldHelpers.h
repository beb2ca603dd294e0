// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace veltrana {

// Help text of every Yes/No field.
inline const QString kYesNoHelp =
    QStringLiteral("Use arrow key or type 1 for Yes, 2 for No or N for Not Available, then press Enter.");

// Centres `window` on its screen (the available area), unless it is
// maximised.
void centerForm(QWidget* window);

// The menu-choice panel of `window` (children "sspMenuChoice_<i>" and
// "cmdMenuChoice_<i>"): every panel 0..highest blue with a normal caption.
void resetMenuChoices(QWidget* window, int highest);
// Resets, then panel `index` cyan with a bold caption.
void highlightMenuChoice(QWidget* window, int highest, int index);

// The labels "lblInfo_0".."lblInfo_<highest>" of `window` not bold.
void clearLabelBold(QWidget* window, int highest);
// Clears, then label "lblInfo_<index>" bold.
void boldLabel(QWidget* window, int highest, int index);

// Selects the whole text of `control` (by default the focused control of the
// active window): line edits, editable combo boxes, spin boxes, text edits.
// Controls without text are ignored.
void selectActiveText(QWidget* control = nullptr);

// Selects the field's text and shows the Yes/No help text in the help line
// of the field's window.
void yesNoFieldGotFocus(QLineEdit* field);

// Handles a key typed in a Yes/No field. "1", "2", "n"/"N" write "Yes", "No",
// "N/A"; any other character clears the field and shows "Data Entry Error";
// Tab or Enter normalise the text and move the focus to `next` when it is
// valid, else beep, show the N/A wording and keep the focus. Returns true
// when the key was one of these (the caller then discards it); false for
// keys that type nothing (arrows, function keys, Shift+Tab), which the
// field handles as usual.
bool yesNoFieldKeyPress(QKeyEvent* event, QLineEdit* field, QWidget* next);

// Busy pointer (an application override cursor), then lets pending window
// events run.
void showHourglass();
// Normal pointer (all override cursors removed), then lets pending window
// events run.
void showNormalPointer();

// Makes the font of `widget` bold or normal.
void setBold(QWidget* widget, bool bold);

// A frame (group box) highlighted: cyan with black bold-captioned text; at
// rest: blue with white text.
void setFrameHighlighted(QWidget* frame, bool highlighted);

} // namespace veltrana
