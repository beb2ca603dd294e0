// SPDX-License-Identifier: GPL-3.0-or-later
// The language screen: one button per language table in the database's
// order, its help lines, choosing a language and cancelling.
#include "TestPresentQAFixture.h"

#include "ScriptedMessageService.h"
#include "administer/SelectLanguageWindow.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"

#include <QGroupBox>
#include <QPushButton>

using namespace veltrana;
using namespace veltrana::test;

// Each test builds its own on-screen fixture, and cleanup resets it so one test's database and
// settings never reach the next.
class TestSelectLanguageWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<OnScreenFixture> m_fixture;
    // One scripted message service serves every test and is installed for a test's length through
    // ScopedMessageService.
    ScriptedMessageService m_messages;

    QPushButton* button(SelectLanguageWindow& w, int i)
    {
        return w.findChild<QPushButton*>(QStringLiteral("cmdMenuChoice_%1").arg(i));
    }
    QString helpText(SelectLanguageWindow& w) { return HelpLine::of(&w)->text(); }

    void showWindow(SelectLanguageWindow& w)
    {
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

private slots:
    void cleanup() { m_fixture.reset(); }

    // Rows give the language tables in database order, other tables in the database, and the
    // expected button count; tables such as French or ENGLISH2 are not counted.
    void oneButtonPerLanguageTableInDatabaseOrder_data()
    {
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QStringList>("otherTables");
        QTest::addColumn<int>("count");
        QTest::newRow("English, Spanish") << QStringList{"English", "Spanish"} << QStringList{} << 2;
        QTest::newRow("Spanish first") << QStringList{"Spanish", "English"} << QStringList{} << 2;
        QTest::newRow("English only") << QStringList{"English"} << QStringList{} << 1;
        QTest::newRow("other tables ignored")
            << QStringList{"English", "Spanish"} << QStringList{"French", "ENGLISH2", "Items"} << 2;
        QTest::newRow("no language") << QStringList{} << QStringList{"French"} << 0;
    }
    // Buttons 0 up to count-1 show the language captions in database order; button 2 stays hidden
    // in every row, and button 3 is always the visible Cancel Presentation.
    void oneButtonPerLanguageTableInDatabaseOrder()
    {
        QFETCH(QStringList, tables);
        QFETCH(QStringList, otherTables);
        QFETCH(int, count);
        m_fixture = std::make_unique<OnScreenFixture>(tables, otherTables);
        ScopedMessageService scope(m_messages);
        SelectLanguageWindow w(appState());
        QCOMPARE(w.windowTitle(), QStringLiteral("Select Presentation Language"));
        QCOMPARE(w.findChild<QGroupBox*>(QStringLiteral("fraSelectMethod"))->title(),
                 QStringLiteral("Select Language to Present"));
        const Result<int> counted = w.languageCount();
        QVERIFY(counted.ok());
        QCOMPARE(*counted, count);
        showWindow(w);
        for (int i = 0; i < count; ++i) {
            QVERIFY(button(w, i)->isVisible());
            QCOMPARE(w.languageCaption(i), tables.at(i));
        }
        QVERIFY(!button(w, 2)->isVisible());
        QCOMPARE(button(w, 3)->text(), QStringLiteral("Cancel Presentation"));
        QVERIFY(button(w, 3)->isVisible());
    }

    // The default fixture has English and Spanish, so Down from choice 1 passes over the hidden
    // button 2 to Cancel.
    void helpLinesFollowTheFocus()
    {
        m_fixture = std::make_unique<OnScreenFixture>();
        ScopedMessageService scope(m_messages);
        SelectLanguageWindow w(appState());
        QCOMPARE(*w.languageCount(), 2);
        showWindow(w);
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_0"));
        QCOMPARE(helpText(w), QStringLiteral("Present in English"));
        pressKey(Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_1"));
        QCOMPARE(helpText(w), QStringLiteral("Present in Spanish"));
        QVERIFY(button(w, 1)->font().bold());
        QVERIFY(!button(w, 0)->font().bold());
        pressKey(Qt::Key_Down); // the hidden third button is passed over
        QCOMPARE(focusName(), QStringLiteral("cmdMenuChoice_3"));
        QCOMPARE(helpText(w), QStringLiteral("Cancel presentation"));
    }

    // Choosing Spanish hides the window, sets continueFlag, fills client slot 3 and makes client 3
    // current.
    void choosingALanguage()
    {
        m_fixture = std::make_unique<OnScreenFixture>();
        ScopedMessageService scope(m_messages);
        appState().continueFlag = false;
        SelectLanguageWindow w(appState());
        w.languageCount();
        showWindow(w);
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.chosenLanguage(), QStringLiteral("Spanish"));
        QVERIFY(appState().continueFlag);
        QVERIFY(!appState().clients().slot(3).isBlank());
        QCOMPARE(appState().clients().currentClient(), 3);
    }

    void cancellingBlanksTheNewClient_data()
    {
        QTest::addColumn<bool>("closeButton");
        QTest::addColumn<bool>("editMode");
        QTest::newRow("Cancel Presentation") << false << false;
        QTest::newRow("window closed") << true << false;
        QTest::newRow("edit mode keeps the slot") << false << true;
    }
    // Two Downs from choice 0 reach Cancel because button 2 is hidden; cancelling leaves no
    // language and a cleared continueFlag, blanks slot 3 and returns to client 1 unless in edit
    // mode, and the database file must be unchanged.
    void cancellingBlanksTheNewClient()
    {
        // Closing the window counts as "Cancel Presentation".
        QFETCH(bool, closeButton);
        QFETCH(bool, editMode);
        m_fixture = std::make_unique<OnScreenFixture>();
        ScopedMessageService scope(m_messages);
        appState().editMode = editMode;
        SelectLanguageWindow w(appState());
        w.languageCount();
        showWindow(w);
        if (closeButton) {
            // Escape is discarded like every key a menu choice does not use.
            pressKey(Qt::Key_Escape);
            QVERIFY(w.isVisible());
            w.close();
        } else {
            for (int i = 0; i < 2; ++i)
                pressKey(Qt::Key_Down);
            pressKey(Qt::Key_Return);
        }
        QVERIFY(!w.isVisible());
        QVERIFY(w.chosenLanguage().isEmpty());
        QVERIFY(!appState().continueFlag);
        ClientTable& clients = appState().clients();
        QCOMPARE(clients.slot(3).isBlank(), !editMode);
        QCOMPARE(clients.currentClient(), editMode ? 3 : 1);
        QCOMPARE(m_fixture->fileNow(), m_fixture->fileBefore);
    }

    // With the database file removed, languageCount fails with a "not found" message, and caption
    // 0 then reads One.
    void unreadableDatabaseCountsNoLanguage()
    {
        m_fixture = std::make_unique<OnScreenFixture>();
        QVERIFY(QFile::remove(appState().itemDatabasePath()));
        SelectLanguageWindow w(appState());
        const Result<int> counted = w.languageCount();
        QVERIFY(!counted.ok());
        QVERIFY(counted.message.contains(QStringLiteral("not found")));
        QCOMPARE(w.languageCaption(0), QStringLiteral("One"));
    }
};

QTEST_MAIN(TestSelectLanguageWindow)
#include "TestSelectLanguageWindow.moc"
