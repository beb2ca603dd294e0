// SPDX-License-Identifier: GPL-3.0-or-later
#include "inventory/ItemWalk.h"

#include <algorithm>

namespace veltrana {

// An empty table leaves the walk before any row (m_pos -1), so hasCurrent() is false from the
// start.
ItemWalk::ItemWalk(std::vector<ItemRow> rows) : m_rows(std::move(rows))
{
    m_pos = m_rows.empty() ? -1 : 0;
}

ItemWalk::Step ItemWalk::next()
{
    Step step;
    // The first call keeps m_pos on row 0 and numbers it 1. Every later call moves one row
    // forward.
    if (m_firstItem) {
        m_number = 1;
        m_firstItem = false;
    } else {
        ++m_number;
    }

    if (m_number > kSectionBoundaries[3] && !m_goingBack) {
        step.complete = true;
        return step;
    }

    // After the move, m_number takes the ID of the new row. The number shown therefore follows the
    // table's IDs rather than the counter.
    if (m_number > 1) {
        if (m_pos + 1 >= static_cast<int>(m_rows.size())) {
            // A table shorter than the inventory ends the test at its last row.
            step.complete = true;
            return step;
        }
        ++m_pos;
        m_number = current().id;
    }

    // When going back, the instruction screen of a section is not shown again.
    if (!m_goingBack) {
        if (m_number == kSectionBoundaries[1] + 1)
            step.instructions = 2;
        else if (m_number == kSectionBoundaries[2] + 1)
            step.instructions = 3;
    }
    return step;
}

// digitValue gives -1 for a character that is not a digit, so that character, along with 0 and 6
// to 9, counts as no response. Example: "12" followed by zeros gives first = 3, m_pos 1 and
// m_number 2, and next() then lands on row 2, item 3.
ItemWalk::Step ItemWalk::resume(const QString& answers)
{
    m_responses.fill(0);
    for (int item = 1; item <= kItemCount && item <= answers.size(); ++item) {
        const int digit = answers.at(item - 1).digitValue();
        m_responses[static_cast<size_t>(item)] = digit >= 1 && digit <= 5 ? digit : 0;
    }
    int first = 1;
    while (first <= kItemCount && m_responses[static_cast<size_t>(first)] != 0)
        ++first;

    m_goingBack = false;
    m_firstItem = true;
    m_number = 0;
    m_pos = m_rows.empty() ? -1 : 0;
    if (first > 1 && !m_rows.empty()) {
        // The rows are in item order: item N is row N - 1. Stand on the item
        // before the first unanswered one and step forward.
        m_firstItem = false;
        // The min keeps m_pos on a real row when the table is shorter than the answers reach, so
        // next() then reports the walk complete.
        m_pos = std::min(first - 2, static_cast<int>(m_rows.size()) - 1);
        m_number = first - 1;
    }
    return next();
}

ItemWalk::Back ItemWalk::goBack()
{
    if (hasCurrent() && current().id == 1)
        return Back::Beep;
    if (m_pos < 0) {
        m_pos = 0;
        return Back::Beep;
    }
    // Example: on row 5 (item 6), the two decrements reach row 3. next() then moves to row 4, so
    // item 5 is on screen. From row 1, the second decrement reaches -1 and next() moves to row 0.
    --m_pos;
    if (m_pos < 0) {
        m_pos = 0;
        return Back::Beep;
    }
    // One row further back, so that stepping forward lands on the previous
    // item.
    --m_pos;
    m_goingBack = true;
    // The step that next() returns is dropped here. m_goingBack is set around the call, so next()
    // neither announces an instruction screen nor treats the walk as complete.
    next();
    m_goingBack = false;
    return Back::Moved;
}

int ItemWalk::choose(int choice)
{
    if (!hasCurrent())
        return 0;
    const int id = current().id;
    // The response is stored under the row's ID. A row whose ID lies outside 1 to kItemCount
    // records nothing but can still close a section.
    if (id >= 1 && id <= kItemCount)
        m_responses[static_cast<size_t>(id)] = choice;
    for (int s = 1; s <= 3; ++s) {
        if (id == kSectionBoundaries[static_cast<size_t>(s)])
            return s;
    }
    return 0;
}

int ItemWalk::response(int item) const
{
    if (item < 1 || item > kItemCount)
        return 0;
    return m_responses[static_cast<size_t>(item)];
}

QString ItemWalk::answerString() const
{
    QString answers;
    answers.reserve(kItemCount);
    for (int item = 1; item <= kItemCount; ++item) {
        // Responses run from 0 to 5 and so are single digits. Taking the last character gives one
        // character per item, e.g. 0 gives "0".
        const QString digits = QString::number(m_responses[static_cast<size_t>(item)]);
        answers += digits.back();
    }
    return answers;
}

QString ItemWalk::questionText(const ItemRow& row)
{
    // Example: a row with ID 7 shows "7. " followed by its statement.
    return QString::number(row.id) + QStringLiteral(". ") + row.question;
}

} // namespace veltrana
