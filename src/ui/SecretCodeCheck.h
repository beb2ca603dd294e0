// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace veltrana {

class AppState;

inline const QString kSecretCodePrompt =
    QStringLiteral("Enter the Secret Code to continue.  For security, asterisks (*) will show as you type.");

// Asks for the supervisors' secret code in the input box until the right
// code is typed (true) or the user cancels (false). A wrong code shows
// "Incorrect Secret Code.  Please try again." and asks again. When the
// settings hold no usable code nothing can match, so the user is told so
// and the check ends with false. A correct code kept with fewer rounds than
// today's is stored again with the current ones. The settings are those of
// `state`; a wrong code is noted in the audit trail of its data folder.
bool askSecretCode(QWidget* parent, AppState& state);

// The same against a given stored form (see SecretCode.h), which is never
// rewritten.
bool askSecretCode(QWidget* parent, AppState& state, const QString& storedHash);

// Asks staff for a new secret code, typed twice, and stores it. `reason`
// opens the first prompt. True when a code was stored; false when the user
// cancelled (or the settings cannot be written, which is shown).
bool askNewSecretCode(QWidget* parent, AppState& state, const QString& reason);

// At start-up: without a usable secret code staff are asked to set one
// before the main menu, since a test can only be handed back with it. True
// when a usable code is set afterwards.
bool ensureSecretCodeAtStartup(QWidget* parent, AppState& state);

// Before an on-screen test: true when a usable secret code is set (staff are
// asked to set one first when it is missing); false, after telling the user,
// when the test must not start.
bool secretCodeReadyForTest(QWidget* parent, AppState& state);

} // namespace veltrana
