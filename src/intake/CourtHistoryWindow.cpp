// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/CourtHistoryWindow.h"

#include "intake/MaskedEdit.h"
#include "intake/StoreRecord.h"

#include "records/ClientRecord.h"
#include "records/ClientTable.h"
#include "records/CodeTables.h"
#include "records/FieldChecks.h"
#include "ui/AppState.h"
#include "ui/FieldHelpers.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"
#include "ui/MessageService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace veltrana {

namespace {

// Title of the box shown when the arrest date is refused; the other refusals are titled with
// kDataEntryError.
const QString kTitle = QStringLiteral("Veltrana");
const QString kDataEntryError = QStringLiteral("Data Entry Error");
// Shared by every count field whose check fails in enterField.
const QString kCountMessage =
    QStringLiteral("Type a number from 0 to 99 or N for Not Available. Press Enter to continue.");

// One row per field, indexed by field number in buildUi, getCourtData and saveCourtData, so the
// rows must stay in the order of the field numbers.
struct FieldText
{
    const char* label;
    const char* name;
    Field field;
    // Used only as the maximum length of a plain line edit; combo boxes and the arrest date ignore
    // it.
    int boxLimit; // 0: no limit
};

// Rows from kPast5ALC on are placed in the inner "In last 5 years" group rather than the main
// grid.
const FieldText kFieldTexts[] = {
    {"This arrest is for :", "cmbArrestReason", Field::ArrestReason, 0},
    {"Blood Alcohol Level at time of Arrest :", "txtBAC", Field::BAC, 4},
    {"Date of present DUI arrest :", "mebDUIDATE", Field::DUIDate, 0},
    {"In this Arrest, did you have an accident?", "cmbAccident", Field::Accident, 0},
    {"Was this arrest reduced to reckless driving?", "cmbReduced", Field::Reduced, 0},
    {"Do you have other DUI offenses pending?", "cmbDUIPending", Field::DUIPending, 0},
    {"Is your Driver's licesnse suspended or revoked?", "cmbSuspended", Field::Suspended, 0},
    {"Prior to this arrest, have you attended a DUI School? ", "cmbDUISCHOOLS", Field::DUISchools, 0},
    {"Number of DUI schools previously attended :", "txtNUMDUISchools", Field::NumDUISchools, 3},
    {"Number (#) of lifetime DUI arrests :", "txtLifetimeDUI", Field::LifetimeDUI, 3},
    {"# of lifetime alcohol-related recklesss driving arrests :", "txtALCArrests", Field::ALCArrests, 0},
    {"# of lifetime DUI's reduced to reclkless driving :", "txtDUIReduced", Field::DUIReduced, 0},
    {"# of non-driving alcohol arrests in past 5 years :", "txtPast5ALC", Field::Past5ALC, 3},
    {"# of non-driving drug arrests in past 5 years :", "txtPast5DRG", Field::Past5DRG, 0},
    {"# of at-fault accidents in past 5 years :", "txtPast5ATF", Field::Past5ATF, 0},
    {"# of traffic violations where points were assessed in past 5 years :", "TxtPast5MV", Field::Past5MV, 3},
};

// A word's position is the code the record stores, e.g. "DUI" is stored as "1" and "N/A" as "0"; a
// lone digit typed in the box is turned back into its word.
const QStringList kArrestWords = {QStringLiteral("N/A"), QStringLiteral("DUI"),
                                  QStringLiteral("Reckless Driving"), QStringLiteral("Drugs"),
                                  QStringLiteral("Other")};
// Stored codes: N/A is 0, Yes is 1, No is 2, matching the "1 for Yes, 2 for No" refusal text.
const QStringList kYesNoWords = {QStringLiteral("N/A"), QStringLiteral("Yes"), QStringLiteral("No")};

// Position of `text` among `words` (any case), or -1.
int wordPosition(const QStringList& words, const QString& text)
{
    // The text is trimmed and compared without case, so " yes " gives 1 and "maybe" gives -1.
    for (int i = 0; i < words.size(); ++i)
        if (words.at(i).compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// Edit mode is read once here; the record is loaded only after buildUi has created the widgets
// that getCourtData writes into.
CourtHistoryWindow::CourtHistoryWindow(AppState& state, QWidget* parent) : IntakeFormWindow(state, parent)
{
    setObjectName(QStringLiteral("frmCourtHistory"));
    setWindowTitle(QStringLiteral("Court History"));
    m_editMode = m_state.editMode;
    buildUi();
    if (m_editMode)
        getCourtData();
}

void CourtHistoryWindow::buildUi()
{
    auto* frame = new QGroupBox(QStringLiteral("Court History"), this);
    frame->setObjectName(QStringLiteral("fraCourtHistory"));
    auto* grid = new QGridLayout(frame);
    auto* past5 = new QGroupBox(QStringLiteral("In last 5 years, number of..."));
    past5->setObjectName(QStringLiteral("fraPast5"));
    auto* past5Grid = new QGridLayout(past5);

    m_lblClientName = new QLabel(this);
    m_lblClientName->setObjectName(QStringLiteral("lblClientName"));
    QFont nameFont = m_lblClientName->font();
    nameFont.setBold(true);
    m_lblClientName->setFont(nameFont);

    for (int i = 0; i < kFieldTotal; ++i) {
        QWidget* field = nullptr;
        if (i == kArrestReason) {
            // Arrest reason, Accident and Prior DUI school get their entries
            // on activation; the other Yes/No boxes have them from the start.
            m_cmbArrestReason = makeListBox({});
            field = m_cmbArrestReason;
        } else if (i == kBAC) {
            m_txtBAC = new QLineEdit;
            field = m_txtBAC;
        } else if (i == kDUIDate) {
            m_mebDUIDATE = new MaskedEdit(QStringLiteral(">A#/##/####"));
            field = m_mebDUIDATE;
        } else if (isYesNo(i)) {
            // Accident and Prior DUI school start empty like the arrest reason box; activateForm
            // adds their words.
            const bool later = i == kAccident || i == kDUISchools;
            field = makeListBox(later ? QStringList() : kYesNoWords);
        } else {
            field = new QLineEdit;
        }
        // Only plain line edits with a nonzero limit get a maximum length; the arrest date is
        // excluded explicitly whatever its widget type.
        if (auto* edit = qobject_cast<QLineEdit*>(field);
            edit && kFieldTexts[i].boxLimit > 0 && i != kDUIDate)
            edit->setMaxLength(kFieldTexts[i].boxLimit);
        // Fields of the inner group take rows from 0, e.g. kPast5ALC at row 0; the group itself
        // then fills row kPast5ALC of the main grid (below).
        if (i >= kPast5ALC)
            addField(field, kFieldTexts[i].name, kFieldTexts[i].label, past5Grid, i - kPast5ALC);
        else
            addField(field, kFieldTexts[i].name, kFieldTexts[i].label, grid, i);
        // Every box's text changes go through wordForDigit, so typing "2" in a Yes/No box shows
        // "No" at once.
        if (auto* combo = qobject_cast<QComboBox*>(field))
            connect(combo->lineEdit(), &QLineEdit::textChanged, this, [this, i] { wordForDigit(i); });
    }
    grid->addWidget(past5, kPast5ALC, 0, 1, 2);

    layOutForm(frame, m_lblClientName);
}

// Gives one way to reach the text of both boxes (through their line edit) and plain line edits.
QLineEdit* CourtHistoryWindow::editOf(int field) const
{
    QWidget* w = m_fields.at(field);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

QString CourtHistoryWindow::textOf(int field) const
{
    return editOf(field)->text();
}

// Focus wraps from the last count back to the arrest reason.
QWidget* CourtHistoryWindow::nextOf(int field) const
{
    if (field == kPast5MV)
        return m_fields.at(kArrestReason);
    return m_fields.at(field + 1);
}

// A digit left alone in a combo box turns into its word at once.
void CourtHistoryWindow::wordForDigit(int field)
{
    // setText below emits textChanged again and re-enters here; the flag makes that nested call
    // return at once.
    if (m_converting || !(field == kArrestReason || isYesNo(field)))
        return;
    const QStringList& words = field == kArrestReason ? kArrestWords : kYesNoWords;
    const QString text = textOf(field);
    bool ok = false;
    const int digit = text.toInt(&ok);
    // Only a single digit inside the list converts: "7" in a Yes/No box (three words) stays as
    // typed, and "12" is left because it has two characters.
    if (!ok || text.size() != 1 || digit < 0 || digit >= words.size())
        return;
    m_converting = true;
    editOf(field)->setText(words.at(digit));
    m_converting = false;
}

// ---------------------------------------------------------------------------
// Record and screen

void CourtHistoryWindow::getCourtData()
{
    ClientTable& table = m_state.clients();
    const ClientRecord& r = table.slot(table.currentClient());
    // The record holds digit codes; setText fires textChanged, so wordForDigit shows the boxes'
    // codes as words, e.g. "1" as "DUI" or "Yes".
    editOf(kArrestReason)->setText(r.trimmed(Field::ArrestReason));
    m_txtBAC->setText(r.trimmed(Field::BAC));
    const QString date = r.trimmed(Field::DUIDate);
    // Any stored date that begins with N is shown as just "N".
    m_mebDUIDATE->setMaskedText(date.startsWith(QLatin1Char('N')) ? QStringLiteral("N") : date);
    // Fills the Yes/No boxes and the counts from the record in one pass, by their rows of
    // kFieldTexts.
    for (int i = kAccident; i < kFieldTotal; ++i)
        editOf(i)->setText(r.trimmed(kFieldTexts[i].field));
}

// Writes only the in-memory slot of the current client; informationOk stores it to the file in
// edit mode.
void CourtHistoryWindow::saveCourtData()
{
    ClientTable& table = m_state.clients();
    ClientRecord& r = table.slot(table.currentClient());
    QString bac = m_txtBAC->text().trimmed();
    // A one-character BAC is a letter code, so "r" is saved as "R"; numbers are saved as typed.
    if (bac.size() == 1)
        bac = bac.toUpper();
    r.setValue(Field::BAC, bac);
    // Every field from kNumDUISchools to the end is saved as a count; a lone "n" in any case
    // becomes "N".
    for (int i = kNumDUISchools; i < kFieldTotal; ++i) {
        QString count = textOf(i).trimmed();
        if (count.compare(QLatin1String("n"), Qt::CaseInsensitive) == 0)
            count = QStringLiteral("N");
        r.setValue(kFieldTexts[i].field, count);
    }
    const QString date = m_mebDUIDATE->text();
    r.setValue(Field::DUIDate,
               date.startsWith(QLatin1Char('N'), Qt::CaseInsensitive) ? QStringLiteral("N") : date);
    // Words are saved as their positions; text that names no word leaves the record's value as it
    // was.
    for (int i = kAccident; i <= kDUISchools; ++i) {
        const int position = wordPosition(kYesNoWords, textOf(i));
        if (position >= 0)
            r.setValue(kFieldTexts[i].field, QString::number(position));
    }
    const int reason = wordPosition(kArrestWords, textOf(kArrestReason));
    if (reason >= 0)
        r.setValue(Field::ArrestReason, QString::number(reason));
}

// ---------------------------------------------------------------------------
// Activation, focus and keys

void CourtHistoryWindow::activateForm()
{
    // Runs at each activation: shows the client's name and gives the three late boxes their
    // entries.
    m_choices->reset();
    ClientTable& table = m_state.clients();
    const ClientRecord& r = table.slot(table.currentClient());
    m_lblClientName->setText(r.trimmed(Field::FirstName) + QLatin1Char(' ') + r.trimmed(Field::LastName));
    // The box's text is saved before adding entries and put back after clearing the selection, so
    // a loaded or typed value is not replaced by the first entry.
    for (int i : {int(kArrestReason), int(kAccident), int(kDUISchools)}) {
        auto* box = qobject_cast<QComboBox*>(m_fields.at(i));
        const QString text = box->currentText();
        box->addItems(i == kArrestReason ? kArrestWords : kYesNoWords);
        box->setCurrentIndex(-1);
        box->setEditText(text);
    }
    // In edit mode the operator starts on the menu choices; for a new entry, at the arrest reason.
    if (m_editMode)
        m_choices->focusChoice(0);
    else
        m_fields.at(kArrestReason)->setFocus(Qt::OtherFocusReason);
}

void CourtHistoryWindow::fieldFocusIn(int field)
{
    boldLabel(this, kFieldTotal - 1, field);
    // Yes/No boxes are handled by the shared helper and leave this method before the help line is
    // set.
    if (isYesNo(field)) {
        yesNoFieldGotFocus(editOf(field));
        return;
    }
    // Selecting the whole text lets the first keystroke replace the old value.
    if (field == kArrestReason || field == kBAC || field == kDUIDate || field == kNumDUISchools)
        editOf(field)->selectAll();
    switch (field) {
    case kArrestReason:
        m_help->setText(kYesNoHelp);
        break;
    case kBAC:
        m_help->setText(QStringLiteral(
            "Enter Blood Alcohol Level, R for Refused or N for not available, then press Enter."));
        break;
    case kDUIDate:
        m_help->setText(QStringLiteral(
            "Type date of arrest in the form mm/dd/yyyy or N for not available, then press Enter."));
        break;
    case kNumDUISchools:
        m_help->setText(QStringLiteral("Type a value 0 to 99 or N for Not Available, then press Enter."));
        break;
    default:
        break; // the other counts leave the help line as it is
    }
}

void CourtHistoryWindow::fieldFocusOut(int field)
{
    // Focus leaves the fields while the window closes; nothing is normalised then.
    if (isClosing())
        return;
    setBold(m_labels.at(field), false);
    // A lone "n" in these fields is shown as "N".
    if (field == kArrestReason || isYesNo(field) || field == kNumDUISchools || field == kLifetimeDUI ||
        field == kPast5ATF) {
        if (textOf(field).trimmed().toUpper() == QLatin1String("N"))
            editOf(field)->setText(QStringLiteral("N"));
    }
}

// Enter and Tab run the field's check; a printable key is refused with a beep once the field holds
// two characters, unless exactly two characters are selected and will be replaced.
bool CourtHistoryWindow::countFieldKeyPress(QKeyEvent* event, int field)
{
    QLineEdit* box = editOf(field);
    const int key = event->key();
    if (isEnterKey(key) || key == Qt::Key_Tab) {
        enterField(field, true);
        return true;
    }
    const QString typed = event->text();
    // Keys that insert nothing (no text, Backspace, control characters) get the box's normal
    // handling.
    if (typed.isEmpty() || key == Qt::Key_Backspace || !typed.at(0).isPrint())
        return false;
    // E.g. "12" with nothing selected: typing "3" beeps and "12" stays; with "12" selected, "3"
    // replaces it. Longer text is cut back to its first two characters.
    if (box->selectedText().size() != 2 && box->text().size() >= 2) {
        messages().beep();
        box->setText(box->text().left(2));
        return true;
    }
    return false;
}

// Checks one field; on acceptance it moves focus to the next field only when moveOn is set, and on
// refusal it shows a stop message and puts focus back in the field.
bool CourtHistoryWindow::enterField(int field, bool moveOn)
{
    auto accept = [this, field, moveOn] {
        if (moveOn)
            nextOf(field)->setFocus(Qt::TabFocusReason);
        return true;
    };
    auto refuse = [this, field](const QString& title, const QString& text, bool beep) {
        if (beep)
            messages().beep();
        messages().stop(this, title, text);
        m_fields.at(field)->setFocus(Qt::OtherFocusReason);
        return false;
    };
    // The arrest reason is never refused here; informationOk turns an empty one into "N/A".
    if (field == kArrestReason)
        return accept();
    if (field == kBAC) {
        const QString bac = m_txtBAC->text().trimmed();
        if (!goodBAC(bac))
            return refuse(
                kDataEntryError,
                QStringLiteral("Enter a number between 0 and 1 including the decimal, R for Refused or N "
                               "for not available. Press Enter to continue."),
                false);
        // Normalised the same way saveCourtData saves it.
        m_txtBAC->setText(bac.size() == 1 ? bac.toUpper() : bac);
        return accept();
    }
    if (field == kDUIDate) {
        // Upper-casing lets "n" pass as Not Available before the date check.
        const QString date = m_mebDUIDATE->text().trimmed().toUpper();
        if (date.startsWith(QLatin1Char('N')) || goodDate(date, DateVariant::ArrestDate))
            return accept();
        return refuse(
            kTitle,
            QStringLiteral("Enter date of arrest month, day, year as mm/dd/yyyy or N for Not Available. "
                           "Press Enter to continue."),
            false);
    }
    if (isYesNo(field)) {
        QString text = textOf(field);
        // The normalised text is written back whether or not it is valid, so the operator sees
        // what was refused.
        const bool valid = normaliseYesNo(text);
        editOf(field)->setText(text);
        if (valid)
            return accept();
        return refuse(kDataEntryError,
                      QStringLiteral("Type 1 for Yes, 2 for No or N/A for Not Available, then press Enter."),
                      true);
    }
    // The counts.
    const QString count = textOf(field).trimmed();
    if (!goodCount(count))
        return refuse(kDataEntryError, kCountMessage, true);
    // A lone "n" is shown as "N"; other accepted counts stay as typed after trimming.
    editOf(field)->setText(count.compare(QLatin1String("n"), Qt::CaseInsensitive) == 0 ? QStringLiteral("N")
                                                                                       : count);
    return accept();
}

bool CourtHistoryWindow::handleKey(int field, QKeyEvent* event)
{
    const int key = event->key();
    if (field == kArrestReason)
        return isEnterKey(key); // Enter does not move on here; Tab does
    if (isYesNo(field)) {
        // Up and Down are left to the box to step through its entries.
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            return false;
        return yesNoFieldKeyPress(event, editOf(field), nextOf(field));
    }
    if (isCount(field))
        return countFieldKeyPress(event, field);
    if (isEnterKey(key)) {
        enterField(field, true);
        return true;
    }
    if (field == kDUIDate) {
        const QString typed = event->text();
        if (!typed.isEmpty() && typed.at(0).isPrint()) {
            const QChar c = typed.at(0);
            // Only ASCII digits, N, n and slash reach the date; other printable characters beep
            // and are dropped, while keys without printable text (arrows, Backspace) pass.
            const bool allowed = (c.isDigit() && c.unicode() < 128) || c == QLatin1Char('N') ||
                                 c == QLatin1Char('n') || c == QLatin1Char('/');
            if (!allowed) {
                messages().beep();
                return true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Menu choices

void CourtHistoryWindow::informationOk()
{
    if (isClosing())
        return;
    // Every field except the arrest reason is checked without moving focus; the order decides
    // which refusal is shown first, and the first one stops the save with focus in that field.
    static const int kOrder[] = {kBAC,      kNumDUISchools, kLifetimeDUI, kALCArrests, kDUIReduced,
                                 kPast5ALC, kPast5DRG,      kPast5ATF,    kPast5MV,    kAccident,
                                 kReduced,  kDUIPending,    kSuspended,   kDUISchools, kDUIDate};
    for (int field : kOrder)
        if (!enterField(field, false))
            return;
    // An empty arrest reason is saved as "N/A", code 0.
    if (textOf(kArrestReason).isEmpty())
        editOf(kArrestReason)->setText(kArrestWords.at(0));

    AppState& state = m_state;
    ClientTable& table = state.clients();
    // A copy taken before saving lets a failed store put the slot back as it was.
    const ClientRecord before = table.slot(table.currentClient());
    saveCourtData();
    // Only edit mode stores the record to the file here, with an audit entry listing the changed
    // fields; on failure the slot is restored and the window stays open.
    if (m_editMode &&
        !storeClientWithRetry(this, table, table.currentClient(),
                              {{AuditEvent::CourtHistoryEdited,
                                changedFieldsDetail(before, table.slot(table.currentClient()))}})) {
        table.slot(table.currentClient()) = before;
        return;
    }
    finish(true);
}

void CourtHistoryWindow::cancelInput()
{
    if (isClosing())
        return;
    // For a new entry the typed data is dropped: the current slot is blanked and the current
    // client is set to 1. In edit mode the record stays as stored.
    if (!m_editMode) {
        ClientTable& table = m_state.clients();
        table.blankCurrent();
        table.setCurrentClient(1);
    }
    finish(false);
}

} // namespace veltrana
