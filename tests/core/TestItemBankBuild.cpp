// SPDX-License-Identifier: GPL-3.0-or-later
// The build step that turns the item texts into the item database: it refuses
// damaged text files with the line at fault, and writes NULL and empty fields,
// sound names and the speech list as the reader and the sound step expect.
#include "inventory/ItemBank.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace veltrana;

namespace {

// The tool is built beside the program folder, in <build>/tools/.
QString toolPath()
{
    // The program folder macro is a string literal, so the relative tail is joined to it at
    // compile time, before QFileInfo makes the path absolute.
    return QFileInfo(QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR "/../tools/veltrana-itembank"))
        .absoluteFilePath();
}

// Reads a shipped item text from the source data folder and splits it into lines. SkipEmptyParts
// drops the empty piece after the final newline, so index 0 is the header and index N holds the
// line with ID N, which the edits below rely on.
QStringList sourceLines(const char* file)
{
    const QString text =
        QString::fromUtf8(test::readAll(test::sourceDataPath(QStringLiteral("items/") + file)));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Rebuilds file bytes from the lines and adds a closing newline, so the result has the same layout
// sourceLines split for a file without blank lines.
QByteArray joined(const QStringList& lines)
{
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// Outcome of one tool run. exitCode stays -1 when the process never finishes, which fails any
// check that expects 0 or 1.
struct ToolRun
{
    int exitCode = -1;
    QString err;
};

// Gives each test a fresh temporary folder that holds the two item texts, the database and the
// speech list the tool writes.
class ItemBankBuild : public ::testing::Test
{
protected:
    // Writes both inputs under fixed names, replacing those of the previous case, and passes the
    // tool all four paths. It waits up to 60 seconds and returns the exit code and standard error,
    // where the refusal messages are written.
    ToolRun run(const QByteArray& english, const QByteArray& spanish)
    {
        test::writeAll(m_dir.filePath(QStringLiteral("english.tsv")), english);
        test::writeAll(m_dir.filePath(QStringLiteral("spanish.tsv")), spanish);
        QProcess process;
        process.start(toolPath(), {QStringLiteral("--english"), m_dir.filePath(QStringLiteral("english.tsv")),
                                   QStringLiteral("--spanish"), m_dir.filePath(QStringLiteral("spanish.tsv")),
                                   QStringLiteral("--database"), databasePath(), QStringLiteral("--speech"),
                                   speechPath()});
        ToolRun result;
        // waitForFinished also returns false when the tool could not start, so a missing or hung
        // tool gives exit code -1 and no error text.
        if (!process.waitForFinished(60000))
            return result;
        result.exitCode = process.exitCode();
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }
    QString databasePath() const { return m_dir.filePath(QStringLiteral("tav.db")); }
    QString speechPath() const { return m_dir.filePath(QStringLiteral("speech.tsv")); }

    // QTemporaryDir deletes the folder and everything the tool wrote when the fixture is
    // destroyed.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ItemBankBuild, RefusesDamagedItemFilesNamingTheLine)
{
    // Without the built tool every case would only report exit code -1, so the test stops here and
    // prints the path it looked for.
    ASSERT_TRUE(QFileInfo::exists(toolPath())) << toolPath().toStdString();
    const QStringList english = sourceLines("english.tsv");
    const QStringList spanish = sourceLines("spanish.tsv");
    // 125 lines are the header plus 124 items; the edits below address items by line index and
    // depend on this count.
    ASSERT_EQ(english.size(), 125);

    // A case names itself for failure output, edits a copy of the English lines, and gives a
    // fragment the error text must contain.
    struct Case
    {
        const char* name;
        std::function<void(QStringList&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"header renamed",
         [](QStringList& l) { l[0].replace(QStringLiteral("ANSWER1"), QStringLiteral("Answer1")); },
         "english.tsv:1: the first line must name the columns"},
        {"an item missing", [](QStringList& l) { l.removeAt(50); },
         "english.tsv:51: ID \"51\" where 50 belongs"},
        {"items swapped", [](QStringList& l) { l.swapItemsAt(10, 11); },
         "english.tsv:11: ID \"11\" where 10 belongs"},
        {"last item missing", [](QStringList& l) { l.removeLast(); }, "holds 123 items instead of 124"},
        {"a column missing", [](QStringList& l) { l[3] = l[3].section(QLatin1Char('\t'), 0, 5); },
         "english.tsv:4: 6 columns instead of 7"},
        {"third answer in section 1",
         [](QStringList& l) { l[5] = l[5].section(QLatin1Char('\t'), 0, 3) + QStringLiteral("\tMaybe\t\t"); },
         "english.tsv:6: item 5 of section 1 has 3 answers instead of 2"},
        {"fourth answer missing in section 2",
         [](QStringList& l) { l[90] = l[90].section(QLatin1Char('\t'), 0, 4) + QStringLiteral("\t\t"); },
         "english.tsv:91: item 90 of section 2 has 3 answers instead of 4"},
        {"fourth answer after an empty third",
         [](QStringList& l) {
             // Fields are ID, statement, then answers from field 2, so clearing field 4 empties
             // the third answer of item 110 and leaves its fourth.
             QStringList cells = l[110].split(QLatin1Char('\t'));
             cells[4].clear();
             l[110] = cells.join(QLatin1Char('\t'));
         },
         "english.tsv:111: answer 4 follows an empty answer 3"},
        {"empty statement",
         [](QStringList& l) {
             // Field 1 is the statement of item 7.
             QStringList cells = l[7].split(QLatin1Char('\t'));
             cells[1].clear();
             l[7] = cells.join(QLatin1Char('\t'));
         },
         "english.tsv:8: the statement and the first two answers must not be empty"},
        {"blank after a text",
         [](QStringList& l) { l[2].replace(QStringLiteral("\tFalse\t"), QStringLiteral("\tFalse \t")); },
         "english.tsv:3: blanks around \"False\""},
    };
    // Each case starts from an unchanged copy, so exactly one fault is present per run and the
    // Spanish file stays valid.
    for (const Case& c : cases) {
        QStringList changed = english;
        c.change(changed);
        const ToolRun result = run(joined(changed), joined(spanish));
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message)))
            << c.name << ": " << result.err.toStdString();
    }

    // Replaces each two-byte UTF-8 é in the Spanish text with the single byte \xe9, as a Latin-1
    // file stores it. The text stays readable, but the encoding check must refuse the file.
    QByteArray latin1 = joined(spanish);
    latin1.replace("é", "\xe9");
    const ToolRun result = run(joined(english), latin1);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("spanish.tsv is not valid UTF-8")))
        << result.err.toStdString();
}

