// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace veltrana {

inline const QString kSecretCodePrompt =
    QStringLiteral("Enter the Secret Code to continue.  For security, asterisks (*) will show as you type.");

// Asks for the supervisors' secret code in the input box until the right
// code is typed (true) or the user cancels (false). A wrong code shows
// "Incorrect Secret Code.  Please try again." and asks again. `storedHash`
// is the salted hash kept in the settings (see SecretCode.h); when it is
// missing or damaged nothing can match, so the user is told so and the
// check ends with false.
bool askSecretCode(QWidget* parent, const QString& storedHash);

// The same, with the hash from the settings of the running program.
bool askSecretCode(QWidget* parent);

} // namespace veltrana
