// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/ClientInfoWindow.h"

#include "intake/CodeListBoxes.h"
#include "intake/MaskedEdit.h"
#include "intake/StoreRecord.h"

#include "records/ClientRecord.h"
#include "records/ClientTable.h"
#include "records/CodeLists.h"
#include "records/CodeTables.h"
#include "records/FieldChecks.h"
#include "storage/Win1252.h"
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

const QString kTitle = QStringLiteral("Veltrana");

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
    int position;
    const char* digit;
    const char* prefix;
};
const QList<FixedMatch> kSexMatches = {{1, "1", "M"}, {2, "2", "F"}, {0, "0", "N"}};
const QList<FixedMatch> kRaceMatches = {{1, "1", "CA"}, {2, "2", "BL"}, {3, "3", "HI"}, {4, "4", "AS"},
                                        {5, "5", "NA"}, {6, "6", "OT"}, {0, "0", "N/"}};
const QList<FixedMatch> kMaritalMatches = {{1, "1", "SI"}, {2, "2", "MA"}, {3, "3", "DI"},
                                           {4, "4", "SE"}, {5, "5", "WI"}, {0, "0", "N/"}};
const QList<FixedMatch> kEducationMatches = {{1, "1", "8"}, {2, "2", "D"}, {3, "3", "H"},
                                             {4, "4", "S"}, {5, "5", "C"}, {0, "0", "N"}};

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

QString lineText(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    return {};
}

bool allDigits(const QString& s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

} // namespace

ClientInfoWindow::ClientInfoWindow(AppState& state, QWidget* parent) : IntakeFormWindow(state, parent)
{
    setObjectName(QStringLiteral("frmClientInfo"));
    setWindowTitle(QStringLiteral("Client Information"));
    m_editMode = state.editMode;
    m_scanEditMode = state.scanEditMode;
    buildUi();

    FillAgencyCode(cmbAgency, state.agencies());
    FillCountyCode(cmbCountyCode, state.counties());
    m_remembered.clear();
    if (m_editMode) {
        RecordToScreen();
    } else {
        m_editCount = 0;
        m_nameDeleted = 0;
    }
    refreshOkHelp();
}

void ClientInfoWindow::buildUi()
{
    auto* frame = new QGroupBox(QStringLiteral("Client Information"), this);
    frame->setObjectName(QStringLiteral("fraClientInfo"));
    auto* grid = new QGridLayout(frame);

    txtFirstName = new QLineEdit;
    txtFirstName->setMaxLength(25);
    txtLastName = new QLineEdit;
    txtLastName->setMaxLength(25);
    txtMiddleInitial = new QLineEdit;
    txtMiddleInitial->setMaxLength(1);
    mebDL = new MaskedEdit(QStringLiteral("?###-###-##-###-#"));
    txtSSNLast4 = new QLineEdit;
    txtSSNLast4->setMaxLength(4);
    txtAge = new QLineEdit;
    txtAge->setMaxLength(2);
    mebDateOfBirth = new MaskedEdit(QStringLiteral(">A#/##/####"));

    cmbGender = makeListBox(fixedListEntries(FixedList::Sex));
    cmbRace = makeListBox(fixedListEntries(FixedList::Ethnicity));
    cmbMarital = makeListBox(fixedListEntries(FixedList::MaritalStatus));
    cmbEducation = makeListBox(fixedListEntries(FixedList::Education));
    cmbCountyCode = makeListBox({});
    cmbAgency = makeListBox({});
    cmbCountyCode->setMinimumContentsLength(22);
    cmbAgency->setMinimumContentsLength(30);

    const QList<QWidget*> fields = {txtFirstName, txtLastName,    txtMiddleInitial, mebDL,   txtSSNLast4,
                                    txtAge,       mebDateOfBirth, cmbGender,        cmbRace, cmbMarital,
                                    cmbEducation, cmbCountyCode,  cmbAgency};
    for (int i = 0; i < kFieldTotal; ++i)
        addField(fields.at(i), kFieldTexts[i].name, kFieldTexts[i].label, grid, i);

    for (QComboBox* box : {cmbGender, cmbRace, cmbMarital, cmbEducation}) {
        const int index = int(m_fields.indexOf(box));
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, index] { matchFixedList(index); });
    }

    layOutForm(frame);
}

int ClientInfoWindow::labelIndexOf(int field) const
{
    return field;
}

QString ClientInfoWindow::editKey(int field) const
{
    return QString::fromLatin1(kFieldTexts[field].editKey);
}