TEST_F(ItemBankBuild, WritesFieldsSoundNamesAndSpeechList)
{
    ASSERT_TRUE(QFileInfo::exists(toolPath())) << toolPath().toStdString();
    QStringList english = sourceLines("english.tsv");
    // A fifth answer, an empty text written as "" and answers that share text.
    english[120] =
        QStringLiteral("120\tHow many times?\tMany times\tSeveral times\tOnce or twice\tNever\t\"\"");
    // Item 121 repeats "Many times" and "Never" from item 120 and leaves its fifth answer blank. A
    // blank field should become NULL, unlike the "" of item 120.
    english[121] = QStringLiteral("121\tAnd then?\tMany times\tYes\tNo\tNever\t");
    const ToolRun result = run(joined(english), joined(sourceLines("spanish.tsv")));
    // This is an ASSERT because every later check reads the database this run wrote.
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();

    ItemBank bank(databasePath());
    const auto languages = bank.languages();
    ASSERT_TRUE(languages) << languages.message.toStdString();
    EXPECT_EQ(*languages, (QStringList{QStringLiteral("English"), QStringLiteral("Spanish")}));
    const auto rows = bank.rows(QStringLiteral("English"));
    ASSERT_TRUE(rows) << rows.message.toStdString();

    // Item 1 has two answers, whose sound names are the fixed T and F. Its unused third answer and
    // that answer's sound name come back NULL, not as empty strings.
    const ItemRow& first = (*rows)[0];
    EXPECT_EQ(first.questionAudio, QStringLiteral("Q1"));
    EXPECT_EQ(first.choiceAudio[0], QStringLiteral("T"));
    EXPECT_EQ(first.choiceAudio[1], QStringLiteral("F"));
    EXPECT_TRUE(first.answers[2].isNull());
    EXPECT_TRUE(first.choiceAudio[2].isNull());

    // rows is zero-based, so index 119 is item 120. Its fifth answer, written "" in the text, is
    // stored as an empty but non-NULL string, and it does not count as a choice: the count stays
    // 4.
    const ItemRow& oneTwenty = (*rows)[119];
    EXPECT_FALSE(oneTwenty.answers[4].isNull());
    EXPECT_TRUE(oneTwenty.answers[4].isEmpty());
    EXPECT_EQ(choiceCount(oneTwenty), 4);
    const ItemRow& oneTwentyOne = (*rows)[120];
    // Equal answer texts get one sound name, so items 120 and 121 share the names for "Many times"
    // and "Never". "Yes" and "No" get the fixed names Y and N.
    EXPECT_EQ(oneTwentyOne.choiceAudio[0], oneTwenty.choiceAudio[0]) << "shared answer text, shared file";
    EXPECT_EQ(oneTwentyOne.choiceAudio[3], oneTwenty.choiceAudio[3]);
    EXPECT_EQ(oneTwentyOne.choiceAudio[1], QStringLiteral("Y"));
    EXPECT_EQ(oneTwentyOne.choiceAudio[2], QStringLiteral("N"));
    EXPECT_TRUE(oneTwentyOne.answers[4].isNull());

    // One speech line per file name: language, name, text on one line.
    const QString speech = QString::fromUtf8(test::readAll(speechPath()));
    // Entries are keyed as language/name, so a name may appear once in each language but never
    // twice within one.
    QHash<QString, QString> texts;
    for (const QString& line : speech.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        ASSERT_EQ(cells.size(), 3) << line.toStdString();
        const QString key = cells[0] + QLatin1Char('/') + cells[1];
        EXPECT_FALSE(texts.contains(key)) << "spoken twice: " << key.toStdString();
        texts[key] = cells[2];
    }
    // The Spanish True and Yes entries must hold the Spanish words. The instruction text is
    // checked only by how it begins.
    EXPECT_EQ(texts.value(QStringLiteral("English/Q121")), QStringLiteral("And then?"));
    EXPECT_EQ(texts.value(QStringLiteral("English/") + oneTwenty.choiceAudio[0]),
              QStringLiteral("Many times"));
    EXPECT_EQ(texts.value(QStringLiteral("Spanish/True")), QStringLiteral("Cierto"));
    EXPECT_EQ(texts.value(QStringLiteral("Spanish/Yes")), QStringLiteral("Sí"));
    EXPECT_TRUE(
        texts.value(QStringLiteral("English/Inst1")).startsWith(QStringLiteral("Section 1. The statements")))
        << texts.value(QStringLiteral("English/Inst1")).toStdString();
    // No spoken text may keep a carriage return or a double space.
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QLatin1Char('\r')) || text.contains(QStringLiteral("  ")))
            << text.toStdString();
}
