// SPDX-License-Identifier: GPL-3.0-or-later
// The order of items, instruction screens and section notes of the on-screen
// test, and the answer string it produces, without any window.
#include "inventory/ItemWalk.h"

#include <QtTest>

using namespace veltrana;

namespace {

// Builds `count` rows with ids 1 to `count`, each with a numbered statement and two answer texts.
// The default gives the full inventory of kItemCount items; a smaller count gives a short table
// whose walk completes after its last row.
std::vector<ItemRow> inventoryRows(int count = kItemCount)
{
    std::vector<ItemRow> rows;
    for (int id = 1; id <= count; ++id) {
        ItemRow row;
        row.id = id;
        row.question = QStringLiteral("Statement %1").arg(id);
        row.answers[0] = QStringLiteral("One");
        row.answers[1] = QStringLiteral("Two");
        rows.push_back(row);
    }
    return rows;
}

// Steps forward until item `id` is on screen; answers every item on the way
// with `choice`. Returns the instruction screens announced on the way.
QList<int> walkTo(ItemWalk& walk, int id, int choice = 1)
{
    QList<int> instructions;
    // The very first next() only brings item 1 on screen, so it is not preceded by choose(); every
    // later step answers the current item before moving on, because next() is called after an
    // answer.
    if (!walk.started()) {
        const auto step = walk.next();
        if (step.instructions >= 0)
            instructions << step.instructions;
    }
    // Stops as soon as item `id` is current, leaving that item unanswered for the caller. The
    // completion check ends the loop when the walk completes before `id` is reached, as with an id
    // past the last row.
    while (walk.currentNumber() < id) {
        walk.choose(choice);
        const auto step = walk.next();
        if (step.instructions >= 0)
            instructions << step.instructions;
        if (step.complete)
            break;
    }
    return instructions;
}

} // namespace

class TestItemWalk : public QObject
{
    Q_OBJECT

private slots:
    // questionText puts the item number and a period in front of the statement, so row 1 reads "1.
    // Statement 1". The first step announces no instruction screen (-1).
    void firstStepShowsItemOneWithoutSectionInstructions()
    {
        ItemWalk walk(inventoryRows());
        const auto step = walk.next();
        QVERIFY(!step.complete);
        QCOMPARE(step.instructions, -1);
        QCOMPARE(walk.currentNumber(), 1);
        QCOMPARE(ItemWalk::questionText(walk.current()), QStringLiteral("1. Statement 1"));
    }

    // choose() returns the number of the section the answered item closes: 84 closes section 1,
    // 106 closes section 2 and 124 closes section 3. The next() after 84 announces screen 2 and
    // the next() after 106 announces screen 3, while the next() after 124 completes the walk. The
    // empty lists from walkTo show that no item inside a section announces anything.
    void sectionStartsAnnounceTheirInstructions()
    {
        ItemWalk walk(inventoryRows());
        QCOMPARE(walkTo(walk, 84), QList<int>{});
        QCOMPARE(walk.choose(1), 1); // item 84 closes section 1
        auto step = walk.next();
        QCOMPARE(step.instructions, 2);
        QCOMPARE(walk.currentNumber(), 85);

        QCOMPARE(walkTo(walk, 106), QList<int>{});
        QCOMPARE(walk.choose(2), 2);
        step = walk.next();
        QCOMPARE(step.instructions, 3);
        QCOMPARE(walk.currentNumber(), 107);

        QCOMPARE(walkTo(walk, 124), QList<int>{});
        QCOMPARE(walk.choose(4), 3);
        step = walk.next();
        QVERIFY(step.complete);
    }

