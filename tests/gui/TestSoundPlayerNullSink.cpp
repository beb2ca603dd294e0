// SPDX-License-Identifier: GPL-3.0-or-later
// The sound player against a real PulseAudio server with a null sink, started
// by the test: files are opened and played, a new sound replaces the one
// playing, and missing or broken files are silent.
#include "SoundTestSupport.h"
#include "administer/SinkSoundPlayer.h"

#include <QtTest>

using namespace veltrana;

namespace {

void writeWave(const QString& path, double seconds)
{
    test::writeToneWave(path, seconds);
}

QStringList logLines(const QString& path)
{
    return test::readLines(path);
}

} // namespace

class TestSoundPlayerNullSink : public QObject
{
    Q_OBJECT

    test::NullSinkSession m_sink;

    QString file(const QString& name) const { return m_sink.file(name); }

private slots:
    void initTestCase()
    {
        if (const Result<void> started = m_sink.start(); !started)
            QSKIP(qPrintable(started.message));

        writeWave(file(QStringLiteral("long.wav")), 3.0);
        writeWave(file(QStringLiteral("short.wav")), 0.8);
        QFile broken(file(QStringLiteral("broken.wav")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("this is not a wave file");
    }

    void cleanupTestCase() { m_sink.stop(); }

    void init() { QFile::remove(m_sink.logPath()); }

    // What the player logged, so that a failure on another machine shows
    // how far the sound got.
    void cleanup()
    {
        if (QTest::currentTestFailed())
            qWarning().noquote() << "sound log:" << logLines(m_sink.logPath()).join(QStringLiteral(" | "));
    }

    void playsAFileThroughTheSink()
    {
        SinkSoundPlayer player;
        QVERIFY(player.open());
        player.play(file(QStringLiteral("short.wav")));
        QCOMPARE(player.currentFile(), file(QStringLiteral("short.wav")));
        QTRY_VERIFY_WITH_TIMEOUT(
            logLines(m_sink.logPath()).contains(QStringLiteral("playing ") + file("short.wav")), 10000);
        QCOMPARE(logLines(m_sink.logPath()).first(), QStringLiteral("open ") + file("short.wav"));
    }

    void newSoundStopsTheOnePlaying()
    {
        SinkSoundPlayer player;
        QVERIFY(player.open());
        QSignalSpy started(&player, &SinkSoundPlayer::started);
        QSignalSpy finished(&player, &SinkSoundPlayer::finished);
        player.play(file(QStringLiteral("long.wav")));
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 10000);
        player.play(file(QStringLiteral("short.wav")));
        QCOMPARE(player.currentFile(), file(QStringLiteral("short.wav")));
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 2, 10000);
        QCOMPARE(started.last().at(0).toString(), file(QStringLiteral("short.wav")));
        // The long sound's stream has gone: one plays, not two.
        QCOMPARE(test::PrivatePulseServer::streams().size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(finished.first().at(0).toString(), file(QStringLiteral("short.wav")));
        QVERIFY(!player.isPlaying());
    }

    void missingEmptyAndBrokenFilesAreSilent()
    {
        SinkSoundPlayer player;
        QVERIFY(player.open());
        player.play(file(QStringLiteral("long.wav")));
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 10000);
        // A missing file stops the sound playing and starts nothing.
        QSignalSpy failed(&player, &SinkSoundPlayer::failed);
        player.play(file(QStringLiteral("missing.wav")));
        QVERIFY(!player.isPlaying());
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        QCOMPARE(failed.first().at(0).toString(), file(QStringLiteral("missing.wav")));
        QVERIFY(player.currentFile().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(
            logLines(m_sink.logPath()).contains(QStringLiteral("missing ") + file("missing.wav")), 10000);
        QVERIFY(!player.isPlaying());
        player.play(QString());
        QVERIFY(!player.isPlaying());
        QVERIFY(player.currentFile().isEmpty());

        // The sound thread logs the error before the window hears of it:
        // what the window knows is waited for through the signal.
        player.play(file(QStringLiteral("broken.wav")));
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 2, 10000);
        QCOMPARE(failed.last().at(0).toString(), file(QStringLiteral("broken.wav")));
        QVERIFY(logLines(m_sink.logPath()).last().startsWith(QStringLiteral("error ")));
        QVERIFY(player.currentFile().isEmpty());
        // The player still plays the next good file.
        player.play(file(QStringLiteral("short.wav")));
        QTRY_VERIFY_WITH_TIMEOUT(
            logLines(m_sink.logPath()).contains(QStringLiteral("playing ") + file("short.wav")), 10000);
        const QStringList opened = logLines(m_sink.logPath()).filter(QStringLiteral("open "));
        QCOMPARE(opened, (QStringList{QStringLiteral("open ") + file("long.wav"),
                                      QStringLiteral("open ") + file("missing.wav"),
                                      QStringLiteral("open ") + file("broken.wav"),
                                      QStringLiteral("open ") + file("short.wav")}));
        // Only the good files reached the sink.
        QCOMPARE(logLines(m_sink.logPath()).filter(QStringLiteral("playing ")),
                 (QStringList{QStringLiteral("playing ") + file("long.wav"),
                              QStringLiteral("playing ") + file("short.wav")}));
    }

