// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace veltrana {

// The supervisors' secret code is kept in the settings file only as a salted,
// slow hash: "<salt hex>$<hash hex>", where the hash is PBKDF2-HMAC-SHA256
// over the upper-case code (the code is compared without regard to case).
inline constexpr const char* kSecretCodeSection = "Settings";
inline constexpr const char* kSecretCodeKey = "SecretCode";
inline constexpr int kSecretCodeIterations = 20000;
inline constexpr int kSecretCodeMaxLength = 8;

// A new stored form of `code` with a fresh random salt.
QString hashSecretCode(const QString& code);
// The stored form of `code` with the given salt (16 bytes are used).
QString hashSecretCode(const QString& code, const QByteArray& salt);

// True when `entered` (any case) is the code whose stored form is `stored`.
// A stored form that is empty or not well formed never matches.
bool secretCodeMatches(const QString& entered, const QString& stored);

// True when `stored` has the "<salt hex>$<hash hex>" form.
bool isSecretCodeHash(const QString& stored);

// PBKDF2-HMAC-SHA256 with a 32-byte result (RFC 8018).
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations);

} // namespace veltrana
