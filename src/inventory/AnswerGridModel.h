// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVector>

namespace veltrana {

// The answers of one client laid out as the answer-sheet grids: one grid per
// item type, in the order the types first appear in the item table, one row
// per item, one column per answer choice. The model holds the cursor (grid and
// row) and applies the operator's keys to it one at a time, so the screen only
// shows what the model says and no keystroke depends on a redraw.
class AnswerGridModel
{
public:
    struct Grid
    {
        int type = 0;         // item type 0 to 5
        int choices = 2;      // answer columns
        QVector<int> itemIds; // row r (from 1) holds itemIds[r - 1]
    };

    // What a key did; the screen beeps on Beep and redraws otherwise.
    enum class Outcome
    {
        Ignored,      // nothing changed
        Moved,        // the cursor moved within the grid
        Recorded,     // a digit was stored and the cursor moved down
        NextGrid,     // the cursor went on to row 1 of the next grid
        PreviousGrid, // the cursor went back to the last row of the previous grid
        Beep,         // refused or at an end; a digit may have been stored (see lastRecorded)
    };

    // Number of answer columns of an item type.
    static int choicesForType(int type);
    // Whether a grid of the given type takes the typed character.
    static bool acceptsDigit(int type, QChar ch);

    // Lays the items out; each pair is (item number, item type), in table order.
    void build(const QVector<QPair<int, int>>& itemsAndTypes);
    void clear();

    // Responses: one character per item, "0" for no answer.
    void setAnswers(const QString& answers);
    QString answers() const;
    QChar response(int item) const;

    int gridCount() const { return m_grids.size(); }
    const Grid& grid(int g) const { return m_grids.at(g); }
    int rowCount(int g) const { return m_grids.at(g).itemIds.size(); }
    int itemAt(int g, int row) const { return m_grids.at(g).itemIds.value(row - 1, 0); }
    // Answer column marked for a row: the response digit when it names a column, else 0.
    int markedColumn(int g, int row) const;

    int activeGrid() const { return m_active; }
    int currentRow(int g) const { return m_rows.value(g, 1); }
    int currentRow() const { return currentRow(m_active); }
    int currentItem() const { return m_grids.isEmpty() ? 0 : itemAt(m_active, currentRow()); }
    // True when the last typed digit was stored (also when the key then beeped at the end).
    bool lastRecorded() const { return m_lastRecorded; }

    // Cursor moves that come from outside the keys (a click, Tab into a grid).
    void setActiveGrid(int g);
    void setCurrent(int g, int row);

    // Keys of the grid.
    Outcome typeChar(QChar ch);
    Outcome down();
    Outcome up();

private:
    Outcome moveDown(bool fromDigit);

    QVector<Grid> m_grids;
    QVector<int> m_rows;
    QString m_responses;
    int m_active = 0;
    bool m_lastRecorded = false;
};

} // namespace veltrana
