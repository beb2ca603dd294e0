// SPDX-License-Identifier: GPL-3.0-or-later
#include "IntakeFixture.h"

#include "administer/AnswerSheetWindow.h"
#include "administer/EntryMethodWindow.h"
#include "intake/ClientInfoWindow.h"
#include "intake/CourtHistoryWindow.h"
#include "records/ClientTable.h"
#include "ui/AppState.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace veltrana;
using namespace veltrana::test;

// Drives the entry-method menu and, through scripted dialog handlers, the intake screens it opens
// modally.
class TestEntryMethodWindow : public QObject
{
    Q_OBJECT

private:
    // Turns off edit mode, because this menu starts a new client. The optional on-screen road is
    // handed to the window. When it is empty, the first choice falls back to the "not available"
    // message.
    std::unique_ptr<EntryMethodWindow> open(EntryMethodWindow::OnScreenTestRoad onScreenRoad = {})
    {
        appState().editMode = false;
        auto w = std::make_unique<EntryMethodWindow>(appState(), std::move(onScreenRoad));
        w->show();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }
    // The client information form filled by typing and confirmed.
    static void confirmClientInfo(QDialog& d)
    {
        QTRY_COMPARE(focusName(), QStringLiteral("txtFirstName"));
        for (const char* entry :
             {"Cy", "Dunn", "", "N", "0000", "29", "N", "1", "1", "1", "1", "01", "001"}) {
            typeKeys(QString::fromLatin1(entry));
            pressKey(Qt::Key_Return);
        }
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_0"));
        pressKey(Qt::Key_Return);
        QVERIFY(!d.isVisible());
    }
    // Types "1" into the arrest reason box and tabs on, then fills 15 fields. It confirms by
    // calling `informationOk` directly rather than by a key.
    static void confirmCourtHistory(QDialog& d)
    {
        QTRY_COMPARE(focusName(), QStringLiteral("cmbArrestReason"));
        typeKeys("1");
        pressKey(Qt::Key_Tab);
        for (const char* entry :
             {"n", "N", "1", "2", "2", "2", "2", "0", "1", "0", "0", "0", "0", "0", "0"}) {
            typeKeys(QString::fromLatin1(entry));
            pressKey(Qt::Key_Return);
        }
        qobject_cast<CourtHistoryWindow*>(&d)->informationOk();
        QVERIFY(!d.isVisible());
    }
    // Escape must hide the screen. On screens after client information, this needs a Yes already
    // queued for the discard prompt.
    static void cancelWindow(QDialog& d)
    {
        pressKey(Qt::Key_Escape);
        QVERIFY(!d.isVisible());
    }
    // Starts from choice 0 and presses Down `index` times. For example, index 2 means two Downs
    // and the focus on `cmdMenuChoice_2`. Return then runs the choice.
    void choose(EntryMethodWindow& w, int index)
    {
        w.choices()->focusChoice(0);
        for (int i = 0; i < index; ++i)
            pressKey(Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_%1").arg(index));
        pressKey(Qt::Key_Return);
    }

private slots:
    // The help line and the bold font follow the focused choice. Down only moves the focus. Three
    // Downs reach Cancel at index 3, whose Return closes the menu without running a dialog.
    void choicesAndHelpLines()
    {
        IntakeFixture fx;
        auto w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Entry Method"));
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_0"));
        auto* help = w->findChild<QLabel*>("MsgPanel");
        QCOMPARE(help->text(),
                 QStringLiteral("Onscreen Presentation. Enter client information then present the test "
                                "on the computer."));
        QVERIFY(w->findChild<QWidget*>("shpMenuChoice_0"));
        QVERIFY(!w->findChild<QLabel*>("lblClientName")->isVisible());
        pressKey(Qt::Key_Down);
        QCOMPARE(help->text(),
                 QStringLiteral("Paper-Pencil Presentation. Manually enter test information from "
                                "completed answer sheet."));
        QCOMPARE(w->findChild<QPushButton*>("cmdMenuChoice_1")->font().bold(), true);
        QCOMPARE(w->findChild<QPushButton*>("cmdMenuChoice_0")->font().bold(), false);
        QVERIFY(w->isVisible()); // Down pressed nothing
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Down);
        QCOMPARE(help->text(), QStringLiteral("Cancel. Do not enter a new client. Return to Main Menu."));
        pressKey(Qt::Key_Return);
        QVERIFY(!w->isVisible());
        QVERIFY(fx.messages().dialogsRun().isEmpty());
    }

    // Choice 2 closes the menu at once, and no dialog is run.
    void scannerReturnsAtOnce()
    {
        IntakeFixture fx;
        auto w = open();
        choose(*w, 2);
        QVERIFY(!w->isVisible());
        QVERIFY(fx.messages().dialogsRun().isEmpty());
    }

