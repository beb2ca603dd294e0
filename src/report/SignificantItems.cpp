// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/SignificantItems.h"

#include <optional>

namespace veltrana::report {

// Shown as a group's only row when nothing is selected. It passes through the same row handling as
// item texts, and the text report strips its tags through htmlToText.
const QString kNoSignificantItems = QStringLiteral("<tr><td>* No significant items were selected. Check this "
                                                   "client's Truthfulness Scale score to corroborate "
                                                   "client motivation and truthfulness.");

namespace {

// Most entries a report gathers over both groups.
constexpr int kMaxSelectedEntries = 52;

int answerOf(int item, const ScoreResult& score)
{
    // Item numbers outside 1..124 read as answer 0, the skipped answer, instead of indexing
    // outside answers.
    return item >= 1 && item <= 124 ? score.answers[item] : 0;
}

} // namespace

bool isSignificantItemSelected(int item, const ScoreResult& score)
{
    if (item < 1 || item > 124)
        return false;
    const int answer = score.answers[item];
    // Points are checked before the answer, so any item that earned points is selected whatever
    // its answer, items 118 and 122 included.
    if (score.itemPoints[item] > 0)
        return true;
    // Without points, only items 118 and 122 can be selected, and only for answers 1 to 3. For
    // example, 118 answered 2 is selected, while 118 answered 0 is not.
    return (item == 118 || item == 122) && answer >= 1 && answer <= 3;
}

std::optional<QString> significantItemText(const SignificantItem& entry, SigGroup group,
                                           const ScoreResult& score)
{
    const int answer = answerOf(entry.item, score);
    // An answer of 0 gives "<item>. Skipped item." for any item, before the item-specific cases
    // are tried.
    if (answer == 0)
        return QString::number(entry.item) + QLatin1String(". Skipped item.");
    const bool alcohol = group == SigGroup::Alcohol;
    // Items 110, 116, 117, 118, 121, 122, 123 and 124 take their text from the answer given, and
    // the file's text for them is ignored. Any other item shows the file's text unchanged. An
    // answer with no text returns nullopt, so that selected entry is left out.
    switch (entry.item) {
    case 110:
        if (answer == 1)
            return QStringLiteral("110. One drug treatment program.");
        if (answer == 2)
            return QStringLiteral("110. Two or three drug programs.");
        if (answer == 3)
            return QStringLiteral("110. Four or more drug programs.");
        return std::nullopt;
    case 116:
        if (answer == 1)
            return QStringLiteral("116. Drinking a serious problem.");
        if (answer == 2)
            return QStringLiteral("116. Drinking a moderate problem.");
        return std::nullopt;
    case 117:
        if (answer == 1)
            return QStringLiteral("117. Drugs are serious problem");
        if (answer == 2)
            return QStringLiteral("117. Drugs are moderate problem");
        return std::nullopt;
    // For items 118 and 122 the group also matters: answer 1 shows only in the alcohol group,
    // answer 2 only in the drug group, and answer 3 in both. For example, 122 answered 2 shows
    // "Present Arrest: Drugs" under DRUG and nothing under ALCOHOL.
    case 118:
        if (alcohol && answer == 1)
            return QStringLiteral("118. States recovering alcoholic.");
        if (answer == 3)
            return QStringLiteral("118. Recovering alcoholic/drugs.");
        if (!alcohol && answer == 2)
            return QStringLiteral("118. States recovering drug user.");
        return std::nullopt;
    case 121:
        if (answer == 2)
            return QStringLiteral("121. Rates drug use moderate");
        if (answer == 3)
            return QStringLiteral("121. Rates drug use severe");
        return std::nullopt;
    case 122:
        if (alcohol && answer == 1)
            return QStringLiteral("122. Present Arrest: Alcohol");
        if (answer == 3)
            return QStringLiteral("122. Both Alcohol & Drugs");
        if (!alcohol && answer == 2)
            return QStringLiteral("122. Present Arrest: Drugs");
        return std::nullopt;
    case 123:
        if (answer == 1)
            return QStringLiteral("123. Wants help.");
        if (answer == 2)
            return QStringLiteral("123. May need help.");
        return std::nullopt;
    case 124:
        if (answer == 1)
            return QStringLiteral("124. States wants help");
        if (answer == 2)
            return QStringLiteral("124. States may need help");
        return std::nullopt;
    default:
        return entry.text;
    }
}

QStringList selectedSignificantItems(const std::vector<SignificantItem>& entries, SigGroup group,
                                     const ScoreResult& score)
{
    // The alcohol group reads entries 0..20 and the drug group 21..41. The end is clamped to the
    // list size, so a 30-entry list gives the drug group only entries 21..29.
    const int first = group == SigGroup::Alcohol ? 0 : kSignificantItemsPerGroup;
    const int last = std::min<int>(first + kSignificantItemsPerGroup, static_cast<int>(entries.size()));
    QStringList texts;
    // Entries are kept in list order, and collection also stops once kMaxSelectedEntries texts are
    // gathered.
    for (int i = first; i < last && texts.size() < kMaxSelectedEntries; ++i) {
        if (!isSignificantItemSelected(entries[i].item, score))
            continue;
        if (const auto text = significantItemText(entries[i], group, score))
            texts << *text;
    }
    if (texts.isEmpty())
        texts << kNoSignificantItems;
    return texts;
}

QStringList significantItemRows(const QStringList& selected)
{
    // Six or fewer texts are shown whole. With seven or more, the first five are kept and the rest
    // become one summary row.
    if (selected.size() <= 6)
        return selected;
    QStringList rows = selected.mid(0, 5);
    QStringList numbers;
    for (qsizetype i = 5; i < selected.size(); ++i) {
        const QString& text = selected[i];
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        // Each remaining entry is named by the text before its first full stop, e.g. "116" from
        // "116. Drinking a serious problem."; a text without a full stop is used whole.
        numbers << (dot >= 0 ? text.left(dot) : text);
    }
    QString list;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        // Names are joined with ", " and " and " before the last. At least two remain here, so
        // three extra entries 110, 116 and 123 give "* Additional Items: #110, 116 and 123."
        if (i > 0)
            list += i == numbers.size() - 1 ? QLatin1String(" and ") : QLatin1String(", ");
        list += numbers[i];
    }
    rows << QStringLiteral("* Additional Items: #") + list + QLatin1Char('.');
    return rows;
}

QString significantItemsTable(const std::vector<SignificantItem>& entries, const ScoreResult& score)
{
    // The outer table has one row with two cells, alcohol on the left and drug on the right. Each
    // cell holds a nested table headed by its group name.
    QString text = QStringLiteral("<table id='PreSigItems'><tr>");
    for (const SigGroup group : {SigGroup::Alcohol, SigGroup::Drug}) {
        const bool alcohol = group == SigGroup::Alcohol;
        text +=
            alcohol ? QLatin1String("<td class='cssLeftSig'>") : QLatin1String("<td class='cssRightSig'>");
        text += QLatin1String("<table class='cssSIGITEMSTABLE'>");
        text += QLatin1String("<tr><th>") + (alcohol ? QLatin1String("ALCOHOL") : QLatin1String("DRUG"));
        for (const QString& row : significantItemRows(selectedSignificantItems(entries, group, score)))
            text += QLatin1String("<tr><td class='SignificantItem'>") + row + QLatin1String("</td>");
        text += QLatin1String("</table>");
    }
    text += QLatin1String("</table>");
    return text;
}

} // namespace veltrana::report
