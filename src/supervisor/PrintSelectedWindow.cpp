// SPDX-License-Identifier: GPL-3.0-or-later
#include "supervisor/PrintSelectedWindow.h"

#include "supervisor/MultiClientPrint.h"
#include "ui/AppState.h"
#include "ui/FieldHelpers.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"

#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltrana {

namespace {

// Indexes of the three buttons of the MenuChoicePanel, in the order they are given to its
// constructor.
enum Choice
{
    kPrintSelected = 0,
    kSelectAll = 1,
    kReturn = 2
};

// instructions() ends each entry with a newline; entries starting with a space continue the bullet
// above them.
const char* const kInstructionLines[] = {
    "- Select the client names of the",
    " reports you want to print by",
    " clicking on them.",
    "- Use the scroll bar to view more",
    " names.",
    "- If some of the names you have",
    " selected scroll up or down out",
    " of view, they are still selected",
    " and will print.",
    "- Click the \"Select All\" button to",
    " select all the names in the list.",
    "- Click the \"Print Selected\" button",
    " to print all the reports you have",
    " selected.",
    "- Click the \"Return to Main Menu\"",
    " button to cancel selections and",
    " return to the Main Menu.",
};

} // namespace

QString PrintSelectedWindow::instructions()
{
    QString text;
    for (const char* line : kInstructionLines)
        text += QString::fromLatin1(line) + QLatin1Char('\n');
    return text;
}

PrintSelectedWindow::PrintSelectedWindow(AppState& state, QWidget* parent)
    : ScreenWindow(parent), m_state(state)
{
    setObjectName(QStringLiteral("frmPrintSelected"));
    setWindowTitle(QStringLiteral("Print Selected Reports"));

    auto* fraAll = new QFrame(this);
    fraAll->setObjectName(QStringLiteral("fraAll"));

    m_txtInstructions = new QPlainTextEdit(fraAll);
    m_txtInstructions->setObjectName(QStringLiteral("txtInstructions"));
    m_txtInstructions->setReadOnly(true);
    m_txtInstructions->setFocusPolicy(Qt::NoFocus);
    m_txtInstructions->setPlainText(instructions());
    // The width of 38 'M's divided by 1.4 keeps room for about 27 wide letters of the current font
    // in the instructions column.
    m_txtInstructions->setMinimumWidth(
        m_txtInstructions->fontMetrics().horizontalAdvance(QString(38, QLatin1Char('M'))) / 1.4);

    m_fraClient = new QGroupBox(QStringLiteral("Client List"), fraAll);
    m_fraClient->setObjectName(QStringLiteral("fraClient"));
    m_lbNameDisplay = new QListWidget(m_fraClient);
    m_lbNameDisplay->setObjectName(QStringLiteral("lbNameDisplay"));
    // In MultiSelection mode each click toggles its row without a modifier key, as the instruction
    // text tells the user.
    m_lbNameDisplay->setSelectionMode(QAbstractItemView::MultiSelection);
    (new QVBoxLayout(m_fraClient))->addWidget(m_lbNameDisplay);
    // The frame's caption turns bold with the focus; the names keep their weight.
    QFont names = m_lbNameDisplay->font();
    names.setBold(false);
    m_lbNameDisplay->setFont(names);
    // The caption starts plain; eventFilter highlights it while the list has the focus and clears
    // it again on focus out.
    setFrameHighlighted(m_fraClient, false);

    m_choices = new MenuChoicePanel(
        {{QStringLiteral("Print Selected"), QStringLiteral("Print selected client reports")},
         {QStringLiteral("Select All"), QStringLiteral("Select all client reports for printing")},
         {QStringLiteral("Return to Main Menu"), QStringLiteral("Cancel selections and printing.")}},
        fraAll);
    m_helpLine = new HelpLine(this);
    m_choices->setHelpLine(m_helpLine);

    auto* columns = new QHBoxLayout(fraAll);
    columns->addWidget(m_txtInstructions);
    columns->addWidget(m_fraClient, 1);
    columns->addWidget(m_choices, 0, Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraAll, 1);
    layout->addWidget(m_helpLine);
    resize(820, 460);

    // Tab moves from the list straight to the first button, Print Selected.
    setTabOrder(m_lbNameDisplay, m_choices->button(0));
    m_lbNameDisplay->installEventFilter(this);
    connect(m_choices, &MenuChoicePanel::chosen, this, &PrintSelectedWindow::onChoice);
    connect(m_lbNameDisplay, &QListWidget::itemSelectionChanged, this,
            &PrintSelectedWindow::updatePrintEnabled);
    // Refreshing whenever a button gets the focus keeps Print Selected's enabled state in step
    // with the selection as the focus moves.
    connect(m_choices, &MenuChoicePanel::focused, this, [this](int) { updatePrintEnabled(); });
}

