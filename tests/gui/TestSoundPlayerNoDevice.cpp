// SPDX-License-Identifier: GPL-3.0-or-later
// The sound player on a workstation without a sound server: it reports the
// missing device, and everything asked of it afterwards is silent.
#include "administer/SinkSoundPlayer.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace veltrana;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestSoundPlayerNoDevice : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // No sound server can be reached from this process.
        qputenv("PULSE_SERVER", QFile::encodeName(m_dir.filePath(QStringLiteral("no-such-server"))));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
        qputenv("VELTRANA_SOUND_LOG", QFile::encodeName(m_dir.filePath(QStringLiteral("sound.log"))));
    }

    void missingDeviceTurnsSoundOff()
    {
        SinkSoundPlayer player;
        QVERIFY(!player.open());
        QVERIFY(!player.open());                                          // asked again, the answer stays
        const QString wav = QFINDTESTDATA("TestSoundPlayerNoDevice.cpp"); // any existing file
        player.play(wav);
        player.play(QString());
        player.stop();
        QVERIFY(!player.isPlaying());
        QVERIFY(player.currentFile().isEmpty());
        const QByteArray log = readFile(m_dir.filePath(QStringLiteral("sound.log")));
        QVERIFY(log.startsWith("no-device"));
        QVERIFY(!log.contains("open "));
    }

    // The program hands its screens players of the sound device; tests hand
    // them recording players instead (see TestPresentQAFixture.h).
    void systemFactoryMakesSinkPlayers()
    {
        auto real = SoundPlayer::systemFactory()();
        QVERIFY(dynamic_cast<SinkSoundPlayer*>(real.get()));
    }
};

QTEST_MAIN(TestSoundPlayerNoDevice)
#include "TestSoundPlayerNoDevice.moc"
