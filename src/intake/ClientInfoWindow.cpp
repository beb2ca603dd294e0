// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/ClientInfoWindow.h"

#include "intake/CodeListBoxes.h"
#include "intake/MaskedEdit.h"
#include "intake/StoreRecord.h"

#include "records/ClientFieldRules.h"
#include "records/ClientRecord.h"
#include "records/ClientTable.h"
#include "records/CodeLists.h"
#include "records/CodeTables.h"
#include "ui/AppState.h"
#include "ui/FieldHelpers.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace veltrana {

namespace {

// Title of every stop message this window raises.
const QString kTitle = QStringLiteral("Veltrana");

// One field's label, widget object name, help line and edit-count key; kFieldTexts is indexed by
// the same field number as m_fields, so its order must match the widget list in buildUi.
struct FieldText
{
    const char* label;
    const char* name;
    const char* help;
    const char* editKey;
};

// Fields in screen order.
const FieldText kFieldTexts[] = {
    {"First Name : ", "txtFirstName",
     "Type client's firstname (up to 25 characters) or N for not available, then press Enter.", "FirstName"},
    {"Last Name : ", "txtLastName",
     "Type client's last name (up to 25 characters) or N for not available, then press Enter.", "LastName"},
    {"Middle Initial :", "txtMiddleInitial", "Type client's middle initial, then press Enter.",
     "MiddleInitial"},
    {"Driver's License #", "mebDL",
     "Input client's Driver's License Number, must follow this format, A123-456-78-901-1 or use N when Not "
     "Available.",
     "DL"},
    {"Last 4 digits of SSN :", "txtSSNLast4",
     "Type the last 4 digits of client's SSN or zeros if not available, then press Enter.", "SSNLast4"},
    {"Age :", "txtAge", "Type age in years or N for not available, then press Enter.", "Age"},
    {"Date of Birth :", "mebDateOfBirth",
     "Type date of birth in the form mm/dd/yyyy or N for not available, then press Enter.", "DateOfBirth"},
    {"Sex :", "cmbGender",
     "Use up or down arrow keys to select sex or N/A for not available, then press Enter.", "Gender"},
    {"Ethnicity (Race) :", "cmbRace",
     "Use up or down arrow keys to select ethnicity/race or N/A for not available, then press Enter.",
     "Race"},
    {"Marital Status :", "cmbMarital",
     "Use up or down arrow keys to select marital status or N/A for not available, then press Enter.",
     "Marital"},
    {"Education :", "cmbEducation",
     "Use up or down arrow keys to select education level or N/A for not available, then press Enter.",
     "Education"},
    {"County Code :", "cmbCountyCode",
     "Type county of residence code or use arrow keys to select from list, then press Enter.", "County"},
    {"Agency :", "cmbAgency", "Type agency code or use arrow keys to select from list, then press Enter.",
     "Agency"},
};

// Help texts for the Information OK choice; refreshOkHelp picks one from the deleted flag and the
// edit count.
const QString kOkHelp =
    QStringLiteral("If information is correct press Enter or press Tab to change an entry.");
const QString kOkHelpDeleted =
    QStringLiteral("Client name has been deleted. Editing is not permitted. Press Enter to continue.");
const QString kOkHelpLimit =
    QStringLiteral("No further editing permitted. Press Enter to save and continue.");

// Typing into a fixed list: the text names the entry by its digit (the whole
// text) or by its first one or two letters.
struct FixedMatch
{
    // Index of the list entry that this digit or prefix selects.
    int position;
    const char* digit;
    const char* prefix;
};
// Sex compares one letter: "f" is uppercased to "F" and selects entry 2, and "N" or "0" selects
// entry 0.
const QList<FixedMatch> kSexMatches = {{1, "1", "M"}, {2, "2", "F"}, {0, "0", "N"}};
// Race and marital status compare two letters, so "bl" selects entry 2, while a single "N" selects
// nothing until a second letter gives "N/" or "NA".
const QList<FixedMatch> kRaceMatches = {{1, "1", "CA"}, {2, "2", "BL"}, {3, "3", "HI"}, {4, "4", "AS"},
                                        {5, "5", "NA"}, {6, "6", "OT"}, {0, "0", "N/"}};
const QList<FixedMatch> kMaritalMatches = {{1, "1", "SI"}, {2, "2", "MA"}, {3, "3", "DI"},
                                           {4, "4", "SE"}, {5, "5", "WI"}, {0, "0", "N/"}};
const QList<FixedMatch> kEducationMatches = {{1, "1", "8"}, {2, "2", "D"}, {3, "3", "H"},
                                             {4, "4", "S"}, {5, "5", "C"}, {0, "0", "N"}};

// Keys that move or modify rather than type; codeListKey passes these on to the box, except Left
// and Right.
bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_F4:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_NumLock:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

// Combo boxes report their current text; any widget that is neither a line edit nor a combo box
// gives an empty string.
QString lineText(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    return {};
}

} // namespace

