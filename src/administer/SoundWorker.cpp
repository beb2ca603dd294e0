// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/SoundWorker.h"

#include <QAudioSink>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <chrono>

namespace veltrana {

namespace {

// The decoded sounds kept at most: a language's sounds take a few MB.
constexpr qint64 kCacheLimit = 64 * 1024 * 1024;

} // namespace

SoundWorker::SoundWorker(const QAudioDevice& device, std::shared_ptr<std::atomic<quint64>> latest,
                         QString logPath)
    : m_device(device), m_latest(std::move(latest)), m_logPath(std::move(logPath)), m_startWatch(this),
      m_tail(this), m_feed(this)
{
    m_startWatch.setInterval(2);
    m_feed.setInterval(10);
    connect(&m_feed, &QTimer::timeout, this, &SoundWorker::feed);
    connect(&m_startWatch, &QTimer::timeout, this, &SoundWorker::checkStarted);
    m_tail.setSingleShot(true);
    connect(&m_tail, &QTimer::timeout, this, &SoundWorker::endSound);
}

SoundWorker::~SoundWorker()
{
    m_startWatch.stop();
    m_tail.stop();
    m_feed.stop();
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
        delete m_sink;
        m_sink = nullptr;
    }
}

void SoundWorker::play(quint64 request, const QString& path)
{
    stopSink();
    log(QStringLiteral("open ") + path);
    if (request != m_latest->load())
        return; // a newer request is on its way
    if (!QFileInfo(path).isFile()) {
        log(QStringLiteral("missing ") + path);
        emit failed(request, path, QStringLiteral("missing"));
        return;
    }
    const Result<std::shared_ptr<const WaveSound>> loaded = load(path);
    if (!loaded) {
        log(QStringLiteral("error %1 (%2)").arg(path, loaded.message));
        emit failed(request, path, loaded.message);
        return;
    }
    const std::shared_ptr<const WaveSound>& sound = *loaded;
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
    m_reported = false;
    m_samples = sound->samples; // shared with the cache, not copied
    m_written = 0;
    // No parent: a sink is only ever deleted by its own deleteLater (see
    // stopSink), never a second time with the worker.
    m_sink = new QAudioSink(m_device, sound->format);
    // Room for a fifth of a second, so that a busy machine does not starve
    // the sound between two feeds; stopping drops it all at once anyway.
    m_sink->setBufferSize(sound->format.bytesForDuration(200000));
    connect(m_sink, &QAudioSink::stateChanged, this, &SoundWorker::onStateChanged);
    // The samples are pushed: the first ones reach the server now rather than
    // at the sink's first timer tick.
    m_out = m_sink->start();
    if (!m_sink)
        return; // the sink failed at once and that has been reported
    if (!m_out || m_sink->error() != QAudio::NoError) {
        log(QStringLiteral("error %1 (the sound device refused it)").arg(path));
        stopSink();
        emit failed(request, path, QStringLiteral("sound device error"));
        return;
    }
    m_startClock.start();
    feed();
    if (!m_sink)
        return;
    m_feed.start();
    m_startWatch.start();
    checkStarted();
}

void SoundWorker::feed()
{
    if (!m_sink || !m_out)
        return;
    const qint64 size = m_samples.size();
    while (m_written < size) {
        const qint64 room = m_sink->bytesFree();
        if (room <= 0)
            break;
        const qint64 n = m_out->write(m_samples.constData() + m_written, qMin(room, size - m_written));
        if (n <= 0)
            break;
        m_written += n;
    }
    if (m_written < size || m_tail.isActive())
        return;
    // Every sample has gone to the sink; what it holds still plays.
    m_feed.stop();
    const qint64 held = qMax<qint64>(0, m_sink->bufferSize() - m_sink->bytesFree());
    m_tail.start(int(m_sink->format().durationForBytes(qint32(held)) / 1000) + 20);
}

void SoundWorker::stop()
{
    stopSink();
}

Result<std::shared_ptr<const WaveSound>> SoundWorker::load(const QString& path)
{
    const QFileInfo info(path);
    auto it = m_cache.find(path);
    if (it != m_cache.end()) {
        if (it->size == info.size() && it->modified == info.lastModified())
            return it->sound;
        // The file changed since it was read.
        m_cacheBytes -= it->sound->samples.size();
        m_cache.erase(it);
    }
    Result<WaveSound> sound = readWaveFile(path);
    if (!sound)
        return sound.why();
    auto shared = std::make_shared<const WaveSound>(std::move(*sound));
    if (m_cacheBytes + shared->samples.size() > kCacheLimit) {
        m_cache.clear();
        m_cacheBytes = 0;
    }
    m_cache.insert(path, CachedSound{info.size(), info.lastModified(), shared});
    m_cacheBytes += shared->samples.size();
    return std::shared_ptr<const WaveSound>(std::move(shared));
}

void SoundWorker::stopSink()
{
    m_startWatch.stop();
    m_tail.stop();
    m_feed.stop();
    if (m_sink) {
        // Stopping ends the sink's stream at once; the object may be inside
        // one of its own signals, so it is deleted once that has returned.
        m_sink->disconnect(this);
        m_sink->stop();
        m_sink->deleteLater();
        m_sink = nullptr;
        m_out = nullptr;
    }
    m_samples.clear();
    m_path.clear();
}

void SoundWorker::onStateChanged(QAudio::State state)
{
    if (!m_sink)
        return;
    if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError) {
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
    const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    log(QStringLiteral("playing ") + m_path);
    emit started(m_request, m_path, now);
}

void SoundWorker::endSound()
{
    const quint64 request = m_request;
    const QString path = m_path;
    stopSink();
    emit finished(request, path);
}

void appendSoundLog(const QString& logPath, const QString& line)
{
    if (logPath.isEmpty())
        return;
    QFile file(logPath);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write((line + QLatin1Char('\n')).toUtf8());
}

void SoundWorker::log(const QString& line) const
{
    appendSoundLog(m_logPath, line);
}

} // namespace veltrana
