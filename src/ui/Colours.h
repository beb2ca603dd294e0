// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace veltrana {

// The colours of the menu-choice panels and highlighted frames.
inline const QColor kFocusCyan{0, 255, 255};  // focused choice, highlighted frame
inline const QColor kRestBlue{0, 0, 255};     // every other choice, frame at rest
inline const QColor kRestText{255, 255, 255}; // text on a frame at rest
inline const QColor kFocusText{0, 0, 0};      // text on a highlighted frame

} // namespace veltrana
