// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "inventory/AnswerGridModel.h"

#include "ui/FormWindow.h"

#include <QList>

class QLabel;
class QTableWidget;

namespace veltrana {

class AppState;
class HelpLine;
class MenuChoicePanel;

// The answer-sheet window (frmNewEntry): the answers of a paper answer sheet
// typed into one grid per item type. Every key is applied to the grid model
// at once, in the key handler, and the grids only show the model; a fast
// typist therefore never loses a digit or puts one on the wrong item.
class AnswerSheetWindow : public FormWindow
{
    Q_OBJECT

public:
    // Lays out the grids from the English item table of the item bank of
    // `state` and shows the current client's stored answers.
    explicit AnswerSheetWindow(AppState& state, QWidget* parent = nullptr);

    const AnswerGridModel& model() const { return m_model; }
    int gridCount() const { return m_grids.size(); }
    QTableWidget* grid(int index) const { return m_grids.value(index); }
    // False when the item table could not be read (the window then closes).
    bool isReady() const { return m_ready; }

    void save();
    void cancel();

protected:
    void activateForm() override;
    // Escape and the close box: for a new client, whose information was
    // typed before this screen, Cancel only after asking.
    void cancelForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGrids();
    int gridIndexOf(QObject* object) const;
    void handleGridKey(int g, QKeyEvent* event);
    void apply(AnswerGridModel::Outcome outcome, int fromGrid, int fromRow);
    // Paints a row at rest or as the current row.
    void drawRow(int g, int row, bool current);
    void showCurrent(int g);
    void finish();

    AppState& m_state;
    AnswerGridModel m_model;
    QList<QTableWidget*> m_grids;
    QList<QLabel*> m_sectionLabels;
    QList<int> m_drawnRow; // the row each grid shows cyan, 0 for none
    QLabel* m_lblClientName = nullptr;
    MenuChoicePanel* m_choices = nullptr;
    HelpLine* m_help = nullptr;
    bool m_editMode = false;
    bool m_ready = false;
    QString m_error;
};

} // namespace veltrana