void PrintSelectedWindow::showEvent(QShowEvent* event)
{
    ScreenWindow::showEvent(event);
    // The list is rebuilt at every show, so the window reflects the client table as it is now.
    // Each item keeps its slot under Qt::UserRole for printSelected to read back.
    m_choices->reset();
    m_lbNameDisplay->clear();
    const ClientTable& table = m_state.clients();
    for (int slot = 1; slot <= table.recordCount(); ++slot) {
        auto* item = new QListWidgetItem(clientListEntry(slot, table.slot(slot)), m_lbNameDisplay);
        item->setData(Qt::UserRole, slot);
    }
    // Nothing is chosen until the user chooses: the first name only has the
    // keyboard's place.
    if (m_lbNameDisplay->count() > 0)
        m_lbNameDisplay->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    // With nothing selected yet, Print Selected starts disabled. An empty folder sends the focus
    // to Return to Main Menu, since the list has nothing to choose.
    updatePrintEnabled();
    if (m_lbNameDisplay->count() > 0)
        m_lbNameDisplay->setFocus();
    else
        m_choices->focusChoice(kReturn);
}

bool PrintSelectedWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lbNameDisplay) {
        if (event->type() == QEvent::FocusIn) {
            // An empty list hands the focus on to a button: Print Selected when it is enabled,
            // otherwise Select All.
            if (m_lbNameDisplay->count() == 0) {
                m_choices->focusChoice(m_choices->isChoiceEnabled(kPrintSelected) ? kPrintSelected
                                                                                  : kSelectAll);
            } else {
                setFrameHighlighted(m_fraClient, true);
                m_helpLine->setText(QStringLiteral("Use up or down arrow keys or mouse to select client."));
            }
            updatePrintEnabled();
        } else if (event->type() == QEvent::FocusOut) {
            setFrameHighlighted(m_fraClient, false);
            updatePrintEnabled();
        }
    }
    // The event is never consumed here; the base class still receives it.
    return ScreenWindow::eventFilter(watched, event);
}

void PrintSelectedWindow::updatePrintEnabled()
{
    // Enabled only while at least one row is selected, however it was selected.
    m_choices->setChoiceEnabled(kPrintSelected, !m_lbNameDisplay->selectedItems().isEmpty());
}

void PrintSelectedWindow::onChoice(int index)
{
    switch (index) {
    case kPrintSelected:
        printSelected();
        break;
    case kSelectAll:
        // On an empty list this selects nothing, so Print Selected stays disabled.
        m_lbNameDisplay->selectAll();
        updatePrintEnabled();
        break;
    case kReturn:
        reject();
        break;
    default:
        break;
    }
}

void PrintSelectedWindow::printSelected()
{
    // In list order, whatever order they were selected in.
    QList<int> chosen;
    // Rows are walked from the top, and the list was filled in slot order, so picking slot 5 and
    // then slot 2 prints slot 2 first.
    for (int row = 0; row < m_lbNameDisplay->count(); ++row) {
        if (m_lbNameDisplay->item(row)->isSelected())
            chosen << m_lbNameDisplay->item(row)->data(Qt::UserRole).toInt();
    }
    // The outcome is not checked: printClientReports shows its own messages, and this window then
    // closes with accept whatever happened.
    printClientReports(this, m_state, chosen);
    accept();
}

} // namespace veltrana
