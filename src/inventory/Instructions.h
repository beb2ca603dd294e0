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

// The instruction texts one run of the on-screen test shows; the presenting
// window keeps them for its run.
class RunInstructions
{
public:
    // Empty texts, until a language is chosen.
    RunInstructions() = default;
    explicit RunInstructions(const QString& language) : m_texts(instructionTexts(language)) {}

    // Instruction text `n` (0 to 3); empty for another `n`.
    QString text(int n) const { return n >= 0 && n < kInstructionCount ? m_texts[n] : QString(); }

private:
    std::array<QString, kInstructionCount> m_texts;
};

} // namespace veltrana
