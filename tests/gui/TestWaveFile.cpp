// SPDX-License-Identifier: GPL-3.0-or-later
// The wave reader behind the sound player: the sample formats the program's
// sound files come in, and files that are cut off, damaged or not wave files.
#include "administer/WaveFile.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace veltrana;

namespace {

// Writes the value into a two-byte array in little-endian order, which is the byte order of every
// RIFF field built here; for example, 0x0102 becomes the bytes 02 01.
QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// The four-byte counterpart of le16. It is used for chunk lengths, sample rates and byte rates.
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Lays out a chunk as its id, a 32-bit length, the body, and one pad byte when the body length is
// odd. The pad byte is not counted in the length: the 7-byte body "INFOabc" gets length 7 but
// takes 4+4+7+1 = 16 bytes. A non-negative claimed value writes that length instead of the real
// one, for files whose header lies.
QByteArray chunk(const QByteArray& id, const QByteArray& body, qint64 claimed = -1)
{
    QByteArray c = id + le32(quint32(claimed < 0 ? body.size() : claimed)) + body;
    if (body.size() % 2)
        c += '\0';
    return c;
}

// Builds the 16-byte format body: tag, channels, rate, byte rate, block align and bits. Block
// align defaults to channels*bits/8, so stereo 16-bit gives 4 and a byte rate of 22050*4 = 88200.
// Passing blockAlign lets a row set a frame size that disagrees with the other fields.
QByteArray formatBody(quint16 tag, quint16 channels, quint32 rate, quint16 bits, int blockAlign = -1)
{
    const quint16 align = quint16(blockAlign < 0 ? channels * bits / 8 : blockAlign);
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

// Builds the 40-byte extensible format body: the 16 base bytes with tag 0xFFFE, then an extension
// of length 22 holding valid bits, a channel mask of 0, the sub-format tag and fixed trailing
// bytes. Sub-format 1 is read as PCM in the rows below, and 2 is refused.
QByteArray extensibleBody(quint16 channels, quint32 rate, quint16 bits, quint16 subFormat)
{
    // The 14 bytes that follow the two-byte sub-format tag. They are the same for every call.
    QByteArray guidRest("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return formatBody(0xFFFE, channels, rate, bits) + le16(22) + le16(bits) + le32(0) + le16(subFormat) +
           guidRest;
}

// The RIFF length counts the "WAVE" id plus every chunk, so riff({}) gives a 12-byte file whose
// length field is 4.
QByteArray riff(const QByteArray& chunks)
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// Fills n bytes with the pattern i*7, truncated to a byte. Neighbouring bytes differ, so a read
// that starts or stops at the wrong offset does not compare equal.
QByteArray samples(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += char(i * 7);
    return b;
}

} // namespace

class TestWaveFile : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the file bytes and what parseWave must report: rate, channels, sample format
    // and the exact sample bytes. Tag 1 with 8, 16 or 32 bits maps to UInt8, Int16 or Int32, and
    // tag 3 maps to Float.
    void readsPlayableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("sampleFormat");
        QTest::addColumn<QByteArray>("expected");

        // 400 bytes is a whole number of frames for every layout used (2, 4 or 8 bytes per frame).
        // In the cut-off row, stereo 16-bit frames are 4 bytes, so of the 203 bytes present 50
        // frames = 200 bytes are kept, and the claimed 4000 is ignored.
        const QByteArray pcm = samples(400);
        QTest::newRow("16-bit mono, as the speech maker writes")
            << riff(chunk("fmt ", formatBody(1, 1, 22050, 16)) + chunk("data", pcm)) << 22050 << 1
            << int(QAudioFormat::Int16) << pcm;
        QTest::newRow("8-bit stereo") << riff(chunk("fmt ", formatBody(1, 2, 11025, 8)) + chunk("data", pcm))
                                      << 11025 << 2 << int(QAudioFormat::UInt8) << pcm;
        QTest::newRow("32-bit float") << riff(chunk("fmt ", formatBody(3, 1, 48000, 32)) + chunk("data", pcm))
                                      << 48000 << 1 << int(QAudioFormat::Float) << pcm;
        QTest::newRow("32-bit integer")
            << riff(chunk("fmt ", formatBody(1, 2, 44100, 32)) + chunk("data", pcm)) << 44100 << 2
            << int(QAudioFormat::Int32) << pcm;
        QTest::newRow("extensible header naming PCM")
            << riff(chunk("fmt ", extensibleBody(2, 44100, 16, 1)) + chunk("data", pcm)) << 44100 << 2
            << int(QAudioFormat::Int16) << pcm;
        // The format chunk here is 18 bytes (16 plus an extension length of 0), and the 7-byte
        // LIST body is followed by a pad byte. The reader must skip chunks it does not use and
        // count that pad byte to land on the data.
        QTest::newRow("18-byte format chunk and odd-length chunks before the data")
            << riff(chunk("fmt ", formatBody(1, 1, 22050, 16) + le16(0)) + chunk("LIST", "INFOabc") +
                    chunk("fact", le32(200)) + chunk("data", pcm))
            << 22050 << 1 << int(QAudioFormat::Int16) << pcm;
        // An empty data chunk is accepted as a silent sound rather than refused.
        QTest::newRow("no samples: silent")
            << riff(chunk("fmt ", formatBody(1, 1, 22050, 16)) + chunk("data", "")) << 22050 << 1
            << int(QAudioFormat::Int16) << QByteArray();
        // A file cut off while it was copied: the whole frames that are there.
        QTest::newRow("data cut off mid-frame")
            << riff(chunk("fmt ", formatBody(1, 2, 22050, 16)) + "data" + le32(4000) + pcm.left(203)) << 22050
            << 2 << int(QAudioFormat::Int16) << pcm.left(200);
        // The length 0xFFFFFFFF is far past the 400 bytes present. The reader returns the bytes
        // actually there, which are 200 whole 2-byte mono frames.
        QTest::newRow("data length beyond 2 GB, as streamed output leaves it")
            << riff(chunk("fmt ", formatBody(1, 1, 22050, 16)) + "data" + le32(0xFFFFFFFF) + pcm) << 22050
            << 1 << int(QAudioFormat::Int16) << pcm;
    }

