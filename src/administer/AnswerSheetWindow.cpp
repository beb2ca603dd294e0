// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/AnswerSheetWindow.h"

#include "intake/StoreRecord.h"
#include "inventory/ItemBank.h"
#include "records/ClientRecord.h"
#include "records/ClientTable.h"
#include "ui/AppState.h"
#include "ui/DiscardPrompt.h"
#include "ui/FieldHelpers.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"
#include "ui/MessageService.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace veltrana {

namespace {

// Lets a user type a client's answers into one table per grid of an AnswerGridModel, built from
// the item types the item bank lists. The model holds the answers and the current grid and row.
// The event filter sends each key on a table to handleGridKey, which gets an outcome from the
// model, and apply redraws rows to match it. m_drawnRow remembers which row of each grid is
// painted as current, so that row can be painted plain again when the current row moves or focus
// leaves. save writes the model's answers into the current client's slot and stores it; cancel
// blanks a new client's slot.
const QColor kWhite{255, 255, 255};
const QColor kNavy{0, 0, 128};
const QColor kGreen{0, 255, 0};
const QColor kCyan{0, 255, 255};
const QColor kBlack{0, 0, 0};
// Each table is sized to show 16 rows; longer grids scroll.
constexpr int kVisibleRows = 16;

} // namespace

AnswerSheetWindow::AnswerSheetWindow(AppState& state, QWidget* parent) : FormWindow(parent), m_state(state)
{
    setObjectName(QStringLiteral("frmNewEntry"));
    setWindowTitle(QStringLiteral("Client Responses"));
    // Read once here, so later changes to state.editMode do not alter this window's save and
    // cancel.
    m_editMode = state.editMode;

    // The client's names are kept trimmed in the slot.
    ClientTable& table = state.clients();
    ClientRecord& r = table.slot(table.currentClient());
    const QString first = r.trimmed(Field::FirstName);
    const QString last = r.trimmed(Field::LastName);
    r.setValue(Field::FirstName, first);
    r.setValue(Field::LastName, last);

    m_lblClientName = new QLabel(first + QLatin1Char(' ') + last, this);
    m_lblClientName->setObjectName(QStringLiteral("lblClientName"));
    QFont nameFont = m_lblClientName->font();
    nameFont.setBold(true);
    m_lblClientName->setFont(nameFont);

    ItemBank bank(state.itemDatabasePath());
    const auto types = bank.gridItemTypes();
    if (types) {
        // Item numbers are 1-based positions in the bank's list: the first type belongs to item 1.
        QVector<QPair<int, int>> items;
        for (size_t i = 0; i < types->size(); ++i)
            items.append({int(i) + 1, (*types)[i]});
        m_model.build(items);
        m_model.setAnswers(r.value(Field::Answers));
        m_ready = m_model.gridCount() > 0;
    }
    // activateForm shows m_error. It holds the bank's own message when the bank cannot be read, or
    // this text when the bank lists no grid.
    if (!m_ready)
        m_error = types ? QStringLiteral("The item bank holds no items.") : types.message;

    m_choices = new MenuChoicePanel(
        {{QStringLiteral("Save"), QStringLiteral("SAVE data, close this window and return to Main Menu")},
         {QStringLiteral("Cancel"),
          QStringLiteral("DISCARD data, close this window and return to Main Menu")},
         {QString(), QString()}},
        this, Qt::Horizontal);
    // The third, empty choice is hidden at once; only indices 0 and 1 are acted on.
    m_choices->setChoiceVisible(2, false);
    connect(m_choices, &MenuChoicePanel::chosen, this, [this](int index) {
        if (index == 0)
            save();
        else if (index == 1)
            cancel();
    });
    m_help = new HelpLine(this);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("frEntry"));
    auto* gridsRow = new QHBoxLayout(frame);
    gridsRow->addStretch(1);
    // When the window is not ready no tables are made, and activateForm closes the window.
    if (m_ready)
        buildGrids();
    for (int g = 0; g < m_grids.size(); ++g) {
        auto* column = new QVBoxLayout;
        column->addWidget(m_sectionLabels.at(g));
        column->addWidget(m_grids.at(g));
        gridsRow->addLayout(column);
    }
    gridsRow->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_lblClientName, 0, Qt::AlignHCenter);
    outer->addWidget(frame, 1);
    outer->addWidget(m_choices, 0, Qt::AlignHCenter);
    outer->addWidget(m_help);

    QList<QWidget*> order(m_grids.cbegin(), m_grids.cend());
    // Tab runs through the grids in order, then Save and Cancel.
    chainTabOrder(order << m_choices->button(0) << m_choices->button(1));
}

