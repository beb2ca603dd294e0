// SPDX-License-Identifier: GPL-3.0-or-later
// The text-report printer: the part of REPORT.PRN that is printed, paging at
// form feeds, the font, and real output through Qt's PDF printer.
#include "TestSupport.h"
#include "supervisor/TextReportPrinter.h"

#include <QFontInfo>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace veltrana;

namespace {

// Text of a PDF, pages separated by form feeds (as pdftotext writes them).
QString pdfText(const QString& path)
{
    // pdftotext is an external tool. "-layout" keeps the page layout and "-" sends the text to
    // standard output.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // After a timeout of 30 seconds, a non-zero exit or a tool that is not installed, the result
    // is empty. The page-count checks then fail instead of hanging.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList pdfPages(const QString& path)
{
    // Splits at form feeds, character 12. pdftotext ends each page with one, so for example
    // "a\fb\f" gives "a", "b" and a trailing empty piece.
    QStringList pages = pdfText(path).split(QChar(12));
    // The trailing piece is dropped when it holds only whitespace. In the example the result is
    // the two pages "a" and "b".
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace

// Slots are declared here and defined below. Each _data slot supplies rows for the slot of the
// same name.
class TestTextReportPrinter : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void readReportDropsLastCharacter_data();
    void readReportDropsLastCharacter();
    void readReportMissingFile();
    void fontIsFixedPitchAtElevenAndAHalf();
    void printsEachPartOnItsOwnPage_data();
    void printsEachPartOnItsOwnPage();
    void longReportRunsOnAndNothingIsLost();
};

void TestTextReportPrinter::layout_data()
{
    // Each row gives the text, the lines that fit on a page, the columns that fit on a line, and
    // the expected pages as lists of lines.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("linesPerPage");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<QStringList>>("pages");

    // "\r\n" ends a line without leaving "\r" in it, and text without a form feed stays one part.
    QTest::newRow("no form feed: one page run")
        << QStringLiteral("a\r\nb\r\nc") << 10 << 80 << QList<QStringList>{{"a", "b", "c"}};
    QTest::newRow("two form feeds: three parts") << QStringLiteral("one\r\n\ftwo\r\n\fthree") << 10 << 80
                                                 << QList<QStringList>{{"one"}, {"two"}, {"three"}};
    // A line break just after a form feed opens the next part, so that part starts with an empty
    // line.
    QTest::newRow("line break after the form feed is kept")
        << QStringLiteral("one\f\r\ntwo") << 10 << 80 << QList<QStringList>{{"one"}, {"", "two"}};
    // Two adjacent form feeds enclose an empty part, which still produces a page holding one empty
    // line.
    QTest::newRow("empty part between form feeds is a blank page")
        << QStringLiteral("one\f\ftwo") << 10 << 80 << QList<QStringList>{{"one"}, {""}, {"two"}};
    // With two lines per page, the five-line part fills pages 1-2, 3-4 and 5. "six" then starts a
    // fresh page because of the form feed.
    QTest::newRow("part longer than a page runs on")
        << QStringLiteral("1\n2\n3\n4\n5\fsix") << 2 << 80
        << QList<QStringList>{{"1", "2"}, {"3", "4"}, {"5"}, {"six"}};
    // The trailing empty lines would make a second page of blanks. That page is not produced.
    QTest::newRow("blank run-on page is not printed")
        << QStringLiteral("1\n2\n\n\n") << 2 << 80 << QList<QStringList>{{"1", "2"}};
    // With three columns, "abcdefg" wraps into "abc", "def" and "g".
    QTest::newRow("wide line wraps") << QStringLiteral("abcdefg") << 10 << 3
                                     << QList<QStringList>{{"abc", "def", "g"}};
}

void TestTextReportPrinter::layout()
{
    QFETCH(QString, text);
    QFETCH(int, linesPerPage);
    QFETCH(int, columns);
    QFETCH(QList<QStringList>, pages);
    QCOMPARE(TextReportPrinter::layoutPages(text, linesPerPage, columns), pages);
}

// Each row pairs the file bytes with the text expected back. The last byte is dropped whatever it
// is.
void TestTextReportPrinter::readReportDropsLastCharacter_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    // Only the "\n" of the final "\r\n" is dropped, so the text ends in "\r".
    QTest::newRow("final line break") << QByteArray("NAME: Ann Lee\r\n") << QStringLiteral("NAME: Ann Lee\r");
    QTest::newRow("end-of-file mark") << QByteArray("page 1\fpage 2\x1a") << QStringLiteral("page 1\fpage 2");
    QTest::newRow("last letter when nothing follows") << QByteArray("ABC") << QStringLiteral("AB");
    // An empty file reads back as an empty string and still counts as a successful read.
    QTest::newRow("empty file") << QByteArray() << QString();
    // The literal is split so that "a" is not taken into the hex escape ("\xf1a" would be one
    // escape). Byte F1 is read as Windows-1252 and becomes ñ, and the final "\n" is dropped.
    QTest::newRow("Windows-1252 byte") << QByteArray("Pe\xf1"
                                                     "a\n")
                                       << QStringLiteral("Pe\u00f1a");
}

void TestTextReportPrinter::readReportDropsLastCharacter()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("REPORT.PRN"));
    QVERIFY(test::writeAll(path, file));
    const Result<QString> read = TextReportPrinter::readReport(path);
    QVERIFY(read.ok());
    QCOMPARE(*read, text);
}

