// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace veltrana {

class AppState;

// Client name deletion: after the WARNING! confirmation, every client of the
// data folder whose name is not yet deleted has its names scrambled and is
// stored; the main menu then rebuilds its list. Answering No changes nothing.
// Returns true when the names were deleted.
bool deleteClientNames(QWidget* parent, AppState& state);

// The text of the confirmation.
extern const char* const kDeleteNamesWarning;

} // namespace veltrana
