// SPDX-License-Identifier: GPL-3.0-or-later
#include "inventory/ItemBank.h"

#include "storage/Manifest.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace veltrana {

// Section s covers the ids after boundary s-1 up to and including boundary s. An id equal to
// kSectionBoundaries[1] + 1 is therefore the first item of section 2. An id of 0 or less, or one
// above the last boundary, matches no section and gives 0.
int sectionOfItem(int id)
{
    for (int s = 1; s < static_cast<int>(kSectionBoundaries.size()); ++s) {
        if (id >= kSectionBoundaries[s - 1] + 1 && id <= kSectionBoundaries[s])
            return s;
    }
    return 0;
}

// Choices 1 and 2 are always counted. isEmpty is true both for a null QString (a NULL field) and
// for an empty one, so either kind leaves the choice uncounted.
int choiceCount(const ItemRow& row)
{
    int count = 2;
    for (int i = 2; i < 5; ++i) {
        if (!row.answers[i].isEmpty())
            ++count;
    }
    return count;
}

// Example: "Sometimes" has the head "Somet" and gives 3, which answerColumnsOfType turns into 4
// columns. "No" fails the four prefix tests and equals "No", so it gives 1. "Not sure" has the
// head "Not s", is not "No", and falls through to 2.
int itemTypeOf(const QString& secondAnswer)
{
    const QStringView head = QStringView(secondAnswer).left(5);
    if (head == u"False")
        return 0;
    if (head == u"Somet")
        return 3;
    if (head == u"Mostl")
        return 4;
    if (head == u"Often")
        return 5;
    if (secondAnswer == u"No")
        return 1;
    return 2;
}

// Types 2, 3 and any unknown number share the default of 4 columns.
int answerColumnsOfType(int type)
{
    switch (type) {
    case 0:
    case 1:
        return 2;
    case 4:
    case 5:
        return 5;
    default:
        return 4;
    }
}

// Types 2 and any other number not listed get the plain "1=1 ... 4=4" line.
QString itemTypeHelpLine(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("0=No answer, 1=True, 2=False, Tab=Next grid");
    case 1:
        return QStringLiteral("0=No answer, 1=Yes, 2=No, Tab=Next grid");
    case 3:
        return QStringLiteral("0=No answer, 1=Rare/Never, 2=Sometimes, 3=Often, 4=Very Often, Tab=Next grid");
    case 4:
        return QStringLiteral(
            "0=No answer, 1=True, 2=Mostly True, 3=Can't Decide, 4=Mostly False, 5=False, Tab=Next grid");
    case 5:
        return QStringLiteral(
            "0=No answer, 1=Very Often, 2=Often, 3=Can't Decide, 4=Often, 5=Very Often, Tab=Next grid");
    default:
        return QStringLiteral("0=No answer, 1=1, 2=2,  3=3, 4=4, Tab=Next grid");
    }
}

bool isLanguageTable(const QString& name)
{
    for (const char* table : kLanguageTables) {
        if (name == QLatin1String(table))
            return true;
    }
    return false;
}

// The comparison is made on the upper-cased name, so "t" and "T" both give "True.wav". Any other
// name keeps its own case and just gets ".wav" appended, e.g. "Q12" gives "Q12.wav".
QString soundFileName(const QString& audioName)
{
    const QString name = audioName.trimmed();
    if (name.isEmpty())
        return {};
    const QString upper = name.toUpper();
    if (upper == u"T")
        return QStringLiteral("True.wav");
    if (upper == u"F")
        return QStringLiteral("False.wav");
    if (upper == u"Y")
        return QStringLiteral("Yes.wav");
    if (upper == u"N")
        return QStringLiteral("No.wav");
    return name + QStringLiteral(".wav");
}

// Trailing slashes or backslashes are chopped so the joined path has no doubled separator. The
// size > 1 guard keeps a path of a single character as it is. Example: "C:\snd\" with language
// "English" gives "C:\snd/TAVTEST/sound/English/".
QString soundFolder(const QString& soundPath, const QString& language)
{
    QString base = soundPath.trimmed();
    while (base.size() > 1 && (base.endsWith(QLatin1Char('/')) || base.endsWith(QLatin1Char('\\'))))
        base.chop(1);
    return base + QStringLiteral("/TAVTEST/sound/") + language + QLatin1Char('/');
}

