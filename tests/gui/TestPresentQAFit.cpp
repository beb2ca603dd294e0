// SPDX-License-Identifier: GPL-3.0-or-later
// Every item of the shipped item bank, in both languages, fits the question
// window without clipping on a 1024x768 screen and on the same screen at 150%
// scaling (683x512 device-independent pixels), answer texts in bold included.
#include "TestPresentQAFixture.h"

#include "ScriptedMessageService.h"
#include "administer/PresentQAWindow.h"
#include "ui/HelpLine.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>

using namespace veltrana;
using namespace veltrana::test;

// Drives a real PresentQAWindow over the shipped bank at each size from the data rows. For every
// item shown, it checks that the question, each visible answer and the help line stay inside the
// window.
class TestPresentQAFit : public QObject
{
    Q_OBJECT

private slots:
    // Two languages times two sizes gives four rows; 683x512 is 1024x768 divided by 1.5 and
    // rounded (1024 / 1.5 = 682.67, 768 / 1.5 = 512). The percent sign is doubled because addRow
    // formats its name printf-style.
    void everyItemFits_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const char* language : {"English", "Spanish"}) {
            QTest::addRow("%s 1024x768", language) << QString::fromLatin1(language) << QSize(1024, 768);
            QTest::addRow("%s at 150%%", language) << QString::fromLatin1(language) << QSize(683, 512);
        }
    }
    void everyItemFits()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        const QString shipped =
            QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR "/") + QLatin1String(kItemDatabaseName);
        if (!QFile::exists(shipped))
            QSKIP("the item bank is not built");
        OnScreenFixture fixture;
        // QFile::copy does not overwrite an existing file, so the fixture's own bank at the same
        // path is removed first and the test then runs on the shipped bank.
        QFile::remove(appState().itemDatabasePath());
        QVERIFY(QFile::copy(shipped, appState().itemDatabasePath()));
        ScriptedMessageService messages;
        ScopedMessageService scope(messages);

        PresentQAWindow window(appState(), fixture.soundPlayers());
        window.setLanguage(language);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Capping the maximum size keeps the layout from growing past the target, and QTRY_COMPARE
        // waits until the window system has applied the resize before anything is measured.
        window.setMaximumSize(size);
        window.resize(size);
        QTRY_COMPARE(window.size(), size);
        QVERIFY(window.clientFontPixels() >= 16);

        auto* question = window.findChild<QPlainTextEdit*>(QStringLiteral("txtQuestion"));
        HelpLine* help = HelpLine::of(&window);
        int checked = 0;
        // Instruction screens are passed with Return and not counted; each item is answered with
        // Down and Return, and the guard of 400 ends a window that never closes.
        for (int guard = 0; guard < 400 && window.isVisible(); ++guard) {
            if (window.instructionsShowing()) {
                pressKey(Qt::Key_Return);
                continue;
            }
            const int item = window.currentItem();
            QTextDocument* document = question->document();
            // The question needs both document margins plus every block's laid-out height, e.g. a
            // margin of 4 and two blocks of 20 pixels need 48, which must fit the viewport.
            qreal textHeight = 2 * document->documentMargin();
            for (QTextBlock b = document->firstBlock(); b.isValid(); b = b.next())
                textHeight += document->documentLayout()->blockBoundingRect(b).height();
            QVERIFY2(textHeight <= question->viewport()->height(),
                     qPrintable(QStringLiteral("item %1: the question is clipped").arg(item)));
            for (int i = 0; i < PresentQAWindow::kChoiceCount; ++i) {
                auto* text = window.findChild<QLabel*>(QStringLiteral("txtButtonText_%1").arg(i));
                if (!text->isVisible())
                    continue;
                // Answers are measured in bold at the label's width less its margin on each side,
                // so a wrapped text that fits only in the regular weight still fails.
                QFont bold = text->font();
                bold.setBold(true);
                const int m = text->margin();
                const QRect area = text->contentsRect().adjusted(m, m, -m, -m);
                const QRect needed = QFontMetrics(bold).boundingRect(area, Qt::TextWordWrap, text->text());
                QVERIFY2(needed.height() <= area.height() && needed.width() <= area.width(),
                         qPrintable(QStringLiteral("item %1: answer %2 is clipped").arg(item).arg(i + 1)));
                QVERIFY(text->mapTo(&window, QPoint(0, text->height())).y() <= window.height());
            }
            // geometry().bottom() is top plus height minus one, so the help line's last row must
            // lie inside the window.
            QVERIFY2(help->geometry().bottom() < window.height(),
                     qPrintable(QStringLiteral("item %1: the help line is off the window").arg(item)));
            ++checked;
            pressKey(Qt::Key_Down);
            pressKey(Qt::Key_Return);
        }
        // The window must close after exactly 124 item screens.
        QCOMPARE(checked, 124);
    }
};

QTEST_MAIN(TestPresentQAFit)
#include "TestPresentQAFit.moc"
