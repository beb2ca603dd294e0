// SPDX-License-Identifier: GPL-3.0-or-later
#include "testing/SoundPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace veltrana {

namespace {

SoundPlayer::Factory& factory()
{
    static SoundPlayer::Factory f;
    return f;
}

} // namespace

std::unique_ptr<SoundPlayer> SoundPlayer::create()
{
    if (factory())
        return factory()();
    return std::make_unique<MediaSoundPlayer>();
}

void SoundPlayer::setFactory(Factory f)
{
    factory() = std::move(f);
}

MediaSoundPlayer::MediaSoundPlayer(QObject* parent)
    : QObject(parent), m_logPath(qEnvironmentVariable("VELTRANA_SOUND_LOG"))
{
}

MediaSoundPlayer::~MediaSoundPlayer()
{
    if (m_player)
        m_player->stop();
}

void MediaSoundPlayer::selectBackend()
{
    // The FFmpeg backend of this Qt version aborts when no audio device
    // exists; GStreamer reports the missing device instead.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

bool MediaSoundPlayer::open()
{
    if (m_player)
        return m_usable;
    selectBackend();
    m_usable = false;
    if (QMediaDevices::audioOutputs().isEmpty() || QMediaDevices::defaultAudioOutput().isNull()) {
        log(QStringLiteral("no-device"), {});
        return false;
    }
    m_output = new QAudioOutput(QMediaDevices::defaultAudioOutput(), this);
    createPlayer();
    if (!m_player->isAvailable()) {
        log(QStringLiteral("no-device"), {});
        return false;
    }
    m_usable = true;
    return true;
}

void MediaSoundPlayer::createPlayer()
{
    if (m_player) {
        // The old pipeline may still report on the file that failed; cut it
        // off so that nothing it says lands on the next sound.
        m_player->disconnect(this);
        m_player->setAudioOutput(nullptr);
        m_player->deleteLater();
    }
    m_player = new QMediaPlayer(this);
    m_player->setAudioOutput(m_output);
    m_playerFailed = false;

    QMediaPlayer* player = m_player;
    // A sound that cannot be played is skipped without a word to the client.
    connect(player, &QMediaPlayer::errorOccurred, this,
            [this, player](QMediaPlayer::Error, const QString& text) {
                if (player != m_player)
                    return;
                log(QStringLiteral("error"), m_current + QStringLiteral(" (") + text + QLatin1Char(')'));
                m_current.clear();
                // A pipeline that has failed is not trusted with the next file.
                m_playerFailed = true;
            });
    // "playing" is logged once the sink has consumed part of the sound, so
    // the log shows what was heard rather than what was asked for.
    connect(player, &QMediaPlayer::positionChanged, this, [this, player](qint64 position) {
        if (player == m_player && position > 0 && !m_current.isEmpty() && !m_loggedPlaying) {
            m_loggedPlaying = true;
            log(QStringLiteral("playing"), m_current);
        }
    });
}

void MediaSoundPlayer::play(const QString& path)
{
    if (!m_usable)
        return;
    stop();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (m_playerFailed)
        createPlayer();
    m_current = path;
    m_loggedPlaying = false;
    log(QStringLiteral("open"), path);
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
}

void MediaSoundPlayer::stop()
{
    if (!m_usable)
        return;
    m_current.clear();
    m_player->stop();
    m_player->setSource(QUrl());
}

bool MediaSoundPlayer::isPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

void MediaSoundPlayer::log(const QString& event, const QString& path) const
{
    if (m_logPath.isEmpty())
        return;
    QFile file(m_logPath);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write((event + QLatin1Char(' ') + path + QLatin1Char('\n')).toUtf8());
}

} // namespace veltrana
