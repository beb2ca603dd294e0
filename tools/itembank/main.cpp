// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: turns the item texts (one UTF-8 TSV file per language) into
// the item database and writes the list of texts to be spoken.
//
//   veltrana-itembank --english english.tsv --spanish spanish.tsv
//                     --database program/tav.db --speech speech.tsv
//
// The speech list has one line per sound file: language, file name without
// ".wav", text. It is rewritten only when its content changes, so the sound
// step after it runs again only when a text changed.
#include "inventory/Instructions.h"
#include "inventory/ItemBank.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace veltrana;

namespace {

// The header row must equal this list exactly, in order and case, and every later row must have
// this many cells.
const QStringList kColumns = {QStringLiteral("ID"),      QStringLiteral("TestQuestion"),
                              QStringLiteral("ANSWER1"), QStringLiteral("ANSWER2"),
                              QStringLiteral("ANSWER3"), QStringLiteral("ANSWER4"),
                              QStringLiteral("ANSWER5")};

// Words that have one shared sound file per language (the short names).
struct ShortWords
{
    // The texts used both as answer cells and as the spoken words; assignSounds matches answers
    // against them exactly.
    QString trueWord, falseWord, yesWord, noWord;
};

// "Spanish" gets its own words, and any other language name gets the English ones.
ShortWords shortWordsOf(const QString& language)
{
    if (language == u"Spanish")
        return {QStringLiteral("Cierto"), QStringLiteral("Falso"), QStringLiteral("Sí"),
                QStringLiteral("No")};
    return {QStringLiteral("True"), QStringLiteral("False"), QStringLiteral("Yes"), QStringLiteral("No")};
}

struct Table
{
    // Also names the database table and fills the first column of the speech list.
    QString language;
    // Rows in ID order, starting at ID 1.
    std::vector<ItemRow> rows;
};

struct SpeechLine
{
    // One line of the speech list; name is the sound file name without ".wav".
    QString language, name, text;
};

// Exits at once with status 1. A leftover ".tmp" database from an aborted run is removed when
// writeDatabase next starts.
[[noreturn]] void fail(const QString& message)
{
    QTextStream(stderr) << "veltrana-itembank: " << message << "\n";
    std::exit(1);
}

// A cell: empty means NULL; the two characters "" mean an empty text.
QString cellValue(const QString& cell)
{
    // A null QString becomes SQL NULL through sqlValue, while "" in the cell gives an empty but
    // non-null string that is stored as empty text.
    if (cell.isEmpty())
        return {};
    if (cell == u"\"\"")
        return QStringLiteral("");
    return cell;
}

Table readTable(const QString& language, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    // Decoding invalid UTF-8 substitutes replacement characters, so re-encoding no longer matches
    // the original bytes and the file is refused.
    const QByteArray bytes = file.readAll();
    QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        fail(QStringLiteral("%1 is not valid UTF-8").arg(path));
    // A leading byte-order mark is dropped so that the header comparison below can match.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Trailing empty lines are dropped so that a final newline adds no row. An empty line in the
    // middle splits into one cell and fails the column count.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || lines.first().split(QLatin1Char('\t')) != kColumns)
        fail(QStringLiteral("%1:1: the first line must name the columns %2").arg(path, kColumns.join(u' ')));

    Table table{language, {}};
    // Starts after the header line; i+1 turns the list index into the 1-based line number shown in
    // messages.
    for (int i = 1; i < lines.size(); ++i) {
        const auto where = QStringLiteral("%1:%2: ").arg(path).arg(i + 1);
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        if (cells.size() != kColumns.size())
            fail(where + QStringLiteral("%1 columns instead of %2").arg(cells.size()).arg(kColumns.size()));
        ItemRow row;
        bool ok = false;
        row.id = cells[0].toInt(&ok);
        // IDs must run 1, 2, 3 with no gaps or repeats; for example, the third data row must carry
        // ID 3.
        if (!ok || row.id != static_cast<int>(table.rows.size()) + 1)
            fail(where +
                 QStringLiteral("ID \"%1\" where %2 belongs").arg(cells[0]).arg(table.rows.size() + 1));
        row.question = cells[1];
        for (int a = 0; a < 5; ++a)
            row.answers[a] = cellValue(cells[2 + a]);
        // Checked on every cell, the ID included, so a blank before a tab or at the end of a line
        // is refused.
        for (const QString& cell : cells) {
            if (cell != cell.trimmed())
                fail(where + QStringLiteral("blanks around \"%1\"").arg(cell.trimmed()));
        }
        // isEmpty is true for both null and "", so the first two answers cannot be written as "".
        if (row.question.isEmpty() || row.answers[0].isEmpty() || row.answers[1].isEmpty())
            fail(where + QStringLiteral("the statement and the first two answers must not be empty"));
        // A section number of 0 is treated as an ID outside the test.
        const int section = sectionOfItem(row.id);
        if (section == 0)
            fail(where + QStringLiteral("item %1 lies outside the test").arg(row.id));
        // Each choice must follow the one before it, and a section's items
        // have the number of choices its answer sheet and instructions give.
        for (int a = 3; a < 5; ++a) {
            if (!row.answers[a].isEmpty() && row.answers[a - 1].isEmpty())
                fail(where + QStringLiteral("answer %1 follows an empty answer %2").arg(a + 1).arg(a));
        }
        // kSectionChoices is indexed by section number, which is never 0 at this point.
        if (choiceCount(row) != kSectionChoices[section]) {
            fail(where + QStringLiteral("item %1 of section %2 has %3 answers instead of %4")
                             .arg(row.id)
                             .arg(section)
                             .arg(choiceCount(row))
                             .arg(kSectionChoices[section]));
        }
        table.rows.push_back(std::move(row));
    }
    // The last section boundary is the total number of items the file must hold.
    if (static_cast<int>(table.rows.size()) != kSectionBoundaries.back())
        fail(QStringLiteral("%1 holds %2 items instead of %3").arg(path).arg(table.rows.size()).arg(124));
    return table;
}

// The text as one line for the speech engine: runs of blanks shrink to one,
// and every line of a text of several lines becomes a sentence of its own (a
// heading or a scale line gets a full stop, so that the voice pauses after it).
QString spokenText(const QString& text)
{
    // simplified() trims and collapses every run of whitespace, tabs and newlines included, to one
    // space.
    if (!text.contains(QLatin1Char('\n')))
        return text.simplified();
    QStringList sentences;
    // Each line separated by CRLF is simplified on its own. Blank lines are dropped, and each
    // remaining line is ended with a full stop unless it already ends in punctuation.
    for (QString line : text.split(QStringLiteral("\r\n"))) {
        line = line.simplified();
        if (line.isEmpty())
            continue;
        // line is non-empty here, so back() is valid. For example, "Strongly agree" becomes
        // "Strongly agree." and "Why?" stays as it is.
        if (!QStringLiteral(".:;,?!").contains(line.back()))
            line += QLatin1Char('.');
        sentences << line;
    }
    return sentences.join(QLatin1Char(' '));
}

// Gives every row its sound names and collects the texts to speak: one file
// per statement, one per distinct answer text, the short-name words and the
// four instruction texts.
std::vector<SpeechLine> assignSounds(Table& table)
{
    // An answer equal to one of these words, case included, takes the code T, F, Y or N instead of
    // a sound of its own.
    const ShortWords words = shortWordsOf(table.language);
    const QHash<QString, QString> shortNames = {
        {words.trueWord, QStringLiteral("T")},
        {words.falseWord, QStringLiteral("F")},
        {words.yesWord, QStringLiteral("Y")},
        {words.noWord, QStringLiteral("N")},
    };
    std::vector<SpeechLine> speech;
    const auto add = [&](const QString& name, const QString& text) {
        speech.push_back({table.language, name, spokenText(text)});
    };
    // Speech lines come out in a fixed order: the four words, then Inst0 up to the last
    // instruction, then each row's statement and any answer texts not seen before.
    add(QStringLiteral("True"), words.trueWord);
    add(QStringLiteral("False"), words.falseWord);
    add(QStringLiteral("Yes"), words.yesWord);
    add(QStringLiteral("No"), words.noWord);
    const auto instructions = instructionTexts(table.language);
    for (int i = 0; i < kInstructionCount; ++i)
        add(QStringLiteral("Inst%1").arg(i), instructions[i]);

    // Shared by all rows of one table, so each distinct answer text is spoken once. Names restart
    // at A1 for each language, and the language column keeps the two lists apart.
    QHash<QString, QString> answerNames;
    for (ItemRow& row : table.rows) {
        row.questionAudio = QStringLiteral("Q%1").arg(row.id);
        add(row.questionAudio, row.question);
        for (int a = 0; a < 5; ++a) {
            const QString& answer = row.answers[a];
            if (answer.isEmpty())
                continue;
            if (const auto it = shortNames.constFind(answer); it != shortNames.cend()) {
                row.choiceAudio[a] = *it;
                continue;
            }
            auto it = answerNames.find(answer);
            if (it == answerNames.end()) {
                // The argument is evaluated before the insert, so the first new answer gets A1 and
                // the next A2. With answers "Often", "Never", "Often", the rows get A1, A2, A1,
                // and "Often" is spoken only once.
                it = answerNames.insert(answer, QStringLiteral("A%1").arg(answerNames.size() + 1));
                add(*it, answer);
            }
            row.choiceAudio[a] = *it;
        }
    }
    return speech;
}

// A null string becomes a typed SQL NULL, while an empty string stays an empty text.
QVariant sqlValue(const QString& text)
{
    return text.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// Builds the whole database in "<path>.tmp" and only then replaces path. A fail() on the way exits
// before the rename, so the previous database is left in place.
void writeDatabase(const QString& path, const std::vector<Table>& tables)
{
    const QString temporary = path + QStringLiteral(".tmp");
    QFile::remove(temporary);
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("build"));
        db.setDatabaseName(temporary);
        if (!db.open())
            fail(QStringLiteral("cannot create %1: %2").arg(temporary, db.lastError().text()));
        QSqlQuery query(db);
        const auto run = [&](const QString& sql) {
            if (!query.exec(sql))
                fail(QStringLiteral("%1: %2").arg(sql, query.lastError().text()));
        };
        // With DELETE journaling the journal file is removed at commit, so the closed database is
        // a single file.
        run(QStringLiteral("PRAGMA journal_mode = DELETE"));
        // All tables are written in one transaction, and commit failure is checked.
        db.transaction();
        for (const Table& table : tables) {
            // The table names come from the fixed language list, never from input.
            Q_ASSERT(isLanguageTable(table.language));
            // The language is pasted into the SQL as a quoted identifier; the assertion above
            // restricts it to the language tables.
            run(QStringLiteral("CREATE TABLE \"%1\" (ID INTEGER NOT NULL, TestQuestion TEXT, ANSWER1 TEXT, "
                               "ANSWER2 TEXT, ANSWER3 TEXT, ANSWER4 TEXT, ANSWER5 TEXT, QuestionAudio TEXT, "
                               "ChoiceAudio1 TEXT, ChoiceAudio2 TEXT, ChoiceAudio3 TEXT, ChoiceAudio4 TEXT, "
                               "ChoiceAudio5 TEXT)")
                    .arg(table.language));
            // Prepared once per table. Thirteen values are bound in column order: ID, statement,
            // five answers, statement sound, five choice sounds.
            if (!query.prepare(
                    QStringLiteral("INSERT INTO \"%1\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                        .arg(table.language)))
                fail(query.lastError().text());
            for (const ItemRow& row : table.rows) {
                query.addBindValue(row.id);
                query.addBindValue(row.question);
                for (const QString& answer : row.answers)
                    query.addBindValue(sqlValue(answer));
                query.addBindValue(row.questionAudio);
                for (const QString& audio : row.choiceAudio)
                    query.addBindValue(sqlValue(audio));
                if (!query.exec())
                    fail(QStringLiteral("item %1: %2").arg(row.id).arg(query.lastError().text()));
            }
        }
        if (!db.commit())
            fail(db.lastError().text());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("build"));
    // The old file is removed first because QFile::rename does not replace an existing file.
    QFile::remove(path);
    if (!QFile::rename(temporary, path))
        fail(QStringLiteral("cannot move %1 to %2").arg(temporary, path));
}

// Identical content returns without writing, so the file's modification time stays as it was. A
// missing file fails to open and is written.
void writeIfChanged(const QString& path, const QByteArray& bytes)
{
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes)
        return;
    // The read handle is closed before QSaveFile writes through a temporary file and replaces the
    // target on commit.
    old.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("cannot write %1").arg(path));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Builds the item database and the list of spoken texts."));
    parser.addHelpOption();
    const QCommandLineOption english(QStringLiteral("english"), QStringLiteral("English items (TSV)."),
                                     QStringLiteral("file"));
    const QCommandLineOption spanish(QStringLiteral("spanish"), QStringLiteral("Spanish items (TSV)."),
                                     QStringLiteral("file"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Item database to write."),
                                      QStringLiteral("file"));
    const QCommandLineOption speech(QStringLiteral("speech"), QStringLiteral("Speech list to write."),
                                    QStringLiteral("file"));
    parser.addOptions({english, spanish, database, speech});
    parser.process(app);
    // --speech is optional; without it only the database is written.
    if (!parser.isSet(english) || !parser.isSet(spanish) || !parser.isSet(database))
        fail(QStringLiteral("--english, --spanish and --database are required"));

    std::vector<Table> tables;
    tables.push_back(readTable(QStringLiteral("English"), parser.value(english)));
    tables.push_back(readTable(QStringLiteral("Spanish"), parser.value(spanish)));
    std::vector<SpeechLine> lines;
    // assignSounds fills in each row's sound names, so it must run before writeDatabase stores
    // them.
    for (Table& table : tables) {
        auto more = assignSounds(table);
        lines.insert(lines.end(), more.begin(), more.end());
    }
    writeDatabase(parser.value(database), tables);
    if (parser.isSet(speech)) {
        QByteArray bytes;
        for (const SpeechLine& line : lines)
            bytes += (line.language + u'\t' + line.name + u'\t' + line.text + u'\n').toUtf8();
        writeIfChanged(parser.value(speech), bytes);
    }
    return 0;
}
