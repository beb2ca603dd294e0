// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace veltrana {

class EntryMethodWindow;

// The on-screen road of a new client after client information and court
// history: the language choice (skipped when the item database has one
// language), the start message, the test, and the hand-back of the computer
// to staff through the secret code once the test is complete.
void runOnScreenTestRoad(EntryMethodWindow& window);

// Makes "Administer Test to Client" on the entry-method screen take the road
// above. Called once at start-up.
void installOnScreenTestRoad();

// Asks for the secret code again and again until the right one is typed;
// cancelling only asks again. Only staff can go on from a finished test.
void handBackToStaff(QWidget* parent);

} // namespace veltrana
