// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace veltrana {

// Plays the spoken-item wave files of the on-screen test. Playing never waits
// for the sound to end; starting a sound stops the one that is playing.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;

    // Prepares the audio device. False when there is no usable device: the
    // caller then plays nothing for the rest of its life.
    virtual bool open() = 0;

    // Stops the current sound and starts `path`. A path that is empty or names
    // no existing file only stops the current sound.
    virtual void play(const QString& path) = 0;

    // Stops the current sound, if any.
    virtual void stop() = 0;

    // The player that the screens use; tests replace it with one that records
    // what was asked for.
    using Factory = std::function<std::unique_ptr<SoundPlayer>()>;
    static std::unique_ptr<SoundPlayer> create();
    static void setFactory(Factory factory);
};

// The real player: Qt Multimedia on the GStreamer backend.
//
// When the environment variable VELTRANA_SOUND_LOG names a file, every file
// the player opens and every sound that actually starts playing is appended to
// it as "open <path>" and "playing <path>" lines, so that an audio test can
// check what was heard and in which order.
class MediaSoundPlayer : public QObject, public SoundPlayer
{
    Q_OBJECT

public:
    explicit MediaSoundPlayer(QObject* parent = nullptr);
    ~MediaSoundPlayer() override;

    bool open() override;
    void play(const QString& path) override;
    void stop() override;

    // The file playing or about to play (empty when stopped or silent).
    QString currentFile() const { return m_current; }
    bool isPlaying() const;

    // Selects the GStreamer backend unless the user chose one; must run before
    // the first use of Qt Multimedia in the process.
    static void selectBackend();

private:
    void createPlayer();
    void log(const QString& event, const QString& path) const;

    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
    QString m_current;
    QString m_logPath;
    bool m_usable = false;
    bool m_loggedPlaying = false;
    bool m_playerFailed = false;
};

} // namespace veltrana
