// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace veltrana {

// The supervisors' secret code is kept in the settings file only as a salted,
// slow hash: "<rounds>$<salt hex>$<hash hex>", where the hash is
// PBKDF2-HMAC-SHA256 over the upper-case code (the code is compared without
// regard to case). Settings written by earlier versions hold
// "<salt hex>$<hash hex>" with kEarlierSecretCodeIterations rounds; such a
// code is hashed again with the current rounds when it is next entered.
inline constexpr const char* kSecretCodeSection = "Settings";
inline constexpr const char* kSecretCodeKey = "SecretCode";
inline constexpr int kSecretCodeIterations = 600000;
inline constexpr int kEarlierSecretCodeIterations = 20000;
// More rounds than this in a settings file are refused, so that a crafted
// file cannot make the program hang.
inline constexpr int kSecretCodeMaxIterations = 20000000;
inline constexpr int kSecretCodeMaxLength = 8;

// A new stored form of `code` with a fresh random salt.
QString hashSecretCode(const QString& code);
// The stored form of `code` with the given salt (16 bytes are used).
QString hashSecretCode(const QString& code, const QByteArray& salt, int iterations = kSecretCodeIterations);

// True when `entered` (any case) is the code whose stored form is `stored`.
// A stored form that is empty or not well formed never matches.
bool secretCodeMatches(const QString& entered, const QString& stored);

// True when `stored` is a well-formed stored code (either form).
bool isSecretCodeHash(const QString& stored);

// The rounds of a stored form (0 when it is not well formed).
int secretCodeIterations(const QString& stored);

// True when a well-formed stored code has fewer rounds than the current
// kSecretCodeIterations.
bool secretCodeNeedsRehash(const QString& stored);

// PBKDF2-HMAC-SHA256 with a 32-byte result (RFC 8018).
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations);

} // namespace veltrana
