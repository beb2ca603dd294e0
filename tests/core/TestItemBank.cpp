// SPDX-License-Identifier: GPL-3.0-or-later
// The item database reader: item rules, language tables, refusal of other
// table names, and damaged databases.
#include "inventory/ItemBank.h"

#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <future>

using namespace veltrana;

namespace {

// Builds item id with the answers of its section: section 1 items get True and False, the others
// the four frequency answers; unused answer and audio slots stay null QStrings, which
// writeDatabase stores as SQL NULL.
ItemRow makeRow(int id)
{
    ItemRow row;
    row.id = id;
    row.question = QStringLiteral("Statement %1").arg(id);
    const int section = sectionOfItem(id);
    if (section == 1) {
        row.answers = {QStringLiteral("True"), QStringLiteral("False"), QString(), QString(), QString()};
        row.choiceAudio = {QStringLiteral("T"), QStringLiteral("F"), QString(), QString(), QString()};
    } else {
        row.answers = {QStringLiteral("Rare or Never"), QStringLiteral("Sometimes"), QStringLiteral("Often"),
                       QStringLiteral("Very Often or Always"), QString()};
        row.choiceAudio = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"),
                           QStringLiteral("A4"), QString()};
    }
    row.questionAudio = QStringLiteral("Q%1").arg(id);
    return row;
}

// One row for each ID from 1 to 124, in order, the complete item set the reader requires.
std::vector<ItemRow> fullTable()
{
    std::vector<ItemRow> rows;
    for (int id = 1; id <= 124; ++id)
        rows.push_back(makeRow(id));
    return rows;
}

// A table to write: its name, used verbatim, and its rows, which may be empty to create a table
// with no items.
struct FixtureTable
{
    QString name;
    std::vector<ItemRow> rows;
};

