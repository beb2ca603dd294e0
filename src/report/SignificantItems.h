// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoring/ScoreResult.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace veltrana::report {

// One entry of the significant-items file: the item number and its text.
struct SignificantItem
{
    int item = 0;
    QString text;
};

enum class SigGroup
{
    Alcohol,
    Drug
};

// Entries of the alcohol group are 1..21 of the file, the drug group 22..42.
constexpr int kSignificantItemsPerGroup = 21;
constexpr int kSignificantItemCount = 42;

// Text printed in place of a group without any selected entry.
extern const QString kNoSignificantItems;

// Whether an entry is selected: its item earned points in its keyed scale,
// or it is item 118 or 122 answered 1, 2 or 3.
bool isSignificantItemSelected(int item, const ScoreResult& score);

// The text a selected entry shows, or nothing when the entry is left out (an
// answer-dependent item whose answer and group match no text).
std::optional<QString> significantItemText(const SignificantItem& entry, SigGroup group,
                                           const ScoreResult& score);

// Texts of the selected entries of one group, in file order; the
// no-significant-items text when none is selected.
QStringList selectedSignificantItems(const std::vector<SignificantItem>& entries, SigGroup group,
                                     const ScoreResult& score);

// The rows a group table shows: all entries when there are six or fewer,
// else the first five and the "* Additional Items: #..." row naming the rest.
QStringList significantItemRows(const QStringList& selected);

// The significant-items table of the page.
QString significantItemsTable(const std::vector<SignificantItem>& entries, const ScoreResult& score);

} // namespace veltrana::report
