// SPDX-License-Identifier: GPL-3.0-or-later
// From the client's answer key to the next item: how long until the item is
// on the screen and until its spoken question has reached the sound server.
// A whole English test is taken in the on-screen test window (offscreen),
// with the program's item bank and sound files, the real sound player and a
// private PulseAudio null sink. Each item: Down (its first answer is spoken),
// then Return once that sound has started; the clock runs from Return.
//
//   bench_BenchAnswerLatency [ROUNDS]
//
// Prints the median, 99th percentile and worst of both, over all rounds.
#include "ScriptedMessageService.h"
#include "SoundBenchSupport.h"
#include "TestSupport.h"
#include "administer/PresentQAWindow.h"
#include "administer/SinkSoundPlayer.h"
#include "inventory/ItemBank.h"
#include "records/ClientTable.h"
#include "ui/AppState.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QtTest>

using namespace veltrana;
using namespace veltrana::bench;

namespace {

// Notes the first paint of a widget after it is armed.
class PaintWatch : public QObject
{
public:
    // Times each answered item from the Return key to two events: the first repaint of the
    // question box, and the player's report that the next question's sound file has started.
    // PaintWatch is an event filter on the question's viewport. main arms it just before Return,
    // and the first Paint after that stores a steady-clock time and disarms it. The player made by
    // the window's factory emits started with a path and a time, and main collects these as Heard
    // entries. waitFor pumps the event loop during each wait, and press sends keys to the widget
    // that has focus.
    void arm() { m_armed = true; }
    bool armed() const { return m_armed; }
    qint64 paintedAt() const { return m_paintedAt; }

protected:
    // Only the first Paint after arm() is noted, because the filter disarms itself at once. The
    // event always passes on, so the widget still paints.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_armed && event->type() == QEvent::Paint) {
            m_paintedAt = steadyNs();
            m_armed = false;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    qint64 m_paintedAt = 0;
    bool m_armed = false;
};

// One started signal from the player: the file, and its time stamp, which main subtracts from a
// steadyNs reading.
struct Heard
{
    QString path;
    qint64 at = 0;
};

// Runs the event loop until `done` holds or `ms` pass; false on time-out.
template <typename F> bool waitFor(F done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(ms))
            return false;
        // Sleeps until an event comes or 5 ms pass, so the condition and the time-out are checked
        // again without a busy loop.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

void press(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QTest::keyClick(target, key);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // ROUNDS defaults to 1. A value that is not a number gives 0 rounds, and then every printed
    // figure is 0, because percentile returns 0 on an empty list.
    const int rounds = app.arguments().value(1, QStringLiteral("1")).toInt();

    QTemporaryDir dir;
    QProcess server;
    // Started before any player exists, so the player finds the private server through the runtime
    // folder set here.
    if (!startPrivatePulse(server, dir.path()))
        return 1;

    ScriptedMessageService scripted;
    setMessageService(&scripted);
    SinkSoundPlayer* player = nullptr;
    // Each new player is handed to the caller of the factory. `player` keeps a raw pointer so the
    // benchmark can connect to its started signal.
    const SoundPlayer::Factory players = [&player] {
        auto p = std::make_unique<SinkSoundPlayer>();
        player = p.get();
        return p;
    };

    std::vector<double> shownMs, soundMs, bothMs;
    int missedSounds = 0;
    for (int round = 0; round < rounds; ++round) {
        auto program = test::makeProgramDir();
        auto data = test::makeDataDir(QStringLiteral("onscreen"));
        AppState& state = appState();
        state.reset();
        state.setProgramFolder(program->path());
        state.setDataFolder(data->path());
        state.setSoundFolder(QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR));
        if (!state.clients().loadAll(state.recordsFilePath(), false).ok())
            return 1;
        ClientTable& clients = state.clients();
        const int slot = clients.recordCount() + 1;
        clients.setCurrentClient(slot);
        ClientRecord& record = clients.slot(slot);
        record.clear();
        record.setValue(Field::FirstName, QStringLiteral("Bench"));
        record.setValue(Field::LastName, QStringLiteral("Client"));
        record.setValue(Field::Answers, QString(124, QLatin1Char('0')));
        state.continueFlag = true;

        auto rows = ItemBank(state.itemDatabasePath()).rows(QStringLiteral("English"));
        if (!rows) {
            std::fprintf(stderr, "no item bank\n");
            return 1;
        }
        auto window = std::make_unique<PresentQAWindow>(state, players);
        window->setLanguage(QStringLiteral("English"));
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()) || !player || !window->soundEnabled()) {
            std::fprintf(stderr, "the test window did not open with sound (%s)\n",
                         qPrintable(scripted.last().title + QLatin1Char(' ') + scripted.last().text));
            return 1;
        }
        std::vector<Heard> heard;
        QObject::connect(player, &SinkSoundPlayer::started, [&heard](const QString& path, qint64 at) {
            heard.push_back({path, at});
        });
        auto question = window->findChild<QPlainTextEdit*>(QStringLiteral("txtQuestion"));
        PaintWatch paints;
        // A QPlainTextEdit paints its text on its viewport, so the filter is installed there
        // rather than on the editor.
        question->viewport()->installEventFilter(&paints);

        press(Qt::Key_Return); // general instructions
        press(Qt::Key_Return); // section 1 instructions
        const QString folder = soundFolder(state.soundFolder(), QStringLiteral("English"));
        // `item` indexes the next row of the bank: item 1 answers the first item (row 0) and times
        // the second (row 1). The loop stops at 123, so the items timed are 2 to 124.
        for (int item = 1; item < 124; ++item) {
            const ItemRow& next = (*rows)[size_t(item)];
            press(Qt::Key_Down);
            const QString choice = folder + soundFileName((*rows)[size_t(item - 1)].choiceAudio[0]);
            waitFor([&] { return !heard.empty() && heard.back().path == choice; }, 2000);
            // These two answers go into none of the three lists, so one round adds at most 121
            // entries.
            if (item == 84 || item == 106) {
                // The section note and instructions come between: not timed.
                press(Qt::Key_Return);
                press(Qt::Key_Return);
                continue;
            }
            const QString expected = folder + soundFileName(next.questionAudio);
            // Cleared before arming, so an earlier start of the same file cannot count as the next
            // question's sound.
            heard.clear();
            paints.arm();
            const qint64 t0 = steadyNs();
            press(Qt::Key_Return);
            const bool shown = waitFor([&] { return !paints.armed(); });
            const bool sounded = waitFor([&] {
                return std::any_of(heard.begin(), heard.end(),
                                   [&](const Heard& h) { return h.path == expected; });
            });
            // A paint that does not show the start of the next question ends the run with exit
            // code 1.
            if (!shown || !question->toPlainText().contains(next.question.left(20))) {
                std::fprintf(stderr, "item %d was not shown\n", item + 1);
                return 1;
            }
            const double shownAt = double(paints.paintedAt() - t0) / 1e6;
            shownMs.push_back(shownAt);
            // A missing sound still keeps the shown time, so shownMs can hold more entries than
            // soundMs and bothMs.
            if (!sounded) {
                ++missedSounds;
                continue;
            }
            const auto it =
                std::find_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.path == expected; });
            const double soundAt = double(it->at - t0) / 1e6;
            soundMs.push_back(soundAt);
            // The item counts as shown and heard at the later of the two times: shown at 4 ms and
            // sound at 11 ms gives 11 ms.
            bothMs.push_back(std::max(shownAt, soundAt));
        }
        // Each round gets a fresh window. Clearing the pointer makes the next round's check fail
        // if the factory is not called again.
        window.reset();
        player = nullptr;
    }

    std::printf("%zu answers: item shown      median %6.2f ms  p99 %6.2f ms  max %6.2f ms\n", shownMs.size(),
                percentile(shownMs, 0.5), percentile(shownMs, 0.99), percentile(shownMs, 1.0));
    std::printf("%zu answers: sound started   median %6.2f ms  p99 %6.2f ms  max %6.2f ms\n", soundMs.size(),
                percentile(soundMs, 0.5), percentile(soundMs, 0.99), percentile(soundMs, 1.0));
    std::printf("%zu answers: shown and heard median %6.2f ms  p99 %6.2f ms  max %6.2f ms\n", bothMs.size(),
                percentile(bothMs, 0.5), percentile(bothMs, 0.99), percentile(bothMs, 1.0));
    if (missedSounds)
        std::printf("%d answers: the next question's sound did not start within 5 s\n", missedSounds);
    setMessageService(nullptr);
    stopPulse(server);
    return missedSounds ? 1 : 0;
}
