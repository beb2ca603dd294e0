// SPDX-License-Identifier: GPL-3.0-or-later
#include "supervisor/UpdateDataWindow.h"

#include "intake/CodeListBoxes.h"
#include "records/EarlierLayout.h"
#include "ui/AuditNotice.h"
#include "ui/FieldHelpers.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"
#include "ui/MessageService.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltrana {

namespace {

const QString kTitle = QStringLiteral("Update Data");

const QString kMessageText = QStringLiteral(
    "You will need to supply your agency number so that data previously saved on the diskette can be "
    "updated. "
    "Find your agency number in the list below. Either use the down arrow key or the mouse to view the list. "
    "Highlight your agency then click Information OK. After you have done this your diskette is ready to use "
    "and this message will not appear again.");

// Return on the main keyboard and Enter on the keypad are treated alike.
bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

QString UpdateDataWindow::agencyMessage()
{
    return QStringLiteral("Type agency code or use arrow keys to select from list. Press Enter to continue.");
}

UpdateDataWindow::UpdateDataWindow(const QString& dataFolder, const QString& programFolder,
                                   const AgencyList& agencies, ClientTable& table, QWidget* parent)
    : ScreenWindow(parent), m_dataFolder(dataFolder), m_programFolder(programFolder), m_table(table)
{
    setObjectName(QStringLiteral("frmUpdateData"));
    setWindowTitle(kTitle);

    auto* messageFrame = new QGroupBox(QStringLiteral("Message"), this);
    messageFrame->setObjectName(QStringLiteral("fraMessage"));
    auto* messageText = new QLabel(kMessageText, messageFrame);
    messageText->setObjectName(QStringLiteral("lblMessage"));
    messageText->setWordWrap(true);
    (new QVBoxLayout(messageFrame))->addWidget(messageText);

    auto* agencyFrame = new QGroupBox(this);
    agencyFrame->setObjectName(QStringLiteral("fraAgency"));
    auto* agencyLabel = new QLabel(QStringLiteral("Agency:"), agencyFrame);
    agencyLabel->setObjectName(QStringLiteral("lblAgency"));
    m_cmbAgency = new QComboBox(agencyFrame);
    m_cmbAgency->setObjectName(QStringLiteral("cmbAgency"));
    // The box is editable so digits can be typed, but NoInsert and no completer keep the list
    // fixed; matching is left to comboTypeAhead.
    m_cmbAgency->setEditable(true);
    m_cmbAgency->setInsertPolicy(QComboBox::NoInsert);
    m_cmbAgency->setCompleter(nullptr);
    m_cmbAgency->setMinimumContentsLength(30);
    agencyLabel->setBuddy(m_cmbAgency);
    auto* agencyLayout = new QHBoxLayout(agencyFrame);
    agencyLayout->addWidget(agencyLabel);
    agencyLayout->addWidget(m_cmbAgency, 1);

    m_choices = new MenuChoicePanel({{QStringLiteral("Information OK"), QString()}}, this);
    m_helpLine = new HelpLine(this);
    m_choices->setHelpLine(m_helpLine);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(messageFrame);
    layout->addWidget(agencyFrame);
    layout->addWidget(m_choices, 0, Qt::AlignHCenter);
    layout->addWidget(m_helpLine);
    resize(560, 360);

    // Tab from the agency box moves to the Information OK button.
    setTabOrder(m_cmbAgency, m_choices->button(0));
    // Both the box and its line edit are filtered because a key may reach either one first.
    m_cmbAgency->installEventFilter(this);
    m_cmbAgency->lineEdit()->installEventFilter(this);
    // The panel has only one choice, so the index it sends is ignored.
    connect(m_choices, &MenuChoicePanel::chosen, this, [this](int) { informationOk(); });

    // Load: one entry per agency of the list, in list order.
    fillAgencyCode(m_cmbAgency, agencies);
    showNormalPointer();
}

void UpdateDataWindow::showEvent(QShowEvent* event)
{
    ScreenWindow::showEvent(event);
    // Each time the window is shown, the choice panel is reset and focus goes back to the agency
    // box.
    m_choices->reset();
    m_cmbAgency->setFocus();
}

bool UpdateDataWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool inBox = watched == m_cmbAgency || watched == m_cmbAgency->lineEdit();
    // Only the box's own FocusIn resets the typed digits; a FocusIn on the line edit alone does
    // not. Selecting all text lets the next key replace it.
    if (inBox && event->type() == QEvent::FocusIn && watched == m_cmbAgency) {
        m_typed.clear();
        m_cmbAgency->lineEdit()->selectAll();
        m_helpLine->setText(agencyMessage());
    }
    // The box passes keys on to its line edit without filtering them again,
    // so a key is handled wherever it arrives first.
    if (inBox && event->type() == QEvent::KeyPress)
        return agencyKey(static_cast<QKeyEvent*>(event));
    return ScreenWindow::eventFilter(watched, event);
}

