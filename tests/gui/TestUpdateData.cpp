// SPDX-License-Identifier: GPL-3.0-or-later
// The agency data update: the window's agency type-ahead and messages, the
// conversion of a folder of 209-character records, and start-up going on
// with the converted folder.
#include "AuditTrailCheck.h"
#include "SupervisorFixture.h"

#include "app/DataFolderSelection.h"
#include "app/ScreenRouter.h"
#include "records/ClientTable.h"
#include "supervisor/UpdateDataWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// A data folder of the earlier layout: two 209-character records, no agency list.
struct EarlierFolder
{
    // The fixture member is constructed before the constructor body runs, so its data folder and
    // records file already exist when the body rewrites them. `earlier` keeps the original bytes
    // for the byte-for-byte comparisons made after a refused or completed update.
    SupervisorFixture fx;
    QByteArray earlier;
    EarlierFolder()
    {
        // The folder is made to look unconverted: the agency list is deleted and the records file
        // is overwritten with the two 209-character records. Clearing the in-memory client table
        // means any later recordCount of 2 has to come from the window reloading the converted
        // file.
        earlier = readAll(fixturePath(QStringLiteral("records/earlier-two/Data501.TAV")));
        QFile::remove(fx.dataFolder() + "/agency.txt");
        writeAll(fx.recordsFile(), earlier);
        appState().clients().clear();
    }
};

} // namespace

class TestUpdateData : public QObject
{
    Q_OBJECT

private:
    // The window is built from the shared app state's data folder, program folder, agency list and
    // client table. It waits for activation so that keys sent through typeKeys and pressKey reach
    // the focused widget. If the window never activates, this only warns, and the focus checks
    // that follow fail instead.
    std::unique_ptr<UpdateDataWindow> open()
    {
        AppState& s = appState();
        auto w =
            std::make_unique<UpdateDataWindow>(s.dataFolder(), s.programFolder(), s.agencies(), s.clients());
        w->show();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

private slots:
    void layoutAndList()
    {
        EarlierFolder folder;
        auto w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Update Data"));
        QCOMPARE(w->objectName(), QStringLiteral("frmUpdateData"));
        QVERIFY(w->findChild<QLabel*>(QStringLiteral("lblMessage"))
                    ->text()
                    .startsWith(QStringLiteral(
                        "You will need to supply your agency number so that data previously saved on the "
                        "diskette can be updated.")));
        QComboBox* box = w->agencyBox();
        QCOMPARE(box->objectName(), QStringLiteral("cmbAgency"));
        // The combo box holds one entry per agency in the app state, in list order. Each entry
        // reads as a three-digit code, a dash and a name.
        QCOMPARE(box->count(), appState().agencies().count());
        QCOMPARE(box->itemText(0), QStringLiteral("001-Abravel County DUI Program"));
        QCOMPARE(focusName(), QStringLiteral("cmbAgency"));
        QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_0"))->text(),
                 QStringLiteral("Information OK"));
    }

