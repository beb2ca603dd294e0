// SPDX-License-Identifier: GPL-3.0-or-later
#include "testing/SoundWorker.h"

#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <chrono>

namespace veltrana {

namespace {

// The decoded sounds kept at most: a language's sounds take a few MB.
constexpr qint64 kCacheLimit = 64 * 1024 * 1024;

} // namespace

// m_latest is shared with whoever issues requests and holds the newest request number; the two
// timers get this object as parent.
SoundWorker::SoundWorker(const QAudioDevice& device, std::shared_ptr<std::atomic<quint64>> latest,
                         QString logPath)
    : m_device(device), m_latest(std::move(latest)), m_logPath(std::move(logPath)), m_startWatch(this),
      m_tail(this)
{
    // Polls every 2 ms so that the first consumed samples are noticed almost at once.
    m_startWatch.setInterval(2);
    connect(&m_startWatch, &QTimer::timeout, this, &SoundWorker::checkStarted);
    // Fires once, after the sink's held audio has had time to drain.
    m_tail.setSingleShot(true);
    connect(&m_tail, &QTimer::timeout, this, &SoundWorker::endSound);
}

SoundWorker::~SoundWorker()
{
    stopSink();
}

void SoundWorker::play(quint64 request, const QString& path)
{
    // Any current sound is stopped even when this request turns out to be stale.
    stopSink();
    log(QStringLiteral("open ") + path);
    // If request 3 arrives after the number was already raised to 4, it stops, logs "open" and
    // emits nothing.
    if (request != m_latest->load())
        return; // a newer request is on its way
    if (!QFileInfo(path).isFile()) {
        log(QStringLiteral("missing ") + path);
        emit failed(request, path, QStringLiteral("missing"));
        return;
    }
    QString error;
    const std::shared_ptr<const WaveSound> sound = load(path, &error);
    if (!sound) {
        log(QStringLiteral("error %1 (%2)").arg(path, error));
        emit failed(request, path, error);
        return;
    }
    // A sound with no samples finishes at once, without a sink.
    if (sound->samples.isEmpty()) {
        emit finished(request, path);
        return;
    }
    if (!m_device.isFormatSupported(sound->format)) {
        log(QStringLiteral("error %1 (the sound device does not take this format)").arg(path));
        emit failed(request, path, QStringLiteral("format not supported"));
        return;
    }

    m_request = request;
    m_path = path;
    // Reset so that started is emitted once per sound.
    m_reported = false;
    m_sink = new QAudioSink(m_device, sound->format, this);
    // The buffer shares the cached samples and goes with the sink.
    m_buffer = new QBuffer(m_sink);
    m_buffer->setData(sound->samples);
    m_buffer->open(QIODevice::ReadOnly);
    // Connected before start so that a state change during start is handled.
    connect(m_sink, &QAudioSink::stateChanged, this, &SoundWorker::onStateChanged);
    m_sink->start(m_buffer);
    // A failure during start reaches onStateChanged, which calls stopSink and clears m_sink.
    if (!m_sink)
        return; // the sink failed at once and that has been reported
    if (m_sink->error() != QAudio::NoError) {
        log(QStringLiteral("error %1 (the sound device refused it)").arg(path));
        stopSink();
        emit failed(request, path, QStringLiteral("sound device error"));
        return;
    }
    // The clock times the 5-second give-up; the direct call reports a sink that is already
    // consuming without waiting 2 ms.
    m_startClock.start();
    m_startWatch.start();
    checkStarted();
}

void SoundWorker::stop()
{
    stopSink();
}

std::shared_ptr<const WaveSound> SoundWorker::load(const QString& path, QString* error)
{
    const QFileInfo info(path);
    auto it = m_cache.find(path);
    if (it != m_cache.end()) {
        // A cached sound is reused only while the file's size and modification time are unchanged.
        if (it->size == info.size() && it->modified == info.lastModified())
            return it->sound;
        // The file changed since it was read.
        m_cacheBytes -= it->sound->samples.size();
        m_cache.erase(it);
    }
    WaveSound sound;
    if (!readWaveFile(path, &sound, error))
        return {};
    auto shared = std::make_shared<const WaveSound>(std::move(sound));
    // The whole cache is dropped instead of single entries: with 60 MiB cached and a 5 MiB sound,
    // the cache afterwards holds only that 5 MiB. A sound still playing stays alive through its
    // shared pointer.
    if (m_cacheBytes + shared->samples.size() > kCacheLimit) {
        m_cache.clear();
        m_cacheBytes = 0;
    }
    m_cache.insert(path, CachedSound{info.size(), info.lastModified(), shared});
    m_cacheBytes += shared->samples.size();
    return shared;
}

void SoundWorker::stopSink()
{
    // Stopped first so that neither timer fires for a sound that is gone.
    m_startWatch.stop();
    m_tail.stop();
    if (m_sink) {
        // Stopping ends the sink's stream at once; the object may be inside
        // one of its own signals, so it is deleted once that has returned.
        m_sink->disconnect(this);
        m_sink->stop();
        m_sink->deleteLater();
        m_sink = nullptr;
        m_buffer = nullptr;
    }
    // Callers that emit after stopSink copy m_request and m_path beforehand.
    m_path.clear();
}

void SoundWorker::onStateChanged(QAudio::State state)
{
    // A state change arriving when no sink is current is ignored.
    if (!m_sink)
        return;
    if (state == QAudio::IdleState) {
        // Every sample has gone to the sink; what it holds still plays.
        if (!m_reported)
            checkStarted();
        // The held bytes as a duration in microseconds: 16-bit stereo at 44100 Hz is 176400 bytes
        // a second, so 17640 bytes is 100000 µs and the tail is set to 100 + 20 = 120 ms.
        const qint64 held = m_sink->format().durationForBytes(int(m_sink->bufferSize()));
        m_tail.start(int(held / 1000) + 20);
    } else if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError) {
        // Copied because stopSink clears m_path.
        const quint64 request = m_request;
        const QString path = m_path;
        log(QStringLiteral("error %1 (the sound device stopped)").arg(path));
        stopSink();
        emit failed(request, path, QStringLiteral("sound device error"));
    }
}

void SoundWorker::checkStarted()
{
    if (!m_sink || m_reported) {
        m_startWatch.stop();
        return;
    }
    // A processed time of zero or less means the device has not consumed anything yet.
    if (m_sink->processedUSecs() <= 0) {
        // A sink that takes nothing for seconds is not watched any longer.
        if (m_startClock.hasExpired(5000)) {
            m_startWatch.stop();
            log(QStringLiteral("error %1 (the sound device takes nothing)").arg(m_path));
        }
        return;
    }
    m_startWatch.stop();
    m_reported = true;
    // A steady-clock time in nanoseconds, so it can be compared with other steady-clock readings
    // regardless of wall-clock changes.
    const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    log(QStringLiteral("playing ") + m_path);
    emit started(m_request, m_path, now);
}

void SoundWorker::endSound()
{
    // Copied before stopSink clears the path, so finished names the sound that ended.
    const quint64 request = m_request;
    const QString path = m_path;
    stopSink();
    emit finished(request, path);
}

void SoundWorker::log(const QString& line) const
{
    // Logging is off when no path is set; each line opens the file in append mode.
    if (m_logPath.isEmpty())
        return;
    QFile file(m_logPath);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write((line + QLatin1Char('\n')).toUtf8());
}

} // namespace veltrana