    // Tab plays the same file again from its start; a sound left alone
    // plays to its end and closes its stream.
    void replayStartsAgainAndTheEndIsReported()
    {
        SinkSoundPlayer player;
        QVERIFY(player.open());
        QSignalSpy started(&player, &SinkSoundPlayer::started);
        QSignalSpy finished(&player, &SinkSoundPlayer::finished);
        // The long sound, so that the replay is surely still playing when
        // its start is seen.
        const QString replayed = file(QStringLiteral("long.wav"));
        player.play(replayed);
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 10000);
        player.play(replayed);
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 2, 10000);
        QVERIFY(player.isPlaying());
        QCOMPARE(started.at(1).at(0).toString(), replayed);
        QVERIFY(started.at(1).at(1).toLongLong() > started.at(0).at(1).toLongLong());
        // Only the replay ends: the first sound was cut off.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(finished.first().at(0).toString(), replayed);
        QVERIFY(!player.isPlaying());
        QCOMPARE(logLines(m_sink.logPath()).filter(QStringLiteral("playing ")).size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(test::PrivatePulseServer::streams(), QStringList(), 10000);
    }

    // A file replaced on disk is read again, not played from memory.
    void changedFileIsReadAgain()
    {
        const QString path = file(QStringLiteral("changing.wav"));
        writeWave(path, 0.3);
        SinkSoundPlayer player;
        QVERIFY(player.open());
        QSignalSpy started(&player, &SinkSoundPlayer::started);
        QSignalSpy failed(&player, &SinkSoundPlayer::failed);
        player.play(path);
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 10000);
        player.stop();
        QFile replaced(path);
        QVERIFY(replaced.open(QIODevice::WriteOnly | QIODevice::Truncate));
        replaced.write("this is no longer a wave file");
        replaced.close();
        player.play(path);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        QCOMPARE(started.size(), 1);
        QVERIFY(player.currentFile().isEmpty());
    }

    // Stopping ends the stream on the server, not just the sound.
    void stopClosesTheStream()
    {
        SinkSoundPlayer player;
        QVERIFY(player.open());
        QSignalSpy started(&player, &SinkSoundPlayer::started);
        player.play(file(QStringLiteral("long.wav")));
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 10000);
        QCOMPARE(test::PrivatePulseServer::streams().size(), 1);
        player.stop();
        QVERIFY(!player.isPlaying());
        QVERIFY(player.currentFile().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(test::PrivatePulseServer::streams(), QStringList(), 10000);
    }

    // The window closes while sounds change: the player goes with requests
    // and stopped streams still on their way, and nothing is freed twice.
    void closesWhileSoundsChange()
    {
        for (int round = 0; round < 10; ++round) {
            auto player = std::make_unique<SinkSoundPlayer>();
            QVERIFY(player->open());
            QSignalSpy started(player.get(), &SinkSoundPlayer::started);
            player->play(file(QStringLiteral("long.wav")));
            QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 10000);
            player->play(file(QStringLiteral("short.wav")));
            if (round % 2)
                QTRY_COMPARE_WITH_TIMEOUT(started.size(), 2, 10000);
            player->stop();
            player.reset();
        }
        QTRY_COMPARE_WITH_TIMEOUT(test::PrivatePulseServer::streams(), QStringList(), 10000);
    }
};

QTEST_MAIN(TestSoundPlayerNullSink)
#include "TestSoundPlayerNullSink.moc"