void AnswerSheetWindow::buildGrids()
{
    for (int g = 0; g < m_model.gridCount(); ++g) {
        const AnswerGridModel::Grid& grid = m_model.grid(g);
        // Column 0 holds the item number; columns 1 to choices hold the answer marks.
        auto* table = new QTableWidget(grid.itemIds.size(), grid.choices + 1, this);
        table->setObjectName(QStringLiteral("grdResponses_%1").arg(g));
        table->setProperty("Tag", QString::number(grid.type));
        table->setAccessibleName(QStringLiteral("Section %1 answers").arg(g + 1));
        QStringList headers{QStringLiteral("Num")};
        for (int c = 1; c <= grid.choices; ++c)
            headers << QString::number(c);
        table->setHorizontalHeaderLabels(headers);
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::NoSelection);
        // Tab is left to the focus chain, which the event filter lets through.
        table->setTabKeyNavigation(false);
        table->setFocusPolicy(Qt::StrongFocus);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table->horizontalHeader()->setHighlightSections(false);
        // Widths come from the font. The label column fits "124." and each answer column fits one
        // X, each with padding.
        const int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("124.")) + 14;
        const int answerWidth = fontMetrics().horizontalAdvance(QStringLiteral("X")) + 16;
        table->setColumnWidth(0, labelWidth);
        for (int c = 1; c <= grid.choices; ++c)
            table->setColumnWidth(c, answerWidth);
        const int rowHeight = fontMetrics().height() + 4;
        table->verticalHeader()->setDefaultSectionSize(rowHeight);
        table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Width and height cover the columns or rows, plus the always-on scroll bar or the header,
        // both frames and 2 spare pixels. This leaves room without a horizontal scroll bar.
        table->setFixedWidth(labelWidth + grid.choices * answerWidth +
                             table->verticalScrollBar()->sizeHint().width() + 2 * table->frameWidth() + 2);
        table->setFixedHeight(kVisibleRows * rowHeight + table->horizontalHeader()->sizeHint().height() +
                              2 * table->frameWidth() + 2);
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        for (int row = 1; row <= grid.itemIds.size(); ++row) {
            auto* label = new QTableWidgetItem(QString::number(grid.itemIds.at(row - 1)) + QLatin1Char('.'));
            // Cells are only enabled, so they cannot be selected or edited; drawRow sets the marks
            // as text.
            label->setFlags(Qt::ItemIsEnabled);
            table->setItem(row - 1, 0, label);
            for (int c = 1; c <= grid.choices; ++c) {
                auto* cell = new QTableWidgetItem;
                cell->setFlags(Qt::ItemIsEnabled);
                cell->setTextAlignment(Qt::AlignCenter);
                table->setItem(row - 1, c, cell);
            }
        }
        table->installEventFilter(this);
        // A press moves the model's current row to the pressed row (1-based) in that grid. The
        // pressed column is ignored, so a click never marks an answer.
        connect(table, &QTableWidget::cellPressed, this, [this, g](int row, int) {
            m_model.setCurrent(g, row + 1);
            showCurrent(g);
        });

        auto* label = new QLabel(QStringLiteral("Section %1").arg(g + 1), this);
        label->setObjectName(QStringLiteral("lblSection_%1").arg(g));
        label->setBuddy(table);
        m_grids.append(table);
        m_sectionLabels.append(label);
        // 0 means no row of this grid is painted as current.
        m_drawnRow.append(0);
        // Draws every row once, so stored answers show as X before any key is pressed.
        for (int row = 1; row <= grid.itemIds.size(); ++row)
            drawRow(g, row, false);
    }
}