    // Each row pairs an item with the value choose() must return for it: 0 inside a section, or
    // the section number on its last item. The items 83/84/85, 106/107 and 123/124 sit on both
    // sides of every section end.
    void onlySectionEndsCloseASection_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("closes");
        QTest::newRow("first item") << 1 << 0;
        QTest::newRow("item 83") << 83 << 0;
        QTest::newRow("item 84") << 84 << 1;
        QTest::newRow("item 85") << 85 << 0;
        QTest::newRow("item 106") << 106 << 2;
        QTest::newRow("item 107") << 107 << 0;
        QTest::newRow("item 123") << 123 << 0;
        QTest::newRow("item 124") << 124 << 3;
    }
    // walkTo answers each item before `item` with 1 but leaves `item` itself unanswered, so this
    // choose() is its first answer.
    void onlySectionEndsCloseASection()
    {
        QFETCH(int, item);
        QFETCH(int, closes);
        ItemWalk walk(inventoryRows());
        walkTo(walk, item);
        QCOMPARE(walk.currentNumber(), item);
        QCOMPARE(walk.choose(1), closes);
    }

    // Moving back from 85 to 84 announces nothing and keeps the earlier answer 2. Crossing the end
    // of section 1 forward again announces screen 2 a second time, so the announcement follows
    // each forward crossing, not only the first one.
    void goingBackFromSectionTwoSkipsTheInstructions()
    {
        ItemWalk walk(inventoryRows());
        walkTo(walk, 84);
        walk.choose(2);
        QCOMPARE(walk.next().instructions, 2);
        QCOMPARE(walk.currentNumber(), 85);

        QCOMPARE(walk.goBack(), ItemWalk::Back::Moved);
        QCOMPARE(walk.currentNumber(), 84);
        QCOMPARE(walk.current().id, 84);
        // The earlier response stays until the item is answered again.
        QCOMPARE(walk.response(84), 2);

        // Answering item 84 again closes section 1 and opens section 2 again.
        QCOMPARE(walk.choose(1), 1);
        const auto step = walk.next();
        QCOMPARE(step.instructions, 2);
        QCOMPARE(walk.currentNumber(), 85);
        QCOMPARE(walk.response(84), 1);
    }

    // At item 1 goBack() returns Beep and the walk stays put, both before any answer and after
    // returning from item 2. Moving forward again still works.
    void goingBackNeverPassesTheFirstItem()
    {
        ItemWalk walk(inventoryRows());
        walk.next();
        QCOMPARE(walk.goBack(), ItemWalk::Back::Beep);
        QCOMPARE(walk.currentNumber(), 1);

        walk.choose(1);
        walk.next();
        QCOMPARE(walk.currentNumber(), 2);
        QCOMPARE(walk.goBack(), ItemWalk::Back::Moved);
        QCOMPARE(walk.currentNumber(), 1);
        QCOMPARE(walk.goBack(), ItemWalk::Back::Beep);
        QCOMPARE(walk.current().id, 1);

        // Forward again from item 1 reaches item 2.
        walk.choose(2);
        QVERIFY(!walk.next().complete);
        QCOMPARE(walk.currentNumber(), 2);
    }

    // Going back from item 124 and answering 123 leads to 124 again, not to completion. Only an
    // answer to 124 followed by next() completes the walk.
    void goingBackFromTheLastItemDoesNotComplete()
    {
        ItemWalk walk(inventoryRows());
        walkTo(walk, 124);
        QCOMPARE(walk.goBack(), ItemWalk::Back::Moved);
        QCOMPARE(walk.currentNumber(), 123);
        walk.choose(3);
        QVERIFY(!walk.next().complete);
        QCOMPARE(walk.currentNumber(), 124);
    }

    // Trace: items 1 to 9 get 2, item 10 gets 3, and item 11 is reached but left through two
    // goBack() calls without an answer. Index i of the string holds item i+1, so index 8 is '2',
    // index 9 is '3', and index 10 and every later index are '0'.
    void answerStringHoldsEachChoiceAndZeroForUnanswered()
    {
        ItemWalk walk(inventoryRows());
        walkTo(walk, 10, 2);
        walk.choose(3); // item 10
        walk.next();
        QCOMPARE(walk.goBack(), ItemWalk::Back::Moved); // item 11 stays unanswered
        QCOMPARE(walk.currentNumber(), 10);
        QCOMPARE(walk.goBack(), ItemWalk::Back::Moved);
        QCOMPARE(walk.currentNumber(), 9);
        const QString answers = walk.answerString();
        QCOMPARE(answers.size(), kItemCount);
        QCOMPARE(answers.at(9), QLatin1Char('3'));
        QCOMPARE(answers.at(8), QLatin1Char('2'));
        QCOMPARE(answers.at(10), QLatin1Char('0'));
        QCOMPARE(answers.mid(11), QString(kItemCount - 11, QLatin1Char('0')));
    }

    // With three rows, answering item 3 completes the walk. The answer string still has kItemCount
    // places and fills the items the table lacks with '0', so it starts with "1110".
    void shortTableEndsAtItsLastRow()
    {
        ItemWalk walk(inventoryRows(3));
        walkTo(walk, 3);
        QCOMPARE(walk.currentNumber(), 3);
        walk.choose(1);
        QVERIFY(walk.next().complete);
        QCOMPARE(walk.answerString().left(4), QStringLiteral("1110"));
    }

    // An empty table has no current item. goBack() beeps, choose() returns 0 because no section is
    // closed, and the answer string is kItemCount zeros.
    void emptyTableHasNoItem()
    {
        ItemWalk walk({});
        QVERIFY(!walk.hasCurrent());
        QCOMPARE(walk.goBack(), ItemWalk::Back::Beep);
        QCOMPARE(walk.choose(1), 0);
        QCOMPARE(walk.answerString(), QString(kItemCount, QLatin1Char('0')));
    }
};

// Runs the private slots without creating a GUI application object. The .moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestItemWalk)
#include "TestItemWalk.moc"