void ClientInfoWindow::focusField(int field)
{
    if (field >= 0 && field < m_fields.size())
        m_fields.at(field)->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// Record and screen

void ClientInfoWindow::RecordToScreen()
{
    ClientTable& table = m_state.clients();
    const ClientRecord& r = table.slot(table.currentClient());
    txtFirstName->setText(r.trimmed(Field::FirstName));
    txtLastName->setText(r.trimmed(Field::LastName));
    txtMiddleInitial->setText(r.trimmed(Field::MiddleInitial));
    txtSSNLast4->setText(r.trimmed(Field::SSNLast4));
    txtAge->setText(r.trimmed(Field::Age));
    mebDL->setMaskedText(r.trimmed(Field::DriversLicense));

    const QString dob = r.trimmed(Field::DateOfBirth);
    if (dob.startsWith(QLatin1Char('N')))
        mebDateOfBirth->setMaskedText(QStringLiteral("N"));
    else
        mebDateOfBirth->setMaskedText(dob);

    const QList<QPair<QComboBox*, Field>> lists = {{cmbGender, Field::Gender},
                                                   {cmbRace, Field::Race},
                                                   {cmbMarital, Field::MaritalStatus},
                                                   {cmbEducation, Field::Education}};
    for (const auto& [box, field] : lists) {
        bool ok = false;
        const int position = r.trimmed(field).toInt(&ok);
        if (ok && position >= 0 && position < box->count()) {
            box->setCurrentIndex(position);
            box->setEditText(box->itemText(position));
        }
    }

    const QString county = r.trimmed(Field::County);
    const int countyIndex = cmbCountyCode->findText(county, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    cmbCountyCode->setCurrentIndex(countyIndex);
    cmbCountyCode->setEditText(county);

    bool agencyOk = false;
    const int agencyNumber = r.trimmed(Field::AgencyCode).toInt(&agencyOk);
    int agencyIndex = -1;
    if (agencyOk) {
        for (int i = 0; i < cmbAgency->count(); ++i) {
            if (cmbAgency->itemData(i).toInt() == agencyNumber) {
                agencyIndex = i;
                break;
            }
        }
    }
    cmbAgency->setCurrentIndex(agencyIndex);
    cmbAgency->setEditText(agencyIndex >= 0 ? cmbAgency->itemText(agencyIndex) : QString());

    m_nameDeleted = r.trimmed(Field::NameDeleted) == QLatin1String("1") ? 1 : 0;
    m_editCount = r.trimmed(Field::EditCount).toInt();
    if (m_nameDeleted == 1 || m_editCount >= kEditLimit) {
        LockFields();
        if (m_nameDeleted == 1)
            m_help->setText(kOkHelpDeleted);
        else if (m_editCount == kEditLimit)
            m_help->setText(QStringLiteral("Exceeded limits of editing. Press Enter to continue."));
    }

    for (int i = 0; i < kFieldTotal; ++i)
        m_remembered[i] = currentValue(i);
    m_remembered[kDateOfBirth] = dob.startsWith(QLatin1Char('N')) ? QStringLiteral("N_/__/____") : dob;
    m_editCountAtLoad = r.trimmed(Field::EditCount);
}

QString ClientInfoWindow::dlValue() const
{
    // A box with nothing typed in it holds no licence number.
    const QString text = mebDL->text();
    return text == mebDL->emptyText() ? QString() : text;
}

QString ClientInfoWindow::dateOfBirthValue() const
{
    const QString text = mebDateOfBirth->text();
    if (text.startsWith(QLatin1Char('N'), Qt::CaseInsensitive))
        return QStringLiteral("N");
    return text == mebDateOfBirth->emptyText() ? QString() : text;
}

int ClientInfoWindow::fixedListPosition(int field) const
{
    auto* box = qobject_cast<QComboBox*>(m_fields.at(field));
    return box->findText(box->currentText(), Qt::MatchFixedString);
}

int ClientInfoWindow::selectedAgencyNumber() const
{
    const int index = cmbAgency->findText(cmbAgency->currentText(), Qt::MatchFixedString);
    return index < 0 ? -1 : cmbAgency->itemData(index).toInt();
}

void ClientInfoWindow::RecordToDB()
{
    ClientTable& table = m_state.clients();
    ClientRecord& r = table.slot(table.currentClient());
    r.setValue(Field::FirstName, txtFirstName->text());
    r.setValue(Field::LastName, txtLastName->text());
    r.setValue(Field::MiddleInitial, txtMiddleInitial->text());
    r.setValue(Field::DriversLicense, dlValue());
    r.setValue(Field::SSNLast4, txtSSNLast4->text());
    r.setValue(Field::Age, txtAge->text());
    r.setValue(Field::DateOfBirth, dateOfBirthValue());
    const QList<QPair<int, Field>> lists = {{kGender, Field::Gender},
                                            {kRace, Field::Race},
                                            {kMarital, Field::MaritalStatus},
                                            {kEducation, Field::Education}};
    for (const auto& [index, field] : lists)
        r.setValue(field, QString::number(std::max(0, fixedListPosition(index))));
    r.setValue(Field::County, cmbCountyCode->currentText());
    const int agency = selectedAgencyNumber();
    r.setValue(Field::AgencyCode, agency < 0 ? QString() : QString::number(agency));
    r.setValue(Field::NameDeleted, QString::number(m_nameDeleted));
    r.setValue(Field::EditCount, QString::number(m_editCount));
}

bool ClientInfoWindow::differsFromSlot() const
{
    const ClientTable& table = m_state.clients();
    const ClientRecord& r = table.slot(table.currentClient());
    auto differs = [&](const QString& screen, Field f) { return screen.trimmed() != r.trimmed(f); };
    if (differs(txtFirstName->text(), Field::FirstName) || differs(txtLastName->text(), Field::LastName) ||
        differs(txtMiddleInitial->text(), Field::MiddleInitial) ||
        differs(dlValue(), Field::DriversLicense) || differs(txtSSNLast4->text(), Field::SSNLast4) ||
        differs(txtAge->text(), Field::Age) || differs(dateOfBirthValue(), Field::DateOfBirth))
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
    return cmbCountyCode->currentText() != r.trimmed(Field::County);
}

void ClientInfoWindow::LockFields()
{
    m_locked = true;
    for (QWidget* field : m_fields)
        field->setEnabled(false);
    refreshOkHelp();
}

void ClientInfoWindow::refreshOkHelp()
{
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
    switch (field) {
    case kGender:
    case kRace:
    case kMarital:
    case kEducation:
        return QString::number(fixedListPosition(field));
    case kAgency:
        return QString::number(cmbAgency->findText(cmbAgency->currentText(), Qt::MatchFixedString));
    default:
        return lineText(m_fields.at(field));
    }
}

void ClientInfoWindow::CountFieldEdit(const QString& key)
{
    if (!m_editMode || m_locked)
        return;
    int field = -1;
    for (int i = 0; i < kFieldTotal; ++i)
        if (editKey(i) == key)
            field = i;
    if (field < 0)
        return;
    const QString value = currentValue(field);
    if (value == m_remembered.value(field))
        return;
    ++m_editCount;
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
        LockFields();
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
    m_choices->reset();
    if (m_editMode) {
        ClearLabelBold(this, kHighestLabel);
        m_choices->focusChoice(0);
    } else {
        txtFirstName->setFocus(Qt::OtherFocusReason);
    }
    // The message comes once the window is on screen at its full size: a box
    // raised while the window is still being shown leaves it unsized.
    QTimer::singleShot(0, this, [this] {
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
    if (field == kCounty || field == kAgency)
        m_typeAhead.clear();
    if (auto* combo = qobject_cast<QComboBox*>(m_fields.at(field)))
        combo->lineEdit()->selectAll();
    else if (auto* edit = qobject_cast<QLineEdit*>(m_fields.at(field)))
        edit->selectAll();
    BoldLabel(this, kHighestLabel, labelIndexOf(field));
    m_help->setText(QString::fromLatin1(kFieldTexts[field].help));
}

void ClientInfoWindow::fieldEditFocusIn(int field)
{
    qobject_cast<QComboBox*>(m_fields.at(field))->lineEdit()->selectAll();
}

void ClientInfoWindow::fieldFocusOut(int field)
{
    if (isClosing())
        return;
    m_labels.at(field)->setFont(font());
    setBold(m_labels.at(field), false);
    if (field == kFirstName || field == kAge) {
        auto* edit = qobject_cast<QLineEdit*>(m_fields.at(field));
        if (edit->text().trimmed().toUpper() == QLatin1String("N"))
            edit->setText(QStringLiteral("N"));
    }
    if (field >= kGender && field <= kEducation)
        matchFixedList(field);
    CountFieldEdit(editKey(field));

    // Text that the single-byte records file cannot hold is refused here,
    // unless the user is on the way out through Cancel Input.
    // The focus leaving for a message box or another window is no move of
    // the user's; and when Enter or Information OK refuses the same text
    // before this message comes, the user has been told once already.
    const QString text = lineText(m_fields.at(field));
    const QChar bad = win1252::firstUnencodable(text);
    QWidget* next = QApplication::focusWidget();
    if (!bad.isNull() && next != m_choices->button(1) && QApplication::activeWindow() == this) {
        const int refusalsBefore = m_unstorableRefusals;
        QTimer::singleShot(0, this, [this, field, bad, refusalsBefore] {
            if (m_unstorableRefusals == refusalsBefore && !isClosing())
                refuseUnstorable(field, bad);
        });
    }
}

void ClientInfoWindow::refuseUnstorable(int field, QChar bad)
{
    ++m_unstorableRefusals;
    messages().stop(this, kTitle,
                    QStringLiteral("The character \"%1\" cannot be stored in the client records. "
                                   "Please type it without it. Press Enter to continue.")
                        .arg(bad));
    focusField(field);
}

void ClientInfoWindow::matchFixedList(int field)
{
    const QList<FixedMatch>* matches = nullptr;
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
        if (text == QLatin1String(m.digit) || head == QLatin1String(m.prefix)) {
            if (box->currentIndex() != m.position)
                box->setCurrentIndex(m.position);
            if (box->currentText() != box->itemText(m.position))
                box->setEditText(box->itemText(m.position));
            if (box->lineEdit()->hasFocus())
                box->lineEdit()->selectAll();
            return;
        }
    }
}

bool ClientInfoWindow::enterField(int field)
{
    auto refuse = [this, field](const QString& text) {
        messages().stop(this, kTitle, text);
        focusField(field);
        return false;
    };
    auto accept = [this, field] {
        QWidget* next = field + 1 < kFieldTotal ? m_fields.at(field + 1) : m_choices->button(0);
        if (field + 1 >= kFieldTotal)
            m_choices->focusChoice(0);
        else
            next->setFocus(Qt::TabFocusReason);
        return true;
    };
    if (field < kFieldTotal) {
        // Every field's Enter check begins with the text the file can store.
        const QString text = lineText(m_fields.at(field));
        const QChar bad = win1252::firstUnencodable(text);
        if (!bad.isNull()) {
            refuseUnstorable(field, bad);
            return false;
        }
    }
    switch (field) {
    case kFirstName:
        if (txtFirstName->text().isEmpty())
            return refuse(QStringLiteral("Enter client's first name. Press Enter to continue."));
        return accept();
    case kLastName:
        if (txtLastName->text().isEmpty())
            return refuse(QStringLiteral("Enter client's last name. Press Enter to continue."));
        return accept();
    case kMiddleInitial:
    case kAge:
        return accept();
    case kDL: {
        mebDL->setMaskedText(mebDL->text().trimmed().toUpper());
        if (!GoodDL(mebDL->text())) {
            mebDL->clearMask();
            return refuse(
                QStringLiteral("Driver's license # must follow this format, A123-456-78-901-1 or use N "
                               "when Not Available. Press Enter to continue."));
        }
        return accept();
    }
    case kSSN: {
        const QString ssn = txtSSNLast4->text();
        if (ssn.size() != 4 || !allDigits(ssn))
            return refuse(
                QStringLiteral("Social Security Number must be 4 numeric digits. Press Enter to continue."));
        return accept();
    }
    case kDateOfBirth: {
        const QString text = mebDateOfBirth->text().trimmed().toUpper();
        if (text.startsWith(QLatin1Char('N')) || GoodDate(text, DateVariant::DateOfBirth))
            return accept();
        return refuse(
            QStringLiteral("Enter date of birth month, day, year as mm/dd/yyyy or N for Not Available. "
                           "Press Enter to continue."));
    }
    case kGender:
    case kRace:
    case kMarital:
    case kEducation: {
        static const char* const kMessages[] = {
            "Press down arrow to select sex. Press Enter to continue.",
            "Press down arrow to select ethnicity. Press Enter to continue.",
            "Press down arrow key to select marital status. Press Enter to continue.",
            "Press down arrow to select education level. Press Enter to continue.",
        };
        matchFixedList(field);
        if (lineText(m_fields.at(field)).isEmpty())
            return refuse(QString::fromLatin1(kMessages[field - kGender]));
        return accept();
    }
    case kCounty:
    case kAgency: {
        if (lineText(m_fields.at(field)).isEmpty()) {
            messages().beep();
            return refuse(
                field == kCounty
                    ? QStringLiteral("Enter County code. Press Enter to continue.")
                    : QStringLiteral("Type agency code or use arrow keys to select from list. Press "
                                     "Enter to continue."));
        }
        return accept();
    }
    default:
        return false;
    }
}

bool ClientInfoWindow::fixedListKey(int field, QKeyEvent* event)
{
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false;
    static const QString kAccepted[] = {QStringLiteral("102Nn"), QStringLiteral("0123456Nn"),
                                        QStringLiteral("012345Nn"), QStringLiteral("012345Nn")};
    if (kAccepted[field - kGender].contains(typed.at(0)))
        return false; // typed into the box; the text change selects the entry
    auto* box = qobject_cast<QComboBox*>(m_fields.at(field));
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
    if (!typed.isEmpty() && typed.at(0).isDigit() && typed.at(0).unicode() < 128) {
        if (m_typeAhead.size() < width)
            ComboTypeAhead(box, m_typeAhead, typed.at(0));
        return true;
    }
    if (isNavigationKey(key) && key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Delete)
        return true; // the box always shows a whole entry
    if (typed.isEmpty() && key != Qt::Key_Backspace)
        return false;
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
    if (isEnterKey(key)) {
        enterField(field);
        return true;
    }
    if (field == kDateOfBirth) {
        // Digits, "N" for not available and the separator; nothing else.
        const QString typed = event->text();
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
    for (int i = 0; i < kFieldTotal; ++i) {
        const QChar bad = win1252::firstUnencodable(lineText(m_fields.at(i)));
        if (bad.isNull())
            continue;
        if (tell)
            refuseUnstorable(i, bad);
        return i;
    }
    return -1;
}

void ClientInfoWindow::informationOk()
{
    if (isClosing())
        return;
    if (firstUnstorableField(true) >= 0)
        return;

    const bool atLimit = m_editCount >= kEditLimit;
    auto failAt = [this](int field) {
        enterField(field);
        return;
    };
    if (txtFirstName->text().isEmpty())
        return failAt(kFirstName);
    if (txtLastName->text().isEmpty())
        return failAt(kLastName);
    const QString ssn = txtSSNLast4->text();
    if (ssn.size() != 4 || !allDigits(ssn)) {
        messages().stop(
            this, kTitle,
            QStringLiteral("Social Security Number must be 4 numeric digits. Press Enter to continue."));
        if (!atLimit)
            focusField(kSSN);
        return;
    }
    if (txtAge->text().isEmpty() || txtAge->text() == QLatin1String(" ")) {
        txtAge->clear();
        messages().stop(this, kTitle,
                        QStringLiteral("Enter age of client in number of years. Press Enter to continue."));
        if (!atLimit)
            focusField(kAge);
        return;
    }
    const QString dob = mebDateOfBirth->text().trimmed().toUpper();
    if (!dob.startsWith(QLatin1Char('N')) && !GoodDate(dob, DateVariant::DateOfBirth))
        return failAt(kDateOfBirth);
    for (int field : {int(kGender), int(kRace), int(kCounty), int(kMarital), int(kEducation), int(kAgency)})
        if (lineText(m_fields.at(field)).isEmpty())
            return failAt(field);

    AppState& state = m_state;
    ClientTable& table = state.clients();
    state.continueFlag = true;
    if (m_editMode) {
        if (!differsFromSlot())
            return finish(true);
        if (table.recordCount() != 0 && m_editCountAtLoad.toInt() >= kEditLimit)
            return finish(true);
    } else {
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
        r.setValue(Field::Answers, QString(kItemCount, QLatin1Char('0')));
        r.setValue(Field::TestDate, QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    }
    const ClientRecord before = table.slot(table.currentClient());
    RecordToDB();
    if (m_editMode) {
        table.slot(table.currentClient()).setValue(Field::EditCount, QString::number(m_editCount));
        if (!storeClientWithRetry(this, table, table.currentClient(),
                                  {{AuditEvent::ClientInfoEdited,
                                    changedFieldsDetail(before, table.slot(table.currentClient()))}})) {
            // Memory keeps mirroring the file; the entries stay on the screen.
            table.slot(table.currentClient()) = before;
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
    m_state.continueFlag = false;
    finish(false);
}

void ClientInfoWindow::finish(bool continueFlag)
{
    // The client list shows what this form changed.
    m_state.listRefresh = true;
    IntakeFormWindow::finish(continueFlag);
}

} // namespace veltrana
