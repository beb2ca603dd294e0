// SPDX-License-Identifier: GPL-3.0-or-later
#include "AuditTrailCheck.h"
#include "IntakeFixture.h"

#include "administer/AnswerSheetWindow.h"
#include "records/ClientTable.h"
#include "ui/AppState.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>
#include <QtTest>

using namespace veltrana;
using namespace veltrana::test;

// Drives the answer sheet through real key presses on a window built over the shared program
// state. Each test sets up an IntakeFixture, which supplies the records file and the scripted
// message service, then checks the model, the grid cells, the focus and the records file. Grids
// use 1-based rows in the checks, and a cell's column is the answer it marks: typing "2" puts "X"
// in column 2, while column 0 holds the item number.
class TestAnswerSheetWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AnswerSheetWindow> open(bool editMode)
    {
        // The window is handed the program state as it is built, so the mode has to be set first;
        // a later change would not reach it.
        appState().editMode = editMode;
        auto w = std::make_unique<AnswerSheetWindow>(appState());
        w->show();
        // Failing to activate only warns and does not fail the test, but key checks that follow
        // rely on the window having the focus.
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }
    // A new client as client information and court history leave it.
    void newClientInSlot()
    {
        // The slot one past the last stored record is where a new client waits before it is saved.
        // With one record in the file, current client becomes 2 and slot 2 is filled.
        ClientTable& t = appState().clients();
        t.setCurrentClient(t.recordCount() + 1);
        // The padded first name shows whether the window trims it: the label reads "Ann Lee" and
        // the stored first name trims to "Ann". All answers start as '0', no answer.
        t.slot(t.currentClient()) =
            makeClient("  Ann ", "Lee", "0", "0", QString(kItemCount, QLatin1Char('0')));
    }
    QString cellText(AnswerSheetWindow& w, int grid, int row, int column)
    {
        // Rows are 1-based here and 0-based in the table, so row 12 reads item(11, column). A cell
        // with no item counts as empty text.
        QTableWidgetItem* item = w.grid(grid)->item(row - 1, column);
        return item ? item->text() : QString();
    }

