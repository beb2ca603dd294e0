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
    m_player = new QMediaPlayer(this);
    m_output = new QAudioOutput(QMediaDevices::defaultAudioOutput(), this);
    m_player->setAudioOutput(m_output);
    if (!m_player->isAvailable()) {
        log(QStringLiteral("no-device"), {});
        return false;
    }

    // A sound that cannot be played is skipped without a word to the client.
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
        log(QStringLiteral("error"), m_current + QStringLiteral(" (") + text + QLatin1Char(')'));
        m_current.clear();
    });
    // "playing" is logged once the sink has consumed part of the sound, so
    // the log shows what was heard rather than what was asked for.
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        if (position > 0 && !m_current.isEmpty() && !m_loggedPlaying) {
            m_loggedPlaying = true;
            log(QStringLiteral("playing"), m_current);
        }
    });
    m_usable = true;
    return true;
}

void MediaSoundPlayer::play(const QString& path)
{
    if (!m_usable)
        return;
    stop();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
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
