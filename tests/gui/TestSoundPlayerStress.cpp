// SPDX-License-Identifier: GPL-3.0-or-later
// The sound player under a client who changes sounds as fast as keys go:
// thousands of new sounds, stops, replays, missing, empty and damaged files at
// random intervals, through the real player and a private null sink. After
// each change the window's thread must answer within 200 ms; a watchdog
// thread ends the test with the threads' stacks if it stops answering.
#include "SoundTestSupport.h"
#include "administer/SinkSoundPlayer.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

using namespace veltrana;

namespace {

constexpr int kChanges = 3000;
constexpr int kMaxIntervalMs = 60;
constexpr qint64 kAnswerLimitMs = 200;
constexpr int kGoodFiles = 60;

// Watches a heartbeat that the window's thread gives every 10 ms. When it
// stops for `stallMs`, prints every thread's stack (when gdb is there) and
// aborts, so that a deadlock fails at once and shows where it is.
class Watchdog
{
public:
    explicit Watchdog(int stallMs) : m_stallMs(stallMs)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~Watchdog()
    {
        m_done = true;
        m_thread.join();
    }
    void beat() { m_beat = now(); }
    qint64 worstGapMs() const { return m_worstGap; }

private:
    static qint64 now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void run()
    {
        m_beat = now();
        while (!m_done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const qint64 gap = now() - m_beat;
            if (gap > m_worstGap)
                m_worstGap = gap;
            if (gap > m_stallMs) {
                std::fprintf(stderr, "The window's thread has not answered for %lld ms; stacks:\n",
                             static_cast<long long>(gap));
                const std::string cmd = "gdb -p " + std::to_string(getpid()) +
                                        " -batch -ex 'thread apply all bt' 2>/dev/null >&2";
                if (std::system(cmd.c_str()) != 0)
                    std::fprintf(stderr, "(gdb is not available)\n");
                std::abort();
            }
        }
    }

    const int m_stallMs;
    std::atomic<qint64> m_beat{0};
    std::atomic<qint64> m_worstGap{0};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

} // namespace

class TestSoundPlayerStress : public QObject
{
    Q_OBJECT

