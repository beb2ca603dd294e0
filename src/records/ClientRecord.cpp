// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/ClientRecord.h"

#include "storage/Win1252.h"

namespace veltrana {

// Starts as 291 blanks, and since no member changes its length, m_bytes always holds exactly
// kRecordLength bytes.
ClientRecord::ClientRecord() : m_bytes(kRecordLength, ' ') {}

ClientRecord ClientRecord::fromBytes(QByteArrayView bytes)
{
    ClientRecord record;
    // Copies at most 291 bytes over the blanks: 100 input bytes leave bytes 100 to 290 blank.
    const qsizetype n = std::min<qsizetype>(bytes.size(), kRecordLength);
    std::copy_n(bytes.data(), n, record.m_bytes.data());
    return record;
}

QString ClientRecord::value(Field f) const
{
    const FieldSpec& spec = fieldSpec(f);
    return win1252::decode(QByteArrayView(m_bytes).sliced(spec.offset, spec.width));
}

QString ClientRecord::trimmed(Field f) const
{
    return value(f).trimmed();
}

bool ClientRecord::setValue(Field f, const QString& text)
{
    const FieldSpec& spec = fieldSpec(f);
    // Cut to the width before the encodability check, so a character beyond the width never causes
    // a refusal.
    const QStringView cut = QStringView(text).left(spec.width);
    if (!win1252::canEncode(cut))
        return false;
    QByteArray encoded = win1252::encode(cut);
    // Pads or cuts to exactly the field width, so "Ann" in FirstName becomes "Ann" and 22 blanks
    // and the record length never changes.
    encoded = encoded.leftJustified(spec.width, ' ', true);
    m_bytes.replace(spec.offset, spec.width, encoded);
    return true;
}

void ClientRecord::clear()
{
    m_bytes.fill(' ');
}

bool ClientRecord::isBlank() const
{
    // Blank only when all 291 bytes are spaces.
    return m_bytes.count(' ') == kRecordLength;
}

} // namespace veltrana
