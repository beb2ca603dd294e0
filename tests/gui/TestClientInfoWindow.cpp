// SPDX-License-Identifier: GPL-3.0-or-later
#include "AuditTrailCheck.h"
#include "IntakeFixture.h"

#include "intake/ClientInfoWindow.h"
#include "intake/MaskedEdit.h"
#include "records/ClientTable.h"
#include "ui/AppState.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace veltrana;
using namespace veltrana::test;

// Drives the client information form through key presses and clicks over an IntakeFixture. It
// checks where the focus goes after Enter, which messages the scripted service records, and what
// ends up in the client slot in memory versus the records file. A new client stays in memory only,
// while an edit in edit mode is written to the file with its edit count and an audit line.
class TestClientInfoWindow : public QObject
{
    Q_OBJECT

private:
    // Opens the form for a new client (or the current client in edit mode).
    std::unique_ptr<ClientInfoWindow> open(bool editMode)
    {
        // Must be set before construction, since the window reads the state it is given as it is
        // built.
        appState().editMode = editMode;
        auto w = std::make_unique<ClientInfoWindow>(appState());
        w->show();
        // Failing to activate only warns. The focus checks that follow then show what went wrong.
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }
    // The box came up over the window on screen and laid out at its full
    // size, not while the window was still being shown.
    static void expectShownOverFullWindow(const ShownMessage& message, const QWidget& w)
    {
        // The scripted service records the parent's state when the box was shown. The parent being
        // on screen means the box was not raised before the window appeared.
        QVERIFY(message.parentOnScreen);
        // The size hint is the smallest full layout, so a parent at least that big was already
        // laid out. A parent still being shown would report a smaller size.
        const QSize least = w.minimumSizeHint();
        QVERIFY2(
            message.parentSize.width() >= least.width() && message.parentSize.height() >= least.height(),
            qPrintable(
                QStringLiteral("%1 x %2").arg(message.parentSize.width()).arg(message.parentSize.height())));
    }
    template <typename T> T* field(ClientInfoWindow& w, const char* name)
    {
        // Looks a child up by object name and type; it returns null when no child matches.
        return w.findChild<T*>(QString::fromLatin1(name));
    }
    void focusAndType(ClientInfoWindow& w, const char* name, const QString& text)
    {
        QWidget* f = w.findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY(f);
        f->setFocus();
        // setFocus may not take effect at once, so the check waits for the focus to arrive before
        // typing.
        QTRY_COMPARE(focusName(), QString::fromLatin1(name));
        typeKeys(text);
    }
    // Fills every field of a new client by typing, as an operator would.
    void typeNewClient(ClientInfoWindow& w)
    {
        // Enter moves through the fields in form order. The sequence is first name, last name,
        // middle initial, licence, the last four of the SSN, age, date of birth, gender, race,
        // marital status, education, county and agency, which makes 13 fields.
        focusAndType(w, "txtFirstName", "Ann");
        pressKey(Qt::Key_Return);
        typeKeys("Lee");
        pressKey(Qt::Key_Return);
        typeKeys("M");
        pressKey(Qt::Key_Return);
        // The licence is typed as bare characters; the mask adds the dashes, and it is stored as
        // "C123-456-78-901-2".
        typeKeys("C123456789012");
        pressKey(Qt::Key_Return);
        typeKeys("1234");
        pressKey(Qt::Key_Return);
        typeKeys("41");
        pressKey(Qt::Key_Return);
        typeKeys("07/04/1982");
        pressKey(Qt::Key_Return);
        typeKeys("2");
        pressKey(Qt::Key_Return);
        typeKeys("4");
        pressKey(Qt::Key_Return);
        typeKeys("1");
        pressKey(Qt::Key_Return);
        typeKeys("5");
        pressKey(Qt::Key_Return);
        typeKeys("10");
        pressKey(Qt::Key_Return);
        // "037" picks the agency with that code by type-ahead. The last Enter then lands on the
        // first menu button.
        typeKeys("037");
        pressKey(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_0"));
    }

private slots:
    void dateOfBirthEntries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // "N" means not available and is accepted in either case.
        QTest::newRow("not available") << "N" << true;
        QTest::newRow("lower-case n") << "n" << true;
        QTest::newRow("30 February") << "02/30/1980" << false;
        QTest::newRow("month 13") << "13/01/1980" << false;
        // The accepted years run from 1890 to 2010 by these rows: 1889 and 2011 are refused, 2010
        // is accepted.
        QTest::newRow("year 1889") << "01/01/1889" << false;
        QTest::newRow("year 2010") << "01/01/2010" << true;
        QTest::newRow("year 2011") << "01/01/2011" << false;
        // Digits typed without slashes fill the mask. 29 February is valid in 2000 and refused in
        // 2001.
        QTest::newRow("leap day 2000") << "02292000" << true;
        QTest::newRow("leap day 2001") << "02292001" << false;
        // A date with only month and day typed is refused.
        QTest::newRow("unfinished") << "0101" << false;
    }
    void dateOfBirthEntries()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        IntakeFixture fx;
        auto w = open(false);
        focusAndType(*w, "mebDateOfBirth", typed);
        pressKey(Qt::Key_Return);
        if (accepted) {
            // An accepted date moves on to gender with no message. A refused one keeps the focus
            // and shows a critical box.
            QCOMPARE(focusName(), QStringLiteral("cmbGender"));
            QCOMPARE(fx.messages().shown().size(), 0);
        } else {
            QCOMPARE(focusName(), QStringLiteral("mebDateOfBirth"));
            QCOMPARE(fx.messages().last().text,
                     QStringLiteral("Enter date of birth month, day, year as mm/dd/yyyy or "
                                    "N for Not Available. Press Enter to continue."));
            QCOMPARE(fx.messages().last().icon, QMessageBox::Critical);
        }
    }

    // Only digits, "N", "n" and "/" reach the date box; any other character
    // is refused with a beep, wherever it is typed.
    void dateBoxRefusesOtherKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beeps");
        // A refused key takes no place in the mask. "a02301980" therefore fills as 02/30/1980, and
        // the date itself is only judged on Enter.
        QTest::newRow("letter first") << "a02301980"
                                      << "02/30/1980" << 1;
        QTest::newRow("letter inside") << "0x1"
                                       << "01/__/____" << 1;
        // Only the refused "#" beeps. The following "N" is taken and fills the first place.
        QTest::newRow("sign first") << "#N"
                                    << "N_/__/____" << 1;
        QTest::newRow("capital letter") << "B07041982"
                                        << "07/04/1982" << 1;
        // Each refused key beeps once, so three letters give three beeps and leave the mask empty.
        QTest::newRow("letters only") << "abc"
                                      << "__/__/____" << 3;
        QTest::newRow("allowed only") << "07041982"
                                      << "07/04/1982" << 0;
    }
    void dateBoxRefusesOtherKeys()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, beeps);
        IntakeFixture fx;
        auto w = open(false);
        focusAndType(*w, "mebDateOfBirth", typed);
        QCOMPARE(field<MaskedEdit>(*w, "mebDateOfBirth")->text(), shown);
        QCOMPARE(fx.messages().beeps(), beeps);
        QCOMPARE(focusName(), QStringLiteral("mebDateOfBirth"));
    }

    void licenceEntries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("N alone") << "N" << true;
        // Thirteen characters fill the licence mask. A lower-case first letter is accepted and
        // shown upper-case.
        QTest::newRow("complete") << "a123456789011" << true;
        // One character short is refused. The box is cleared back to its empty mask and the format
        // message is shown.
        QTest::newRow("last digit missing") << "A12345678901" << false;
        QTest::newRow("nothing") << "" << false;
    }
    void licenceEntries()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        IntakeFixture fx;
        auto w = open(false);
        focusAndType(*w, "mebDL", typed);
        pressKey(Qt::Key_Return);
        auto* dl = field<MaskedEdit>(*w, "mebDL");
        if (accepted) {
            QCOMPARE(focusName(), QStringLiteral("txtSSNLast4"));
            // Compares the first character with its upper-case form to show the licence box raised
            // it.
            QCOMPARE(dl->text().at(0), dl->text().at(0).toUpper());
        } else {
            QCOMPARE(focusName(), QStringLiteral("mebDL"));
            QCOMPARE(dl->text(), QStringLiteral("____-___-__-___-_"));
            QVERIFY(fx.messages().last().text.startsWith("Driver's license # must follow this format"));
        }
    }

    void ssnEntries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // The SSN part takes exactly four digits; a letter or a short entry keeps the focus.
        QTest::newRow("letter inside") << "12a4" << false;
        QTest::newRow("three digits") << "123" << false;
        QTest::newRow("zeros") << "0000" << true;
        QTest::newRow("digits") << "9876" << true;
    }
    void ssnEntries()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        IntakeFixture fx;
        auto w = open(false);
        focusAndType(*w, "txtSSNLast4", typed);
        pressKey(Qt::Key_Return);
        QCOMPARE(focusName(), accepted ? QStringLiteral("txtAge") : QStringLiteral("txtSSNLast4"));
        if (!accepted)
            QCOMPARE(
                fx.messages().last().text,
                QStringLiteral("Social Security Number must be 4 numeric digits. Press Enter to continue."));
    }

    void fixedListsByTyping()
    {
        IntakeFixture fx;
        auto w = open(false);
        // The gender list is chosen by typing the code: "2" picks Female.
        focusAndType(*w, "cmbGender", "2");
        QCOMPARE(field<QComboBox>(*w, "cmbGender")->currentText(), QStringLiteral("Female"));
        // The race list takes "N" as a typed entry.
        focusAndType(*w, "cmbRace", "N");
        QCOMPARE(field<QComboBox>(*w, "cmbRace")->currentText(), QStringLiteral("N"));
        pressKey(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("cmbMarital"));
        // A key the list does not take empties the box and beeps.
        typeKeys("9");
        QCOMPARE(field<QComboBox>(*w, "cmbMarital")->currentText(), QString());
        QCOMPARE(fx.messages().beeps(), 1);
        pressKey(Qt::Key_Return);
        QCOMPARE(fx.messages().last().text,
                 QStringLiteral("Press down arrow key to select marital status. Press Enter "
                                "to continue."));
    }

    void agencyTypeAhead()
    {
        IntakeFixture fx;
        auto w = open(false);
        auto* agency = field<QComboBox>(*w, "cmbAgency");
        // The fixture's agency list gives six entries.
        QCOMPARE(agency->count(), 6);
        // Digits build a type-ahead buffer matched against the leading code: "0" finds 001, "03"
        // finds 030 and "037" finds 037. The buffer holds at most three digits, so a fourth does
        // not change the choice.
        focusAndType(*w, "cmbAgency", "0");
        QCOMPARE(agency->currentText(), QStringLiteral("001-First Test Agency"));
        typeKeys("3");
        QCOMPARE(agency->currentText(), QStringLiteral("030-Thirty Agency"));
        typeKeys("7");
        QCOMPARE(agency->currentText(), QStringLiteral("037-Target Agency"));
        typeKeys("0"); // a fourth digit is ignored
        QCOMPARE(agency->currentText(), QStringLiteral("037-Target Agency"));
        QCOMPARE(fx.messages().shown().size(), 0);
        // A non-digit beeps, shows the help message and empties the buffer, which is why "7" then
        // finds 700.
        typeKeys("x");
        QCOMPARE(fx.messages().beeps(), 1);
        QCOMPARE(fx.messages().last().text,
                 QStringLiteral(
                     "Type agency code or use arrow keys to select from list. Press Enter to continue."));
        // The buffer was emptied: the next digits start a new search.
        QTRY_COMPARE(focusName(), QStringLiteral("cmbAgency"));
        typeKeys("7");
        QCOMPARE(agency->currentText(), QStringLiteral("700-Seven Hundred Agency"));
    }

    void countyTypeAhead()
    {
        IntakeFixture fx;
        auto w = open(false);
        auto* county = field<QComboBox>(*w, "cmbCountyCode");
        // The county list holds 67 entries, and typing "10" selects "10-Jarrowfen".
        QCOMPARE(county->count(), 67);
        focusAndType(*w, "cmbCountyCode", "10");
        QCOMPARE(county->currentText(), QStringLiteral("10-Jarrowfen"));
    }

    void newClientFillsTheNextSlotInMemoryOnly()
    {
        IntakeFixture fx({makeClient("Ada", "Stone"), makeClient("Bo", "Reyes")});
        const QByteArray before = fx.recordsBytes();
        auto w = open(false);
        typeNewClient(*w);
        // This Enter lands on the first menu button, the information OK. It closes the form and
        // sets the continue flag.
        pressKey(Qt::Key_Return);
        QVERIFY(!w->isVisible());
        AppState& s = appState();
        QVERIFY(s.continueFlag);
        // The new client sits in slot 3, one past the two stored records. The record count stays 2
        // and the file is unchanged, since the slot is saved later.
        QCOMPARE(s.clients().currentClient(), 3);
        QCOMPARE(s.clients().recordCount(), 2);
        const ClientRecord& r = s.clients().slot(3);
        QCOMPARE(r.trimmed(Field::FirstName), QStringLiteral("Ann"));
        QCOMPARE(r.trimmed(Field::DriversLicense), QStringLiteral("C123-456-78-901-2"));
        QCOMPARE(r.trimmed(Field::DateOfBirth), QStringLiteral("07/04/1982"));
        QCOMPARE(r.value(Field::Gender), QStringLiteral("2"));
        QCOMPARE(r.value(Field::Race), QStringLiteral("4"));
        QCOMPARE(r.value(Field::MaritalStatus), QStringLiteral("1"));
        QCOMPARE(r.value(Field::Education), QStringLiteral("5"));
        QCOMPARE(r.trimmed(Field::County), QStringLiteral("10-Jarrowfen"));
        // The "037-Target Agency" choice is held in the record's agency field as "37".
        QCOMPARE(r.trimmed(Field::AgencyCode), QStringLiteral("37"));
        QCOMPARE(r.value(Field::Answers), QString(kItemCount, QLatin1Char('0')));
        QCOMPARE(r.value(Field::NameDeleted), QStringLiteral("0"));
        QCOMPARE(r.value(Field::EditCount), QStringLiteral("0"));
        // The test date is today's date, formatted as MM/dd/yyyy.
        QCOMPARE(r.value(Field::TestDate), QDate::currentDate().toString("MM/dd/yyyy"));
        QCOMPARE(fx.recordsBytes(), before);
    }

    void informationOkInsistsOnEveryField()
    {
        IntakeFixture fx;
        auto w = open(false);
        focusAndType(*w, "txtFirstName", "Ann");
        // Information OK checks the fields in form order. The first empty one, the last name here,
        // gets the focus and a message, and the form stays open without setting the continue flag.
        w->informationOk();
        QCOMPARE(fx.messages().last().text,
                 QStringLiteral("Enter client's last name. Press Enter to continue."));
        QCOMPARE(focusName(), QStringLiteral("txtLastName"));
        QVERIFY(w->isVisible());
        QVERIFY(!appState().continueFlag);
    }

    void textTheFileCannotHoldIsRefused()
    {
        IntakeFixture fx;
        auto w = open(false);
        // "Ł" cannot be written in the records file's code page. Enter refuses it, names the
        // character in the message and keeps the focus.
        focusAndType(*w, "txtFirstName", QStringLiteral("Łucja"));
        pressKey(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("txtFirstName"));
        QVERIFY(fx.messages().last().text.contains(QStringLiteral("\"Ł\"")));
        // Accented letters of the code page are fine.
        field<QLineEdit>(*w, "txtFirstName")->selectAll();
        typeKeys(QStringLiteral("María"));
        pressKey(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("txtLastName"));
    }

    // Each refusal of such text is told once: after Enter, while the box
    // that tells it holds the activation, and after Information OK clicked.
    void textTheFileCannotHoldIsRefusedOnce_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("Enter") << false;
        QTest::newRow("Information OK clicked") << true;
    }
    void textTheFileCannotHoldIsRefusedOnce()
    {
        QFETCH(bool, byMouse);
        IntakeFixture fx;
        auto w = open(false);
        focusAndType(*w, "txtFirstName", QStringLiteral("Łukasz"));
        if (byMouse) {
            // Clicking the first menu button triggers the same check through information OK
            // instead of Enter.
            QTest::mouseClick(w->findChild<QWidget*>(QStringLiteral("cmdMenuChoice_0")), Qt::LeftButton);
        } else {
            pressKey(Qt::Key_Return);
            // The message box comes up in a window of its own and goes.
            QWidget box;
            box.setWindowTitle(QStringLiteral("Client Information"));
            box.show();
            box.activateWindow();
            QTRY_VERIFY(box.isActiveWindow());
            box.close();
            w->activateWindow();
            QTRY_VERIFY(w->isActiveWindow());
        }
        QTRY_COMPARE(focusName(), QStringLiteral("txtFirstName"));
        // Runs any message put off until after the focus moves, so a second showing would be
        // caught below.
        QCoreApplication::processEvents(); // a message put off until the focus has moved
        QStringList texts;
        for (const ShownMessage& m : fx.messages().shown())
            texts << m.text;
        // Exactly one message was shown, whichever way the check was started.
        QCOMPARE(texts,
                 QStringList{QStringLiteral("The character \"Ł\" cannot be stored in the client records. "
                                            "Please type it without it. Press Enter to continue.")});
        QVERIFY(w->isVisible());
    }

    void tabbingThroughWithoutChangesCountsNothing()
    {
        // The third argument is the client's edit count, and the form reports it as 1.
        IntakeFixture fx({makeClient("Ada", "Stone", "1")});
        const QByteArray before = fx.recordsBytes();
        auto w = open(true);
        // In edit mode the form opens on the first menu button instead of the first field.
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_0"));
        field<QWidget>(*w, "txtFirstName")->setFocus();
        // Tabbing through all 13 fields without a change leaves the edit count at 1. Information
        // OK then writes nothing.
        for (int i = 0; i < 13; ++i)
            pressKey(Qt::Key_Tab);
        QCOMPARE(w->editCount(), 1);
        w->informationOk();
        QVERIFY(!w->isVisible());
        QVERIFY(appState().continueFlag);
        QCOMPARE(fx.recordsBytes(), before);
    }

    void editLimitReachedOnTheThirdChange()
    {
        IntakeFixture fx({makeClient("Ada", "Stone")});
        auto w = open(true);
        focusAndType(*w, "txtFirstName", "Adele");
        // Each field changed and left with Enter adds one to the edit count.
        pressKey(Qt::Key_Return);
        QCOMPARE(w->editCount(), 1);
        typeKeys("Stoner");
        pressKey(Qt::Key_Return);
        QCOMPARE(w->editCount(), 2);
        QVERIFY(!w->fieldsLocked());
        typeKeys("Z");
        pressKey(Qt::Key_Return);
        QCOMPARE(w->editCount(), 3);
        // The third change reaches the limit of 3 and locks the fields, though that change is
        // kept.
        QVERIFY(w->fieldsLocked());
        // The limit box can come after the Enter handling returns, so the test waits for it.
        QTRY_COMPARE(fx.messages().last().title, QStringLiteral("Edit Limit Reached"));
        QCOMPARE(fx.messages().last().text,
                 QStringLiteral("This client's information has been edited\n3 times already. "
                                "Further editing of this\ninformation is no longer "
                                "permitted."));
        QVERIFY(!field<QWidget>(*w, "txtAge")->isEnabled());
        // Once the fields are locked, the focus moves to the first menu button, so the next Enter
        // saves.
        QTRY_COMPARE(focusName(), QStringLiteral("cmdMenuChoice_0"));
        // The third change stays and is stored with the edit count.
        pressKey(Qt::Key_Return);
        QVERIFY(!w->isVisible());
        // The stored record carries all three changes and an edit count of 3. Its answers match
        // the default a fresh makeClient gives, so the form leaves them alone.
        const ClientRecord stored = fx.recordInFile(1);
        QCOMPARE(stored.trimmed(Field::FirstName), QStringLiteral("Adele"));
        QCOMPARE(stored.trimmed(Field::LastName), QStringLiteral("Stoner"));
        QCOMPARE(stored.trimmed(Field::MiddleInitial), QStringLiteral("Z"));
        QCOMPARE(stored.value(Field::EditCount), QStringLiteral("3"));
        QCOMPARE(stored.value(Field::Answers), makeClient("A", "B").value(Field::Answers));
    }

    void clientAtTheEditLimitOpensLocked()
    {
        // A client already at edit count 3 opens locked, with a different message from the one
        // shown on reaching the limit.
        IntakeFixture fx({makeClient("Ada", "Stone", "3")});
        const QByteArray before = fx.recordsBytes();
        auto w = open(true);
        QCOMPARE(fx.messages().last().title, QStringLiteral("Edit Limit Reached"));
        QCOMPARE(fx.messages().last().text,
                 QStringLiteral("This client's information has been changed 3 times.\nNo "
                                "further editing is permitted. Press Enter to continue."));
        expectShownOverFullWindow(fx.messages().last(), *w);
        QVERIFY(w->fieldsLocked());
        QCOMPARE(w->findChild<QLabel*>("MsgPanel")->text(),
                 QStringLiteral("No further editing permitted. Press Enter to save and continue."));
        // Enter saves and continues, but with nothing changed the file stays as it was.
        pressKey(Qt::Key_Return);
        QVERIFY(!w->isVisible());
        QVERIFY(appState().continueFlag);
        QCOMPARE(fx.recordsBytes(), before);
    }

    void nameDeletedClientIsLocked()
    {
        // The fourth argument sets the name-deleted flag; such a client opens with every field
        // disabled.
        IntakeFixture fx({makeClient("XQWZ", "PLMK", "0", "1")});
        const QByteArray before = fx.recordsBytes();
        auto w = open(true);
        QCOMPARE(fx.messages().last().title, QStringLiteral("Name Deleted"));
        expectShownOverFullWindow(fx.messages().last(), *w);
        QCOMPARE(fx.messages().last().text,
                 QStringLiteral("This client's name has been deleted.\nEditing this "
                                "information is no longer permitted."));
        QVERIFY(w->fieldsLocked());
        QVERIFY(!field<QWidget>(*w, "txtFirstName")->isEnabled());
        QVERIFY(!field<QWidget>(*w, "cmbAgency")->isEnabled());
        pressKey(Qt::Key_Return);
        QVERIFY(!w->isVisible());
        QCOMPARE(fx.recordsBytes(), before);
    }

    void editStoresOnlyTheChangedField()
    {
        IntakeFixture fx({makeClient("Ada", "Stone"), makeClient("Bo", "Reyes")});
        // Editing client 2 lets the test show that record 1's bytes in the file are untouched.
        appState().clients().setCurrentClient(2);
        const QByteArray before = fx.recordsBytes();
        auto w = open(true);
        focusAndType(*w, "txtAge", "52");
        pressKey(Qt::Key_Return);
        w->informationOk();
        QVERIFY(!w->isVisible());
        const QByteArray after = fx.recordsBytes();
        QCOMPARE(after.size(), before.size());
        // Record 2 is rewritten with only the new age and an edit count raised from 0 to 1,
        // everything else equal to the client as created.
        ClientRecord expected = makeClient("Bo", "Reyes");
        expected.setValue(Field::Age, "52");
        expected.setValue(Field::EditCount, "1");
        QCOMPARE(after.left(kRecordLength), before.left(kRecordLength));
        QCOMPARE(QString::fromLatin1(after.mid(kRecordLength)), QString::fromLatin1(expected.bytes()));
        // The audit line names the client number and the changed fields.
        QCOMPARE(auditEvents(fx.dataFolder()),
                 QStringList{QStringLiteral("client information edited | 2 | fields: Age")});
    }

    void cancelInputSavesNothing()
    {
        IntakeFixture fx({makeClient("Ada", "Stone")});
        const QByteArray before = fx.recordsBytes();
        auto w = open(false);
        typeNewClient(*w);
        // Tab from the first menu button reaches the second, the cancel. Enter there closes the
        // form without setting the continue flag.
        pressKey(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_1"));
        pressKey(Qt::Key_Return);
        QVERIFY(!w->isVisible());
        QVERIFY(!appState().continueFlag);
        // Cancelling a new client leaves slot 2 blank and the file unchanged.
        QVERIFY(appState().clients().slot(2).isBlank());
        QCOMPARE(fx.recordsBytes(), before);
    }
};

// Builds the application object and runs every private slot, including each row of the data-driven
// tests.
QTEST_MAIN(TestClientInfoWindow)
#include "TestClientInfoWindow.moc"