    // With one stored client, the answer-sheet road must append client 2 and leave record 1 as it
    // was. Items 1 to 84 alternate 2,1 (id 1 gives 1+1=2, id 2 gives 1+0=1). Later items are `id %
    // 5`, for example id 85 gives 0 and id 86 gives 1.
    void answerSheetRoadAddsTheClient()
    {
        IntakeFixture fx({makeClient("Ada", "Stone")});
        const QByteArray before = fx.recordsBytes();
        QString typed;
        for (int id = 1; id <= kItemCount; ++id)
            typed += QString::number(id <= 84 ? 1 + id % 2 : id % 5);
        // Handlers are keyed by the dialog's object name and run when that modal dialog opens
        // inside `choose`, so they must be registered first.
        fx.messages().onDialog("frmClientInfo", confirmClientInfo);
        fx.messages().onDialog("frmCourtHistory", confirmCourtHistory);
        fx.messages().onDialog("frmNewEntry", [typed](QDialog& d) {
            typeKeys(typed);
            qobject_cast<AnswerSheetWindow*>(&d)->save();
        });
        auto w = open();
        choose(*w, 1);
        QVERIFY(!w->isVisible());
        // Zero pending means every registered dialog actually opened.
        QCOMPARE(fx.messages().pendingDialogs(), 0);
        QCOMPARE(appState().clients().recordCount(), 2);
        const QByteArray after = fx.recordsBytes();
        // The file must begin with the old bytes unchanged, so the new client was only appended.
        QCOMPARE(after.left(kRecordLength), before);
        const ClientRecord added = fx.recordInFile(2);
        QCOMPARE(added.trimmed(Field::FirstName), QStringLiteral("Cy"));
        QCOMPARE(added.value(Field::DriversLicense).trimmed(), QStringLiteral("N___-___-__-___-_"));
        QCOMPARE(added.value(Field::DateOfBirth).trimmed(), QStringLiteral("N"));
        QCOMPARE(added.trimmed(Field::County), QStringLiteral("01-Abravel"));
        QCOMPARE(added.trimmed(Field::AgencyCode), QStringLiteral("1"));
        QCOMPARE(added.trimmed(Field::BAC), QStringLiteral("N"));
        QCOMPARE(added.value(Field::DUIDate).trimmed(), QStringLiteral("N"));
        QCOMPARE(added.value(Field::Answers), typed);
    }

    // Abandoning a new client at any screen leaves the records file as it was.
    void abandonedNewClientLeavesTheFileUnchanged_data()
    {
        QTest::addColumn<int>("cancelAt");
        QTest::newRow("client information") << 0;
        QTest::newRow("court history") << 1;
        QTest::newRow("answer sheet") << 2;
    }
    // `cancelAt` picks the screen on which Escape is pressed. Earlier screens are confirmed. Later
    // screens get no handler because they are never reached.
    void abandonedNewClientLeavesTheFileUnchanged()
    {
        QFETCH(int, cancelAt);
        IntakeFixture fx({makeClient("Ada", "Stone"), makeClient("Bo", "Reyes")});
        const QByteArray before = fx.recordsBytes();
        fx.messages().onDialog("frmClientInfo", cancelAt == 0 ? cancelWindow : confirmClientInfo);
        if (cancelAt >= 1)
            fx.messages().onDialog("frmCourtHistory", cancelAt == 1 ? cancelWindow : confirmCourtHistory);
        if (cancelAt >= 2)
            fx.messages().onDialog("frmNewEntry", [](QDialog& d) {
                typeKeys("1221");
                cancelWindow(d);
            });
        // Escape on a screen after client information asks before the typed
        // client is thrown away.
        if (cancelAt >= 1)
            fx.messages().answer(QMessageBox::Yes);
        auto w = open();
        choose(*w, 1);
        QVERIFY(!w->isVisible());
        QCOMPARE(fx.messages().pendingDialogs(), 0);
        // The single Yes is consumed only if the discard prompt appeared. Zero left proves it was
        // asked exactly as often as a Yes was queued.
        QCOMPARE(fx.messages().pendingAnswers(), 0);
        QCOMPARE(fx.recordsBytes(), before);
        QCOMPARE(appState().clients().recordCount(), 2);
        // With two stored clients the new one would be slot 3, which must stay blank.
        QVERIFY(appState().clients().slot(3).isBlank());
    }

    // No on-screen road is given, so after intake the first choice shows the "not available"
    // message and drops the new client.
    void onScreenTestWithoutTheTestModule()
    {
        IntakeFixture fx({makeClient("Ada", "Stone")});
        const QByteArray before = fx.recordsBytes();
        fx.messages().onDialog("frmClientInfo", confirmClientInfo);
        fx.messages().onDialog("frmCourtHistory", confirmCourtHistory);
        auto w = open();
        choose(*w, 0);
        QVERIFY(!w->isVisible());
        QVERIFY(fx.messages().last().text.startsWith("The on-screen test is not available."));
        QVERIFY(appState().clients().slot(2).isBlank());
        QCOMPARE(fx.recordsBytes(), before);
    }

    // The road must be called once, after both intake screens. The fixture is empty, so the new
    // client is in slot 1. The road hides the choice frame, which lets the menu close.
    void onScreenTestRoadIsCalledAfterIntake()
    {
        IntakeFixture fx;
        int calls = 0;
        fx.messages().onDialog("frmClientInfo", confirmClientInfo);
        fx.messages().onDialog("frmCourtHistory", confirmCourtHistory);
        auto w = open([&calls](EntryMethodWindow& window) {
            ++calls;
            QCOMPARE(appState().clients().slot(1).trimmed(Field::FirstName), QStringLiteral("Cy"));
            window.hideChoiceFrame();
        });
        choose(*w, 0);
        QCOMPARE(calls, 1);
        QVERIFY(!w->isVisible());
    }
};

QTEST_MAIN(TestEntryMethodWindow)
#include "TestEntryMethodWindow.moc"