bool UpdateDataWindow::agencyKey(QKeyEvent* event)
{
    const int key = event->key();
    // Plain Tab and Enter both validate the entry, and the key is consumed even when the entry is
    // refused, so focus stays in the box; Shift+Tab arrives as Backtab.
    if ((key == Qt::Key_Tab && event->modifiers() == Qt::NoModifier) || isEnterKey(key)) {
        if (acceptAgency())
            m_choices->focusChoice(0);
        return true;
    }
    const QString typed = event->text();
    // Only ASCII digits feed the type-ahead, and any further digit is swallowed without effect
    // while m_typed holds three or more characters.
    if (!typed.isEmpty() && typed.at(0).unicode() < 128 && typed.at(0).isDigit()) {
        if (m_typed.size() < 3)
            comboTypeAhead(m_cmbAgency, m_typed, typed.at(0));
        return true;
    }
    // The arrow keys and the other keys that type nothing open and walk the list.
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_NumLock:
    case Qt::Key_CapsLock:
        return false;
    // Plain Tab was handled above, so only Tab with modifiers reaches this case and passes on to
    // Qt.
    case Qt::Key_Tab:
        return false;
    default:
        break;
    }
    // Keys that type nothing pass on, except Backspace, Delete, Left and Right; those keys and any
    // typed non-digit such as a letter are refused.
    if (typed.isEmpty() && key != Qt::Key_Backspace && key != Qt::Key_Delete && key != Qt::Key_Left &&
        key != Qt::Key_Right)
        return false;
    m_typed.clear();
    refuseAgency();
    return true;
}

bool UpdateDataWindow::acceptAgency()
{
    const QString text = m_cmbAgency->currentText().trimmed();
    // "N" in either case is accepted and rewritten as a capital N, which chosenAgency maps to
    // agency number 0.
    if (text.compare(QStringLiteral("N"), Qt::CaseInsensitive) == 0) {
        m_cmbAgency->setEditText(QStringLiteral("N"));
        return true;
    }
    int number = 0;
    // Any other text must match a list entry in full, ignoring case.
    if (text.isEmpty() || !chosenAgency(&number)) {
        refuseAgency();
        return false;
    }
    return true;
}

void UpdateDataWindow::refuseAgency()
{
    messages().beep();
    messages().stop(this, kTitle, agencyMessage());
    // Back in the field after the message, as on gaining the focus: the
    // whole text is selected and the next digit starts a new search.
    m_cmbAgency->setFocus();
    m_cmbAgency->lineEdit()->selectAll();
    m_typed.clear();
}

bool UpdateDataWindow::chosenAgency(int* number) const
{
    const QString text = m_cmbAgency->currentText().trimmed();
    if (text.compare(QStringLiteral("N"), Qt::CaseInsensitive) == 0) {
        *number = 0;
        return true;
    }
    // The match is case-insensitive over the whole text, and the number returned is the int stored
    // as the item's data, not its position in the list.
    const int index = m_cmbAgency->findText(text, Qt::MatchFixedString);
    if (index < 0)
        return false;
    *number = m_cmbAgency->itemData(index).toInt();
    return true;
}

void UpdateDataWindow::informationOk()
{
    int number = 0;
    // acceptAgency already reports a bad entry and returns focus to the box, so nothing more is
    // shown here.
    if (!acceptAgency() || !chosenAgency(&number))
        return;

    // The conversion is skipped when auditBeforeStore returns false.
    if (!auditBeforeStore(this, m_dataFolder, AuditEvent::DataFolderConverted, {},
                          QStringLiteral("agency %1").arg(number)))
        return;
    // The conversion runs synchronously under the hourglass, and the normal pointer is restored
    // before any message appears.
    showHourglass();
    const Result<void> result = convertEarlierLayout(m_dataFolder, number, m_programFolder, &m_table);
    showNormalPointer();
    // On failure the dialog stays open with focus back in the agency box, so another agency can be
    // tried.
    if (!result.ok()) {
        messages().stop(this, QStringLiteral("Data Disk Error"),
                        result.message + QStringLiteral("\n\nThe data disk was not changed."));
        m_cmbAgency->setFocus();
        return;
    }
    // m_converted is set only on success, before accept closes the dialog.
    m_converted = true;
    accept();
}

} // namespace veltrana
