// SPDX-License-Identifier: GPL-3.0-or-later
// Double-entry verification: both passes, the digit ranges of the sections,
// Backspace, the messages, and Cancel storing nothing.
#include "AuditTrailCheck.h"
#include "SupervisorFixture.h"

#include "administer/VerifyWindow.h"
#include "records/ClientTable.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// Answers 1..124 as a grid would store them: items 1 to 84 take 1 or 2,
// the later ones 1 to 4.
QString storedAnswers()
{
    // Example values: item 1 gives 1+1%2 = 2, item 2 gives 1, item 84 gives 1, item 85 gives
    // 1+85%4 = 2, item 86 gives 3, item 87 gives 4. Every value lies inside the digit range
    // accepted for its section.
    QString answers;
    for (int item = 1; item <= kItemCount; ++item)
        answers += QString::number(item <= 84 ? 1 + item % 2 : 1 + item % 4);
    return answers;
}

QString label(QWidget& w, const char* name)
{
    // The named QLabel must exist in `w`, because the result of findChild is used without a check.
    return w.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

} // namespace

class TestVerifyWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<VerifyWindow> open()
    {
        // Only the client table is passed in. The window works on the record the fixture placed
        // there.
        auto w = std::make_unique<VerifyWindow>(appState().clients());
        w->show();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }
    static void typeIntoBox(VerifyWindow& w, const QString& digits)
    {
        // Each character goes as one key click to the current-question box. While the window is
        // still open, the box must be empty after every key, because the window takes each key as
        // a whole answer. Once the last answer closes the window, the check is skipped.
        auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtCurQuestion"));
        for (const QChar ch : digits) {
            QTest::keyClick(box, ch.toLatin1());
            // The box never keeps a key.
            if (w.isVisible())
                QCOMPARE(box->text(), QString());
        }
    }

