// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/SelectLanguageWindow.h"

#include "inventory/ItemBank.h"
#include "ui/AppState.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltrana {

SelectLanguageWindow::SelectLanguageWindow(AppState& state, QWidget* parent)
    : ScreenWindow(parent), m_state(state)
{
    setObjectName(QStringLiteral("frmSelectLanguage"));
    setWindowTitle(QStringLiteral("Select Presentation Language"));

    m_fraSelectMethod = new QGroupBox(QStringLiteral("Select Language to Present"), this);
    m_fraSelectMethod->setObjectName(QStringLiteral("fraSelectMethod"));
    m_choices =
        new MenuChoicePanel({{QStringLiteral("One"), QStringLiteral("Present in One")},
                             {QStringLiteral("Two"), QStringLiteral("Present in Two")},
                             {QStringLiteral("Three"), QStringLiteral("Present in Three")},
                             {QStringLiteral("Cancel Presentation"), QStringLiteral("Cancel presentation")}},
                            m_fraSelectMethod);
    // The third language button starts hidden; languageCount shows it again only when the database
    // lists a third language table.
    m_choices->setChoiceVisible(2, false);
    auto* frameLayout = new QVBoxLayout(m_fraSelectMethod);
    frameLayout->addWidget(m_choices);
    // The panel reports the index of the pressed button: 0 to 2 are the language buttons and 3 is
    // the cancel button.
    connect(m_choices, &MenuChoicePanel::chosen, this, &SelectLanguageWindow::choose);

    m_helpLine = new HelpLine(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 8);
    outer->addStretch(1);
    outer->addWidget(m_fraSelectMethod, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    outer->addWidget(m_helpLine);
    setMinimumSize(520, 360);
}

Result<int> SelectLanguageWindow::languageCount()
{
    // When the database cannot be read, its reason is passed up unchanged and no button is
    // touched.
    const auto languages = ItemBank(m_state.itemDatabasePath()).languages();
    if (!languages)
        return languages.why();
    int count = 0;
    for (const QString& language : *languages) {
        // Only the first three tables get a button. With four tables, the fourth is skipped and 3
        // is returned.
        if (count >= kLanguageButtons)
            break;
        m_choices->setChoiceVisible(count, true);
        m_choices->setCaption(count, language);
        m_choices->setHelp(count, QStringLiteral("Present in ") + language);
        ++count;
    }
    return count;
}

QString SelectLanguageWindow::languageCaption(int index) const
{
    const QPushButton* button = m_choices->button(index);
    // Empty when the panel has no button at `index`.
    return button ? button->text() : QString();
}

void SelectLanguageWindow::showEvent(QShowEvent* event)
{
    ScreenWindow::showEvent(event);
    // On every showing, the panel is reset and the focus starts on the first language button.
    m_choices->reset();
    m_choices->focusChoice(0);
}

void SelectLanguageWindow::choose(int index)
{
    // m_done is never cleared, so the window decides only once; a later reject or click is
    // ignored.
    if (m_done)
        return;
    m_done = true;
    AppState& state = m_state;
    if (index >= 0 && index < kLanguageButtons) {
        m_chosen = languageCaption(index);
        state.continueFlag = true;
        done(QDialog::Accepted);
        return;
    }
    // Outside edit mode, cancelling blanks the current client's slot and makes client 1 current.
    if (!state.editMode) {
        state.clients().blankCurrent();
        state.clients().setCurrentClient(1);
    }
    m_chosen.clear();
    // A false continue flag with an empty chosenLanguage() tells the caller the presentation was
    // cancelled.
    state.continueFlag = false;
    done(QDialog::Rejected);
}

void SelectLanguageWindow::reject()
{
    // Escape and the close button cancel the presentation.
    choose(kCancelIndex);
}

} // namespace veltrana
