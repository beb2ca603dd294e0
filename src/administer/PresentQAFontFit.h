// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "inventory/ItemBank.h"

#include <vector>

class QWidget;

namespace veltrana {

class PresentQAWidgets;
class RunInstructions;

// Largest and smallest pixel size of the client's texts; the largest that
// lets every item of the language fit the window is used.
inline constexpr int kMaxClientPixels = 40;
inline constexpr int kMinClientPixels = 12;

// Sizes the client's texts to the window's present size: the question, the
// answers and the messages the client reads get the largest pixel size at
// which the question screen of every row of `rows` fits without scrolling,
// the instructions the largest up to that at which the longest of them fits
// (a longer one scrolls; their texts from `instructions`). Returns the question and answer pixel size, or 0
// when there are no rows.
int fitClientFont(QWidget& window, PresentQAWidgets& widgets, const std::vector<ItemRow>& rows,
                  const RunInstructions& instructions);

} // namespace veltrana
