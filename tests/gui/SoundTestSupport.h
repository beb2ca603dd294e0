// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the sound player's tests: a PulseAudio server of the
// test's own with its null sink, and wave files of a quiet tone.
#pragma once

#include "storage/Result.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

namespace veltrana::test {

// Writes a mono 16-bit wave file of a quiet tone lasting `seconds`.
inline void writeToneWave(const QString& path, double seconds, int rate = 22050)
{
    const int samples = int(rate * seconds);
    QByteArray pcm;
    QDataStream data(&pcm, QIODevice::WriteOnly);
    data.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < samples; ++i)
        data << qint16((i / 25 % 2) ? 800 : -800);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + pcm.size());
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(pcm.size());
    out.writeRawData(pcm.constData(), int(pcm.size()));
}

inline QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A PulseAudio server private to the test process: its own runtime folder
// under `dir`, no other client. The process environment is pointed at it.
class PrivatePulseServer
{
public:
    ~PrivatePulseServer() { stop(); }

    // A failure (its message the skip reason) when pulseaudio is not installed.
    Result<void> available() const
    {
        if (!QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            return Result<void>::success();
        return Failure{FileError::NotFound, QStringLiteral("pulseaudio is not installed")};
    }

    void start(const QString& dir)
    {
        const QString runtime = dir + QStringLiteral("/runtime");
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qunsetenv("PULSE_SERVER");
        m_server.setProgram(QStandardPaths::findExecutable(QStringLiteral("pulseaudio")));
        m_server.setArguments({QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                               QStringLiteral("--disallow-exit"), QStringLiteral("--log-target=stderr")});
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start();
        QVERIFY(m_server.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime + QStringLiteral("/pulse/native")), 20000);
    }

    // The streams playing into the server's sinks, one line each.
    static QStringList streams()
    {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"),
                    {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
        if (!pactl.waitForFinished(10000))
            return {QStringLiteral("pactl did not answer")};
        return QString::fromUtf8(pactl.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(5000);
    }

private:
    QProcess m_server;
};

// What every test against the null sink works in: a temporary folder for its
// sound files and the player's log (VELTRANA_SOUND_LOG), and a private
// server whose runtime folder lies in it.
class NullSinkSession
{
public:
    // Starts the server and points the player's log into the folder; a
    // failure (its message the skip reason) when no server can be started
    // here.
    Result<void> start()
    {
        if (const Result<void> available = m_server.available(); !available)
            return available;
        m_server.start(m_dir.path());
        m_log = file(QStringLiteral("sound.log"));
        qputenv("VELTRANA_SOUND_LOG", QFile::encodeName(m_log));
        return Result<void>::success();
    }
    void stop() { m_server.stop(); }

    QString file(const QString& name) const { return m_dir.filePath(name); }
    QString logPath() const { return m_log; }

private:
    QTemporaryDir m_dir;
    PrivatePulseServer m_server;
    QString m_log;
};

} // namespace veltrana::test
