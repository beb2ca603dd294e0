// SPDX-License-Identifier: GPL-3.0-or-later
#include "inventory/AnswerGridModel.h"

#include "records/ClientRecord.h"

#include <algorithm>

namespace veltrana {

// Types 0 and 1 have two columns, 2 and 3 four, and every other type, negatives included, five.
int AnswerGridModel::choicesForType(int type)
{
    switch (type) {
    case 0:
    case 1:
        return 2;
    case 2:
    case 3:
        return 4;
    default:
        return 5;
    }
}

bool AnswerGridModel::acceptsDigit(int type, QChar ch)
{
    // '0' (no answer), '1' and '2' fit any type; '3' and '4' need a type above 1, and '5' only
    // types 4 and 5.
    if (ch == QLatin1Char('0') || ch == QLatin1Char('1') || ch == QLatin1Char('2'))
        return true;
    if (ch == QLatin1Char('3') || ch == QLatin1Char('4'))
        return type > 1;
    if (ch == QLatin1Char('5'))
        return type == 4 || type == 5;
    return false;
}

void AnswerGridModel::clear()
{
    m_grids.clear();
    m_rows.clear();
    m_active = 0;
    m_lastRecorded = false;
}

void AnswerGridModel::build(const QVector<QPair<int, int>>& itemsAndTypes)
{
    clear();
    // Grids follow the order types first appear: types 1, 3, 1 give a type-1 grid with the first
    // and third items and a type-3 grid with the second.
    for (const auto& [id, type] : itemsAndTypes) {
        auto it =
            std::find_if(m_grids.begin(), m_grids.end(), [type](const Grid& g) { return g.type == type; });
        if (it == m_grids.end()) {
            Grid g;
            g.type = type;
            g.choices = choicesForType(type);
            m_grids.append(g);
            it = m_grids.end() - 1;
        }
        it->itemIds.append(id);
    }
    // Every grid's cursor starts at row 1.
    m_rows = QVector<int>(m_grids.size(), 1);
    // Responses of full length survive a rebuild, so answers set before build are kept.
    if (m_responses.size() != kItemCount)
        m_responses = QString(kItemCount, QLatin1Char('0'));
}

void AnswerGridModel::setAnswers(const QString& answers)
{
    // Shorter input is padded with '0' and longer input cut at kItemCount.
    m_responses = QString(kItemCount, QLatin1Char('0'));
    for (int i = 0; i < kItemCount && i < answers.size(); ++i)
        m_responses[i] = answers.at(i);
}

QString AnswerGridModel::answers() const
{
    return m_responses;
}

QChar AnswerGridModel::response(int item) const
{
    // Items count from 1; any number out of range reads as '0', no answer.
    if (item < 1 || item > m_responses.size())
        return QLatin1Char('0');
    return m_responses.at(item - 1);
}

int AnswerGridModel::markedColumn(int g, int row) const
{
    const QChar r = response(itemAt(g, row));
    const int digit = r.digitValue();
    // '0', a non-digit, or a digit above the grid's columns marks nothing.
    if (digit < 1 || digit > m_grids.at(g).choices)
        return 0;
    return digit;
}

void AnswerGridModel::setActiveGrid(int g)
{
    if (g >= 0 && g < m_grids.size())
        m_active = g;
}

void AnswerGridModel::setCurrent(int g, int row)
{
    if (g < 0 || g >= m_grids.size())
        return;
    m_active = g;
    // Clamped to 1..rowCount; an empty grid clamps to 1.
    m_rows[g] = std::clamp(row, 1, std::max(1, rowCount(g)));
}

AnswerGridModel::Outcome AnswerGridModel::typeChar(QChar ch)
{
    m_lastRecorded = false;
    if (m_grids.isEmpty())
        return Outcome::Ignored;
    if (!acceptsDigit(m_grids.at(m_active).type, ch))
        return Outcome::Beep;
    const int item = currentItem();
    if (item >= 1 && item <= m_responses.size()) {
        // Stored before moving, so on the last row of the last grid the digit is kept although
        // Beep is returned.
        m_responses[item - 1] = ch;
        m_lastRecorded = true;
    }
    const Outcome moved = moveDown(true);
    // Only Moved becomes Recorded; NextGrid and Beep pass through, so a digit on a grid's last row
    // reports NextGrid.
    return moved == Outcome::Moved ? Outcome::Recorded : moved;
}

AnswerGridModel::Outcome AnswerGridModel::down()
{
    m_lastRecorded = false;
    if (m_grids.isEmpty())
        return Outcome::Ignored;
    return moveDown(false);
}

// Digits and Down move the cursor the same way; the flag is unused.
AnswerGridModel::Outcome AnswerGridModel::moveDown(bool)
{
    const int row = currentRow();
    if (row >= rowCount(m_active)) {
        if (m_active + 1 < m_grids.size()) {
            ++m_active;
            m_rows[m_active] = 1;
            return Outcome::NextGrid;
        }
        // The last item of the last grid: entry stops, the operator goes on with Tab.
        return Outcome::Beep;
    }
    m_rows[m_active] = row + 1;
    return Outcome::Moved;
}

AnswerGridModel::Outcome AnswerGridModel::up()
{
    m_lastRecorded = false;
    if (m_grids.isEmpty())
        return Outcome::Ignored;
    const int row = currentRow();
    if (row <= 1) {
        if (m_active == 0)
            return Outcome::Beep;
        --m_active;
        // Going back lands on the last row of the previous grid.
        m_rows[m_active] = rowCount(m_active);
        return Outcome::PreviousGrid;
    }
    m_rows[m_active] = row - 1;
    return Outcome::Moved;
}

} // namespace veltrana