QString soundFilePath(const QString& soundPath, const QString& language, const QString& audioName)
{
    const QString file = soundFileName(audioName);
    if (file.isEmpty())
        return {};
    return soundFolder(soundPath, language) + file;
}

// One read-only connection with a name of its own, removed when it goes out of
// scope, so that several readers (and threads) never share a connection.
class ItemBank::Connection
{
public:
    // The static atomic counter gives each connection a distinct name, even when two threads
    // create connections at once.
    explicit Connection(const QString& path)
    {
        static QAtomicInt counter;
        m_name = QStringLiteral("veltrana-items-%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_open = db.open();
        if (!m_open)
            m_error = db.lastError().text();
    }
    // The inner block lets the local QSqlDatabase handle go out of scope before removeDatabase is
    // called. Qt reports a connection that is still in use if any handle is alive at that point.
    ~Connection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return m_open; }
    const QString& error() const { return m_error; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    QString m_error;
    bool m_open = false;
};

namespace {

// Names of every table in the order the database lists them.
Result<QStringList> tableNames(const QSqlDatabase& db)
{
    // Forward-only mode is enough here because the rows are read once from first to last. The
    // error check after the loop catches failures that happen while stepping through rows, not
    // only those of exec.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid")))
        return Failure{FileError::Damaged, query.lastError().text()};
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    if (query.lastError().isValid())
        return Failure{FileError::Damaged, query.lastError().text()};
    return names;
}

// A NULL field gives a null QString. A non-NULL value whose text comes out null is turned into an
// empty, non-null string, so an ItemRow can tell a NULL field from an empty one.
QString textOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    const QString text = value.toString();
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

ItemBank::ItemBank(QString databasePath) : m_path(std::move(databasePath)) {}

QString ItemBank::pathInProgramDir(const QString& programDir)
{
    return QDir(programDir).filePath(QString::fromLatin1(kItemDatabaseName));
}

// The checks run from cheapest to most costly: file presence, then the Qt SQLite driver, then
// readCheckedFile, and only then the SQLite connection. A failure from readCheckedFile is passed
// on with its own error kind and message.
Result<QStringList> ItemBank::languages() const
{
    const QFileInfo info(m_path);
    if (!info.exists() || !info.isFile()) {
        return Failure{
            FileError::NotFound,
            QStringLiteral("The item database %1 was not found.").arg(QDir::toNativeSeparators(m_path))};
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        return Failure{
            FileError::Other,
            QStringLiteral("The item database cannot be opened: the SQLite driver of Qt is not installed.")};
    }
    QByteArray bytes;
    const Result<void> checked = readCheckedFile(m_path, bytes);
    if (!checked.ok()) {
        return checked.why();
    }
    Connection connection(m_path);
    if (!connection.isOpen()) {
        return Failure{FileError::Other, QStringLiteral("The item database %1 cannot be opened: %2")
                                             .arg(QDir::toNativeSeparators(m_path), connection.error())};
    }
    const auto names = tableNames(connection.database());
    if (!names) {
        return Failure{FileError::Damaged,
                       QStringLiteral("The item database %1 is damaged or is not an item database: %2")
                           .arg(QDir::toNativeSeparators(m_path), names.message)};
    }
    QStringList found;
    // Tables with any other name, including "english" in different case, are left out.
    for (const QString& name : *names) {
        if (isLanguageTable(name))
            found << name;
    }
    return found;
}

Result<std::vector<ItemRow>> ItemBank::rows(const QString& language) const
{
    // The table name goes into SQL only as one of the fixed names below; any
    // other text is refused before the database is opened.
    const char* table = nullptr;
    // `table` ends up pointing at one of the constant names. Only that constant, never the
    // caller's text, is put into the SQL below.
    for (const char* name : kLanguageTables) {
        if (language == QLatin1String(name))
            table = name;
    }
    if (!table) {
        return Failure{
            FileError::Other,
            QStringLiteral("\"%1\" is not a test language; the languages are \"English\" and \"Spanish\".")
                .arg(language)};
    }

    // languages() opens and closes its own connection, so a successful rows call opens the
    // database twice.
    const auto present = languages();
    if (!present)
        return present.why();
    // SQLite matches table names without regard to case; insisting on an exact
    // match here keeps a table "english" from standing in for "English".
    if (!present->contains(language)) {
        return Failure{
            FileError::Damaged,
            QStringLiteral("The item database %1 has no table \"%2\"; languages present: %3.")
                .arg(QDir::toNativeSeparators(m_path), language,
                     present->isEmpty() ? QStringLiteral("none") : present->join(QStringLiteral(", ")))};
    }

    Connection connection(m_path);
    if (!connection.isOpen()) {
        return Failure{FileError::Other, QStringLiteral("The item database %1 cannot be opened: %2")
                                             .arg(QDir::toNativeSeparators(m_path), connection.error())};
    }
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    const QString sql =
        QStringLiteral("SELECT ID, TestQuestion, ANSWER1, ANSWER2, ANSWER3, ANSWER4, ANSWER5, "
                       "QuestionAudio, ChoiceAudio1, ChoiceAudio2, ChoiceAudio3, ChoiceAudio4, "
                       "ChoiceAudio5 FROM \"%1\"")
            .arg(QLatin1String(table));
    // Every failure after the connection opens is reported as a damaged table, with the language
    // and path added to the message.
    const auto damaged = [&](const QString& detail) -> Result<std::vector<ItemRow>> {
        return Failure{FileError::Damaged, QStringLiteral("The item table \"%1\" of %2 is damaged: %3")
                                               .arg(language, QDir::toNativeSeparators(m_path), detail)};
    };
    if (!query.exec(sql))
        return damaged(query.lastError().text());

    std::vector<ItemRow> result;
    // The reserve uses the last section boundary, which is also the row count the loop requires.
    result.reserve(kSectionBoundaries.back());
    while (query.next()) {
        ItemRow row;
        bool ok = false;
        const QVariant id = query.value(0);
        // A NULL ID leaves ok false, and text that is not a number also fails toInt, so both are
        // refused. Example: if the third row holds ID 4, the message reads "row 3 has the ID "4"
        // where 3 belongs".
        row.id = id.isNull() ? 0 : id.toInt(&ok);
        const int expected = static_cast<int>(result.size()) + 1;
        if (!ok || row.id != expected) {
            return damaged(QStringLiteral("row %1 has the ID \"%2\" where %1 belongs; the rows must hold the "
                                          "items 1 to %3 in order.")
                               .arg(expected)
                               .arg(id.toString())
                               .arg(kSectionBoundaries.back()));
        }
        row.question = textOf(query.value(1));
        for (int i = 0; i < 5; ++i)
            row.answers[i] = textOf(query.value(2 + i));
        row.questionAudio = textOf(query.value(7));
        for (int i = 0; i < 5; ++i)
            row.choiceAudio[i] = textOf(query.value(8 + i));
        result.push_back(std::move(row));
    }
    if (query.lastError().isValid())
        return damaged(query.lastError().text());
    // Rows 1 to N passing the ID check only proves the order. This test refuses a table with too
    // few rows, or with more rows than the last boundary.
    if (static_cast<int>(result.size()) != kSectionBoundaries.back()) {
        return damaged(QStringLiteral("it holds %1 items instead of %2.")
                           .arg(result.size())
                           .arg(kSectionBoundaries.back()));
    }
    return result;
}

Result<std::vector<int>> ItemBank::gridItemTypes() const
{
    // The types always come from the English table; any failure of rows() is passed on unchanged.
    const auto english = rows(QStringLiteral("English"));
    if (!english)
        return english.why();
    std::vector<int> types;
    types.reserve(english->size());
    for (const ItemRow& row : *english)
        types.push_back(itemTypeOf(row));
    return types;
}

} // namespace veltrana
