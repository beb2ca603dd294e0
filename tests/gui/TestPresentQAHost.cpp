// SPDX-License-Identifier: GPL-3.0-or-later
// Host of the on-screen road for the end-to-end scripts: with
// VELTRANA_E2E_PROGRAM and VELTRANA_E2E_DATA set it runs the road of a new
// client (language screen, test, hand-back) with the real message boxes and
// sound player on a real display, for xdotool to drive, and writes what was
// stored to VELTRANA_E2E_RESULT. Without them (as a unit test) it checks that
// the host refuses to start on a missing folder.
#include "records/ClientTable.h"
#include "records/SecretCode.h"
#include "testing/EntryMethodWindow.h"
#include "testing/OnScreenTestRoad.h"
#include "ui/AppState.h"

#include <QFile>
#include <QtTest>

using namespace veltrana;

namespace {

// Sets up the application state for a new client in the slot after the last
// one; returns an error message or an empty string.
QString prepare(const QString& program, const QString& data, const QString& secret)
{
    AppState& state = appState();
    state.reset();
    if (!QFileInfo(program).isDir() || !QFileInfo(data).isDir())
        return QStringLiteral("program or data folder missing");
    state.setProgramFolder(program);
    state.setDataFolder(data);
    state.setSoundFolder(state.settings().sndPath());
    if (!secret.isEmpty()) {
        const FileResult set =
            state.settings().setValue(QString::fromLatin1(kSecretCodeSection),
                                      QString::fromLatin1(kSecretCodeKey), hashSecretCode(secret));
        if (!set.ok())
            return set.message;
    }
    const FileResult loaded = state.clients().loadAll(state.recordsFilePath());
    if (!loaded.ok())
        return loaded.message;
    ClientTable& clients = state.clients();
    const int slot = clients.recordCount() + 1;
    clients.setCurrentClient(slot);
    ClientRecord& record = clients.slot(slot);
    record.clear();
    record.setValue(Field::FirstName, QStringLiteral("Testa"));
    record.setValue(Field::LastName, QStringLiteral("Pantalla"));
    record.setValue(Field::Answers, QString(kItemCount, QLatin1Char('0')));
    record.setValue(Field::EditCount, QStringLiteral("0"));
    record.setValue(Field::NameDeleted, QStringLiteral("0"));
    state.continueFlag = true;
    return {};
}

} // namespace

class TestPresentQAHost : public QObject
{
    Q_OBJECT

private slots:
    void refusesMissingFolders()
    {
        QCOMPARE(prepare(QStringLiteral("/nonexistent/program"), QStringLiteral("/nonexistent/data"), {}),
                 QStringLiteral("program or data folder missing"));
        appState().reset();
    }

    void runRoadForScript()
    {
        const QString program = qEnvironmentVariable("VELTRANA_E2E_PROGRAM");
        const QString data = qEnvironmentVariable("VELTRANA_E2E_DATA");
        if (program.isEmpty() || data.isEmpty())
            QSKIP("run by tests/e2e/onscreen-test.sh");
        const QString error = prepare(program, data, qEnvironmentVariable("VELTRANA_E2E_SECRET"));
        QVERIFY2(error.isEmpty(), qPrintable(error));

        EntryMethodWindow entry;
        entry.resize(800, 600);
        entry.show();
        runOnScreenTestRoad(entry);

        AppState& state = appState();
        const ClientTable& clients = state.clients();
        QFile result(qEnvironmentVariable("VELTRANA_E2E_RESULT"));
        QVERIFY(result.open(QIODevice::WriteOnly | QIODevice::Truncate));
        result.write(QStringLiteral("continue=%1\ncount=%2\nanswers=%3\n")
                         .arg(state.continueFlag ? 1 : 0)
                         .arg(clients.recordCount())
                         .arg(clients.slot(clients.recordCount()).value(Field::Answers))
                         .toUtf8());
    }
};

QTEST_MAIN(TestPresentQAHost)
#include "TestPresentQAHost.moc"