int AnswerSheetWindow::gridIndexOf(QObject* object) const
{
    for (int g = 0; g < m_grids.size(); ++g)
        if (object == m_grids.at(g))
            return g;
    return -1;
}

void AnswerSheetWindow::drawRow(int g, int row, bool current)
{
    QTableWidget* table = m_grids.value(g);
    // row is 1-based. An unknown grid, or a row outside the table, is ignored.
    if (!table || row < 1 || row > table->rowCount())
        return;
    if (QTableWidgetItem* label = table->item(row - 1, 0)) {
        label->setBackground(kWhite);
        label->setForeground(kNavy);
    }
    const int marked = m_model.markedColumn(g, row);
    for (int c = 1; c < table->columnCount(); ++c) {
        QTableWidgetItem* cell = table->item(row - 1, c);
        const bool chosen = c == marked;
        const QString text = chosen ? QStringLiteral("X") : QString();
        if (cell->text() != text)
            cell->setText(text);
        // The current row is cyan in every cell, so there a mark shows only as its X. In other
        // rows the marked cell is green.
        if (current) {
            cell->setBackground(kCyan);
            cell->setForeground(kBlack);
        } else if (chosen) {
            cell->setBackground(kGreen);
            cell->setForeground(kBlack);
        } else {
            cell->setBackground(kWhite);
            cell->setForeground(kNavy);
        }
    }
}

void AnswerSheetWindow::showCurrent(int g)
{
    if (g < 0 || g >= m_grids.size())
        return;
    const int row = m_model.currentRow(g);
    // The previous current row is painted plain only when it differs, so the current row is not
    // painted plain and then current again.
    if (m_drawnRow[g] > 0 && m_drawnRow[g] != row)
        drawRow(g, m_drawnRow[g], false);
    drawRow(g, row, true);
    m_drawnRow[g] = row;
    QTableWidget* table = m_grids.at(g);
    table->setCurrentCell(row - 1, 0, QItemSelectionModel::NoUpdate);
    // EnsureVisible scrolls only when the row lies outside the visible rows.
    table->scrollToItem(table->item(row - 1, 0), QAbstractItemView::EnsureVisible);
}

void AnswerSheetWindow::apply(AnswerGridModel::Outcome outcome, int fromGrid, int fromRow)
{
    using Outcome = AnswerGridModel::Outcome;
    switch (outcome) {
    case Outcome::Ignored:
        return;
    case Outcome::Beep:
        messages().beep();
        if (m_model.lastRecorded())
            drawRow(fromGrid, fromRow, true);
        return;
    case Outcome::Moved:
    case Outcome::Recorded:
        // The row the key left is redrawn plain with its new mark. Then the active grid's current
        // row, which may be in the same grid, is highlighted.
        drawRow(fromGrid, fromRow, false);
        showCurrent(m_model.activeGrid());
        return;
    case Outcome::NextGrid:
    case Outcome::PreviousGrid: {
        drawRow(fromGrid, fromRow, false);
        // The old grid no longer has a row painted as current.
        m_drawnRow[fromGrid] = 0;
        const int g = m_model.activeGrid();
        // The focus moves at once, so the next key already reaches the new grid.
        m_grids.at(g)->setFocus(Qt::OtherFocusReason);
        showCurrent(g);
        return;
    }
    }
}