    void typedDigitsSelectTheFirstMatchingEntry()
    {
        EarlierFolder folder;
        auto w = open();
        // Typed digits search by code prefix, so "010" selects the first entry whose text starts
        // with "010". The search keeps no more than three digits, so the extra "7" leaves the
        // selection unchanged.
        typeKeys(QStringLiteral("010"));
        QCOMPARE(w->agencyBox()->currentText(), QStringLiteral("010-Dunraith Counseling Group"));
        // A fourth digit is not taken.
        typeKeys(QStringLiteral("7"));
        QCOMPARE(w->agencyBox()->currentText(), QStringLiteral("010-Dunraith Counseling Group"));
        // Return with a valid selection moves focus to the "Information OK" button and shows no
        // message.
        pressKey(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_0"));
        QVERIFY(folder.fx.messages().shown().isEmpty());
    }

    void emptyFieldChangesNothing()
    {
        EarlierFolder folder;
        auto w = open();
        // Enter in the empty field, then "Information OK" itself.
        pressKey(Qt::Key_Return);
        QCOMPARE(folder.fx.messages().shown().size(), 1);
        QCOMPARE(focusName(), QStringLiteral("cmbAgency"));
        w->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_0"))->click();
        QCOMPARE(folder.fx.messages().shown().size(), 2);
        for (const ShownMessage& shown : folder.fx.messages().shown()) {
            QCOMPARE(shown.text,
                     QStringLiteral(
                         "Type agency code or use arrow keys to select from list. Press Enter to continue."));
            QCOMPARE(shown.icon, QMessageBox::Critical);
        }
        QCOMPARE(folder.fx.messages().beeps(), 2);
        QVERIFY(w->isVisible());
        QVERIFY(!w->converted());
        // A refused update writes nothing: the records keep their earlier bytes, and neither
        // agency.txt nor the TEMP copy is created.
        QCOMPARE(folder.fx.recordsBytes(), folder.earlier);
        QVERIFY(!QFile::exists(folder.fx.dataFolder() + "/agency.txt"));
        QVERIFY(!QFile::exists(folder.fx.dataFolder() + "/TEMP"));
    }

    void otherKeysAreRefused()
    {
        EarlierFolder folder;
        auto w = open();
        typeKeys(QStringLiteral("01"));
        // After the valid digits "01", a non-digit key beeps once, shows the hint, and clears the
        // typed digits. The next "04" therefore searches from scratch and lands on 040, not on
        // something that continues "01".
        typeKeys(QStringLiteral("x"));
        QCOMPARE(folder.fx.messages().beeps(), 1);
        QCOMPARE(folder.fx.messages().last().text,
                 QStringLiteral(
                     "Type agency code or use arrow keys to select from list. Press Enter to continue."));
        // The typed digits were cleared: the next digits start a new search.
        typeKeys(QStringLiteral("04"));
        QCOMPARE(w->agencyBox()->currentText(), QStringLiteral("040-Nethercoat Wellness, Inc."));
        // The arrow keys walk the list.
        pressKey(Qt::Key_Down);
        QCOMPARE(w->agencyBox()->currentText(), QStringLiteral("043-Oskavel Driver Improvement"));
    }

    void folderOf209CharacterRecordsConverted()
    {
        EarlierFolder folder;
        auto w = open();
        // The first Return moves focus to the OK button and the second presses it. That runs the
        // conversion and hides the window.
        typeKeys(QStringLiteral("037"));
        pressKey(Qt::Key_Return);
        pressKey(Qt::Key_Return);
        QVERIFY(!w->isVisible());
        QVERIFY(w->converted());

        const QByteArray converted = folder.fx.recordsBytes();
        // After conversion, each record is kRecordLength bytes long, and TEMP holds an exact copy
        // of the earlier file.
        QCOMPARE(converted.size(), 2 * kRecordLength);
        QCOMPARE(readAll(folder.fx.dataFolder() + "/TEMP"), folder.earlier);
        QVERIFY(QFile::exists(folder.fx.dataFolder() + "/agency.txt"));
        for (int n = 1; n <= 2; ++n) {
            // Record n is read from offset (n-1)*209, so record 2 starts at byte 209. Each checked
            // field must keep its old bytes: first name 0–24, age 25–27, birth date 28–37, test
            // date 42–51, BAC 52–56, edit count 207, name-deleted flag 208.
            const QByteArray old = folder.earlier.mid((n - 1) * 209, 209);
            const ClientRecord r = folder.fx.recordInFile(n);
            QCOMPARE(r.value(Field::FirstName).toLatin1(), old.mid(0, 25));
            QCOMPARE(r.value(Field::Age).toLatin1(), old.mid(25, 3));
            QCOMPARE(r.value(Field::DateOfBirth).toLatin1(), old.mid(28, 10));
            QCOMPARE(r.value(Field::TestDate).toLatin1(), old.mid(42, 10));
            QCOMPARE(r.value(Field::BAC).toLatin1(), old.mid(52, 5));
            QCOMPARE(r.value(Field::EditCount).toLatin1(), old.mid(207, 1));
            QCOMPARE(r.value(Field::NameDeleted).toLatin1(), old.mid(208, 1));
            // The chosen code "037" is stored as "37 ": the number without leading zeros,
            // left-justified and space-padded to three characters. The last name and answers
            // fields come out blank.
            QCOMPARE(r.value(Field::AgencyCode), QStringLiteral("37 "));
            QCOMPARE(r.trimmed(Field::LastName), QString());
            QCOMPARE(r.trimmed(Field::Answers), QString());
        }
        // The client table is refilled from the converted file, so it holds both records.
        QCOMPARE(appState().clients().recordCount(), 2);
    }

    // Start-up finds the earlier layout, asks for the update, and goes on
    // with the converted folder.
    void startUpContinuesWithTheConvertedFolder()
    {
        EarlierFolder folder;
        // The router gets the app's screens so that folder selection can run the update window as
        // a dialog. The onDialog handler plays the user: it waits for focus on the agency box,
        // picks "004", and presses Return twice.
        ScreenRouter router;
        installScreens(router, appState(), {});
        folder.fx.messages().onDialog(QStringLiteral("frmUpdateData"), [](QDialog&) {
            QTRY_COMPARE(focusName(), QStringLiteral("cmbAgency"));
            typeKeys(QStringLiteral("004"));
            pressKey(Qt::Key_Return);
            pressKey(Qt::Key_Return);
        });
        DataFolderSelection selection(appState(), router, nullptr);
        // Selection is pointed at the fixture's unconverted folder. It has to report Selected only
        // after running the update dialog exactly once.
        selection.setOverride(folder.fx.dataFolder());
        QCOMPARE(selection.select(true), DataFolderSelection::Outcome::Selected);
        QCOMPARE(folder.fx.messages().shown().value(0).title, QStringLiteral("Update Data Disk"));
        QCOMPARE(folder.fx.messages().dialogsRun(), QStringList{"frmUpdateData"});
        QCOMPARE(appState().clients().recordCount(), 2);
        // Agency "004" is stored as "4  " by the same rule as "037" → "37 ". The audit trail
        // records a single conversion event naming agency 4.
        QCOMPARE(appState().clients().slot(2).value(Field::AgencyCode), QStringLiteral("4  "));
        QCOMPARE(folder.fx.recordsBytes().size(), 2 * kRecordLength);
        QCOMPARE(auditEvents(folder.fx.dataFolder()),
                 QStringList{QStringLiteral("data folder converted | - | agency 4")});
    }
};

QTEST_MAIN(TestUpdateData)
#include "TestUpdateData.moc"