ClientInfoWindow::ClientInfoWindow(AppState& state, QWidget* parent) : IntakeFormWindow(state, parent)
{
    setObjectName(QStringLiteral("frmClientInfo"));
    setWindowTitle(QStringLiteral("Client Information"));
    // Both modes are copied once, so later changes to the state do not reach this window.
    m_editMode = state.editMode;
    m_scanEditMode = state.scanEditMode;
    buildUi();

    // The code lists are filled before recordToScreen so that the stored county and agency can be
    // found in them.
    fillAgencyCode(m_cmbAgency, state.agencies());
    fillCountyCode(m_cmbCountyCode, state.counties());
    m_remembered.clear();
    if (m_editMode) {
        recordToScreen();
    } else {
        // A new client starts with no counted edits and not deleted; m_remembered stays empty,
        // because countFieldEdit does nothing outside edit mode.
        m_editCount = 0;
        m_nameDeleted = 0;
    }
    // Called after the record is loaded, because the choice of help depends on its deleted flag
    // and edit count.
    refreshOkHelp();
}

void ClientInfoWindow::buildUi()
{
    auto* frame = new QGroupBox(QStringLiteral("Client Information"), this);
    frame->setObjectName(QStringLiteral("fraClientInfo"));
    auto* grid = new QGridLayout(frame);

    m_txtFirstName = new QLineEdit;
    m_txtFirstName->setMaxLength(25);
    m_txtLastName = new QLineEdit;
    m_txtLastName->setMaxLength(25);
    m_txtMiddleInitial = new QLineEdit;
    m_txtMiddleInitial->setMaxLength(1);
    // Masks use MaskedEdit's notation; its emptyText is what dlValue and dateOfBirthValue compare
    // against to detect an untouched box.
    m_mebDL = new MaskedEdit(QStringLiteral("?###-###-##-###-#"));
    m_txtSSNLast4 = new QLineEdit;
    m_txtSSNLast4->setMaxLength(4);
    m_txtAge = new QLineEdit;
    m_txtAge->setMaxLength(2);
    m_mebDateOfBirth = new MaskedEdit(QStringLiteral(">A#/##/####"));

    m_cmbGender = makeListBox(fixedListEntries(FixedList::Sex));
    m_cmbRace = makeListBox(fixedListEntries(FixedList::Ethnicity));
    m_cmbMarital = makeListBox(fixedListEntries(FixedList::MaritalStatus));
    m_cmbEducation = makeListBox(fixedListEntries(FixedList::Education));
    m_cmbCountyCode = makeListBox({});
    m_cmbAgency = makeListBox({});
    m_cmbCountyCode->setMinimumContentsLength(22);
    m_cmbAgency->setMinimumContentsLength(30);

    // The order must match kFieldTexts and the field index constants, since the loop below uses i
    // for both.
    const QList<QWidget*> fields = {m_txtFirstName, m_txtLastName, m_txtMiddleInitial, m_mebDL,
                                    m_txtSSNLast4,  m_txtAge,      m_mebDateOfBirth,   m_cmbGender,
                                    m_cmbRace,      m_cmbMarital,  m_cmbEducation,     m_cmbCountyCode,
                                    m_cmbAgency};
    for (int i = 0; i < kFieldTotal; ++i)
        addField(fields.at(i), kFieldTexts[i].name, kFieldTexts[i].label, grid, i);

    // Matching on every edit lets typing "2" or "F" select the entry at once, not only when the
    // field is left.
    for (QComboBox* box : {m_cmbGender, m_cmbRace, m_cmbMarital, m_cmbEducation}) {
        // The index comes from m_fields, which addField has just filled.
        const int index = int(m_fields.indexOf(box));
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, index] { matchFixedList(index); });
    }

    layOutForm(frame);
}