void AnswerSheetWindow::handleGridKey(int g, QKeyEvent* event)
{
    // The key applies to the grid the model says is active: focus moves made
    // by earlier keys have already happened, so this is the grid the key
    // reached.
    if (g != m_model.activeGrid())
        m_model.setActiveGrid(g);
    // Taken before the key is applied, so apply can repaint the row the key left.
    const int fromGrid = m_model.activeGrid();
    const int fromRow = m_model.currentRow();
    switch (event->key()) {
    case Qt::Key_Down:
        apply(m_model.down(), fromGrid, fromRow);
        return;
    case Qt::Key_Up:
        apply(m_model.up(), fromGrid, fromRow);
        return;
    default:
        break;
    }
    const QString typed = event->text();
    // Only a single printable character without Ctrl or Alt reaches typeChar. Other keys do
    // nothing here, yet the filter still consumes them.
    if (typed.size() == 1 && typed.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        apply(m_model.typeChar(typed.at(0)), fromGrid, fromRow);
}

bool AnswerSheetWindow::eventFilter(QObject* watched, QEvent* event)
{
    const int g = gridIndexOf(watched);
    if (g < 0)
        return FormWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return false; // the focus order and the window handle these
        default:
            handleGridKey(g, key);
            // Every other key is consumed, so the table's own key handling never moves its cell.
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        m_model.setActiveGrid(g);
        // The help for the grid's item type shows only while Save is enabled. Once save or cancel
        // has begun, the line stays empty.
        m_help->setText(m_choices->isChoiceEnabled(0) ? itemTypeHelpLine(m_model.grid(g).type) : QString());
        showCurrent(g);
        break;
    case QEvent::FocusOut:
        if (m_drawnRow.value(g) > 0) {
            drawRow(g, m_drawnRow[g], false);
            m_drawnRow[g] = 0;
        }
        break;
    default:
        break;
    }
    return FormWindow::eventFilter(watched, event);
}

void AnswerSheetWindow::activateForm()
{
    m_choices->reset();
    if (!m_ready) {
        messages().stop(this, QStringLiteral("Veltrana"), m_error);
        cancel();
        return;
    }
    // Each opening starts at grid 0, row 1.
    m_model.setCurrent(0, 1);
    m_grids.at(0)->setFocus(Qt::OtherFocusReason);
    showCurrent(0);
}

void AnswerSheetWindow::save()
{
    if (isClosing())
        return;
    // Both choices stay disabled while storing, so neither can run twice. A failed store enables
    // them again.
    m_choices->setChoiceEnabled(0, false);
    m_choices->setChoiceEnabled(1, false);
    m_help->clear();
    AppState& state = m_state;
    ClientTable& table = state.clients();
    const int current = table.currentClient();
    ClientRecord& r = table.slot(current);
    // A copy of the slot before the answers go in, used to put it back when the store fails.
    const ClientRecord before = r;
    r.setValue(Field::Answers, m_model.answers());
    // An edit logs one note. A new client logs ClientAdded and then AnswersStored.
    const QList<AuditNote> audit =
        m_editMode ? QList<AuditNote>{{AuditEvent::AnswersStored, QStringLiteral("answer sheet, edited")}}
                   : QList<AuditNote>{{AuditEvent::ClientAdded, QStringLiteral("road: answer sheet")},
                                      {AuditEvent::AnswersStored, QStringLiteral("answer sheet")}};
    if (!storeClientWithRetry(this, table, current, audit)) {
        // Nothing is lost: the typed answers stay on the screen for another try.
        table.slot(current) = before;
        m_choices->setChoiceEnabled(0, true);
        m_choices->setChoiceEnabled(1, true);
        return;
    }
    // A new client stored in the slot just past the last record grows the count: with 10 records
    // and current client 11, the count becomes 11.
    if (!m_editMode && current == table.recordCount() + 1)
        table.setRecordCount(table.recordCount() + 1);
    state.listRefresh = true;
    finish();
}

void AnswerSheetWindow::cancel()
{
    if (isClosing())
        return;
    m_choices->setChoiceEnabled(0, false);
    m_choices->setChoiceEnabled(1, false);
    if (!m_editMode) {
        ClientTable& table = m_state.clients();
        // A new client's slot is blanked and the current client goes back to 1. In edit mode the
        // slot keeps its stored values, since answers reach it only in save.
        table.blankCurrent();
        table.setCurrentClient(1);
    }
    finish();
}

void AnswerSheetWindow::cancelForm()
{
    if (isClosing())
        return;
    // Only a new client's typed answers prompt for confirmation; declining keeps the window open.
    if (!m_editMode && !confirmDiscardTyped(this))
        return;
    cancel();
}

void AnswerSheetWindow::finish()
{
    // Both save and cancel close with Accepted.
    closeWith(QDialog::Accepted);
}

} // namespace veltrana
