// SPDX-License-Identifier: GPL-3.0-or-later
// The report viewer plug-in as the program loads it: a Qt plug-in of the
// report viewer interface that answers through the message service it is
// given, not through a copy of the program's, and that exports nothing of the
// screen toolkit compiled into it.
#include "ScriptedMessageService.h"
#include "reportview/ReportViewPlugin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPluginLoader>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace veltrana;

namespace {

// The web engine wants shared OpenGL contexts before the application exists.
const bool kSharedContexts = (QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts), true);

constexpr int kEngineTimeoutMs = 60000;

const QString kPluginPath = QStringLiteral(VELTRANA_REPORTVIEW_PLUGIN);

ReportViewPlugin* loadPlugin()
{
    QPluginLoader loader(kPluginPath);
    QObject* instance = loader.instance();
    if (!instance)
        qWarning("%s", qPrintable(loader.errorString()));
    return qobject_cast<ReportViewPlugin*>(instance);
}

} // namespace

class TestReportViewPlugin : public QObject
{
    Q_OBJECT

private slots:
    void loadsAsAPluginOfTheReportViewerInterface()
    {
        QPluginLoader loader(kPluginPath);
        QCOMPARE(loader.metaData().value(QStringLiteral("IID")).toString(),
                 QStringLiteral(VeltranaReportViewPlugin_iid));
        QVERIFY(loadPlugin());
    }

    // Every message box and modal window of the report window goes through
    // the service passed in. The service installed for the test process
    // ends the test on any modal window it did not expect, so a plug-in that
    // reached it instead would fail here.
    void answersThroughTheServicePassedIn_data()
    {
        QTest::addColumn<bool>("withPage");
        QTest::newRow("report page shown") << true;
        QTest::newRow("report page missing") << false;
    }

    void answersThroughTheServicePassedIn()
    {
        QFETCH(bool, withPage);
        ReportViewPlugin* plugin = loadPlugin();
        QVERIFY(plugin);
        QTemporaryDir program;
        const QString page = QDir(program.path()).filePath(QStringLiteral("VUVEV.html"));
        if (withPage) {
            QFile file(page);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<html><body><p>Report of Ann Lee.</p></body></html>");
        }

        ScriptedMessageService processWide;
        const ScopedMessageService installed(processWide);
        ScriptedMessageService passedIn;
        bool ran = false;
        passedIn.onDialog(QStringLiteral("frmPrint"), [&](QDialog& window) {
            QCOMPARE(window.windowTitle(), QStringLiteral("Client Report"));
            if (withPage) {
                QTRY_VERIFY_WITH_TIMEOUT(window.property("pageLoaded").toBool(), kEngineTimeoutMs);
                QVERIFY(passedIn.shown().isEmpty());
            } else {
                QTRY_COMPARE(passedIn.shown().size(), 1);
            }
            ran = true;
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
        });
        const int result =
            plugin->showReportWindow({program.path(), QStringLiteral("Ann Lee"), {}, 0}, nullptr, passedIn);

        QVERIFY(ran);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(passedIn.dialogsRun(), QStringList{QStringLiteral("frmPrint")});
        if (!withPage) {
            QCOMPARE(passedIn.last().title, QStringLiteral("Client Report"));
            QCOMPARE(
                passedIn.last().text,
                QStringLiteral("The report page %1 does not exist.").arg(QDir::toNativeSeparators(page)));
            QCOMPARE(passedIn.last().icon, QMessageBox::Critical);
        }
        QVERIFY(processWide.shown().isEmpty());
        QVERIFY(processWide.dialogsRun().isEmpty());
    }

    // The plug-in's dynamic symbol table holds its plug-in entry points and
    // nothing else: the screen toolkit inside it (the message service, the
    // program state) stays its own and can never stand in for the
    // program's, nor the program's for it.
    void exportsOnlyItsPluginEntryPoints()
    {
        const QString nm = QStandardPaths::findExecutable(QStringLiteral("nm"));
        if (nm.isEmpty())
            QSKIP("nm is not installed: the plug-in's symbol table cannot be read");
        QProcess p;
        p.start(nm, {QStringLiteral("-D"), QStringLiteral("--defined-only"), kPluginPath});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QStringList exported;
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (!fields.isEmpty())
                exported << fields.last();
        }
        QVERIFY2(exported.contains(QStringLiteral("qt_plugin_instance")), qPrintable(exported.join(' ')));
        // Besides the entry points, only the markers the linker puts in every
        // shared object.
        const QStringList others = exported.filter(
            QRegularExpression(QStringLiteral("^(?!qt_plugin_|__bss_start$|_edata$|_end$|_init$|_fini$)")));
        QVERIFY2(others.isEmpty(), qPrintable(others.join(QLatin1Char(' '))));
    }
};

QTEST_MAIN(TestReportViewPlugin)
#include "TestReportViewPlugin.moc"
