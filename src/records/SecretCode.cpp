// SPDX-License-Identifier: GPL-3.0-or-later
#include "SecretCode.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace veltrana {

namespace {
// 16 random bytes, stored as 32 hex digits.
constexpr int kSaltLength = 16;
// The SHA-256 output size, stored as 64 hex digits; isSecretCodeHash checks both lengths.
constexpr int kHashLength = 32;

QByteArray normalised(const QString& code)
{
    // Upper-casing before UTF-8 encoding makes "abc" and "ABC" hash the same.
    return code.toUpper().toUtf8();
}

// Compares without leaving a timing trail of where the first difference is.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // Only a length mismatch ends the comparison early; every byte pair is then XORed into one
    // accumulator that is non-zero if any pair differs.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    // One block of 32 bytes is all the result needs: T1 = U1 ^ U2 ^ ... ^ Uc.
    mac.addData(salt);
    // Block index 1 as four big-endian bytes, appended to the salt for the first round.
    mac.addData(QByteArray::fromHex("00000001"));
    QByteArray u = mac.result();
    QByteArray t = u;
    // Each round keys HMAC with the password and hashes the previous round's output; with one
    // iteration or fewer the result is just the first round.
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (qsizetype j = 0; j < t.size(); ++j)
            t[j] = static_cast<char>(t[j] ^ u[j]);
    }
    return t;
}

QString hashSecretCode(const QString& code, const QByteArray& salt)
{
    const QByteArray hash = pbkdf2Sha256(normalised(code), salt, kSecretCodeIterations);
    return QString::fromLatin1(salt.toHex()) + QLatin1Char('$') + QString::fromLatin1(hash.toHex());
}

QString hashSecretCode(const QString& code)
{
    QByteArray salt(kSaltLength, Qt::Uninitialized);
    QRandomGenerator* random = QRandomGenerator::system();
    // Each salt byte is drawn from the system's random source.
    for (char& c : salt)
        c = static_cast<char>(random->bounded(256));
    return hashSecretCode(code, salt);
}

bool isSecretCodeHash(const QString& stored)
{
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    // Exactly one "$" is required, so "a$b$c" and a text without "$" are both rejected.
    if (parts.size() != 2)
        return false;
    static const auto isHex = [](const QString& s) {
        for (QChar c : s)
            if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
                return false;
        return true;
    };
    return parts[0].size() == kSaltLength * 2 && parts[1].size() == kHashLength * 2 && isHex(parts[0]) &&
           isHex(parts[1]);
}

bool secretCodeMatches(const QString& entered, const QString& stored)
{
    // An empty entry never matches, even against a well-formed stored form.
    if (!isSecretCodeHash(stored) || entered.isEmpty())
        return false;
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    const QByteArray salt = QByteArray::fromHex(parts[0].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[1].toLatin1());
    // The salt from the stored form is reused, so the same code yields the same hash to compare.
    return sameBytes(pbkdf2Sha256(normalised(entered), salt, kSecretCodeIterations), expected);
}

} // namespace veltrana
