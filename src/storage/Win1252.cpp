// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/Win1252.h"

#include <QStringDecoder>

#include <array>

namespace veltrana::win1252 {

namespace {

// Unicode code points of bytes 0x80 to 0x9F; the undefined ones map to the
// C1 control character of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Characters below 0x80 and from 0xA0 to 0xFF are their own byte; any other is searched in
// kHighControls, where index i gives byte 0x80 + i, and -1 means none.
int byteFor(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[static_cast<size_t>(i)] == c)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

QChar firstUnencodable(QStringView text)
{
    for (QChar c : text) {
        if (byteFor(c.unicode()) < 0)
            return c;
    }
    return {};
}

bool canEncode(QStringView text)
{
    return firstUnencodable(text).isNull();
}

QByteArray encode(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int b = byteFor(c.unicode());
        // Each UTF-16 unit is one character here, so each half of a surrogate pair becomes its own
        // '?'.
        out.append(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

QString decode(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Only bytes 0x80 to 0x9F need the table; every other byte is the code point of the same
        // value.
        out.append(b >= 0x80 && b < 0xA0 ? QChar(kHighControls[b - 0x80]) : QChar(b));
    }
    return out;
}

QString decodeDataFile(QByteArrayView bytes)
{
    // Stateless decoding takes the whole buffer at once, and any invalid sequence sets hasError.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // One invalid sequence sends the whole file to Windows-1252; the byte-order mark is dropped
    // only on the UTF-8 path.
    if (utf8.hasError())
        return decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace veltrana::win1252
