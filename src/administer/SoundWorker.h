// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "administer/WaveFile.h"

#include <QAudio>
#include <QAudioDevice>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>

class QAudioSink;
class QIODevice;

namespace veltrana {

// Adds `line` to the player's log file `logPath` (VELTRANA_SOUND_LOG, which
// the sound tests read); nothing when no log is asked for.
void appendSoundLog(const QString& logPath, const QString& line);

// The half of SinkSoundPlayer that runs in the player's own thread: every
// member is used in that thread only. Requests carry a number; one whose
// number is below the newest the window has made is only logged.
class SoundWorker : public QObject
{
    Q_OBJECT

public:
    SoundWorker(const QAudioDevice& device, std::shared_ptr<std::atomic<quint64>> latest, QString logPath);
    ~SoundWorker() override;

    // Stops what plays and starts `path` unless a newer request exists.
    void play(quint64 request, const QString& path);
    void stop();

signals:
    void started(quint64 request, const QString& path, qint64 steadyNs);
    void failed(quint64 request, const QString& path, const QString& reason);
    void finished(quint64 request, const QString& path);

private:
    struct CachedSound
    {
        qint64 size = -1;
        QDateTime modified;
        std::shared_ptr<const WaveSound> sound;
    };

    // The samples of `path`, read once and kept while the file is unchanged.
    Result<std::shared_ptr<const WaveSound>> load(const QString& path);
    void stopSink();
    void feed();
    void onStateChanged(QAudio::State state);
    void checkStarted();
    void endSound();
    void log(const QString& line) const;

    QAudioDevice m_device;
    std::shared_ptr<std::atomic<quint64>> m_latest;
    QString m_logPath;

    QHash<QString, CachedSound> m_cache;
    qint64 m_cacheBytes = 0;

    QAudioSink* m_sink = nullptr;
    QIODevice* m_out = nullptr; // the sink's input
    QByteArray m_samples;       // of the sound playing
    qint64 m_written = 0;       // bytes of m_samples given to the sink
    quint64 m_request = 0;
    QString m_path;
    bool m_reported = false;
    QTimer m_startWatch; // looks for the first samples taken by the sink
    QElapsedTimer m_startClock;
    QTimer m_tail; // lets the sink play out what it holds at the end
    QTimer m_feed; // tops up the sink while samples are left
};

} // namespace veltrana
