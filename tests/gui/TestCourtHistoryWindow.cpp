// SPDX-License-Identifier: GPL-3.0-or-later
#include "AuditTrailCheck.h"
#include "IntakeFixture.h"

#include "intake/CourtHistoryWindow.h"
#include "intake/MaskedEdit.h"
#include "records/ClientTable.h"
#include "ui/AppState.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace veltrana;
using namespace veltrana::test;

// Drives the court history window with real focus changes and keystrokes to check three things:
// what each field accepts, where Enter sends focus next, and what the window keeps when it closes.
// Every test builds an IntakeFixture first and then calls open, which sets editMode on the shared
// state before the window is built with that state. Acceptance is judged by focus: an accepted
// entry moves focus on, while a refused one keeps it and leaves a message or beep in the fixture's
// record. The closing tests snapshot the records file bytes to tell values held in memory from
// values stored.
class TestCourtHistoryWindow : public QObject
{
    Q_OBJECT

private:
    // The mode is written into the shared state before construction, so each test picks it ahead
    // of building the window. A window that never becomes active only produces a warning; any
    // later focus comparison then fails.
    std::unique_ptr<CourtHistoryWindow> open(bool editMode)
    {
        appState().editMode = editMode;
        auto w = std::make_unique<CourtHistoryWindow>(appState());
        w->show();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }
    void focusAndType(CourtHistoryWindow& w, const char* name, const QString& text)
    {
        // QVERIFY returns only from this helper, so a missing widget marks the test failed, but
        // the calling test goes on.
        QWidget* f = w.findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY(f);
        f->setFocus();
        // Focus moves through the event loop, so this polls until the named field really holds
        // focus before any key is sent.
        QTRY_COMPARE(focusName(), QString::fromLatin1(name));
        // A line edit's old text is selected so the typed keys replace it; combo boxes receive the
        // keys as they are.
        if (auto* edit = qobject_cast<QLineEdit*>(f))
            edit->selectAll();
        typeKeys(text);
    }
    QString textOf(CourtHistoryWindow& w, const char* name)
    {
        QWidget* f = w.findChild<QWidget*>(QString::fromLatin1(name));
        // A combo box reports its shown item text. Every other name is read as a line edit, so the
        // name must belong to one of those two kinds.
        if (auto* c = qobject_cast<QComboBox*>(f))
            return c->currentText();
        return qobject_cast<QLineEdit*>(f)->text();
    }
    // A new client as the client information form leaves it: slot 2, in memory.
    void newClientInSlot(IntakeFixture&)
    {
        // Making record count plus one current puts the new client one past the stored records,
        // which is slot 2 when one client is stored. Only the names and an answers string of
        // kItemCount '0' characters are set, and nothing is stored.
        ClientTable& t = appState().clients();
        t.setCurrentClient(t.recordCount() + 1);
        ClientRecord& r = t.slot(t.currentClient());
        r.setValue(Field::FirstName, "Ann");
        r.setValue(Field::LastName, "Lee");
        r.setValue(Field::Answers, QString(kItemCount, QLatin1Char('0')));
    }

private slots:
    void bloodAlcoholEntries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("kept");
        // Accepted rows keep a decimal value as typed, and the letters r and n come back
        // uppercased. A bare 0 or 1, 1.2 and an empty entry are all refused.
        QTest::newRow(".08") << ".08" << true << ".08";
        QTest::newRow("0.15") << "0.15" << true << "0.15";
        QTest::newRow(".5") << ".5" << true << ".5";
        QTest::newRow("refused r") << "r" << true << "R";
        QTest::newRow("n/a") << "n" << true << "N";
        QTest::newRow("zero") << "0" << false << "";
        QTest::newRow("one") << "1" << false << "";
        QTest::newRow("1.2") << "1.2" << false << "";
        QTest::newRow("empty") << "" << false << "";
    }
    void bloodAlcoholEntries()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, kept);
        IntakeFixture fx;
        auto w = open(false);
        focusAndType(*w, "txtBAC", typed);
        pressKey(Qt::Key_Return);
        // An accepted BAC sends focus on to the arrest date. A refusal keeps focus in the field
        // and leaves a Data Entry Error message.
        if (accepted) {
            QCOMPARE(focusName(), QStringLiteral("mebDUIDATE"));
            QCOMPARE(textOf(*w, "txtBAC"), kept);
        } else {
            QCOMPARE(focusName(), QStringLiteral("txtBAC"));
            QCOMPARE(fx.messages().last().title, QStringLiteral("Data Entry Error"));
            QVERIFY(
                fx.messages().last().text.startsWith("Enter a number between 0 and 1 including the decimal"));
        }
    }

    void arrestDateEntries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // 02/29/1999 is refused because 1999 has no February 29. Years 1000 through 2099 pass and
        // 0998 does not. Eight digits without slashes and the letter N are taken too.
        QTest::newRow("not a date") << "02/29/1999" << false;
        QTest::newRow("year 1000") << "01/01/1000" << true;
        QTest::newRow("year 2099") << "12/31/2099" << true;
        QTest::newRow("year 2011") << "12312011" << true;
        QTest::newRow("year 998") << "01/01/0998" << false;
        QTest::newRow("not available") << "N" << true;
    }
    void arrestDateEntries()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        IntakeFixture fx;
        auto w = open(false);
        focusAndType(*w, "mebDUIDATE", typed);
        pressKey(Qt::Key_Return);
        // An accepted date moves focus to the accident field. A refused date's message is titled
        // Veltrana, not Data Entry Error as it is for BAC.
        QCOMPARE(focusName(), accepted ? QStringLiteral("cmbAccident") : QStringLiteral("mebDUIDATE"));
        if (!accepted) {
            QCOMPARE(fx.messages().last().title, QStringLiteral("Veltrana"));
            QVERIFY(fx.messages().last().text.startsWith("Enter date of arrest month, day, year"));
        }
    }

    void countEntries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // Counts from 0 to 99 pass, and 07 is taken while 00 is refused. N passes for not
        // available.
        QTest::newRow("0") << "0" << true;
        QTest::newRow("7") << "7" << true;
        QTest::newRow("07") << "07" << true;
        QTest::newRow("99") << "99" << true;
        QTest::newRow("n") << "n" << true;
        QTest::newRow("00") << "00" << false;
        QTest::newRow("1.") << "1." << false;
        QTest::newRow("-1") << "-1" << false;
        QTest::newRow("x") << "x" << false;
        QTest::newRow("empty") << "" << false;
    }
    void countEntries()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        IntakeFixture fx;
        auto w = open(false);
        focusAndType(*w, "txtLifetimeDUI", typed);
        pressKey(Qt::Key_Return);
        QCOMPARE(focusName(), accepted ? QStringLiteral("txtALCArrests") : QStringLiteral("txtLifetimeDUI"));
        if (!accepted) {
            QCOMPARE(fx.messages().last().text,
                     QStringLiteral("Type a number from 0 to 99 or N for Not Available. "
                                    "Press Enter to continue."));
            // The one expected beep comes with the refusal message.
            QCOMPARE(fx.messages().beeps(), 1);
        }
    }

    void thirdDigitInACountBeepsAndIsDropped()
    {
        IntakeFixture fx;
        auto w = open(false);
        // The count field holds two characters, so the third digit is dropped with a beep instead
        // of replacing one already there.
        focusAndType(*w, "txtPast5DRG", "123");
        QCOMPARE(textOf(*w, "txtPast5DRG"), QStringLiteral("12"));
        QCOMPARE(fx.messages().beeps(), 1);
        // With both digits selected the next digit replaces them.
        qobject_cast<QLineEdit*>(w->findChild<QWidget*>("txtPast5DRG"))->selectAll();
        typeKeys("4");
        QCOMPARE(textOf(*w, "txtPast5DRG"), QStringLiteral("4"));
    }

    void enterInTheLastCountReturnsToArrestReason()
    {
        IntakeFixture fx;
        auto w = open(false);
        // Enter in the last count field wraps focus back to the arrest reason, where the window
        // starts, rather than closing.
        focusAndType(*w, "TxtPast5MV", "3");
        pressKey(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("cmbArrestReason"));
    }

    void yesNoFields()
    {
        IntakeFixture fx;
        auto w = open(false);
        // 3 is not a yes/no choice, so the combo stays empty and the message lists the valid keys.
        // Focus is then awaited back in the field before 2 is typed.
        focusAndType(*w, "cmbReduced", "3");
        QCOMPARE(textOf(*w, "cmbReduced"), QString());
        QCOMPARE(fx.messages().last().text,
                 QStringLiteral("Type 1 for Yes, 2 for No or N for Not Available, then press Enter."));
        QTRY_COMPARE(focusName(), QStringLiteral("cmbReduced"));
        typeKeys("2");
        QCOMPARE(textOf(*w, "cmbReduced"), QStringLiteral("No"));
        pressKey(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("cmbDUIPending"));
    }

    void arrestReasonDigitBecomesItsWord()
    {
        IntakeFixture fx;
        auto w = open(false);
        // The digit picks the reason shown by its word. Enter leaves focus in place here, which is
        // why the full entry test below leaves this field with Tab.
        focusAndType(*w, "cmbArrestReason", "2");
        QCOMPARE(textOf(*w, "cmbArrestReason"), QStringLiteral("Reckless Driving"));
        pressKey(Qt::Key_Return); // Enter does not move on here
        QCOMPARE(focusName(), QStringLiteral("cmbArrestReason"));
    }

    void newClientRoadKeepsTheSlotInMemory()
    {
        // One stored client plus a new client held in slot 2 in memory. The byte snapshot taken
        // before the window opens is compared at the end.
        IntakeFixture fx({makeClient("Ada", "Stone")});
        newClientInSlot(fx);
        const QByteArray before = fx.recordsBytes();
        auto w = open(false);
        QCOMPARE(focusName(), QStringLiteral("cmbArrestReason"));
        typeKeys("1");
        pressKey(Qt::Key_Tab);
        // These fifteen entries, each followed by Enter, fill the fields that come after the
        // arrest reason in focus order. After the last one, focus wraps back to the arrest reason.
        for (const char* entry :
             {".09", "03/15/2024", "2", "2", "1", "2", "1", "3", "1", "0", "0", "n", "0", "1", "2"}) {
            typeKeys(QString::fromLatin1(entry));
            pressKey(Qt::Key_Return);
        }
        QCOMPARE(focusName(), QStringLiteral("cmbArrestReason"));
        // With every check passing, informationOk hides the window and sets continueFlag.
        w->informationOk();
        QVERIFY(!w->isVisible());
        QVERIFY(appState().continueFlag);
        const ClientRecord& r = appState().clients().slot(2);
        // Combo fields keep the typed code, here 1, not the word on screen. The accident code is
        // held as "2 " with a trailing space, and counts are compared trimmed.
        QCOMPARE(r.value(Field::ArrestReason), QStringLiteral("1"));
        QCOMPARE(r.trimmed(Field::BAC), QStringLiteral(".09"));
        QCOMPARE(r.value(Field::DUIDate), QStringLiteral("03/15/2024"));
        QCOMPARE(r.value(Field::Accident), QStringLiteral("2 "));
        QCOMPARE(r.value(Field::DUIPending), QStringLiteral("1"));
        QCOMPARE(r.value(Field::DUISchools), QStringLiteral("1"));
        QCOMPARE(r.trimmed(Field::NumDUISchools), QStringLiteral("3"));
        QCOMPARE(r.trimmed(Field::LifetimeDUI), QStringLiteral("1"));
        QCOMPARE(r.trimmed(Field::Past5ALC), QStringLiteral("N"));
        QCOMPARE(r.trimmed(Field::Past5MV), QStringLiteral("2"));
        // Identical bytes show the new client's answers stayed in memory only.
        QCOMPARE(fx.recordsBytes(), before);
    }

    void informationOkChecksInOrder()
    {
        IntakeFixture fx;
        auto w = open(false);
        // Only BAC is filled, so informationOk stops at the first failing check in its order. It
        // focuses that field, here the DUI school count, and keeps the window open.
        focusAndType(*w, "txtBAC", ".1");
        w->informationOk();
        QCOMPARE(focusName(), QStringLiteral("txtNUMDUISchools"));
        QVERIFY(w->isVisible());
    }

    void editStoresAtOnce()
    {
        // In edit mode the window opens filled from stored client 1. After informationOk, the file
        // must equal the old record with only BAC replaced, and the trail must name client 1 and
        // the BAC field.
        IntakeFixture fx({makeClient("Ada", "Stone")});
        const QByteArray before = fx.recordsBytes();
        auto w = open(true);
        QCOMPARE(textOf(*w, "cmbArrestReason"), QStringLiteral("DUI"));
        QCOMPARE(textOf(*w, "cmbAccident"), QStringLiteral("No"));
        QCOMPARE(textOf(*w, "mebDUIDATE"), QStringLiteral("02/01/2024"));
        focusAndType(*w, "txtBAC", ".2");
        pressKey(Qt::Key_Return);
        w->informationOk();
        QVERIFY(!w->isVisible());
        ClientRecord expected = ClientRecord::fromBytes(before);
        expected.setValue(Field::BAC, ".2");
        QCOMPARE(fx.recordsBytes(), expected.bytes());
        QCOMPARE(auditEvents(fx.dataFolder()),
                 QStringList{QStringLiteral("court history edited | 1 | fields: BAC")});
    }

    void cancelOfANewClientBlanksTheSlot()
    {
        // Cancel on a new client blanks slot 2, returns the current client from 2 to 1, clears
        // continueFlag and leaves the stored bytes untouched.
        IntakeFixture fx({makeClient("Ada", "Stone")});
        newClientInSlot(fx);
        const QByteArray before = fx.recordsBytes();
        auto w = open(false);
        w->cancelInput();
        QVERIFY(!w->isVisible());
        QVERIFY(!appState().continueFlag);
        QVERIFY(appState().clients().slot(2).isBlank());
        QCOMPARE(appState().clients().currentClient(), 1);
        QCOMPARE(fx.recordsBytes(), before);
    }
};

// QTEST_MAIN builds the QApplication whose event loop the focus and key events need.
QTEST_MAIN(TestCourtHistoryWindow)
#include "TestCourtHistoryWindow.moc"
