// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace veltrana {

// What the on-screen test says to the client, in one language. The staff
// messages (a data disk that fails) stay in English.
struct PresentQATexts
{
    QString language;    // "English" or "Spanish", as the audit trail names it
    QString windowTitle; // of the test window
    // Help line texts: on the instructions, on the question, on a choice
    // (with and without sound to hear the question again by).
    QString instructionsHelp;
    QString questionHelp;
    QString choiceHelpWithSound;
    QString choiceHelpSilent;
    // The note at the end of sections 1 and 2, and the closing message.
    QString sectionNoteTitle;
    QString sectionNoteText;
    QString completedTitle;
    QString completedText;
};

// The texts of the on-screen test in Spanish or in English.
const PresentQATexts& presentQATexts(bool spanish);

} // namespace veltrana