private slots:
    void layoutAndFirstItem()
    {
        // The one client's stored answers are the grid values built above, so typing
        // storedAnswers() reproduces the first entry exactly.
        SupervisorFixture fx({supervisorClient("Ann", "Lee", storedAnswers())});
        auto w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Test Data Input Verification"));
        QCOMPARE(w->objectName(), QStringLiteral("frmVerify"));
        QCOMPARE(w->findChild<QGroupBox*>(QStringLiteral("frAll"))->title(),
                 QStringLiteral("Data Verification"));
        QCOMPARE(w->findChild<QGroupBox*>(QStringLiteral("Frame2"))->title(),
                 QStringLiteral("Current Question"));
        QCOMPARE(w->findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(),
                 QStringLiteral("Previous Question"));
        // At item 1 there is no previous question, so that frame stays hidden.
        QVERIFY(!w->findChild<QGroupBox*>(QStringLiteral("Frame1"))->isVisible());
        QCOMPARE(label(*w, "lblCurQuestion"), QStringLiteral("Question #1"));
        QCOMPARE(
            label(*w, "pnlMessage"),
            QStringLiteral("Enter response data from answer sheet. Press Backspace for previous question."));
        QCOMPARE(focusName(), QStringLiteral("txtCurQuestion"));
        // Tab moves focus to Cancel and swaps the status text. Return on Cancel then closes the
        // window without showing any message box.
        pressKey(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("cmdCancel"));
        QCOMPARE(label(*w, "pnlMessage"),
                 QStringLiteral("Press Enter to Cancel Data Verification and return to Main Menu"));
        pressKey(Qt::Key_Return);
        QVERIFY(!w->isVisible());
        QVERIFY(fx.messages().shown().isEmpty());
    }

    void typingTheStoredAnswersNeedsNoCorrections()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee", storedAnswers())});
        // The bytes are kept to prove that a matching second entry rewrites nothing in the records
        // file.
        const QByteArray before = fx.recordsBytes();
        auto w = open();
        typeIntoBox(*w, storedAnswers());
        QVERIFY(!w->isVisible());
        // Exactly one message appears: an OK-only box saying no corrections are needed. No key
        // beeps along the way.
        QCOMPARE(fx.messages().shown().size(), 1);
        QCOMPARE(fx.messages().last().title, QStringLiteral("Data Verification."));
        QCOMPARE(fx.messages().last().text,
                 QStringLiteral("Data Verification complete. No corrections needed."));
        QCOMPARE(fx.messages().last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(fx.recordsBytes(), before);
        QCOMPARE(fx.messages().beeps(), 0);
    }

    // A "1" stored at item 5 and a "2" typed there: item 5 alone comes back,
    // and the value typed in the correction pass is the one stored.
    void differenceCorrected_data()
    {
        QTest::addColumn<QChar>("correction");
        // Index 4 is item 5. With "1" stored and "2" typed, the correction pass stores whichever
        // value is typed in it, whether that matches the stored value or the second typing.
        QTest::newRow("stored value kept") << QChar('1');
        QTest::newRow("second typing kept") << QChar('2');
    }
    void differenceCorrected()
    {
        QFETCH(QChar, correction);
        QString stored = storedAnswers();
        stored[4] = QLatin1Char('1');
        SupervisorFixture fx({supervisorClient("Ann", "Lee", stored)});
        auto w = open();
        QString second = stored;
        second[4] = QLatin1Char('2');
        typeIntoBox(*w, second);

        // A single difference keeps the window open and starts the correction pass. The pass
        // covers only item 5, begins there with the previous-question frame hidden, and leaves the
        // file unchanged until it ends.
        QVERIFY(w->isVisible());
        QCOMPARE(fx.messages().last().title, QStringLiteral("Data Corrections"));
        QCOMPARE(fx.messages().last().text,
                 QStringLiteral("Data Correction needed. Please correct the following questions."));
        QVERIFY(w->correctionPass());
        QCOMPARE(w->verifyList(), QList<int>{5});
        QCOMPARE(label(*w, "lblCurQuestion"), QStringLiteral("Question #5"));
        QVERIFY(!w->findChild<QGroupBox*>(QStringLiteral("Frame1"))->isVisible());
        QCOMPARE(focusName(), QStringLiteral("txtCurQuestion"));
        QCOMPARE(fx.recordInFile(1).value(Field::Answers), stored);

        // One key finishes a one-item pass. The result goes both to the file and to client slot 1,
        // and a single "verified" audit event is written.
        typeIntoBox(*w, QString(correction));
        QVERIFY(!w->isVisible());
        QCOMPARE(fx.messages().last().title, QStringLiteral("Data Verification"));
        QCOMPARE(fx.messages().last().text, QStringLiteral("Data Verification complete."));
        QString expected = stored;
        expected[4] = correction;
        QCOMPARE(fx.recordInFile(1).value(Field::Answers), expected);
        QCOMPARE(appState().clients().slot(1).value(Field::Answers), expected);
        QCOMPARE(auditEvents(fx.dataFolder()), QStringList{QStringLiteral("answers stored | 1 | verified")});
    }

    void digitRangesBySection_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QChar>("digit");
        QTest::addColumn<bool>("accepted");
        // The rows fix the rules. Items 1 to 84 accept 0 and 2 and refuse 3. Items 85 to 124
        // accept 3 and 4 and refuse 5 and 9. Letters and blanks are refused everywhere.
        QTest::newRow("0 on item 1") << 1 << QChar('0') << true;
        QTest::newRow("2 on item 84") << 84 << QChar('2') << true;
        QTest::newRow("3 on item 10") << 10 << QChar('3') << false;
        QTest::newRow("3 on item 84") << 84 << QChar('3') << false;
        QTest::newRow("3 on item 85") << 85 << QChar('3') << true;
        QTest::newRow("3 on item 100") << 100 << QChar('3') << true;
        QTest::newRow("4 on item 124") << 124 << QChar('4') << true;
        QTest::newRow("5 on item 10") << 10 << QChar('5') << false;
        QTest::newRow("5 on item 100") << 100 << QChar('5') << false;
        QTest::newRow("9 on item 110") << 110 << QChar('9') << false;
        QTest::newRow("letter") << 10 << QChar('a') << false;
        QTest::newRow("blank") << 10 << QChar(' ') << false;
    }
    void digitRangesBySection()
    {
        QFETCH(int, item);
        QFETCH(QChar, digit);
        QFETCH(bool, accepted);
        // The static check is compared against the same key typed on screen.
        QCOMPARE(VerifyWindow::digitInRange(item, digit), accepted);

        // Typed on screen: walk to the item with zeros, then type the key.
        SupervisorFixture fx({supervisorClient("Ann", "Lee", storedAnswers())});
        auto w = open();
        // item-1 zeros advance to `item`, because 0 is accepted on each earlier item. Example:
        // item 85 needs 84 zeros.
        typeIntoBox(*w, QString(item - 1, QLatin1Char('0')));
        QCOMPARE(w->currentItem(), item);
        const int beeps = fx.messages().beeps();
        typeIntoBox(*w, QString(digit));
        // An accepted key adds no beep and lands at zero-based index item-1. A refused key beeps
        // once, stays on the item, and the untyped slot still reads '0'.
        if (accepted) {
            QCOMPARE(fx.messages().beeps(), beeps);
            QCOMPARE(w->secondEntry().at(item - 1), digit);
        } else {
            QCOMPARE(fx.messages().beeps(), beeps + 1);
            QCOMPARE(w->currentItem(), item);
            QCOMPARE(w->secondEntry().at(item - 1), QChar('0'));
        }
    }

    void backspace()
    {
        SupervisorFixture fx({supervisorClient("Ann", "Lee", storedAnswers())});
        auto w = open();
        auto* prevBox = w->findChild<QLineEdit*>(QStringLiteral("txtPrevQuestion"));
        auto* prevFrame = w->findChild<QGroupBox*>(QStringLiteral("Frame1"));

        // At the first item Backspace only beeps.
        pressKey(Qt::Key_Backspace);
        QCOMPARE(fx.messages().beeps(), 1);
        QCOMPARE(w->currentItem(), 1);

        // After "21" the current item is 3, and the previous-question frame shows item 2 with its
        // typed "1".
        typeIntoBox(*w, QStringLiteral("21"));
        QCOMPARE(label(*w, "lblCurQuestion"), QStringLiteral("Question #3"));
        QCOMPARE(label(*w, "lblPrevQuestion"), QStringLiteral("Question #2"));
        QCOMPARE(prevBox->text(), QStringLiteral("1"));
        QVERIFY(prevFrame->isVisible());

        // Backspace returns to item 2 and shows item 1's "2" as the previous question. Untyped
        // slots read '0', so retyping item 2 as "0" gives "200" and moves on to item 3.
        pressKey(Qt::Key_Backspace);
        QCOMPARE(label(*w, "lblCurQuestion"), QStringLiteral("Question #2"));
        QCOMPARE(label(*w, "lblPrevQuestion"), QStringLiteral("Question #1"));
        QCOMPARE(prevBox->text(), QStringLiteral("2"));
        // The value typed for item 2 stays until it is typed again.
        QCOMPARE(w->secondEntry().left(2), QStringLiteral("21"));
        typeIntoBox(*w, QStringLiteral("0"));
        QCOMPARE(w->secondEntry().left(3), QStringLiteral("200"));
        QCOMPARE(label(*w, "lblCurQuestion"), QStringLiteral("Question #3"));

        // Back to the first item: the previous-question frame goes.
        pressKey(Qt::Key_Backspace);
        pressKey(Qt::Key_Backspace);
        QCOMPARE(w->currentItem(), 1);
        QVERIFY(!prevFrame->isVisible());
        QCOMPARE(prevBox->text(), QString());
        QCOMPARE(fx.messages().beeps(), 1);
    }

    void cancelInTheCorrectionPassStoresNothing()
    {
        const QString stored = storedAnswers();
        SupervisorFixture fx({supervisorClient("Ann", "Lee", stored)});
        const QByteArray before = fx.recordsBytes();
        auto w = open();
        QString second = stored;
        // Indices 9 and 99 are items 10 and 100, so the correction list is {10, 100} in item
        // order. Answering item 10 moves straight to item 100 and shows 10 as the previous
        // question.
        second[9] = QLatin1Char('0');
        second[99] = QLatin1Char('0');
        typeIntoBox(*w, second);
        QVERIFY(w->correctionPass());
        QCOMPARE(w->verifyList(), (QList<int>{10, 100}));
        typeIntoBox(*w, QStringLiteral("0"));
        QCOMPARE(label(*w, "lblCurQuestion"), QStringLiteral("Question #100"));
        QCOMPARE(label(*w, "lblPrevQuestion"), QStringLiteral("Question #10"));

        // Cancel in the correction pass leaves the file bytes and client slot 1 as they were. It
        // adds no message, so the last one is still "Data Corrections".
        w->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(fx.recordsBytes(), before);
        QCOMPARE(appState().clients().slot(1).value(Field::Answers), stored);
        QCOMPARE(fx.messages().last().title, QStringLiteral("Data Corrections"));
    }

    void blankAnswersComeBackEveryOne()
    {
        // With empty stored answers, every item differs from the second typing, so all kItemCount
        // items come back. Typing the full set again then stores exactly that string in the file.
        SupervisorFixture fx({supervisorClient("Ann", "Lee", QStringLiteral(""))});
        auto w = open();
        typeIntoBox(*w, storedAnswers());
        QVERIFY(w->correctionPass());
        QCOMPARE(w->verifyList().size(), kItemCount);
        QString corrected = storedAnswers();
        corrected[0] = QLatin1Char('2');
        typeIntoBox(*w, corrected);
        QVERIFY(!w->isVisible());
        QCOMPARE(fx.recordInFile(1).value(Field::Answers), corrected);
    }
};

QTEST_MAIN(TestVerifyWindow)
#include "TestVerifyWindow.moc"
