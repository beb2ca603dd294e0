// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "inventory/ItemBank.h"
#include "records/ClientRecord.h"

#include <QString>

#include <array>
#include <vector>

namespace veltrana {

// The walk of the on-screen test through the rows of an item table: which
// item is on screen, which instruction screen opens a section, the client's
// responses so far, and the answer string once the last item is answered.
// It holds no widgets, so the order of screens can be checked on its own.
class ItemWalk
{
public:
    // What the screen shows after a step.
    struct Step
    {
        // True when the last item was answered: the answers are to be stored.
        bool complete = false;
        // Instruction text (2 or 3) to show before the item, or -1.
        int instructions = -1;
    };

    // Outcome of going back one item.
    enum class Back
    {
        Moved, // the previous item is on screen
        Beep,  // there is no previous item
    };

    explicit ItemWalk(std::vector<ItemRow> rows);

    // Advances to the next item (the first one on the first call). Section 2
    // and 3 instructions are announced at their first items unless the walk is
    // going back; after the last item the step is complete.
    Step next();

    // Starts an interrupted test again: the responses of `answers` (an answer
    // string, "0" for none) are kept, so going back shows them, and the walk
    // moves to the first item without a response as next() would, section
    // instructions included. Complete when every item has a response.
    Step resume(const QString& answers);

    // Goes back one item, never before the first, without instruction screens.
    // The earlier response stays until the item is answered again.
    Back goBack();

    // Records choice `choice` (1 to 5) for the item on screen. Returns the
    // section (1 to 3) that this item closes, or 0.
    int choose(int choice);

    // The row on screen; only valid while rowIndex() is a row.
    const ItemRow& current() const { return m_rows.at(static_cast<size_t>(m_pos)); }
    bool hasCurrent() const { return m_pos >= 0 && m_pos < static_cast<int>(m_rows.size()); }
    int rowIndex() const { return m_pos; }
    int currentNumber() const { return m_number; }
    bool started() const { return !m_firstItem; }

    // Response to item `item` (1 to 124): the chosen choice, 0 when none.
    int response(int item) const;

    // 124 characters, one per item: the last digit of each response.
    QString answerString() const;

    // The text shown in the question box: "<ID>. <statement>".
    static QString questionText(const ItemRow& row);

private:
    std::vector<ItemRow> m_rows;
    std::array<int, kItemCount + 1> m_responses{};
    int m_pos = 0;    // row on screen; -1 is before the first row
    int m_number = 0; // current item number
    bool m_firstItem = true;
    bool m_goingBack = false;
};

} // namespace veltrana
