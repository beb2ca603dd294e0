// SPDX-License-Identifier: GPL-3.0-or-later
// The sound player against a real PulseAudio server with a null sink, started
// by the test: files are opened and played, a new sound replaces the one
// playing, and missing or broken files are silent.
#include "testing/SoundPlayer.h"

#include <QDataStream>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace veltrana;

namespace {

// A mono 16-bit wave file of a quiet tone lasting `seconds`.
void writeWave(const QString& path, double seconds)
{
    const int rate = 22050;
    const int samples = int(rate * seconds);
    QByteArray pcm;
    QDataStream data(&pcm, QIODevice::WriteOnly);
    data.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < samples; ++i)
        data << qint16((i / 25 % 2) ? 800 : -800);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + pcm.size());
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(pcm.size());
    out.writeRawData(pcm.constData(), int(pcm.size()));
}

QStringList logLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestSoundPlayerNullSink : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_log;

    QString file(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        const QString pulse = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (pulse.isEmpty())
            QSKIP("pulseaudio is not installed");
        // A private server: its own runtime folder, no other client.
        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qunsetenv("PULSE_SERVER");
        m_log = file(QStringLiteral("sound.log"));
        qputenv("VELTRANA_SOUND_LOG", QFile::encodeName(m_log));
        m_server.setProgram(pulse);
        m_server.setArguments({QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                               QStringLiteral("--disallow-exit"), QStringLiteral("--log-target=stderr")});
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start();
        QVERIFY(m_server.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime + QStringLiteral("/pulse/native")), 20000);

        writeWave(file(QStringLiteral("long.wav")), 3.0);
        writeWave(file(QStringLiteral("short.wav")), 0.8);
        QFile broken(file(QStringLiteral("broken.wav")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("this is not a wave file");
    }

    void cleanupTestCase()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
        }
    }

    void init() { QFile::remove(m_log); }

    // What the player logged, so that a failure on another machine shows
    // how far the sound got.
    void cleanup()
    {
        if (QTest::currentTestFailed())
            qWarning().noquote() << "sound log:" << logLines(m_log).join(QStringLiteral(" | "));
    }

    void playsAFileThroughTheSink()
    {
        MediaSoundPlayer player;
        QVERIFY(player.open());
        player.play(file(QStringLiteral("short.wav")));
        QCOMPARE(player.currentFile(), file(QStringLiteral("short.wav")));
        QTRY_VERIFY_WITH_TIMEOUT(logLines(m_log).contains(QStringLiteral("playing ") + file("short.wav")),
                                 10000);
        QCOMPARE(logLines(m_log).first(), QStringLiteral("open ") + file("short.wav"));
    }

    void newSoundStopsTheOnePlaying()
    {
        MediaSoundPlayer player;
        QVERIFY(player.open());
        player.play(file(QStringLiteral("long.wav")));
        QTRY_VERIFY_WITH_TIMEOUT(logLines(m_log).contains(QStringLiteral("playing ") + file("long.wav")),
                                 10000);
        player.play(file(QStringLiteral("short.wav")));
        QCOMPARE(player.currentFile(), file(QStringLiteral("short.wav")));
        QTRY_VERIFY_WITH_TIMEOUT(logLines(m_log).contains(QStringLiteral("playing ") + file("short.wav")),
                                 10000);
        // The short sound ends well before the long one would have.
        QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 2500);
    }

    void missingEmptyAndBrokenFilesAreSilent()
    {
        MediaSoundPlayer player;
        QVERIFY(player.open());
        player.play(file(QStringLiteral("long.wav")));
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 10000);
        // A missing file stops the sound playing and starts nothing.
        player.play(file(QStringLiteral("missing.wav")));
        QVERIFY(!player.isPlaying());
        QVERIFY(player.currentFile().isEmpty());
        player.play(QString());
        QVERIFY(!player.isPlaying());

        player.play(file(QStringLiteral("broken.wav")));
        QTRY_VERIFY_WITH_TIMEOUT(logLines(m_log).last().startsWith(QStringLiteral("error ")), 10000);
        QVERIFY(player.currentFile().isEmpty());
        // The player still plays the next good file.
        player.play(file(QStringLiteral("short.wav")));
        QTRY_VERIFY_WITH_TIMEOUT(logLines(m_log).contains(QStringLiteral("playing ") + file("short.wav")),
                                 10000);
        const QStringList opened = logLines(m_log).filter(QStringLiteral("open "));
        QCOMPARE(opened, (QStringList{QStringLiteral("open ") + file("long.wav"),
                                      QStringLiteral("open ") + file("broken.wav"),
                                      QStringLiteral("open ") + file("short.wav")}));
    }
};

QTEST_MAIN(TestSoundPlayerNullSink)
#include "TestSoundPlayerNullSink.moc"
