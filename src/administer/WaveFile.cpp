// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/WaveFile.h"

#include <QFile>
#include <QtEndian>

namespace veltrana {

namespace {

// The size limit, 64 MiB, is checked before any bytes are read.
constexpr qint64 kMaxWaveBytes = 64 * 1024 * 1024;

// Reads a little-endian value at offset `at`. The caller must make sure the bytes up to at + 2 (or
// at + 4 for le32) lie inside the array.
quint16 le16(const QByteArray& b, qint64 at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 le32(const QByteArray& b, qint64 at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// Every format problem reports the file as damaged.
Failure fail(const char* why)
{
    return {FileError::Damaged, QString::fromLatin1(why)};
}

} // namespace

Result<WaveSound> parseWave(const QByteArray& bytes)
{
    WaveSound sound;
    const qint64 size = bytes.size();
    // The 12-byte header is "RIFF", a size field that is never read, and "WAVE". Chunks follow
    // from offset 12.
    if (size < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return fail("not a RIFF WAVE file");

    bool haveFormat = false;
    quint16 tag = 0, channels = 0, blockAlign = 0, bits = 0;
    quint32 rate = 0;
    qint64 pos = 12;
    // Each chunk has an 8-byte header holding its id and little-endian length. A trailing header
    // fragment shorter than 8 bytes ends the loop.
    while (pos + 8 <= size) {
        const QByteArray id = bytes.mid(pos, 4);
        const qint64 length = le32(bytes, pos + 4);
        pos += 8;
        const qint64 available = size - pos;
        if (id == "fmt ") {
            // The format chunk needs at least 16 bytes, and its length may not run past the end of
            // the buffer.
            if (length < 16 || length > available)
                return fail("damaged format chunk");
            tag = le16(bytes, pos);
            channels = le16(bytes, pos + 2);
            rate = le32(bytes, pos + 4);
            blockAlign = le16(bytes, pos + 12);
            bits = le16(bytes, pos + 14);
            if (tag == 0xFFFE) {
                // The extensible header names the real sample type in the
                // first two bytes of its sub-format.
                if (length < 40)
                    return fail("damaged format chunk");
                tag = le16(bytes, pos + 24);
            }
            // Tag 1 maps to the integer sample formats below and tag 3 to float. Any other tag is
            // refused.
            if (tag != 1 && tag != 3)
                return fail("not PCM samples");
            if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000)
                return fail("unsupported channel count or sample rate");
            QAudioFormat::SampleFormat sampleFormat = QAudioFormat::Unknown;
            if (tag == 1 && bits == 8)
                sampleFormat = QAudioFormat::UInt8;
            else if (tag == 1 && bits == 16)
                sampleFormat = QAudioFormat::Int16;
            else if (tag == 1 && bits == 32)
                sampleFormat = QAudioFormat::Int32;
            else if (tag == 3 && bits == 32)
                sampleFormat = QAudioFormat::Float;
            if (sampleFormat == QAudioFormat::Unknown)
                return fail("unsupported sample size");
            // For example, 2 channels of 16 bits need 4 bytes per frame. Since channels ≥ 1 and
            // bits ≥ 8 here, blockAlign is never zero, so the modulo below cannot divide by zero.
            if (blockAlign != channels * (bits / 8))
                return fail("damaged format chunk");
            sound.format.setSampleRate(int(rate));
            sound.format.setChannelCount(channels);
            sound.format.setSampleFormat(sampleFormat);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return fail("sample data before the format");
            // For a cut-off file, for example a length of 1000 with 998 bytes left and blockAlign
            // 4, n becomes 998 and then 996, which is whole frames only.
            qint64 n = qMin(length, available);
            n -= n % blockAlign;
            sound.samples = bytes.mid(pos, n);
            return sound;
        }
        // Chunks are padded to an even length.
        pos += length + (length & 1);
    }
    return fail(haveFormat ? "no sample data" : "no format chunk");
}

Result<WaveSound> readWaveFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{file.exists() ? FileError::Other : FileError::NotFound, file.errorString()};
    if (file.size() > kMaxWaveBytes)
        return fail("file too large");
    // Reads at most one byte more than the limit, even if the file grew after its size was
    // checked.
    const QByteArray bytes = file.read(kMaxWaveBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return Failure{FileError::Other, file.errorString()};
    return parseWave(bytes);
}

} // namespace veltrana
