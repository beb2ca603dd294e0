// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/SecretCode.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

#include <array>
#include <optional>

namespace veltrana {

namespace {
// Salt bytes; the stored form must hold twice as many hex digits, 32.
constexpr int kSaltLength = 16;
// Bytes of a PBKDF2 result; the stored hash must hold 64 hex digits.
constexpr int kHashLength = 32;

// Storing and checking both pass through here, so "ab1x" and "AB1X" give the same bytes and the
// same hash.
QByteArray normalised(const QString& code)
{
    return code.toUpper().toUtf8();
}

// Compares without leaving a timing trail of where the first difference is.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // A length mismatch returns at once; only the contents are compared in steady time, and here
    // both sides are 32-byte hashes.
    if (a.size() != b.size())
        return false;
    // Differences are ORed together over every byte, so the loop runs its full length whether the
    // first byte differs or none does.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

namespace {

// SHA-256 (FIPS 180-4) on whole 64-byte blocks. PBKDF2 spends nearly all its
// time here, so HMAC below keeps the keyed inner and outer states and runs
// two compressions per round instead of four.
struct Sha256State
{
    // Starting hash state; keyedState begins each key block from a fresh copy.
    std::array<quint32, 8> h{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
};

// One constant per round of compress, added into t1 at round i.
constexpr std::array<quint32, 64> kRound{
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Callers pass n from 2 to 25, so both shifts stay within 0 to 31.
inline quint32 rotr(quint32 x, int n)
{
    return (x >> n) | (x << (32 - n));
}

// Folds one 16-word big-endian block into h: the block is stretched to 64 schedule words, 64
// rounds mix them into eight working values, and these are added into h.
void compress(std::array<quint32, 8>& h, const std::array<quint32, 16>& block)
{
    std::array<quint32, 64> w{};
    for (int i = 0; i < 16; ++i)
        w[i] = block[i];
    // Each later schedule word mixes four earlier ones; for example w[16] uses w[0], w[1], w[9]
    // and w[14].
    for (int i = 16; i < 64; ++i) {
        const quint32 s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const quint32 s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // k holds the eighth working value; every value moves down one place per round.
    quint32 a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        const quint32 t1 =
            k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const quint32 t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding onto the entering state is what lets finishDigest chain a second block onto a keyed
    // start.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += k;
}

// The state after one block of the key XOR `pad` (HMAC's inner or outer
// start).
std::array<quint32, 8> keyedState(const QByteArray& key, quint8 pad)
{
    // Bytes past the key's length stay zero, which is HMAC's key padding; the key must be at most
    // 64 bytes, as pbkdf2Sha256 ensures by hashing longer ones.
    std::array<quint8, 64> bytes{};
    for (qsizetype i = 0; i < key.size(); ++i)
        bytes[static_cast<size_t>(i)] = static_cast<quint8>(key[i]);
    std::array<quint32, 16> block{};
    // Bytes are packed big-endian, four per word, each XORed with pad.
    for (int i = 0; i < 16; ++i)
        block[i] = (quint32(bytes[4 * i] ^ pad) << 24) | (quint32(bytes[4 * i + 1] ^ pad) << 16) |
                   (quint32(bytes[4 * i + 2] ^ pad) << 8) | quint32(bytes[4 * i + 3] ^ pad);
    Sha256State state;
    compress(state.h, block);
    return state.h;
}

// The hash of a 32-byte message that follows one already-hashed block.
std::array<quint32, 8> finishDigest(const std::array<quint32, 8>& start,
                                    const std::array<quint32, 8>& message)
{
    std::array<quint32, 16> block{};
    for (int i = 0; i < 8; ++i)
        block[i] = message[i];
    // The single padding bit right after the 32-byte message; words 9 to 14 stay zero.
    block[8] = 0x80000000u;
    block[15] = (64 + 32) * 8; // bits hashed in all: the key block and the message
    std::array<quint32, 8> h = start;
    compress(h, block);
    return h;
}

} // namespace

// Computes only the first PBKDF2 block, which is the whole 32-byte result.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations)
{
    // Keys longer than a block are hashed first (RFC 2104).
    const QByteArray key =
        password.size() > 64 ? QCryptographicHash::hash(password, QCryptographicHash::Sha256) : password;
    // These states stay fixed for the whole run, so each later round costs two compressions rather
    // than hashing the key block again.
    const std::array<quint32, 8> inner = keyedState(key, 0x36);
    const std::array<quint32, 8> outer = keyedState(key, 0x5c);

    // One block of 32 bytes is all the result needs: T1 = U1 ^ U2 ^ ... ^ Uc.
    // U1 covers salt || INT(1), of any length, so it goes through Qt's HMAC.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    // The block number 1 as four big-endian bytes.
    mac.addData(QByteArray::fromHex("00000001"));
    const QByteArray first = mac.result();
    std::array<quint32, 8> u{};
    // The 32 MAC bytes become eight big-endian words to match the word states used in the loop.
    for (int i = 0; i < 8; ++i)
        u[i] = (quint32(quint8(first[4 * i])) << 24) | (quint32(quint8(first[4 * i + 1])) << 16) |
               (quint32(quint8(first[4 * i + 2])) << 8) | quint32(quint8(first[4 * i + 3]));
    std::array<quint32, 8> t = u;
    // Each round is one HMAC of the previous U: the inner state hashes U, then the outer state
    // hashes that digest. With iterations of 1 or less the loop does not run and the result is U1
    // alone.
    for (int round = 1; round < iterations; ++round) {
        u = finishDigest(outer, finishDigest(inner, u));
        for (int i = 0; i < 8; ++i)
            t[i] ^= u[i];
    }
    // Words go back out big-endian, so the bytes equal those of a byte-wise PBKDF2.
    QByteArray result(32, Qt::Uninitialized);
    for (int i = 0; i < 8; ++i) {
        result[4 * i] = static_cast<char>(t[i] >> 24);
        result[4 * i + 1] = static_cast<char>(t[i] >> 16);
        result[4 * i + 2] = static_cast<char>(t[i] >> 8);
        result[4 * i + 3] = static_cast<char>(t[i]);
    }
    return result;
}

QString hashSecretCode(const QString& code, const QByteArray& salt, int iterations)
{
    // Example: 600000 rounds and a 16-byte salt give "600000$", 32 lower-case hex digits, "$" and
    // 64 more.
    const QByteArray hash = pbkdf2Sha256(normalised(code), salt, iterations);
    return QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toHex()) +
           QLatin1Char('$') + QString::fromLatin1(hash.toHex());
}

QString hashSecretCode(const QString& code)
{
    QByteArray salt(kSaltLength, Qt::Uninitialized);
    QRandomGenerator* random = QRandomGenerator::system();
    // Each byte takes any value from 0 to 255.
    for (char& c : salt)
        c = static_cast<char>(random->bounded(256));
    return hashSecretCode(code, salt);
}

namespace {

struct StoredCode
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

std::optional<StoredCode> parseStored(const QString& stored)
{
    // Surrounding blanks are dropped before splitting, so a padded settings value still parses.
    QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    StoredCode code;
    // Two parts is the earlier form, which has no rounds field.
    if (parts.size() == 2) {
        code.iterations = kEarlierSecretCodeIterations;
    } else if (parts.size() == 3) {
        // Digits only: no sign, no blanks, no leading zero.
        const QString rounds = parts.takeFirst();
        // Nine digits at most keeps toInt within int range; refusing a leading zero also refuses
        // "0" itself.
        if (rounds.isEmpty() || rounds.size() > 9 || rounds.startsWith(QLatin1Char('0')))
            return std::nullopt;
        for (QChar c : rounds)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        code.iterations = rounds.toInt();
        // Example: "25000000" passes the digit checks but is above kSecretCodeMaxIterations and is
        // refused.
        if (code.iterations < 1 || code.iterations > kSecretCodeMaxIterations)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Either case of a to f is accepted, as QByteArray::fromHex reads both.
    static const auto isHex = [](const QString& s) {
        for (QChar c : s)
            if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
                return false;
        return true;
    };
    // After takeFirst, salt and hash sit at parts[0] and parts[1] in both forms; lengths are
    // checked before decoding so the salt and hash always have their fixed sizes.
    if (parts[0].size() != kSaltLength * 2 || parts[1].size() != kHashLength * 2 || !isHex(parts[0]) ||
        !isHex(parts[1]))
        return std::nullopt;
    code.salt = QByteArray::fromHex(parts[0].toLatin1());
    code.hash = QByteArray::fromHex(parts[1].toLatin1());
    return code;
}

} // namespace

bool isSecretCodeHash(const QString& stored)
{
    return parseStored(stored).has_value();
}

int secretCodeIterations(const QString& stored)
{
    const std::optional<StoredCode> code = parseStored(stored);
    return code ? code->iterations : 0;
}

bool secretCodeNeedsRehash(const QString& stored)
{
    const std::optional<StoredCode> code = parseStored(stored);
    // A two-part form has 20000 rounds and so always needs a new hash.
    return code && code->iterations < kSecretCodeIterations;
}

bool secretCodeMatches(const QString& entered, const QString& stored)
{
    const std::optional<StoredCode> code = parseStored(stored);
    // An empty entry is refused before any hashing; any other entry costs the stored number of
    // rounds.
    if (!code || entered.isEmpty())
        return false;
    return sameBytes(pbkdf2Sha256(normalised(entered), code->salt, code->iterations), code->hash);
}

} // namespace veltrana