private slots:
    // 84 items of one type and 40 of another give two grids. A grid's column count is one for
    // "Num" plus one per answer other than 0: 3 means True/False, 5 means the four frequency
    // answers.
    void oneGridPerItemType()
    {
        IntakeFixture fx({makeClient("Ada", "Stone")});
        newClientInSlot();
        auto w = open(false);
        QCOMPARE(w->gridCount(), 2);
        QCOMPARE(w->grid(0)->objectName(), QStringLiteral("grdResponses_0"));
        QCOMPARE(w->grid(0)->rowCount(), 84);
        QCOMPARE(w->grid(0)->columnCount(), 3);
        QCOMPARE(w->grid(1)->rowCount(), 40);
        QCOMPARE(w->grid(1)->columnCount(), 5);
        QCOMPARE(w->grid(0)->horizontalHeaderItem(0)->text(), QStringLiteral("Num"));
        QCOMPARE(w->grid(1)->horizontalHeaderItem(4)->text(), QStringLiteral("4"));
        // Numbering runs on across grids: the first row of grid 1 is item 85, right after grid 0's
        // 84 items.
        QCOMPARE(cellText(*w, 1, 1, 0), QStringLiteral("85."));
        QCOMPARE(w->findChild<QLabel*>("lblSection_0")->text(), QStringLiteral("Section 1"));
        QCOMPARE(w->findChild<QLabel*>("lblSection_1")->text(), QStringLiteral("Section 2"));
        QCOMPARE(w->findChild<QLabel*>("lblClientName")->text(), QStringLiteral("Ann Lee"));
        QCOMPARE(focusName(), QStringLiteral("grdResponses_0"));
        QCOMPARE(w->findChild<QLabel*>("MsgPanel")->text(),
                 QStringLiteral("0=No answer, 1=True, 2=False, Tab=Next grid"));
        // The current row is cyan.
        QCOMPARE(w->grid(0)->item(0, 1)->background().color(), QColor(0, 255, 255));
        // Tab leaves the grid rather than moving between cells. It goes grid 0, grid 1, then the
        // first menu button, and the help panel follows the grid with the focus.
        pressKey(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("grdResponses_1"));
        QCOMPARE(
            w->findChild<QLabel*>("MsgPanel")->text(),
            QStringLiteral("0=No answer, 1=Rare/Never, 2=Sometimes, 3=Often, 4=Very Often, Tab=Next grid"));
        // No cyan row in a grid without the focus.
        QCOMPARE(w->grid(0)->item(0, 1)->background().color(), QColor(255, 255, 255));
        pressKey(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_0"));
        w->cancel();
    }

    void typingRecordsAndMovesDown()
    {
        IntakeFixture fx;
        newClientInSlot();
        auto w = open(false);
        // Eleven Down presses from item 1 reach item 12.
        for (int i = 0; i < 11; ++i)
            pressKey(Qt::Key_Down);
        QCOMPARE(w->model().currentItem(), 12);
        // A valid answer is stored, marked green with an X, and moves the cursor down one item,
        // here from 12 to 13.
        typeKeys("2");
        QCOMPARE(w->model().response(12), QLatin1Char('2'));
        QCOMPARE(cellText(*w, 0, 12, 2), QStringLiteral("X"));
        QCOMPARE(w->grid(0)->item(11, 2)->background().color(), QColor(0, 255, 0));
        QCOMPARE(w->model().currentItem(), 13);
        // An answer outside the grid's range beeps and changes neither the answer nor the current
        // item.
        typeKeys("3"); // two choices only
        QCOMPARE(fx.messages().beeps(), 1);
        QCOMPARE(w->model().response(13), QLatin1Char('0'));
        QCOMPARE(w->model().currentItem(), 13);
        // Left leaves the item unchanged, so the single Up that follows takes 13 back to 12.
        pressKey(Qt::Key_Left);
        pressKey(Qt::Key_Up);
        QCOMPARE(w->model().currentItem(), 12);
        w->cancel();
    }

    void lastRowsOfTheGrids()
    {
        IntakeFixture fx;
        newClientInSlot();
        auto w = open(false);
        // 83 Down presses reach item 84, the last row of grid 0.
        for (int i = 0; i < 83; ++i)
            pressKey(Qt::Key_Down);
        QCOMPARE(w->model().currentItem(), 84);
        // Answering the last row of a grid moves the focus into the next grid at its first item.
        typeKeys("1");
        QCOMPARE(w->model().response(84), QLatin1Char('1'));
        QCOMPARE(focusName(), QStringLiteral("grdResponses_1"));
        QCOMPARE(w->model().currentItem(), 85);
        // Up from the first row goes back to the last row of the previous grid.
        pressKey(Qt::Key_Up);
        QCOMPARE(focusName(), QStringLiteral("grdResponses_0"));
        QCOMPARE(w->model().currentItem(), 84);
        pressKey(Qt::Key_Down);
        QCOMPARE(w->model().currentItem(), 85);
        // 39 more Down presses go from 85 to 124, the last item of all.
        for (int i = 0; i < 39; ++i)
            pressKey(Qt::Key_Down);
        QCOMPARE(w->model().currentItem(), 124);
        const int beeps = fx.messages().beeps();
        // The last item stores its answer but beeps, since there is no next item; the cursor stays
        // at 124.
        typeKeys("4");
        QCOMPARE(w->model().response(124), QLatin1Char('4'));
        QCOMPARE(fx.messages().beeps(), beeps + 1);
        QCOMPARE(w->model().currentItem(), 124);
        QCOMPARE(cellText(*w, 1, 40, 4), QStringLiteral("X"));
        w->cancel();
    }

    void upFromTheFirstItemBeeps()
    {
        IntakeFixture fx;
        newClientInSlot();
        auto w = open(false);
        // Item 1 has nothing above it, so Up only beeps.
        pressKey(Qt::Key_Up);
        QCOMPARE(fx.messages().beeps(), 1);
        QCOMPARE(w->model().currentItem(), 1);
        w->cancel();
    }

    void saveWithNothingTypedStoresNoAnswers()
    {
        IntakeFixture fx({makeClient("Ada", "Stone")});
        newClientInSlot();
        auto w = open(false);
        // Saving a new client adds it as record 2 even with no answers typed. The file grows to
        // two full records and the list is flagged for a refresh.
        w->save();
        QVERIFY(!w->isVisible());
        QCOMPARE(appState().clients().recordCount(), 2);
        QCOMPARE(fx.recordsBytes().size(), 2 * kRecordLength);
        QCOMPARE(fx.recordInFile(2).value(Field::Answers), QString(kItemCount, QLatin1Char('0')));
        // The padded first name is stored, so only the trimmed value compares equal.
        QCOMPARE(fx.recordInFile(2).value(Field::FirstName).trimmed(), QStringLiteral("Ann"));
        QVERIFY(appState().listRefresh);
    }

    // A burst of 124 digits with no pause for redraws: each lands on its item.
    void burstOfDigitsLandsOnTheRightItems()
    {
        IntakeFixture fx;
        newClientInSlot();
        auto w = open(false);
        QString typed;
        // Digits for grid 0 cycle through 0..2, for example id 1 gives 7%3=1 and id 3 gives 0;
        // digits for grid 1 cycle through 0..4, for example id 85 gives 0. Every digit is valid
        // for its grid, so each one should land and advance.
        for (int id = 1; id <= kItemCount; ++id)
            typed += QString::number(id <= 84 ? (id * 7) % 3 : id % 5);
        QWidget* first = QApplication::focusWidget();
        for (const QChar ch : typed) {
            // Deliver straight to whatever has the focus, without processing
            // paint or timer events in between.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + ch.digitValue(), Qt::NoModifier, QString(ch));
            // Each key is sent synchronously to the current focus widget. When item 84 is answered
            // and the focus moves to grid 1, the next key goes there.
            QApplication::sendEvent(QApplication::focusWidget(), &press);
        }
        // Checks that something had the focus when the burst began; otherwise the sends would have
        // gone nowhere.
        QVERIFY(first);
        QCOMPARE(w->model().answers(), typed);
        w->save();
        // The fixture starts with no records, so the new client becomes record 1 and the record
        // count stays at 1.
        QCOMPARE(fx.recordInFile(1).value(Field::Answers), typed);
        QCOMPARE(appState().clients().recordCount(), 1);
    }

    void editShowsStoredAnswersAndCancelChangesNothing()
    {
        QString answers = QString(kItemCount, QLatin1Char('0'));
        // Item 1 is answered True and item 2 False, which puts an X in column 1 of row 1 and in
        // column 2 of row 2.
        answers[0] = QLatin1Char('1');
        answers[1] = QLatin1Char('2');
        IntakeFixture fx({makeClient("Ada", "Stone", "0", "0", answers)});
        const QByteArray before = fx.recordsBytes();
        auto w = open(true);
        pressKey(Qt::Key_Tab); // leave grid 0 so its rows show at rest
        QCOMPARE(cellText(*w, 0, 1, 1), QStringLiteral("X"));
        QCOMPARE(cellText(*w, 0, 2, 2), QStringLiteral("X"));
        QCOMPARE(cellText(*w, 0, 2, 1), QString());
        // The answer cells are green only at rest, away from the focused grid's cyan row.
        QCOMPARE(w->grid(0)->item(1, 2)->background().color(), QColor(0, 255, 0));
        w->cancel();
        QVERIFY(!w->isVisible());
        // Cancel in edit mode leaves both the slot in memory and the file as they were.
        QCOMPARE(appState().clients().slot(1).value(Field::Answers), answers);
        QCOMPARE(fx.recordsBytes(), before);
    }

    void editSaveKeepsTheRecordCount()
    {
        IntakeFixture fx({makeClient("Ada", "Stone"), makeClient("Bo", "Reyes")});
        // Editing client 1 means typing at item 1 changes the first character of its answers.
        appState().clients().setCurrentClient(1);
        const QByteArray before = fx.recordsBytes();
        auto w = open(true);
        typeKeys("2");
        w->save();
        QCOMPARE(appState().clients().recordCount(), 2);
        QByteArray expected = before;
        // The file after saving equals the file before with one byte changed: the first answer
        // character of record 1. Its edit count and the second record are untouched.
        expected[fieldLayout(Field::Answers).offset] = '2';
        QCOMPARE(fx.recordsBytes(), expected);
        QCOMPARE(auditEvents(fx.dataFolder()),
                 QStringList{QStringLiteral("answers stored | 1 | answer sheet, edited")});
    }

    void cancelOfANewClientBlanksTheSlot()
    {
        IntakeFixture fx({makeClient("Ada", "Stone")});
        newClientInSlot();
        const QByteArray before = fx.recordsBytes();
        auto w = open(false);
        typeKeys("1212");
        // Escape asks first; Yes throws the new client away.
        fx.messages().answer(QMessageBox::Yes);
        pressKey(Qt::Key_Escape);
        QCOMPARE(fx.messages().last().text, QStringLiteral("Discard the information typed for this client?"));
        QVERIFY(!w->isVisible());
        // Discarding clears slot 2 and sets the current client back to the last stored record. The
        // file is not written.
        QVERIFY(appState().clients().slot(2).isBlank());
        QCOMPARE(appState().clients().currentClient(), 1);
        QCOMPARE(appState().clients().recordCount(), 1);
        QCOMPARE(fx.recordsBytes(), before);
    }

    void saveToAMissingDiskKeepsTheTypedAnswers()
    {
        IntakeFixture fx({makeClient("Ada", "Stone")});
        newClientInSlot();
        auto w = open(false);
        typeKeys("21");
        const QString folder = QFileInfo(fx.recordsFile()).absolutePath();
        // Renaming the records folder away makes the save fail as a missing disk. The scripted
        // Cancel answers the retry box that follows.
        QVERIFY(QDir().rename(folder, folder + "-away"));
        fx.messages().answer(QMessageBox::Cancel);
        w->save();
        QVERIFY(QDir().rename(folder + "-away", folder));
        QCOMPARE(fx.messages().last().title, QStringLiteral("Data Disk Error"));
        QCOMPARE(fx.messages().last().text,
                 QStringLiteral("Data disk not found!\n\nInsert data disk in drive A to continue."));
        // After the refused save the window stays open and record count is still 1. Slot 2 still
        // holds all '0' answers, so the typed answers are kept only in the window's model.
        QVERIFY(w->isVisible());
        QCOMPARE(appState().clients().recordCount(), 1);
        QCOMPARE(appState().clients().slot(2).value(Field::Answers), QString(kItemCount, QLatin1Char('0')));
        // The disk is back: the same answers are saved.
        w->save();
        QVERIFY(!w->isVisible());
        // Typed "21" then an untouched third item gives the stored prefix "210".
        QCOMPARE(fx.recordInFile(2).value(Field::Answers).left(3), QStringLiteral("210"));
        QCOMPARE(appState().clients().recordCount(), 2);
        // The refused first try left no line.
        QCOMPARE(auditEvents(fx.dataFolder()),
                 (QStringList{QStringLiteral("client added | 2 | road: answer sheet"),
                              QStringLiteral("answers stored | 2 | answer sheet")}));
    }

    void aTrailThatCannotBeWrittenStoresNothing()
    {
        IntakeFixture fx({makeClient("Ada", "Stone")});
        newClientInSlot();
        const QByteArray before = fx.recordsBytes();
        auto w = open(false);
        typeKeys("21");
        // The trail's name is taken by a folder: no line can be appended.
        QVERIFY(QDir(fx.dataFolder()).mkdir(QStringLiteral("Audit.log")));
        w->save();
        QCOMPARE(fx.messages().last().title, QStringLiteral("Data Disk Error"));
        QVERIFY2(fx.messages().last().text.startsWith(
                     QStringLiteral("Error: The audit trail cannot be written, so nothing was stored.")),
                 qPrintable(fx.messages().last().text));
        QVERIFY(w->isVisible());
        QCOMPARE(fx.recordsBytes(), before);
        QCOMPARE(appState().clients().recordCount(), 1);
        // Once the trail can be written again the same answers are saved.
        QVERIFY(QDir(fx.dataFolder()).rmdir(QStringLiteral("Audit.log")));
        w->save();
        QVERIFY(!w->isVisible());
        // The second save, with the trail writable again, stores both the client and its answers
        // and writes the two trail lines.
        QCOMPARE(fx.recordInFile(2).value(Field::Answers).left(2), QStringLiteral("21"));
        QCOMPARE(auditEvents(fx.dataFolder()),
                 (QStringList{QStringLiteral("client added | 2 | road: answer sheet"),
                              QStringLiteral("answers stored | 2 | answer sheet")}));
    }

    void gridsOfFiveChoices()
    {
        // Types 0, 4 and 2: three grids; "5" only where five choices exist.
        IntakeFixture fx({}, [](int id) { return id <= 10 ? 0 : id <= 20 ? 4 : 2; });
        newClientInSlot();
        auto w = open(false);
        QCOMPARE(w->gridCount(), 3);
        QCOMPARE(w->grid(1)->columnCount(), 6);
        // One Tab puts the focus on grid 1 at item 11, where "5" is a valid answer.
        pressKey(Qt::Key_Tab);
        typeKeys("5");
        QCOMPARE(w->model().response(11), QLatin1Char('5'));
        // The second Tab reaches grid 2 at item 21, where "5" is out of range: it beeps and the
        // answer stays '0'.
        pressKey(Qt::Key_Tab);
        typeKeys("5");
        QCOMPARE(w->model().response(21), QLatin1Char('0'));
        QCOMPARE(fx.messages().beeps(), 1);
        w->cancel();
    }
};

// Builds the application object the windows need and runs each private slot as a test.
QTEST_MAIN(TestAnswerSheetWindow)
#include "TestAnswerSheetWindow.moc"