    test::NullSinkSession m_sink;
    QStringList m_good;

private slots:
    void initTestCase()
    {
        if (const Result<void> started = m_sink.start(); !started)
            QSKIP(qPrintable(started.message));

        // Sounds from a twentieth of a second to over a second, at the two
        // rates the speech maker uses.
        QRandomGenerator lengths(7);
        for (int i = 0; i < kGoodFiles; ++i) {
            const QString path = m_sink.file(QStringLiteral("s%1.wav").arg(i));
            test::writeToneWave(path, 0.05 + lengths.bounded(1.2), i % 2 ? 22050 : 16000);
            m_good << path;
        }
        // A wave file cut off inside its header, and an empty file.
        QFile good(m_good.first());
        QVERIFY(good.open(QIODevice::ReadOnly));
        QFile damaged(m_sink.file(QStringLiteral("damaged.wav")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(good.read(30));
        QFile empty(m_sink.file(QStringLiteral("empty.wav")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }

    void cleanupTestCase() { m_sink.stop(); }

    void windowAnswersThroughAStormOfSoundChanges()
    {
        const quint32 seed = qEnvironmentVariableIsSet("VELTRANA_STRESS_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("VELTRANA_STRESS_SEED"))
                                 : QRandomGenerator::global()->generate();
        qInfo("seed %u (VELTRANA_STRESS_SEED repeats the run)", seed);
        QRandomGenerator random(seed);

        SinkSoundPlayer player;
        QVERIFY(player.open());
        Watchdog watchdog(10000);
        QTimer heartbeat;
        connect(&heartbeat, &QTimer::timeout, [&] { watchdog.beat(); });
        heartbeat.start(10);

        const QString missing = m_sink.file(QStringLiteral("missing.wav"));
        const QString damaged = m_sink.file(QStringLiteral("damaged.wav"));
        const QString empty = m_sink.file(QStringLiteral("empty.wav"));
        QString last = m_good.first();
        qint64 worstAnswer = 0;
        QElapsedTimer run;
        run.start();
        for (int change = 0; change < kChanges; ++change) {
            const int interval = random.bounded(kMaxIntervalMs + 1);
            QElapsedTimer clock;
            clock.start();

            QString what;
            const int pick = random.bounded(100);
            if (pick < 55) {
                last = m_good.at(random.bounded(kGoodFiles));
                player.play(last);
                what = QStringLiteral("play ") + last;
            } else if (pick < 67) {
                player.play(last); // Tab: the same sound again
                what = QStringLiteral("replay ") + last;
            } else if (pick < 77) {
                player.stop();
                what = QStringLiteral("stop");
            } else if (pick < 85) {
                player.play(missing);
                what = QStringLiteral("missing file");
            } else if (pick < 93) {
                player.play(damaged);
                what = QStringLiteral("damaged file");
            } else if (pick < 97) {
                player.play(empty);
                what = QStringLiteral("empty file");
            } else {
                player.play(QString());
                what = QStringLiteral("no file");
            }

            // The window's thread answers: an event posted now is handled.
            bool answered = false;
            QMetaObject::invokeMethod(
                this, [&answered] { answered = true; }, Qt::QueuedConnection);
            while (!answered && clock.elapsed() <= kAnswerLimitMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const qint64 took = clock.elapsed();
            worstAnswer = qMax(worstAnswer, took);
            QVERIFY2(answered && took <= kAnswerLimitMs,
                     qPrintable(QStringLiteral("change %1 (%2): the window answered after %3 ms")
                                    .arg(change)
                                    .arg(what)
                                    .arg(took)));

            // Never two sounds at once.
            if (change % 250 == 249) {
                const QStringList streams = test::PrivatePulseServer::streams();
                QVERIFY2(streams.size() <= 1, qPrintable(streams.join(QLatin1Char('\n'))));
                clock.restart();
            }
            // The rest of the interval goes to the event loop, as between
            // two keys.
            if (clock.elapsed() < interval) {
                QEventLoop pause;
                QTimer::singleShot(int(interval - clock.elapsed()), Qt::PreciseTimer, &pause,
                                   &QEventLoop::quit);
                pause.exec();
            }
        }
        qInfo("%d changes in %lld ms; slowest answer %lld ms; longest silence of the window's thread %lld ms",
              kChanges, run.elapsed(), worstAnswer, watchdog.worstGapMs());

        // The player still works: a sound asked for now is heard to its end
        // and leaves no stream behind.
        QSignalSpy started(&player, &SinkSoundPlayer::started);
        QSignalSpy finished(&player, &SinkSoundPlayer::finished);
        const QString lastSound = m_good.at(1);
        player.play(lastSound);
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 10000);
        QCOMPARE(started.first().at(0).toString(), lastSound);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(finished.first().at(0).toString(), lastSound);
        QTRY_COMPARE_WITH_TIMEOUT(test::PrivatePulseServer::streams(), QStringList(), 10000);

        // The damaged file was refused, the missing one noticed, and good
        // files reached the sink during the storm.
        const QStringList log = test::readLines(m_sink.logPath());
        QVERIFY(log.filter(QRegularExpression(QStringLiteral("^error .*damaged\\.wav"))).size() > 0);
        QVERIFY(log.filter(QRegularExpression(QStringLiteral("^missing .*missing\\.wav$"))).size() > 0);
        QVERIFY(log.filter(QRegularExpression(QStringLiteral("^playing .*/s\\d+\\.wav$"))).size() > 0);
        QVERIFY(!log.filter(QRegularExpression(QStringLiteral("^playing .*(damaged|empty|missing)"))).size());
    }
};

QTEST_MAIN(TestSoundPlayerStress)
#include "TestSoundPlayerStress.moc"
