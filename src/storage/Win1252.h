// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace veltrana::win1252 {

// The records file stores text as single bytes in the Windows-1252 code page.
// The five bytes that the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) decode to the C1 control characters of the same value, so that any
// byte read from an old file is written back unchanged.

// True when every character of `text` has a Windows-1252 byte.
bool canEncode(QStringView text);

// The first character of `text` that has no Windows-1252 byte, or a null
// QChar when there is none.
QChar firstUnencodable(QStringView text);

// Encodes `text`; characters without a byte become '?'. Call canEncode first
// where text must not change.
QByteArray encode(QStringView text);

QString decode(QByteArrayView bytes);

// Text of a data file shipped with the program: UTF-8 when the bytes are valid
// UTF-8 (a leading byte-order mark is dropped), Windows-1252 otherwise.
QString decodeDataFile(QByteArrayView bytes);

} // namespace veltrana::win1252
