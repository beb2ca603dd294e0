// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/ClientRecord.h"
#include "storage/Result.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace veltrana {

// File name of the item database in the program folder.
inline constexpr const char* kItemDatabaseName = "tav.db";

// Answer choices per section 1 to 3 (index 0 unused).
inline constexpr std::array<int, 4> kSectionChoices = {0, 2, 4, 4};

// The only table names that count as test languages; the comparison is exact
// and case-sensitive.
inline constexpr std::array<const char*, 2> kLanguageTables = {"English", "Spanish"};

// One row of an item table.
struct ItemRow
{
    int id = 0;
    QString question;
    // Texts of choices 1 to 5; a null QString is a NULL field, an empty one an
    // empty field. Either way the choice does not exist.
    std::array<QString, 5> answers;
    // Names of the sound files, without ".wav", as stored.
    QString questionAudio;
    std::array<QString, 5> choiceAudio;
};

// Section (1 to 3) of item `id`, 0 when it lies outside 1 to 124.
int sectionOfItem(int id);

// 2 plus one for each of choices 3 to 5 whose text is neither NULL nor empty;
// each of the three is judged on its own field.
int choiceCount(const ItemRow& row);

// Item type of a row for the answer-sheet grid, from the first five characters
// of its second answer (exact, case-sensitive): "False" 0, "Somet" 3, "Mostl"
// 4, "Often" 5, the whole text "No" 1, anything else 2.
int itemTypeOf(const QString& secondAnswer);
inline int itemTypeOf(const ItemRow& row)
{
    return itemTypeOf(row.answers[1]);
}

// Answer columns of a grid of item type `type` (2, 4 or 5).
int answerColumnsOfType(int type);

// Help line that the answer-sheet grid shows for an item type.
QString itemTypeHelpLine(int type);

// True when `name` is exactly "English" or "Spanish".
bool isLanguageTable(const QString& name);

// File name for a stored sound name: blanks trimmed and ".wav" appended; the
// short names "T", "F", "Y", "N" (in any case) stand for "True.wav",
// "False.wav", "Yes.wav" and "No.wav". An empty name gives an empty result.
QString soundFileName(const QString& audioName);

// Folder that holds the sound files of a language:
// <sound folder>/TAVTEST/sound/<language>/ (with a trailing slash).
QString soundFolder(const QString& soundPath, const QString& language);

// Full path of the sound file for a stored sound name, or an empty string when
// the name is empty.
QString soundFilePath(const QString& soundPath, const QString& language, const QString& audioName);

// Read-only access to the item database. Every call opens the database, reads
// what it needs and closes it again. A call that fails gives a message for
// the user.
class ItemBank
{
public:
    explicit ItemBank(QString databasePath);

    // The item database in a program folder.
    static QString pathInProgramDir(const QString& programDir);

    const QString& databasePath() const { return m_path; }

    // Names of the language tables ("English", "Spanish"), in the order the
    // database lists its tables. Other tables are ignored.
    Result<QStringList> languages() const;

    // The 124 rows of a language table in table order. A name that is not a
    // language table is refused without touching the database; a table that
    // does not hold exactly the rows 1 to 124 in order is refused as damaged.
    Result<std::vector<ItemRow>> rows(const QString& language) const;

    // Item types as the answer-sheet grid lays the items out: the grid always
    // reads the English table, whatever language the client used.
    Result<std::vector<int>> gridItemTypes() const;

private:
    class Connection;

    QString m_path;
};

} // namespace veltrana