    // Parses bytes already in memory. QVERIFY2 shows the reader's own message when parsing fails.
    void readsPlayableFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(int, sampleFormat);
        QFETCH(QByteArray, expected);
        const Result<WaveSound> sound = parseWave(bytes);
        QVERIFY2(sound.ok(), qPrintable(sound.message));
        QCOMPARE(sound->format.sampleRate(), rate);
        QCOMPARE(sound->format.channelCount(), channels);
        // The format enum is compared as an int because the data column stores it as int.
        QCOMPARE(int(sound->format.sampleFormat()), sampleFormat);
        QCOMPARE(sound->samples, expected);
    }

    // The expected messages are compared character for character, so rewording an error in the
    // reader breaks these rows.
    void refusesWhatIsNotPlayable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");

        const QByteArray pcm = samples(64);
        const QByteArray data = chunk("data", pcm);
        QTest::newRow("empty file") << QByteArray() << "not a RIFF WAVE file";
        QTest::newRow("text") << QByteArray("this is not a wave file") << "not a RIFF WAVE file";
        // The length 12 is given explicitly because the literal contains NUL bytes. The form type
        // is not WAVE, so the file is refused at the header.
        QTest::newRow("RIFF of another kind")
            << QByteArray("RIFF\x04\x00\x00\x00AVI ", 12) << "not a RIFF WAVE file";
        // A valid 12-byte header with no chunks at all.
        QTest::newRow("header only") << riff({}) << "no format chunk";
        // The chunk length honestly says 12, but 12 bytes is shorter than the 16-byte basic
        // format.
        QTest::newRow("format chunk too short")
            << riff(chunk("fmt ", formatBody(1, 1, 22050, 16).left(12)) + data) << "damaged format chunk";
        // Here the chunk length claims 16 while only 10 bytes follow before the end of the file.
        QTest::newRow("format chunk cut off")
            << riff("fmt " + le32(16) + formatBody(1, 1, 22050, 16).left(10)) << "damaged format chunk";
        // Chunk order matters: a data chunk met before any format chunk is refused, even though a
        // format chunk comes later.
        QTest::newRow("samples before the format")
            << riff(data + chunk("fmt ", formatBody(1, 1, 22050, 16))) << "sample data before the format";
        QTest::newRow("format without samples")
            << riff(chunk("fmt ", formatBody(1, 1, 22050, 16))) << "no sample data";
        QTest::newRow("compressed samples")
            << riff(chunk("fmt ", formatBody(2, 1, 22050, 4)) + data) << "not PCM samples";
        QTest::newRow("extensible header naming another format")
            << riff(chunk("fmt ", extensibleBody(1, 22050, 16, 2)) + data) << "not PCM samples";
        QTest::newRow("24-bit samples")
            << riff(chunk("fmt ", formatBody(1, 1, 22050, 24)) + data) << "unsupported sample size";
        // Block align is given as 2, since the default formula would compute 0*16/8 = 0 for zero
        // channels.
        QTest::newRow("no channels") << riff(chunk("fmt ", formatBody(1, 0, 22050, 16, 2)) + data)
                                     << "unsupported channel count or sample rate";
        QTest::newRow("rate of zero") << riff(chunk("fmt ", formatBody(1, 1, 0, 16)) + data)
                                      << "unsupported channel count or sample rate";
        // Stereo 16-bit needs 2*16/8 = 4 bytes per frame, so a block align of 2 contradicts the
        // other fields.
        QTest::newRow("frame size that does not match")
            << riff(chunk("fmt ", formatBody(1, 2, 22050, 16, 2)) + data) << "damaged format chunk";
    }

    // Only the failure and its message are checked, not any partial result.
    void refusesWhatIsNotPlayable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const Result<WaveSound> sound = parseWave(bytes);
        QVERIFY(!sound.ok());
        QCOMPARE(sound.message, error);
    }

    // Reads a real file through readWaveFile, not parseWave. A missing path must fail with a
    // non-empty message, and a folder path must fail too. QTemporaryDir deletes the folder and its
    // files when it goes out of scope.
    void readsFilesFromDisk()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.wav"));
        const QByteArray pcm = samples(100);
        QFile f(good);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(riff(chunk("fmt ", formatBody(1, 1, 22050, 16)) + chunk("data", pcm)));
        f.close();
        const Result<WaveSound> sound = readWaveFile(good);
        QVERIFY2(sound.ok(), qPrintable(sound.message));
        QCOMPARE(sound->samples, pcm);

        const Result<WaveSound> missing = readWaveFile(dir.filePath(QStringLiteral("missing.wav")));
        QVERIFY(!missing.ok());
        QVERIFY(!missing.message.isEmpty());
        QVERIFY(!readWaveFile(dir.path()).ok()); // a folder
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestWaveFile)
#include "TestWaveFile.moc"