int ClientInfoWindow::labelIndexOf(int field) const
{
    // Labels and fields share one numbering on this form.
    return field;
}

QString ClientInfoWindow::editKey(int field) const
{
    return QString::fromLatin1(kFieldTexts[field].editKey);
}

void ClientInfoWindow::focusField(int field)
{
    // An out-of-range field number is ignored.
    if (field >= 0 && field < m_fields.size())
        m_fields.at(field)->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// Record and screen

void ClientInfoWindow::recordToScreen()
{
    // Loads the current client's slot into the widgets and sets the baseline that edit counting
    // compares against.
    ClientTable& table = m_state.clients();
    const ClientRecord& r = table.slot(table.currentClient());
    m_txtFirstName->setText(r.trimmed(Field::FirstName));
    m_txtLastName->setText(r.trimmed(Field::LastName));
    m_txtMiddleInitial->setText(r.trimmed(Field::MiddleInitial));
    m_txtSSNLast4->setText(r.trimmed(Field::SSNLast4));
    m_txtAge->setText(r.trimmed(Field::Age));
    m_mebDL->setMaskedText(r.trimmed(Field::DriversLicense));

    const QString dob = r.trimmed(Field::DateOfBirth);
    // Any stored date beginning with N shows as just "N".
    if (dob.startsWith(QLatin1Char('N')))
        m_mebDateOfBirth->setMaskedText(QStringLiteral("N"));
    else
        m_mebDateOfBirth->setMaskedText(dob);

    const QList<QPair<QComboBox*, Field>> lists = {{m_cmbGender, Field::Gender},
                                                   {m_cmbRace, Field::Race},
                                                   {m_cmbMarital, Field::MaritalStatus},
                                                   {m_cmbEducation, Field::Education}};
    for (const auto& [box, field] : lists) {
        bool ok = false;
        // Fixed lists store the entry position as digits; a value that is not a number or is out
        // of range leaves the box as it was.
        const int position = r.trimmed(field).toInt(&ok);
        if (ok && position >= 0 && position < box->count()) {
            box->setCurrentIndex(position);
            box->setEditText(box->itemText(position));
        }
    }

    const QString county = r.trimmed(Field::County);
    // The county must match exactly, case included; when it is not found the box has no selection,
    // but its text still shows the stored value, so saving keeps it.
    const int countyIndex = m_cmbCountyCode->findText(county, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    m_cmbCountyCode->setCurrentIndex(countyIndex);
    m_cmbCountyCode->setEditText(county);

    bool agencyOk = false;
    // The agency is stored as a number and matched against each item's data, not its text; no
    // match leaves the box empty.
    const int agencyNumber = r.trimmed(Field::AgencyCode).toInt(&agencyOk);
    int agencyIndex = -1;
    if (agencyOk) {
        for (int i = 0; i < m_cmbAgency->count(); ++i) {
            if (m_cmbAgency->itemData(i).toInt() == agencyNumber) {
                agencyIndex = i;
                break;
            }
        }
    }
    m_cmbAgency->setCurrentIndex(agencyIndex);
    m_cmbAgency->setEditText(agencyIndex >= 0 ? m_cmbAgency->itemText(agencyIndex) : QString());

    // Only the exact text "1" marks the name as deleted.
    m_nameDeleted = r.trimmed(Field::NameDeleted) == QLatin1String("1") ? 1 : 0;
    m_editCount = r.trimmed(Field::EditCount).toInt();
    // A deleted name or an edit count at or above the limit locks the fields; the limit message
    // goes into the help line only when the count equals the limit.
    if (m_nameDeleted == 1 || m_editCount >= kEditLimit) {
        lockFields();
        if (m_nameDeleted == 1)
            m_help->setText(kOkHelpDeleted);
        else if (m_editCount == kEditLimit)
            m_help->setText(QStringLiteral("Exceeded limits of editing. Press Enter to continue."));
    }

    // The baseline holds each field's value as loaded, so countFieldEdit counts only real changes.
    for (int i = 0; i < kFieldTotal; ++i)
        m_remembered[i] = currentValue(i);
    // For the date the baseline is taken from the record, not the widget: a stored N is remembered
    // as "N_/__/____", any other date as stored.
    m_remembered[kDateOfBirth] = dob.startsWith(QLatin1Char('N')) ? QStringLiteral("N_/__/____") : dob;
    // The edit count as loaded; informationOk uses it to skip saving for a client that was already
    // at the limit.
    m_editCountAtLoad = r.trimmed(Field::EditCount);
}

QString ClientInfoWindow::dlValue() const
{
    // A box with nothing typed in it holds no licence number.
    const QString text = m_mebDL->text();
    return text == m_mebDL->emptyText() ? QString() : text;
}

QString ClientInfoWindow::dateOfBirthValue() const
{
    const QString text = m_mebDateOfBirth->text();
    // Text starting with N or n is saved as "N"; an untouched mask is saved as empty.
    if (text.startsWith(QLatin1Char('N'), Qt::CaseInsensitive))
        return QStringLiteral("N");
    return text == m_mebDateOfBirth->emptyText() ? QString() : text;
}

int ClientInfoWindow::fixedListPosition(int field) const
{
    auto* box = qobject_cast<QComboBox*>(m_fields.at(field));
    // MatchFixedString is case-insensitive, so any spelling of an entry finds it; text that
    // matches no entry gives -1.
    return box->findText(box->currentText(), Qt::MatchFixedString);
}

int ClientInfoWindow::selectedAgencyNumber() const
{
    const int index = m_cmbAgency->findText(m_cmbAgency->currentText(), Qt::MatchFixedString);
    // Gives -1 when the text names no entry; otherwise the item's data, which is the agency number
    // that is stored.
    return index < 0 ? -1 : m_cmbAgency->itemData(index).toInt();
}

// Writes the screen into the in-memory slot only; informationOk decides whether and when the slot
// goes to the file.
void ClientInfoWindow::recordToDB()
{
    ClientTable& table = m_state.clients();
    ClientRecord& r = table.slot(table.currentClient());
    r.setValue(Field::FirstName, m_txtFirstName->text());
    r.setValue(Field::LastName, m_txtLastName->text());
    r.setValue(Field::MiddleInitial, m_txtMiddleInitial->text());
    r.setValue(Field::DriversLicense, dlValue());
    r.setValue(Field::SSNLast4, m_txtSSNLast4->text());
    r.setValue(Field::Age, m_txtAge->text());
    r.setValue(Field::DateOfBirth, dateOfBirthValue());
    const QList<QPair<int, Field>> lists = {{kGender, Field::Gender},
                                            {kRace, Field::Race},
                                            {kMarital, Field::MaritalStatus},
                                            {kEducation, Field::Education}};
    for (const auto& [index, field] : lists)
        r.setValue(field, QString::number(std::max(0, fixedListPosition(index))));
    r.setValue(Field::County, m_cmbCountyCode->currentText());
    const int agency = selectedAgencyNumber();
    // With no agency selected the field is stored empty.
    r.setValue(Field::AgencyCode, agency < 0 ? QString() : QString::number(agency));
    r.setValue(Field::NameDeleted, QString::number(m_nameDeleted));
    r.setValue(Field::EditCount, QString::number(m_editCount));
}

// Compares the screen with the slot using the same conversions as recordToDB, so true means that
// saving would change the record.
bool ClientInfoWindow::differsFromSlot() const
{
    const ClientTable& table = m_state.clients();
    const ClientRecord& r = table.slot(table.currentClient());
    auto differs = [&](const QString& screen, Field f) { return screen.trimmed() != r.trimmed(f); };
    if (differs(m_txtFirstName->text(), Field::FirstName) ||
        differs(m_txtLastName->text(), Field::LastName) ||
        differs(m_txtMiddleInitial->text(), Field::MiddleInitial) ||
        differs(dlValue(), Field::DriversLicense) || differs(m_txtSSNLast4->text(), Field::SSNLast4) ||
        differs(m_txtAge->text(), Field::Age) || differs(dateOfBirthValue(), Field::DateOfBirth))
        return true;
    const QList<QPair<int, Field>> lists = {{kGender, Field::Gender},
                                            {kRace, Field::Race},
                                            {kMarital, Field::MaritalStatus},
                                            {kEducation, Field::Education}};
    for (const auto& [index, field] : lists)
        if (QString::number(std::max(0, fixedListPosition(index))) != r.trimmed(field))
            return true;
    if (selectedAgencyNumber() != r.trimmed(Field::AgencyCode).toInt())
        return true;
    return m_cmbCountyCode->currentText() != r.trimmed(Field::County);
}

void ClientInfoWindow::lockFields()
{
    // m_locked is set before the widgets are disabled: disabling the focused field moves focus,
    // and the resulting fieldFocusOut must not count another edit.
    m_locked = true;
    for (QWidget* field : m_fields)
        field->setEnabled(false);
    refreshOkHelp();
}

void ClientInfoWindow::refreshOkHelp()
{
    // A deleted name takes precedence over the edit limit.
    if (m_nameDeleted == 1)
        m_choices->setHelp(0, kOkHelpDeleted);
    else if (m_editCount >= kEditLimit)
        m_choices->setHelp(0, kOkHelpLimit);
    else
        m_choices->setHelp(0, kOkHelp);
}

// ---------------------------------------------------------------------------
// Edit counting

QString ClientInfoWindow::currentValue(int field) const
{
    // Fixed lists give their entry position and the agency its list index, not its number; these
    // values are only compared with m_remembered.
    switch (field) {
    case kGender:
    case kRace:
    case kMarital:
    case kEducation:
        return QString::number(fixedListPosition(field));
    case kAgency:
        return QString::number(m_cmbAgency->findText(m_cmbAgency->currentText(), Qt::MatchFixedString));
    default:
        return lineText(m_fields.at(field));
    }
}

void ClientInfoWindow::countFieldEdit(const QString& key)
{
    // Edits are counted only for an existing client and only while the form is unlocked.
    if (!m_editMode || m_locked)
        return;
    int field = -1;
    // Searches every field for the key, so the last field with that key wins.
    for (int i = 0; i < kFieldTotal; ++i)
        if (editKey(i) == key)
            field = i;
    if (field < 0)
        return;
    const QString value = currentValue(field);
    // Each change is compared with the last counted value, so changing A to B counts one edit, and
    // changing back to A counts another.
    if (value == m_remembered.value(field))
        return;
    ++m_editCount;
    // Below the limit the new value becomes the baseline; the edit that reaches the limit clamps
    // the count and locks the form instead.
    if (m_editCount < kEditLimit) {
        m_remembered[field] = value;
        return;
    }
    m_editCount = kEditLimit;
    m_locked = true;
    refreshOkHelp();
    // Disabling the fields, the box and the move to Information OK wait until
    // the focus change that left the field has finished.
    QTimer::singleShot(0, this, [this] {
        // m_locked is already set above, so focus changes between now and this call are not
        // counted; this call also disables the widgets.
        lockFields();
        messages().information(this, QStringLiteral("Edit Limit Reached"),
                               QStringLiteral("This client's information has been edited\n"
                                              "3 times already. Further editing of this\n"
                                              "information is no longer permitted."));
        m_choices->focusChoice(0);
    });
}

// ---------------------------------------------------------------------------
// Activation, focus and keys

void ClientInfoWindow::activateForm()
{
    // In edit mode the focus starts on Information OK; for a new client it starts on the first
    // name.
    m_choices->reset();
    if (m_editMode) {
        clearLabelBold(this, kHighestLabel);
        m_choices->focusChoice(0);
    } else {
        m_txtFirstName->setFocus(Qt::OtherFocusReason);
    }
    // The message comes once the window is on screen at its full size: a box
    // raised while the window is still being shown leaves it unsized.
    QTimer::singleShot(0, this, [this] {
        // The window may have begun closing before the queued call runs.
        if (isClosing())
            return;
        if (m_nameDeleted == 1) {
            messages().information(this, QStringLiteral("Name Deleted"),
                                   QStringLiteral("This client's name has been deleted.\n"
                                                  "Editing this information is no longer permitted."));
        } else if (m_editCount == kEditLimit) {
            messages().information(
                this, QStringLiteral("Edit Limit Reached"),
                QStringLiteral("This client's information has been changed 3 times.\n"
                               "No further editing is permitted. Press Enter to continue."));
        }
    });
}

void ClientInfoWindow::fieldFocusIn(int field)
{
    // Entering the county or agency box starts a fresh type-ahead search.
    if (field == kCounty || field == kAgency)
        m_typeAhead.clear();
    if (auto* combo = qobject_cast<QComboBox*>(m_fields.at(field)))
        combo->lineEdit()->selectAll();
    else if (auto* edit = qobject_cast<QLineEdit*>(m_fields.at(field)))
        edit->selectAll();
    // The field's label is made bold and the help line shows the field's own help.
    boldLabel(this, kHighestLabel, labelIndexOf(field));
    m_help->setText(QString::fromLatin1(kFieldTexts[field].help));
}

void ClientInfoWindow::fieldEditFocusIn(int field)
{
    // Expects the field to be a combo box; selecting all lets the next keystroke replace the
    // entry.
    qobject_cast<QComboBox*>(m_fields.at(field))->lineEdit()->selectAll();
}

void ClientInfoWindow::fieldFocusOut(int field)
{
    // Nothing is checked or counted while the window is closing.
    if (isClosing())
        return;
    m_labels.at(field)->setFont(font());
    setBold(m_labels.at(field), false);
    // In the first name and the age, "n" or " N " becomes "N".
    if (field == kFirstName || field == kAge) {
        auto* edit = qobject_cast<QLineEdit*>(m_fields.at(field));
        if (edit->text().trimmed().toUpper() == QLatin1String("N"))
            edit->setText(QStringLiteral("N"));
    }
    // The fixed list is matched before the edit is counted, so the position compared is the final
    // one.
    if (field >= kGender && field <= kEducation)
        matchFixedList(field);
    countFieldEdit(editKey(field));

    // Text that the single-byte records file cannot hold is refused here,
    // unless the user is on the way out through Cancel Input.
    // The focus leaving for a message box or another window is no move of
    // the user's; and when Enter or Information OK refuses the same text
    // before this message comes, the user has been told once already.
    const QString problem = unstorableTextProblem(lineText(m_fields.at(field)));
    // By now the focus widget is wherever the focus went; moving to Cancel Input (choice 1) or to
    // another window raises no message.
    QWidget* next = QApplication::focusWidget();
    if (!problem.isEmpty() && next != m_choices->button(1) && QApplication::activeWindow() == this) {
        // Snapshot of the refusal counter: if Enter or Information OK refuses the text before the
        // queued call runs, the counter moves and this message is dropped.
        const int refusalsBefore = m_unstorableRefusals;
        QTimer::singleShot(0, this, [this, field, problem, refusalsBefore] {
            if (m_unstorableRefusals == refusalsBefore && !isClosing())
                refuseUnstorable(field, problem);
        });
    }
}

void ClientInfoWindow::refuseUnstorable(int field, const QString& problem)
{
    // Read by the queued check in fieldFocusOut to avoid a second message for the same text.
    ++m_unstorableRefusals;
    messages().stop(this, kTitle, problem);
    focusField(field);
}

void ClientInfoWindow::matchFixedList(int field)
{
    const QList<FixedMatch>* matches = nullptr;
    // How many leading letters of the text are compared with each prefix: 1 unless the list needs
    // 2.
    int letters = 1;
    switch (field) {
    case kGender:
        matches = &kSexMatches;
        break;
    case kRace:
        matches = &kRaceMatches;
        letters = 2;
        break;
    case kMarital:
        matches = &kMaritalMatches;
        letters = 2;
        break;
    case kEducation:
        matches = &kEducationMatches;
        break;
    default:
        return;
    }
    auto* box = qobject_cast<QComboBox*>(m_fields.at(field));
    const QString text = box->currentText();
    const QString head = text.left(letters).toUpper();
    for (const FixedMatch& m : *matches) {
        // The text matches when it is exactly the digit or its leading letters, uppercased, equal
        // the prefix; the first matching entry wins, and no match leaves the box as it is.
        if (text == QLatin1String(m.digit) || head == QLatin1String(m.prefix)) {
            if (box->currentIndex() != m.position)
                box->setCurrentIndex(m.position);
            if (box->currentText() != box->itemText(m.position))
                box->setEditText(box->itemText(m.position));
            // With the text selected, the next keystroke replaces the whole entry.
            if (box->lineEdit()->hasFocus())
                box->lineEdit()->selectAll();
            return;
        }
    }
}

bool ClientInfoWindow::enterField(int field)
{
    // An out-of-range field is rejected without any message.
    if (field < 0 || field >= kFieldTotal)
        return false;
    // Every field's Enter check begins with the text the file can store.
    const QString unstorable = unstorableTextProblem(lineText(m_fields.at(field)));
    if (!unstorable.isEmpty()) {
        refuseUnstorable(field, unstorable);
        return false;
    }
    // What Enter does to the text before it is checked.
    if (field == kDL)
        m_mebDL->setMaskedText(m_mebDL->text().trimmed().toUpper());
    else if (field >= kGender && field <= kEducation)
        matchFixedList(field);

    const QString problem =
        clientFieldProblem(ClientField(field), lineText(m_fields.at(field)), ClientCheck::Enter);
    if (!problem.isEmpty()) {
        if (field == kDL)
            m_mebDL->clearMask();
        refuseField(field, problem, true);
        return false;
    }
    // Enter on the last field moves to Information OK; otherwise it moves to the next field in
    // screen order.
    if (field + 1 >= kFieldTotal)
        m_choices->focusChoice(0);
    else
        m_fields.at(field + 1)->setFocus(Qt::TabFocusReason);
    return true;
}

void ClientInfoWindow::refuseField(int field, const QString& problem, bool focus)
{
    // The code lists sound a beep with their message.
    if (field == kCounty || field == kAgency)
        messages().beep();
    messages().stop(this, kTitle, problem);
    if (focus)
        focusField(field);
}

bool ClientInfoWindow::fixedListKey(int field, QKeyEvent* event)
{
    const QString typed = event->text();
    // Keys without printable text (arrows, Enter, F4) go on to the box.
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false;
    // One string of accepted characters per fixed list, in the order Sex, Race, Marital,
    // Education; the index is field - kGender, so these four field numbers must be consecutive.
    static const QString kAccepted[] = {QStringLiteral("102Nn"), QStringLiteral("0123456Nn"),
                                        QStringLiteral("012345Nn"), QStringLiteral("012345Nn")};
    if (kAccepted[field - kGender].contains(typed.at(0)))
        return false; // typed into the box; the text change selects the entry
    auto* box = qobject_cast<QComboBox*>(m_fields.at(field));
    // Any other printable key clears the box and beeps instead of being typed.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    messages().beep();
    return true;
}

bool ClientInfoWindow::codeListKey(int field, QKeyEvent* event)
{
    auto* box = qobject_cast<QComboBox*>(m_fields.at(field));
    const int width = field == kCounty ? 2 : 3;
    const QString typed = event->text();
    const int key = event->key();
    // An ASCII digit is added to the type-ahead search, up to 2 digits for the county and 3 for
    // the agency; further digits are swallowed.
    if (!typed.isEmpty() && typed.at(0).isDigit() && typed.at(0).unicode() < 128) {
        if (m_typeAhead.size() < width)
            comboTypeAhead(box, m_typeAhead, typed.at(0));
        return true;
    }
    // Up, Down, paging and Tab go on to the box so that the list can be walked.
    if (isNavigationKey(key) && key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Delete)
        return true; // the box always shows a whole entry
    // Other keys without text pass on, except Backspace, which is refused below.
    if (typed.isEmpty() && key != Qt::Key_Backspace)
        return false;
    // Any other printable key, and Backspace, beeps, resets the search and shows the hint.
    messages().beep();
    m_typeAhead.clear();
    // The whole entry is selected, so the next digit starts a new search.
    box->lineEdit()->selectAll();
    messages().stop(
        this, kTitle,
        field == kCounty
            ? QStringLiteral("Type 2 digit country code or use arrow keys to select from list. Press "
                             "Enter to continue")
            : QStringLiteral("Type agency code or use arrow keys to select from list. Press Enter to "
                             "continue."));
    focusField(field);
    return true;
}

bool ClientInfoWindow::handleKey(int field, QKeyEvent* event)
{
    const int key = event->key();
    // Enter is handled here for every field and never reaches the widget.
    if (isEnterKey(key)) {
        enterField(field);
        return true;
    }
    if (field == kDateOfBirth) {
        // Digits, "N" for not available and the separator; nothing else.
        const QString typed = event->text();
        // Keys without printable text, such as arrows and Backspace, go on to the masked box.
        if (typed.isEmpty() || !typed.at(0).isPrint())
            return false;
        const QChar c = typed.at(0);
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('N') ||
            c == QLatin1Char('n') || c == QLatin1Char('/'))
            return false;
        messages().beep();
        return true;
    }
    if (field >= kGender && field <= kEducation)
        return fixedListKey(field, event);
    if (field == kCounty || field == kAgency)
        return codeListKey(field, event);
    return false;
}

// ---------------------------------------------------------------------------
// Menu choices

int ClientInfoWindow::firstUnstorableField(bool tell)
{
    // Returns the first field in screen order whose text cannot be stored, or -1; only that field
    // is reported when tell is set.
    for (int i = 0; i < kFieldTotal; ++i) {
        const QString problem = unstorableTextProblem(lineText(m_fields.at(i)));
        if (problem.isEmpty())
            continue;
        if (tell)
            refuseUnstorable(i, problem);
        return i;
    }
    return -1;
}

void ClientInfoWindow::informationOk()
{
    if (isClosing())
        return;
    // Text that cannot be stored is checked before any field rule.
    if (firstUnstorableField(true) >= 0)
        return;

    // The same rules as Enter in each field, over the whole form. At the edit
    // limit the fields are locked: the social security number and the age
    // are then only reported.
    const bool atLimit = m_editCount >= kEditLimit;
    // kClientFormCheckOrder decides which problem is reported first; only that one is shown.
    for (const ClientField checked : kClientFormCheckOrder) {
        const int field = int(checked);
        const QString problem = clientFieldProblem(checked, lineText(m_fields.at(field)), ClientCheck::Form);
        if (problem.isEmpty())
            continue;
        // A refused age is cleared before the message.
        if (field == kAge)
            m_txtAge->clear();
        // At the limit, refusals of the SSN and the age do not move focus, because those fields
        // are disabled.
        refuseField(field, problem, !atLimit || (field != kSSN && field != kAge));
        return;
    }

    AppState& state = m_state;
    ClientTable& table = state.clients();
    // The continue flag is set at the start and cleared again on each path that stays on the form.
    state.continueFlag = true;
    if (m_editMode) {
        // With nothing changed, the form finishes without writing or counting anything.
        if (!differsFromSlot())
            return finish(true);
        if (table.recordCount() != 0 && m_editCountAtLoad.toInt() >= kEditLimit)
            return finish(true);
    } else {
        // Adding is refused once kMaxClients records exist.
        if (table.recordCount() >= kMaxClients) {
            state.continueFlag = false;
            messages().stop(this, kTitle,
                            QStringLiteral("This data disk already holds %1 clients. No more clients can be "
                                           "added.")
                                .arg(kMaxClients));
            return;
        }
        // A new client starts from a blank slot one past the record count.
        table.setCurrentClient(table.recordCount() + 1);
        table.blankCurrent();
        ClientRecord& r = table.slot(table.currentClient());
        // Answers start as kItemCount '0' characters, and the test date is today in MM/dd/yyyy.
        r.setValue(Field::Answers, QString(kItemCount, QLatin1Char('0')));
        r.setValue(Field::TestDate, QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    }
    // A copy taken before the write, used for the audit detail and to restore the slot if storing
    // fails.
    const ClientRecord before = table.slot(table.currentClient());
    recordToDB();
    if (m_editMode) {
        table.slot(table.currentClient()).setValue(Field::EditCount, QString::number(m_editCount));
        // Only edit mode writes to the file here; a new client's slot is filled in memory only
        // before finish is called.
        if (!storeClientWithRetry(this, table, table.currentClient(),
                                  {{AuditEvent::ClientInfoEdited,
                                    changedFieldsDetail(before, table.slot(table.currentClient()))}})) {
            // Memory keeps mirroring the file; the entries stay on the screen.
            table.slot(table.currentClient()) = before;
            // Clearing the flag keeps the user on the form with the entries as typed.
            state.continueFlag = false;
            return;
        }
    }
    finish(true);
}

void ClientInfoWindow::cancelInput()
{
    if (isClosing())
        return;
    // Cancel leaves the slot untouched and tells the caller not to continue.
    m_state.continueFlag = false;
    finish(false);
}

void ClientInfoWindow::finish(bool continueFlag)
{
    // The client list shows what this form changed.
    m_state.listRefresh = true;
    // listRefresh is set on both paths, so the list also refreshes after Cancel Input.
    IntakeFormWindow::finish(continueFlag);
}

} // namespace veltrana