void TestTextReportPrinter::readReportMissingFile()
{
    QTemporaryDir dir;
    // A missing file fails the read, and the error message names REPORT.PRN.
    const Result<QString> read = TextReportPrinter::readReport(dir.filePath(QStringLiteral("REPORT.PRN")));
    QVERIFY(!read.ok());
    QVERIFY2(read.message.contains(QStringLiteral("REPORT.PRN")), qPrintable(read.message));
}

void TestTextReportPrinter::fontIsFixedPitchAtElevenAndAHalf()
{
    const QFont font = TextReportPrinter::reportFont();
    QCOMPARE(font.family(), QStringLiteral("Courier New"));
    // The family and size are the ones requested. What the font system actually delivers is
    // checked next through QFontInfo.
    QCOMPARE(font.pointSizeF(), 11.5);
    // Whatever family the font system substitutes must still be fixed-pitch.
    QVERIFY2(QFontInfo(font).fixedPitch(), qPrintable(QFontInfo(font).family()));
}

void TestTextReportPrinter::printsEachPartOnItsOwnPage_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("pageWords");
    QTest::addColumn<QString>("neverPrinted");
    // The file's last byte is dropped on reading, so "Z" is never printed and "charlieZ" must be
    // absent from the PDF. In the second row the final "X" is dropped the same way.
    QTest::newRow("no form feed") << QByteArray("alpha\r\nbravo\r\ncharlieZ")
                                  << QStringList{"alpha bravo charlie"} << QStringLiteral("charlieZ");
    QTest::newRow("two form feeds") << QByteArray("alpha\r\n\fbravo\r\n\fcharlie\r\nX")
                                    << QStringList{"alpha", "bravo", "charlie"} << QStringLiteral("X");
}

void TestTextReportPrinter::printsEachPartOnItsOwnPage()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, pageWords);
    QFETCH(QString, neverPrinted);

    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("REPORT.PRN"));
    QVERIFY(test::writeAll(report, file));
    QPrinter printer(QPrinter::HighResolution);
    // PDF output lets the printed pages be read back as text by pdftotext.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
    const Result<void> printed = TextReportPrinter::printFile(report, printer);
    QVERIFY2(printed.ok(), qPrintable(printed.message));

    const QStringList pages = pdfPages(printer.outputFileName());
    // Each form-feed-separated part must come out as exactly one PDF page.
    QCOMPARE(pages.size(), pageWords.size());
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(pages[i].simplified(), pageWords[i]);
    QVERIFY(!pages.join(QString()).contains(neverPrinted));
}

void TestTextReportPrinter::longReportRunsOnAndNothingIsLost()
{
    // 150 numbered lines, then a form feed and one more part: the long part
    // needs several sheets and every line arrives exactly once.
    QString text;
    for (int i = 1; i <= 150; ++i)
        text += QStringLiteral("line %1\r\n").arg(i, 3, 10, QLatin1Char('0'));
    text += QStringLiteral("\fclosing page\r\n");
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("long.pdf")));
    // print() takes the text directly, so no last character is dropped here.
    const Result<void> printed = TextReportPrinter::print(text, printer);
    QVERIFY2(printed.ok(), qPrintable(printed.message));

    const QStringList pages = pdfPages(printer.outputFileName());
    // The long part needs at least two sheets and the closing part adds one more.
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    QCOMPARE(pages.last().simplified(), QStringLiteral("closing page"));
    const QString all = pages.join(QLatin1Char(' '));
    // Each line occurs once in the joined text, so no line is lost or repeated at a page break.
    for (int i = 1; i <= 150; ++i)
        QCOMPARE(all.count(QStringLiteral("line %1").arg(i, 3, 10, QLatin1Char('0'))), 1);
}

QTEST_MAIN(TestTextReportPrinter)
#include "TestTextReportPrinter.moc"
