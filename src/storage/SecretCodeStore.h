// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QString>

namespace veltrana {

class Settings;

enum class SecretCodeVerdict
{
    Correct,
    Wrong,
    NotSet, // no usable code in the settings: nothing can match
};

// True when the settings hold a well-formed secret code.
bool hasUsableSecretCode(const Settings& settings);

// Compares `entered` with the code in the settings. Every check of the
// supervisors' code goes through here, so a wrong code is seen in one place.
// A correct code stored with fewer rounds than today's is stored again with
// the current rounds (if that write fails the check still counts).
SecretCodeVerdict verifySecretCode(Settings& settings, const QString& entered);

// Why `code` cannot be a secret code ("" when it can): empty or blank, more
// than kSecretCodeMaxLength characters, or holding a character that cannot
// be typed.
QString secretCodeProblem(const QString& code);

// Stores `code` (already checked with secretCodeProblem) as the new secret
// code. Every change of the code goes through here.
Result<void> storeSecretCode(Settings& settings, const QString& code);

} // namespace veltrana
