// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/SinkSoundPlayer.h"

#include "administer/SoundWorker.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QThread>

namespace veltrana {

SinkSoundPlayer::SinkSoundPlayer(QObject* parent)
    : QObject(parent), m_latest(std::make_shared<std::atomic<quint64>>(0)),
      m_logPath(qEnvironmentVariable("VELTRANA_SOUND_LOG"))
{
}

SinkSoundPlayer::~SinkSoundPlayer()
{
    if (!m_thread)
        return;
    // Nothing asked for before this point plays any more.
    m_latest->store(++m_request);
    m_thread->quit();
    // The sound thread ends its sink on the way out. Should the sound server
    // hold it up, the window closes anyway and the thread is left to finish
    // on its own (it ends with the process).
    if (m_thread->wait(1000)) {
        delete m_thread;
    } else {
        qWarning("Veltrana: the sound thread did not end in time");
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    }
}

bool SinkSoundPlayer::open()
{
    if (m_opened)
        return m_usable;
    m_opened = true;
    // This Qt version's FFmpeg media backend aborts when no audio device
    // exists; GStreamer reports the missing device instead.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (QMediaDevices::audioOutputs().isEmpty() || device.isNull()) {
        log(QStringLiteral("no-device"));
        return false;
    }

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("sound"));
    m_worker = new SoundWorker(device, m_latest, m_logPath);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // Reports on a request that a newer one has replaced are of no interest.
    connect(m_worker, &SoundWorker::started, this, [this](quint64 request, const QString& path, qint64 ns) {
        if (request != m_request)
            return;
        m_playing = true;
        emit started(path, ns);
    });
    connect(m_worker, &SoundWorker::failed, this,
            [this](quint64 request, const QString& path, const QString& reason) {
                if (request != m_request)
                    return;
                m_playing = false;
                m_current.clear();
                emit failed(path, reason);
            });
    connect(m_worker, &SoundWorker::finished, this, [this](quint64 request, const QString& path) {
        if (request != m_request)
            return;
        m_playing = false;
        emit finished(path);
    });
    m_thread->start();
    m_usable = true;
    return true;
}

void SinkSoundPlayer::play(const QString& path)
{
    if (!m_usable)
        return;
    if (path.isEmpty()) {
        stop();
        return;
    }
    m_current = path;
    post(path);
}

void SinkSoundPlayer::stop()
{
    if (!m_usable)
        return;
    m_current.clear();
    post(QString());
}

void SinkSoundPlayer::post(const QString& path)
{
    m_playing = false;
    const quint64 request = ++m_request;
    m_latest->store(request);
    SoundWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker,
        [worker, request, path] {
            if (path.isEmpty())
                worker->stop();
            else
                worker->play(request, path);
        },
        Qt::QueuedConnection);
}

void SinkSoundPlayer::log(const QString& line) const
{
    if (m_logPath.isEmpty())
        return;
    QFile file(m_logPath);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write((line + QLatin1Char('\n')).toUtf8());
}

} // namespace veltrana
