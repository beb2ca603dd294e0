// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the sound benchmarks: a PulseAudio server of the benchmark's own
// with a null sink, and a watchdog that times the window thread's heartbeat.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace veltrana::bench {

inline qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Starts pulseaudio with its runtime folder under `dir` and points this
// process at it. False with a message on standard error when it cannot.
inline bool startPrivatePulse(QProcess& server, const QString& dir)
{
    const QString pulse = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulse.isEmpty()) {
        std::fprintf(stderr, "pulseaudio is not installed\n");
        return false;
    }
    const QString runtime = dir + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qunsetenv("PULSE_SERVER");
    server.setProgram(pulse);
    server.setArguments({QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                         QStringLiteral("--disallow-exit"), QStringLiteral("--log-level=0")});
    server.start();
    if (!server.waitForStarted())
        return false;
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(runtime + QStringLiteral("/pulse/native"))) {
        if (clock.hasExpired(20000) || server.state() == QProcess::NotRunning) {
            std::fprintf(stderr, "the PulseAudio server did not start\n");
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

inline void stopPulse(QProcess& server)
{
    server.terminate();
    if (!server.waitForFinished(5000))
        server.kill();
}

// The value below which `fraction` of `values` lie (values are sorted).
inline double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(fraction * double(values.size() - 1) + 0.5));
    return values[at];
}

// Times how long the window's thread goes without giving its heartbeat.
// When it stays silent for `stallMs`, says so and ends the process with
// exit code 3: that player stalled the window.
class HeartbeatWatch
{
public:
    explicit HeartbeatWatch(int stallMs) : m_stallMs(stallMs)
    {
        m_beat = steadyNs();
        m_thread = std::thread([this] { run(); });
    }
    ~HeartbeatWatch()
    {
        m_done = true;
        m_thread.join();
    }
    void beat() { m_beat = steadyNs(); }
    double worstGapMs() const { return double(m_worstGapNs) / 1e6; }

private:
    void run()
    {
        while (!m_done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const qint64 gap = steadyNs() - m_beat;
            if (gap > m_worstGapNs)
                m_worstGapNs = gap;
            if (gap > qint64(m_stallMs) * 1000000) {
                std::fprintf(stderr, "STALL: the window's thread has been silent for %lld ms\n",
                             static_cast<long long>(gap / 1000000));
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    const int m_stallMs;
    std::atomic<qint64> m_beat{0};
    std::atomic<qint64> m_worstGapNs{0};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

} // namespace veltrana::bench
