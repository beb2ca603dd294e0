// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>

namespace veltrana {

inline constexpr int kInstructionCount = 4;

// The four instruction texts of the on-screen test for a language: text 0 is
// the general instructions, texts 1 to 3 open sections 1 to 3. Lines end with
// CR LF. The Spanish texts are chosen when the language in capitals is
// "SPANISH", the English ones otherwise.
std::array<QString, kInstructionCount> instructionTexts(const QString& language);

// Rebuilds the instruction texts held for the run for `language`.
void SetTestInstructions(const QString& language);

// Instruction text `n` (0 to 3) as the last SetTestInstructions built it;
// empty before the first call or for another `n`.
QString instructionText(int n);

} // namespace veltrana
