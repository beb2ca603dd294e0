// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace veltrana {

// Escape or the close box on a screen that holds what was typed for a new
// client: asks "Discard the information typed for this client?" with No as
// the default. True when the user chose Yes; on No the focus goes back to
// the control of `window` that had it.
bool confirmDiscardTyped(QWidget* window);

} // namespace veltrana
