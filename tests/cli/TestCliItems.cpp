// SPDX-License-Identifier: GPL-3.0-or-later
// veltrana-cli items, run as a user would.
#include "inventory/ItemBank.h"

#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veltrana;

namespace {

using test::CliRun;
using test::runCli;

// A program folder holding only a copy of the built item database.
std::unique_ptr<QTemporaryDir> programDirWithItems()
{
    auto dir = std::make_unique<QTemporaryDir>();
    // The database is copied to the path ItemBank expects inside a program folder, so the tool
    // finds it there by the same rule and never reads the build folder.
    QFile::copy(ItemBank::pathInProgramDir(QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR)),
                ItemBank::pathInProgramDir(dir->path()));
    // The unique_ptr keeps the temporary folder, which QTemporaryDir deletes on destruction, alive
    // for the caller's whole test.
    return dir;
}

} // namespace

TEST(CliItems, ListsEveryItemOfALanguage)
{
    const auto dir = programDirWithItems();
    // Both languages must give the same 124-row shape; only the statement text differs between
    // them.
    for (const char* language : {"English", "Spanish"}) {
        const CliRun run = runCli({QStringLiteral("items"), QStringLiteral("--program-dir"), dir->path(),
                                   QStringLiteral("--language"), QString::fromLatin1(language)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // SkipEmptyParts drops the empty piece after the final newline, so the count covers rows
        // only.
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 124) << language;
        // Rows come out in id order, so line id-1 must hold item id.
        for (int id = 1; id <= 124; ++id) {
            const QStringList cells = lines[id - 1].split(QLatin1Char('\t'));
            ASSERT_EQ(cells.size(), 4) << lines[id - 1].toStdString();
            EXPECT_EQ(cells[0], QString::number(id));
            // Expected type column by id range: for example id 84 gives "0", 85 and 106 give "3",
            // and 107 gives "2".
            const QString type = id <= 84    ? QStringLiteral("0")
                                 : id <= 106 ? QStringLiteral("3")
                                             : QStringLiteral("2");
            EXPECT_EQ(cells[1], type) << language << " item " << id;
            // The third column is "2" for the first 84 items and "4" for all later ones.
            EXPECT_EQ(cells[2], id <= 84 ? QStringLiteral("2") : QStringLiteral("4"))
                << language << " item " << id;
            EXPECT_FALSE(cells[3].isEmpty());
        }
    }
}

TEST(CliItems, PrintsTheStatementsInTheirLanguage)
{
    const auto dir = programDirWithItems();
    // The expected statement is read straight from the same database copy through ItemBank instead
    // of being written into the test.
    ItemBank bank(ItemBank::pathInProgramDir(dir->path()));
    const auto spanish = bank.rows(QStringLiteral("Spanish"));
    // The result of rows() tests as a bool and carries a message when reading fails.
    ASSERT_TRUE(spanish) << spanish.message.toStdString();
    const CliRun run = runCli({QStringLiteral("items"), QStringLiteral("--program-dir"), dir->path(),
                               QStringLiteral("--language"), QStringLiteral("Spanish")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 124);
    // Index 106 is item 107, the first of the type-2 items; its line must be the three columns
    // followed by the Spanish statement exactly as stored.
    EXPECT_EQ(lines[106], QStringLiteral("107\t2\t4\t") + (*spanish)[106].question);
    // The inverted question mark shows that non-ASCII text reaches standard output without being
    // mangled.
    EXPECT_TRUE(lines[106].contains(QStringLiteral("¿"))) << lines[106].toStdString();
}

TEST(CliItems, RefusesWhatItCannotList)
{
    const auto dir = programDirWithItems();
    QTemporaryDir empty;
    QTemporaryDir garbage;
    // 4096 bytes of 'x' sit where the database belongs, so the file exists but cannot be read;
    // this separates "damaged" from "was not found".
    test::writeAll(ItemBank::pathInProgramDir(garbage.path()), QByteArray(4096, 'x'));
    struct Case
    {
        const char* name;
        QStringList args;
        int exitCode;
        const char* message;
    };
    // Problems with the data give exit code 1; a missing required option is a usage error and
    // gives 2.
    const Case cases[] = {
        {"unknown language lists the languages present",
         {QStringLiteral("--program-dir"), dir->path(), QStringLiteral("--language"),
          QStringLiteral("French")},
         1,
         "unknown language \"French\"; languages present: English, Spanish"},
        {"language names are exact",
         {QStringLiteral("--program-dir"), dir->path(), QStringLiteral("--language"),
          QStringLiteral("english")},
         1,
         "languages present: English, Spanish"},
        {"no item database",
         {QStringLiteral("--program-dir"), empty.path(), QStringLiteral("--language"),
          QStringLiteral("English")},
         1,
         "was not found"},
        {"damaged item database",
         {QStringLiteral("--program-dir"), garbage.path(), QStringLiteral("--language"),
          QStringLiteral("English")},
         1,
         "is damaged or is not an item database"},
        {"missing language option",
         {QStringLiteral("--program-dir"), dir->path()},
         2,
         "missing required option"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(QStringList{QStringLiteral("items")} + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        // No case may print a partial listing before failing.
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message)))
            << c.name << ": " << run.err.toStdString();
    }
}
