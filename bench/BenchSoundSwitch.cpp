// SPDX-License-Identifier: GPL-3.0-or-later
// How long a sound player holds up the window's thread while sounds change
// as fast as a client's keys: the program's spoken-item files, a private
// null sink, changes (new sound, stop, replay, missing file) at random 0-60 ms
// intervals. Compares the program's player with two ways of driving Qt
// Multimedia from the window's thread.
//
//   bench_BenchSoundSwitch [sink|effect|media] [CHANGES] [SEED]
//
// Prints the time the change calls took and the longest silence of the
// thread's 10 ms heartbeat. Exit code 3: the thread stalled for 10 s.
#include "SoundBenchSupport.h"
#include "administer/SinkSoundPlayer.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QRandomGenerator>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

using namespace veltrana;
using namespace veltrana::bench;

// Picks one of three players by the first argument and hides it behind the play and stop
// functions, so the timed loop is the same for all three. A 10 ms QTimer beats a HeartbeatWatch,
// whose own thread records the longest gap between beats. Only the play or stop call is timed with
// steadyNs. The rest of each random interval is spent in a nested event loop, so the heartbeat and
// the player's own events keep running between changes.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString kind = args.value(1, QStringLiteral("sink"));
    const int changes = args.value(2, QStringLiteral("3000")).toInt();
    const quint32 seed = args.value(3, QStringLiteral("1")).toUInt();
    // Set before any multimedia object is made. A backend already chosen in the environment is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");

    QDir sounds(QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR "/TAVTEST/sound/English"));
    QStringList files;
    for (const QString& name : sounds.entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name))
        files << sounds.filePath(name);
    if (files.size() < 60) {
        std::fprintf(stderr, "the build has no sound files in %s\n", qPrintable(sounds.path()));
        return 1;
    }
    // Only the first 60 files, in name order, are used.
    files = files.mid(0, 60);

    QTemporaryDir dir;
    QProcess server;
    // Started before any player is made, so each player connects to the private server.
    if (!startPrivatePulse(server, dir.path()))
        return 1;

    std::function<void(const QString&)> play;
    std::function<void()> stop;
    std::unique_ptr<SinkSoundPlayer> sink;
    std::unique_ptr<QSoundEffect> effect;
    std::unique_ptr<QMediaPlayer> media;
    std::unique_ptr<QAudioOutput> output;
    if (kind == QLatin1String("sink")) {
        sink = std::make_unique<SinkSoundPlayer>();
        if (!sink->open())
            return 1;
        play = [&](const QString& p) { sink->play(p); };
        stop = [&] { sink->stop(); };
    } else if (kind == QLatin1String("effect")) {
        effect = std::make_unique<QSoundEffect>();
        play = [&](const QString& p) {
            effect->stop();
            // Every play stops and sets the source again, even for the same file.
            effect->setSource(QUrl::fromLocalFile(p));
            effect->play();
        };
        stop = [&] { effect->stop(); };
    } else if (kind == QLatin1String("media")) {
        media = std::make_unique<QMediaPlayer>();
        output = std::make_unique<QAudioOutput>();
        media->setAudioOutput(output.get());
        play = [&](const QString& p) {
            media->stop();
            media->setSource(QUrl::fromLocalFile(p));
            media->play();
        };
        stop = [&] {
            media->stop();
            // Stop also clears the source.
            media->setSource(QUrl());
        };
    } else {
        std::fprintf(stderr, "usage: %s [sink|effect|media] [CHANGES] [SEED]\n", argv[0]);
        return 2;
    }

    HeartbeatWatch watch(10000);
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { watch.beat(); });
    heartbeat.start(10);

    QRandomGenerator random(seed);
    const QString missing = dir.filePath(QStringLiteral("missing.wav"));
    QString last = files.first();
    std::vector<double> callMs;
    QElapsedTimer run;
    run.start();
    for (int i = 0; i < changes; ++i) {
        // The interval runs from 0 to 60 ms inclusive.
        const int interval = random.bounded(61);
        QElapsedTimer clock;
        clock.start();
        const int pick = random.bounded(100);
        const qint64 t0 = steadyNs();
        // pick 0-64 plays a new random file (65%), 65-79 plays the last file again (15%), 80-91
        // stops (12%), and 92-99 plays the missing file (8%). For example, pick 70 replays.
        if (pick < 65) {
            last = files.at(random.bounded(int(files.size())));
            play(last);
        } else if (pick < 80) {
            play(last);
        } else if (pick < 92) {
            stop();
        } else {
            // missing.wav is never created in the temporary folder.
            play(missing);
        }
        callMs.push_back(double(steadyNs() - t0) / 1e6);
        // The clock starts before the call, so a slow call shortens the pause, and a call longer
        // than the interval skips it.
        if (clock.elapsed() < interval) {
            QEventLoop pause;
            QTimer::singleShot(int(interval - clock.elapsed()), Qt::PreciseTimer, &pause, &QEventLoop::quit);
            pause.exec();
        }
    }
    stop();
    std::printf("%s: %d changes in %.1f s; change call median %.2f ms, p99 %.2f ms, max %.2f ms; "
                "longest heartbeat silence %.0f ms\n",
                qPrintable(kind), changes, double(run.elapsed()) / 1000, percentile(callMs, 0.5),
                percentile(callMs, 0.99), percentile(callMs, 1.0), watch.worstGapMs());
    // The players are destroyed before the server is stopped.
    sink.reset();
    effect.reset();
    media.reset();
    stopPulse(server);
    return 0;
}