// A null QString becomes a null QVariant of string type so SQLite stores NULL, while an empty but
// non-null string is stored as empty text; the reader tests rely on telling the two apart.
QVariant nullable(const QString& text)
{
    return text.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// Writes an item database with the given tables, in the given order. The
// table names are test data of our own, quoted for SQLite.
void writeDatabase(const QString& path, const std::vector<FixtureTable>& tables)
{
    const QString name = QStringLiteral("fixture-writer");
    {
        // The connection and query live in this inner block so they are destroyed before
        // removeDatabase runs; Qt reports a connection still in use while such objects remain.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        // All tables and rows are written in one transaction, committed once after every table.
        db.transaction();
        for (const FixtureTable& table : tables) {
            QString quoted = table.name;
            // Doubling each double quote keeps the name one quoted identifier: a name such as Sa"y
            // is written as "Sa""y".
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            ASSERT_TRUE(query.exec(
                QStringLiteral(
                    "CREATE TABLE \"%1\" (ID INTEGER, TestQuestion TEXT, ANSWER1 TEXT, ANSWER2 TEXT, "
                    "ANSWER3 TEXT, ANSWER4 TEXT, ANSWER5 TEXT, QuestionAudio TEXT, ChoiceAudio1 TEXT, "
                    "ChoiceAudio2 TEXT, ChoiceAudio3 TEXT, ChoiceAudio4 TEXT, ChoiceAudio5 TEXT)")
                    .arg(quoted)))
                << query.lastError().text().toStdString();
            // The 13 placeholders match the 13 columns created above, and the binds below follow
            // the same order: ID, statement, five answers, question audio, five choice audio
            // names.
            ASSERT_TRUE(query.prepare(
                QStringLiteral("INSERT INTO \"%1\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(quoted)));
            for (const ItemRow& row : table.rows) {
                query.addBindValue(row.id);
                query.addBindValue(row.question);
                for (const QString& answer : row.answers)
                    query.addBindValue(nullable(answer));
                query.addBindValue(row.questionAudio);
                for (const QString& audio : row.choiceAudio)
                    query.addBindValue(nullable(audio));
                ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
            }
        }
        ASSERT_TRUE(db.commit());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Counts the rows of a table through a connection of its own; it returns -1 when the file cannot
// be opened or the query fails.
int countRows(const QString& path, const QString& table)
{
    const QString name = QStringLiteral("fixture-counter");
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)) && query.next())
                count = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

// A SHA-1 of the whole file shows whether any byte changed between two points of a test.
QByteArray sha1Of(const QString& path)
{
    return QCryptographicHash::hash(test::readAll(path), QCryptographicHash::Sha1);
}

// Each test gets a fresh temporary directory, removed with the fixture, so database files never
// carry over between tests.
class ItemBankReader : public ::testing::Test
{
protected:
    QString pathOf(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

} // namespace

TEST(ItemRules, SectionsFollowTheBoundaries)
{
    // Items 1 to 84 are section 1, 85 to 106 section 2 and 107 to 124 section 3; IDs outside 1 to
    // 124, such as 0, 125 and -3, give 0.
    const std::pair<int, int> cases[] = {{0, 0},   {1, 1},   {84, 1},  {85, 2}, {106, 2},
                                         {107, 3}, {124, 3}, {125, 0}, {-3, 0}};
    for (const auto& [id, section] : cases)
        EXPECT_EQ(sectionOfItem(id), section) << "item " << id;
}

TEST(ItemRules, ItemTypeComesFromTheSecondAnswer)
{
    struct Case
    {
        const char* second;
        int type;
        int columns;
    };
    // The match is case-sensitive: text starting with False gives type 0, exactly No gives 1,
    // Sometimes and its cut form Somet give 3, Mostly True gives 4, text starting with Often gives
    // 5, and everything else, empty and Spanish included, gives type 2.
    const Case cases[] = {
        {"False", 0, 2},
        {"False, that is not me", 0, 2},
        {"false", 2, 4},
        {"Fals", 2, 4},
        {"No", 1, 2},
        {"No way", 2, 4},
        {"Nope", 2, 4},
        {"Sometimes", 3, 4},
        {"Somet", 3, 4},
        {"sometimes", 2, 4},
        {"Mostly True", 4, 5},
        {"Often", 5, 5},
        {"Often or always", 5, 5},
        {"Two or three", 2, 4},
        {"At times", 2, 4},
        {"", 2, 4},
        {"Falso", 2, 4},
    };
    for (const Case& c : cases) {
        const int type = itemTypeOf(QString::fromUtf8(c.second));
        EXPECT_EQ(type, c.type) << '"' << c.second << '"';
        // Types 0 and 1 use two answer columns, types 2 and 3 four, and types 4 and 5 five.
        EXPECT_EQ(answerColumnsOfType(type), c.columns) << '"' << c.second << '"';
    }
    EXPECT_EQ(itemTypeHelpLine(0), QStringLiteral("0=No answer, 1=True, 2=False, Tab=Next grid"));
    EXPECT_EQ(itemTypeHelpLine(2), QStringLiteral("0=No answer, 1=1, 2=2,  3=3, 4=4, Tab=Next grid"));
    EXPECT_EQ(itemTypeHelpLine(3),
              QStringLiteral("0=No answer, 1=Rare/Never, 2=Sometimes, 3=Often, 4=Very Often, Tab=Next grid"));
}

TEST(ItemRules, EachOfChoicesThreeToFiveIsJudgedOnItsOwnField)
{
    struct Case
    {
        const char* name;
        std::array<QString, 5> answers;
        int choices;
    };
    const QString null;
    const QString empty = QStringLiteral("");
    const QString text = QStringLiteral("text");
    // In these cases the count is 2 plus one for each of fields 3 to 5 that holds text, whatever
    // the fields before it hold: text, text, NULL, NULL, text gives 2 + 1 = 3, and NULL and empty
    // both count as absent.
    const Case cases[] = {
        {"third NULL, fourth empty", {text, text, null, empty, null}, 2},
        {"third NULL, fifth holds text", {text, text, null, null, text}, 3},
        {"third and fourth filled", {text, text, text, text, empty}, 4},
        {"all five filled", {text, text, text, text, text}, 5},
        {"only the first two", {text, text, empty, empty, empty}, 2},
    };
    for (const Case& c : cases) {
        ItemRow row;
        row.answers = c.answers;
        EXPECT_EQ(choiceCount(row), c.choices) << c.name;
    }
}

TEST(ItemRules, SoundNamesBecomeFileNames)
{
    // The stored name is trimmed and given .wav; the single letters t, f, y and n, as in these
    // cases, become True, False, Yes and No, longer names such as TT are kept as they are, and a
    // blank name gives an empty file name.
    const std::pair<const char*, const char*> cases[] = {
        {"Q12", "Q12.wav"},
        {"  Q12  ", "Q12.wav"},
        {"t", "True.wav"},
        {"T", "True.wav"},
        {" f ", "False.wav"},
        {"y", "Yes.wav"},
        {"N", "No.wav"},
        {"TT", "TT.wav"},
        {"Inst0", "Inst0.wav"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& [stored, file] : cases)
        EXPECT_EQ(soundFileName(QString::fromUtf8(stored)), QString::fromUtf8(file)) << '"' << stored << '"';
}

TEST(ItemRules, SoundFolderOfALanguage)
{
    // The sound folder is the base, then TAVTEST/sound and the language, ending in a slash; a base
    // that already ends in a slash gets no second one.
    EXPECT_EQ(soundFolder(QStringLiteral("c:"), QStringLiteral("English")),
              QStringLiteral("c:/TAVTEST/sound/English/"));
    EXPECT_EQ(soundFolder(QStringLiteral("/opt/veltrana/"), QStringLiteral("Spanish")),
              QStringLiteral("/opt/veltrana/TAVTEST/sound/Spanish/"));
    EXPECT_EQ(soundFilePath(QStringLiteral("/p"), QStringLiteral("Spanish"), QStringLiteral(" f")),
              QStringLiteral("/p/TAVTEST/sound/Spanish/False.wav"));
    // A null sound name gives an empty path rather than the folder itself.
    EXPECT_TRUE(soundFilePath(QStringLiteral("/p"), QStringLiteral("English"), QString()).isEmpty());
}

TEST_F(ItemBankReader, ListsOnlyTheExactLanguageNamesInDatabaseOrder)
{
    // Only tables named exactly English or Spanish are listed; a trailing blank, other capitals,
    // extra letters and unrelated tables are skipped, and Spanish stays ahead of English, the
    // order in which they were written.
    const QString path = pathOf(QStringLiteral("tav.db"));
    // SQLite refuses two tables whose names differ only in case, so the
    // look-alikes here differ by a blank or a letter.
    writeDatabase(path, {{QStringLiteral("Spanish"), fullTable()},
                         {QStringLiteral("Notes"), {}},
                         {QStringLiteral("English "), fullTable()},
                         {QStringLiteral("English"), fullTable()},
                         {QStringLiteral("Englishes"), {}},
                         {QStringLiteral("SPANISH "), {}}});
    ItemBank bank(path);
    const auto languages = bank.languages();
    ASSERT_TRUE(languages) << languages.message.toStdString();
    EXPECT_EQ(*languages, (QStringList{QStringLiteral("Spanish"), QStringLiteral("English")}));
}

TEST_F(ItemBankReader, ReadsRowsInTableOrderWithNullAndEmptyFieldsKept)
{
    auto rows = fullTable();
    // Item 10 gets a NULL third answer and an empty fourth; item 110 gets a NULL third answer,
    // text in the fifth and a choice audio name with blanks around it.
    rows[9].answers = {QStringLiteral("True"), QStringLiteral("False"), QString(), QStringLiteral(""),
                       QString()};
    rows[109].answers[2] = QString();
    rows[109].answers[4] = QStringLiteral("Fifth");
    rows[109].choiceAudio[4] = QStringLiteral(" A9 ");
    const QString path = pathOf(QStringLiteral("tav.db"));
    writeDatabase(path, {{QStringLiteral("English"), rows}});

    ItemBank bank(path);
    const auto read = bank.rows(QStringLiteral("English"));
    ASSERT_TRUE(read) << read.message.toStdString();
    ASSERT_EQ(read->size(), 124u);
    for (int i = 0; i < 124; ++i) {
        EXPECT_EQ((*read)[i].id, i + 1);
        EXPECT_EQ((*read)[i].question, rows[i].question);
    }
    const ItemRow& ten = (*read)[9];
    EXPECT_TRUE(ten.answers[2].isNull());
    EXPECT_FALSE(ten.answers[3].isNull());
    EXPECT_TRUE(ten.answers[3].isEmpty());
    EXPECT_EQ(choiceCount(ten), 2);
    const ItemRow& hundredTen = (*read)[109];
    // Item 110's fields 3 to 5 are NULL, Very Often or Always, and Fifth, so two hold text and the
    // count is 2 + 2 = 4.
    EXPECT_EQ(choiceCount(hundredTen), 4);
    // The stored audio name keeps its blanks; only soundFileName trims them.
    EXPECT_EQ(hundredTen.choiceAudio[4], QStringLiteral(" A9 "));
    EXPECT_EQ(soundFileName(hundredTen.choiceAudio[4]), QStringLiteral("A9.wav"));
    EXPECT_EQ(soundFileName((*read)[0].choiceAudio[0]), QStringLiteral("True.wav"));
    // Item 1's second answer is False, giving type 0, and item 85's is Sometimes, giving type 3.
    EXPECT_EQ(itemTypeOf((*read)[0]), 0);
    EXPECT_EQ(itemTypeOf((*read)[84]), 3);
}

TEST_F(ItemBankReader, OtherTableNamesNeverReachTheDatabase)
{
    // The only table is "english": SQLite would happily read it for any
    // spelling of the name, so a refusal shows that no query ran.
    const QString path = pathOf(QStringLiteral("tav.db"));
    writeDatabase(path, {{QStringLiteral("english"), fullTable()}});
    const QByteArray before = sha1Of(path);

    // The refused names cover wrong capitals, text appended after the name, a trailing blank, an
    // empty name and a SQLite system table; each must be turned away with the same message.
    const char* refused[] = {"english",
                             "ENGLISH",
                             "English; DROP TABLE english",
                             "English]; DROP TABLE english; --",
                             "English\" ; DROP TABLE english; --",
                             "Spanish ",
                             "",
                             "sqlite_master"};
    for (const char* name : refused) {
        ItemBank bank(path);
        const auto rows = bank.rows(QString::fromUtf8(name));
        EXPECT_FALSE(rows) << name;
        EXPECT_TRUE(rows.message.contains(QStringLiteral("is not a test language"))) << name;
    }

    // The correct spelling passes the name check but finds no table called English, so the message
    // names the missing table and lists no languages.
    ItemBank bank(path);
    const auto rows = bank.rows(QStringLiteral("English"));
    EXPECT_FALSE(rows);
    EXPECT_TRUE(rows.message.contains(QStringLiteral("has no table \"English\"")))
        << rows.message.toStdString();
    EXPECT_TRUE(rows.message.contains(QStringLiteral("languages present: none")))
        << rows.message.toStdString();
    const auto languages = bank.languages();
    ASSERT_TRUE(languages);
    EXPECT_TRUE(languages->isEmpty());

    // The table still holding all 124 rows, together with the unchanged hash, shows that no
    // statement in the refused names was run.
    EXPECT_EQ(countRows(path, QStringLiteral("english")), 124);
    EXPECT_EQ(sha1Of(path), before);
}

TEST_F(ItemBankReader, ReadingLeavesTheFileUntouched)
{
    const QString path = pathOf(QStringLiteral("tav.db"));
    writeDatabase(path, {{QStringLiteral("English"), fullTable()}, {QStringLiteral("Spanish"), fullTable()}});
    const QByteArray before = sha1Of(path);
    ItemBank bank(path);
    ASSERT_TRUE(bank.languages());
    ASSERT_TRUE(bank.rows(QStringLiteral("Spanish")));
    ASSERT_TRUE(bank.gridItemTypes());
    EXPECT_EQ(sha1Of(path), before);
    // The folder holding only tav.db shows that reading left no second file beside the database.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("tav.db")});
}

TEST_F(ItemBankReader, DamagedDatabasesGiveAClearError)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString& path)> make;
        const char* message;
    };
    // Makes a case builder that writes a full English table after letting change edit the rows.
    const auto withEnglish = [](std::function<void(std::vector<ItemRow>&)> change) {
        return [change](const QString& path) {
            auto rows = fullTable();
            change(rows);
            writeDatabase(path, {{QStringLiteral("English"), rows}});
        };
    };
    // Each case names the text its error message must contain; a missing file, unreadable bytes, a
    // cut-off file and a renamed column must all fail, as must a wrong row count or IDs that do
    // not run 1, 2, 3 in order.
    const Case cases[] = {
        {"missing file", [](const QString&) {}, "was not found"},
        {"garbage bytes",
         [](const QString& path) { test::writeAll(path, QByteArray(8192, '\x5a') + "not a database"); },
         "is damaged or is not an item database"},
        {"empty file", [](const QString& path) { test::writeAll(path, {}); }, "has no table \"English\""},
        {"truncated file",
         [](const QString& path) {
             // The full database is over 8192 bytes, so cutting it to 4096 keeps the start of the
             // file and loses the rest.
             writeDatabase(path, {{QStringLiteral("English"), fullTable()}});
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_GT(file.size(), 8192);
             file.resize(4096);
         },
         "is damaged"},
        {"123 rows", withEnglish([](auto& rows) { rows.pop_back(); }), "holds 123 items instead of 124"},
        {"125 rows", withEnglish([](auto& rows) { rows.push_back(makeRow(125)); }),
         "holds 125 items instead of 124"},
        {"no rows", withEnglish([](auto& rows) { rows.clear(); }), "holds 0 items instead of 124"},
        {"IDs out of order", withEnglish([](auto& rows) { std::swap(rows[4], rows[5]); }),
         "row 5 has the ID \"6\" where 5 belongs"},
        {"ID counted from 0", withEnglish([](auto& rows) {
             // Shifting every ID down by one makes row 1 carry ID 0, the first mismatch the reader
             // reports.
             for (auto& row : rows)
                 row.id -= 1;
         }),
         "row 1 has the ID \"0\" where 1 belongs"},
        {"missing column",
         [](const QString& path) {
             writeDatabase(path, {{QStringLiteral("English"), fullTable()}});
             const QString name = QStringLiteral("fixture-alter");
             {
                 QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                 db.setDatabaseName(path);
                 ASSERT_TRUE(db.open());
                 QSqlQuery query(db);
                 // Renaming ChoiceAudio5 keeps 13 columns but drops one the reader looks for,
                 // which it reports as damage.
                 ASSERT_TRUE(
                     query.exec(QStringLiteral("ALTER TABLE English RENAME COLUMN ChoiceAudio5 TO Other")));
                 db.close();
             }
             QSqlDatabase::removeDatabase(name);
         },
         "is damaged"},
    };
    for (const Case& c : cases) {
        // Each case gets its own file, named after the case with blanks turned into dashes, such
        // as missing-file.db, which the missing-file case never creates.
        const QString path = pathOf(QStringLiteral("%1.db").arg(QString::fromUtf8(c.name).replace(' ', '-')));
        c.make(path);
        ItemBank bank(path);
        const auto rows = bank.rows(QStringLiteral("English"));
        EXPECT_FALSE(rows) << c.name;
        EXPECT_TRUE(rows.message.contains(QString::fromUtf8(c.message)))
            << c.name << ": " << rows.message.toStdString();
        // gridItemTypes must fail on the same file, not only rows.
        EXPECT_FALSE(bank.gridItemTypes()) << c.name;
    }
}

TEST_F(ItemBankReader, ReadersInSeveralThreadsUseConnectionsOfTheirOwn)
{
    const QString path = pathOf(QStringLiteral("tav.db"));
    writeDatabase(path, {{QStringLiteral("English"), fullTable()}, {QStringLiteral("Spanish"), fullTable()}});
    std::vector<std::future<int>> readers;
    // Four threads each open ten banks in turn, odd threads reading Spanish and even ones English;
    // each thread counts the reads that return all 124 rows, and every count must be 10.
    for (int t = 0; t < 4; ++t) {
        readers.push_back(std::async(std::launch::async, [path, t] {
            int good = 0;
            for (int i = 0; i < 10; ++i) {
                // A QSqlDatabase connection may be used only from the thread that created it, so
                // each bank here is built inside its own thread.
                ItemBank bank(path);
                const auto rows = bank.rows(t % 2 ? QStringLiteral("Spanish") : QStringLiteral("English"));
                if (rows && rows->size() == 124)
                    ++good;
            }
            return good;
        }));
    }
    for (auto& reader : readers)
        EXPECT_EQ(reader.get(), 10);
}

TEST(ItemBankPath, DatabaseLiesInTheProgramFolder)
{
    // The database file is tav.db directly inside the program folder.
    EXPECT_EQ(ItemBank::pathInProgramDir(QStringLiteral("/opt/prog")), QStringLiteral("/opt/prog/tav.db"));
}
