// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/EntryMethodWindow.h"

#include "administer/AnswerSheetWindow.h"

#include "intake/ClientInfoWindow.h"
#include "intake/CourtHistoryWindow.h"
#include "records/ClientRecord.h"
#include "records/ClientTable.h"
#include "ui/AppState.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"
#include "ui/MessageService.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace veltrana {

// Lays out the client-name label (hidden until an edit shows it), the choice frame stacked over an
// empty frame, and the help line. The four choices are indexed 0 to 3 in the order that choose()
// switches on, with 3 as Cancel.
EntryMethodWindow::EntryMethodWindow(AppState& state, OnScreenTestRoad onScreenRoad, QWidget* parent)
    : ScreenWindow(parent), m_state(state), m_onScreenRoad(std::move(onScreenRoad))
{
    setObjectName(QStringLiteral("frmSelectEntryMethod"));
    setWindowTitle(QStringLiteral("Entry Method"));

    m_lblClientName = new QLabel(this);
    m_lblClientName->setObjectName(QStringLiteral("lblClientName"));
    m_lblClientName->hide();

    m_fraSelectMethod = new QGroupBox(QStringLiteral("Select Client Data Entry Method"));
    m_fraSelectMethod->setObjectName(QStringLiteral("fraSelectMethod"));
    m_choices = new MenuChoicePanel(
        {{QStringLiteral("Administer Test to Client"),
          QStringLiteral(
              "Onscreen Presentation. Enter client information then present the test on the computer.")},
         {QStringLiteral("Enter Test Data from Answer Sheet"),
          QStringLiteral(
              "Paper-Pencil Presentation. Manually enter test information from completed answer sheet.")},
         {QStringLiteral("Scan Answer Sheet"),
          QStringLiteral("Optical Scanner Presentation. Scan completed answer sheet.")},
         {QStringLiteral("Cancel New Client Entry"),
          QStringLiteral("Cancel. Do not enter a new client. Return to Main Menu.")}},
        m_fraSelectMethod);
    // This screen shows its choices' state with shapes behind the buttons.
    for (int i = 0; i < m_choices->count(); ++i)
        m_choices->panel(i)->setObjectName(QStringLiteral("shpMenuChoice_%1").arg(i));
    auto* frameLayout = new QVBoxLayout(m_fraSelectMethod);
    frameLayout->addWidget(m_choices);
    connect(m_choices, &MenuChoicePanel::chosen, this, &EntryMethodWindow::choose);

    m_frBlank = new QFrame;
    m_frBlank->setObjectName(QStringLiteral("frBlank"));
    m_frBlank->setFrameShape(QFrame::StyledPanel);

    // StackAll keeps both frames visible, with the empty frame behind the choice frame, so
    // hideChoiceFrame() leaves the empty frame showing in the same place.
    auto* place = new QWidget(this);
    auto* stack = new QStackedLayout(place);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(m_frBlank);
    stack->addWidget(m_fraSelectMethod);
    stack->setCurrentWidget(m_fraSelectMethod);

    m_help = new HelpLine(this);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_lblClientName, 0, Qt::AlignHCenter);
    outer->addWidget(place, 1);
    outer->addWidget(m_help);
    // Choice 2 (Scan Answer Sheet) is enabled here, and choose() closes the window accepted when
    // it is picked.
    m_choices->setChoiceEnabled(2, true);
}

// `highest` is not used: reset() clears every choice of the panel, not only 0..highest.
void EntryMethodWindow::clearShpButtonColor(int highest)
{
    Q_UNUSED(highest);
    m_choices->reset();
}

void EntryMethodWindow::hideChoiceFrame()
{
    m_fraSelectMethod->hide();
}

void EntryMethodWindow::setHelpText(const QString& text)
{
    m_help->setText(text);
}

void EntryMethodWindow::showEvent(QShowEvent* event)
{
    ScreenWindow::showEvent(event);
    // The setup below runs on the first show only, so showing the window again does not redo it.
    if (m_activated)
        return;
    m_activated = true;
    clearShpButtonColor(3);
    AppState& state = m_state;
    // When editing, the stored first and last names are written back trimmed before they are
    // joined for the label, so "Ann  " and " Lee" show as "Ann Lee".
    if (state.editMode) {
        ClientTable& table = state.clients();
        ClientRecord& r = table.slot(table.currentClient());
        const QString first = r.trimmed(Field::FirstName);
        const QString last = r.trimmed(Field::LastName);
        r.setValue(Field::FirstName, first);
        r.setValue(Field::LastName, last);
        m_lblClientName->setText(first + QLatin1Char(' ') + last);
        m_lblClientName->show();
        m_choices->setCaption(3, QStringLiteral("Cancel. Do not enter a new client. Return to Main Menu."));
    }
    m_choices->focusChoice(0);
}

// While a road is running (m_busy), Escape and the close box do nothing. Otherwise choose(3)
// closes the window rejected.
void EntryMethodWindow::reject()
{
    // Escape and the close button act as "Cancel New Client Entry".
    if (!m_busy)
        choose(3);
}

bool EntryMethodWindow::intakeConfirmed()
{
    // Each intake window sets continueFlag when it is confirmed. Each window is scoped so it is
    // destroyed before the next opens.
    AppState& state = m_state;
    {
        ClientInfoWindow info(m_state, this);
        messages().runModal(info);
    }
    if (!state.continueFlag)
        return false;
    // The flag is cleared before court history so that only that window's confirmation decides the
    // result.
    state.continueFlag = false;
    {
        CourtHistoryWindow court(m_state, this);
        messages().runModal(court);
    }
    return state.continueFlag;
}

void EntryMethodWindow::onScreenRoad()
{
    // If the intake is not confirmed, the window still closes accepted, not rejected.
    if (!intakeConfirmed()) {
        done(QDialog::Accepted);
        return;
    }
    if (m_onScreenRoad) {
        m_onScreenRoad(*this);
    } else {
        // Without the on-screen test the new client cannot be completed, so
        // the slot filled so far is given up as for any abandoned client.
        AppState& state = m_state;
        state.continueFlag = false;
        // An existing client being edited is kept. Only a new client's partly filled slot is
        // blanked, and the current client goes back to 1.
        if (!state.editMode) {
            state.clients().blankCurrent();
            state.clients().setCurrentClient(1);
        }
        messages().information(
            this, QStringLiteral("Veltrana"),
            QStringLiteral("The on-screen test is not available. The client was not added.\n"
                           "Use \"Enter Test Data from Answer Sheet\" instead."));
    }
    // The window closes accepted whether the road ran or the client was given up.
    done(QDialog::Accepted);
}

void EntryMethodWindow::answerSheetRoad()
{
    AppState& state = m_state;
    if (intakeConfirmed()) {
        // The flag is cleared so that the answer sheet's own outcome, not the confirmed intake, is
        // what the caller sees afterwards.
        state.continueFlag = false;
        AnswerSheetWindow sheet(state, this);
        messages().runModal(sheet);
    }
    done(QDialog::Accepted);
}

void EntryMethodWindow::choose(int index)
{
    if (m_busy)
        return;
    // m_busy is never cleared, so each window acts on one choice only. Later calls to choose() and
    // reject() are ignored, which keeps a second key press from starting a second road.
    m_busy = true;
    switch (index) {
    case 0:
        onScreenRoad();
        break;
    case 1:
        answerSheetRoad();
        break;
    case 2:
        hideChoiceFrame();
        done(QDialog::Accepted);
        break;
    // Index 3, and any index outside 0..2, closes the window rejected.
    default:
        done(QDialog::Rejected);
        break;
    }
}

} // namespace veltrana
