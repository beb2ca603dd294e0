// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "administer/SoundPlayer.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace veltrana {

class SoundWorker;

// The real player. The window's thread only posts requests: a thread of the
// player's own reads the wave files (each decoded once and kept), opens the
// audio sink and feeds it, so that a slow or stuck sound server can never
// hold up the keyboard. Requests that a newer one has overtaken are dropped
// unplayed, so fast key presses never queue up sounds.
//
// When the environment variable VELTRANA_SOUND_LOG names a file, the player
// appends a line to it for every file asked for ("open <path>"), every sound
// that reaches the sink ("playing <path>"), every missing file
// ("missing <path>") and every file it cannot play ("error <path> (why)"), so
// that an audio test can check what was heard and in which order.
class SinkSoundPlayer : public QObject, public SoundPlayer
{
    Q_OBJECT

public:
    explicit SinkSoundPlayer(QObject* parent = nullptr);
    ~SinkSoundPlayer() override;

    bool open() override;
    void play(const QString& path) override;
    void stop() override;

    // The file asked for last, until it is stopped or found unplayable.
    QString currentFile() const { return m_current; }
    // Whether the sound asked for last has reached the sink and not ended.
    bool isPlaying() const { return m_playing; }

signals:
    // The sound asked for last reached the sink at `steadyNs`
    // (std::chrono::steady_clock, in nanoseconds since its epoch).
    void started(const QString& path, qint64 steadyNs);
    // The sound asked for last cannot be played (missing, damaged, no sink).
    void failed(const QString& path, const QString& reason);
    // The sound asked for last has played to its end.
    void finished(const QString& path);

private:
    void post(const QString& path);
    void log(const QString& line) const;

    QThread* m_thread = nullptr;
    SoundWorker* m_worker = nullptr;
    // The number of the newest request, shared with the worker so that it
    // can skip the ones overtaken.
    std::shared_ptr<std::atomic<quint64>> m_latest;
    quint64 m_request = 0;
    QString m_current;
    QString m_logPath;
    bool m_opened = false;
    bool m_usable = false;
    bool m_playing = false;
};

} // namespace veltrana
