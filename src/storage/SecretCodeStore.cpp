// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/SecretCodeStore.h"

#include "storage/SecretCode.h"
#include "storage/Settings.h"

namespace veltrana {

namespace {

// An absent key gives an empty string, which isSecretCodeHash refuses, so a missing code reads as
// NotSet.
QString storedCode(const Settings& settings)
{
    return settings.value(QString::fromLatin1(kSecretCodeSection), QString::fromLatin1(kSecretCodeKey));
}

} // namespace

bool hasUsableSecretCode(const Settings& settings)
{
    return isSecretCodeHash(storedCode(settings));
}

SecretCodeVerdict verifySecretCode(Settings& settings, const QString& entered)
{
    const QString stored = storedCode(settings);
    // Checked before any comparison, so no entry can match a missing or malformed code.
    if (!isSecretCodeHash(stored))
        return SecretCodeVerdict::NotSet;
    if (!secretCodeMatches(entered, stored))
        return SecretCodeVerdict::Wrong;
    // The entered text is hashed again with a fresh salt and the current rounds; the result of
    // setValue is not checked.
    if (secretCodeNeedsRehash(stored))
        settings.setValue(QString::fromLatin1(kSecretCodeSection), QString::fromLatin1(kSecretCodeKey),
                          hashSecretCode(entered));
    return SecretCodeVerdict::Correct;
}

QString secretCodeProblem(const QString& code)
{
    if (code.trimmed().isEmpty())
        return QStringLiteral("The secret code is empty.");
    // size counts UTF-16 units, so a character outside the basic plane counts as two.
    if (code.size() > kSecretCodeMaxLength)
        return QStringLiteral("The secret code has %1 characters; it may have at most %2.")
            .arg(code.size())
            .arg(kSecretCodeMaxLength);
    for (QChar c : code)
        if (!c.isPrint())
            return QStringLiteral("The secret code may only hold characters that can be typed.");
    return {};
}

Result<void> storeSecretCode(Settings& settings, const QString& code)
{
    // Does not call secretCodeProblem itself; each call draws a new salt.
    return settings.setValue(QString::fromLatin1(kSecretCodeSection), QString::fromLatin1(kSecretCodeKey),
                             hashSecretCode(code));
}

} // namespace veltrana
