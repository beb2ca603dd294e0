// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/VerifyWindow.h"

#include "intake/StoreRecord.h"
#include "records/ClientTable.h"
#include "ui/HelpLine.h"
#include "ui/MessageService.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltrana {

namespace {

const QString kEntryHelp = QStringLiteral("Enter response data from answer sheet. ") +
                           QStringLiteral("Press Backspace for previous question.");
const QString kCancelHelp =
    QStringLiteral("Press Enter to Cancel Data Verification ") + QStringLiteral("and return to Main Menu");

// Builds a captioned box holding a label and a one-character entry box. The box is about three 'M'
// widths wide with centred text, one digit per item.
QGroupBox* questionFrame(const QString& name, const QString& caption, QLineEdit* box, QLabel* label,
                         QWidget* parent)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    auto* layout = new QHBoxLayout(frame);
    layout->addWidget(label);
    layout->addWidget(box);
    layout->addStretch();
    box->setMaxLength(1);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 3);
    box->setAlignment(Qt::AlignCenter);
    return frame;
}

} // namespace

VerifyWindow::VerifyWindow(ClientTable& table, QWidget* parent) : ScreenWindow(parent), m_table(table)
{
    setObjectName(QStringLiteral("frmVerify"));
    setWindowTitle(QStringLiteral("Test Data Input Verification"));

    m_frAll = new QGroupBox(this);
    m_frAll->setObjectName(QStringLiteral("frAll"));
    m_txtPrevQuestion = new QLineEdit(m_frAll);
    m_txtPrevQuestion->setObjectName(QStringLiteral("txtPrevQuestion"));
    // The previous-question box only shows the last value typed, so it can neither be edited nor
    // take focus.
    m_txtPrevQuestion->setReadOnly(true);
    m_txtPrevQuestion->setFocusPolicy(Qt::NoFocus);
    m_lblPrevQuestion = new QLabel(m_frAll);
    m_lblPrevQuestion->setObjectName(QStringLiteral("lblPrevQuestion"));
    m_frame1 = questionFrame(QStringLiteral("Frame1"), QStringLiteral("Previous Question"), m_txtPrevQuestion,
                             m_lblPrevQuestion, m_frAll);
    m_txtCurQuestion = new QLineEdit(m_frAll);
    m_txtCurQuestion->setObjectName(QStringLiteral("txtCurQuestion"));
    m_lblCurQuestion = new QLabel(m_frAll);
    m_lblCurQuestion->setObjectName(QStringLiteral("lblCurQuestion"));
    m_frame2 = questionFrame(QStringLiteral("Frame2"), QStringLiteral("Current Question"), m_txtCurQuestion,
                             m_lblCurQuestion, m_frAll);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), m_frAll);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setAutoDefault(true);

    auto* frameLayout = new QVBoxLayout(m_frAll);
    frameLayout->addWidget(m_frame1);
    frameLayout->addWidget(m_frame2);
    frameLayout->addSpacing(12);
    frameLayout->addWidget(m_cmdCancel, 0, Qt::AlignHCenter);

    m_pnlMessage = new HelpLine(this);
    m_pnlMessage->setObjectName(QStringLiteral("pnlMessage"));

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_frAll, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addWidget(m_pnlMessage);
    resize(520, 360);

    // Tab moves only between the current question and Cancel. The filters on these two widgets
    // route every key and focus change through eventFilter.
    setTabOrder(m_txtCurQuestion, m_cmdCancel);
    m_txtCurQuestion->installEventFilter(this);
    m_cmdCancel->installEventFilter(this);
    connect(m_cmdCancel, &QPushButton::clicked, this, &VerifyWindow::cancelVerification);

    // Loading.
    for (int item = 1; item <= kItemCount; ++item)
        m_verifyList << item;
    // The first pass covers every item in order, from position 1.
    m_listLength = kItemCount;
    m_position = 1;
    m_frAll->setTitle(QStringLiteral("Data Verification"));
    m_lblCurQuestion->setText(questionLabel(m_verifyList.at(0)));
    m_pnlMessage->setText(kEntryHelp);
    // Starts as one '0' per item. After the first pass has retyped every item, the characters
    // outside the difference list already match m_firstEntry, so storing m_secondEntry after the
    // corrections keeps them.
    m_secondEntry = QString(kItemCount, QLatin1Char('0'));

    m_slot = m_table.currentClient();
    ClientRecord& record = m_table.slot(m_slot);
    // Taken before the trimmed answers are written back. Cancel and a failed store put this record
    // back into the slot.
    m_original = record;
    m_firstEntry = record.trimmed(Field::Answers);
    record.setValue(Field::Answers, m_firstEntry);

    // At position 1 there is no previous question to show.
    m_frame1->hide();
}

bool VerifyWindow::digitInRange(int item, QChar digit)
{
    // The comparison is on character codes, so letters and other symbols fail as well. For
    // example, '3' is refused for an item up to kSectionOneLast and accepted for a later one.
    const QChar highest = item <= kSectionOneLast ? QLatin1Char('2') : QLatin1Char('4');
    return digit >= QLatin1Char('0') && digit <= highest;
}

QString VerifyWindow::questionLabel(int item)
{
    return QStringLiteral("Question #") + QString::number(item);
}

void VerifyWindow::showEvent(QShowEvent* event)
{
    ScreenWindow::showEvent(event);
    m_correctionPass = false;
    m_txtCurQuestion->setFocus();
}

bool VerifyWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtCurQuestion) {
        if (event->type() == QEvent::FocusIn)
            m_pnlMessage->setText(kEntryHelp);
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Returning false lets Tab reach the widget, so focus can move to Cancel.
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return false;
            if (key->key() == Qt::Key_Backspace) {
                backspace();
                return true;
            }
            const QString text = key->text();
            // Keys with no text, such as arrows or function keys, fall through to the base filter.
            if (!text.isEmpty()) {
                // The box never keeps what is typed: each key is handled here.
                typeKey(text.at(0));
                return true;
            }
        }
    } else if (watched == m_cmdCancel && event->type() == QEvent::FocusIn) {
        m_pnlMessage->setText(kCancelHelp);
    }
    return ScreenWindow::eventFilter(watched, event);
}

void VerifyWindow::typeKey(QChar ch)
{
    // Once verification has ended, late keys cannot change the answers.
    if (m_finished)
        return;
    const int item = currentItem();
    if (!ch.isDigit() || !digitInRange(item, ch)) {
        messages().beep();
        return;
    }
    // Items are numbered from 1, so item n lives at index n − 1. The typed value is echoed in the
    // previous-question box.
    m_secondEntry[item - 1] = ch;
    m_txtPrevQuestion->setText(QString(ch));
    // For example, at position 124 of a 124-item list, typing moves the position to 125, which is
    // past the end, so the pass finishes.
    ++m_position;
    if (m_position > m_listLength)
        finishPass();
    else
        showPosition();
}

void VerifyWindow::backspace()
{
    if (m_finished)
        return;
    // At position 1 there is nothing to step back to.
    if (m_position < 2) {
        messages().beep();
        return;
    }
    --m_position;
    if (m_position < 2) {
        m_lblPrevQuestion->clear();
        m_txtPrevQuestion->clear();
    } else {
        // The position counts from 1, so the item before the current one sits at list index
        // position − 2. For example, after stepping back to position 3, index 1 (the second item)
        // is shown with the value typed for it.
        const int previous = m_verifyList.at(m_position - 2);
        m_lblPrevQuestion->setText(questionLabel(previous));
        m_txtPrevQuestion->setText(m_secondEntry.mid(previous - 1, 1));
    }
    showPosition();
}

void VerifyWindow::showPosition()
{
    if (m_position < 2) {
        m_frame1->hide();
    } else {
        m_lblPrevQuestion->setText(questionLabel(m_verifyList.at(m_position - 2)));
        m_frame1->show();
    }
    m_lblCurQuestion->setText(questionLabel(currentItem()));
}

void VerifyWindow::finishPass()
{
    if (m_correctionPass)
        finishCorrectionPass();
    else
        finishFirstPass();
}

void VerifyWindow::finishFirstPass()
{
    QList<int> differences;
    // If the stored answers were trimmed shorter than the list, mid returns an empty string past
    // their end. A typed digit never equals that, so such items count as differences.
    for (int item = 1; item <= m_listLength; ++item) {
        if (m_firstEntry.mid(item - 1, 1) != m_secondEntry.mid(item - 1, 1))
            differences << item;
    }
    if (differences.isEmpty()) {
        // Set before storing so that no key can act while the store and its messages run. The
        // window closes whether or not the store succeeds.
        m_finished = true;
        if (store())
            messages().show(this, QStringLiteral("Data Verification."),
                            QStringLiteral("Data Verification complete. No corrections needed."),
                            QMessageBox::NoIcon);
        accept();
        return;
    }
    messages().show(this, QStringLiteral("Data Corrections"),
                    QStringLiteral("Data Correction needed. Please correct the following questions."),
                    QMessageBox::NoIcon);
    // Only the first entries of the list are overwritten, and m_listLength hides the rest. For
    // example, differences {5, 40} give a list starting 5, 40 with length 2, and position 1 shows
    // Question #5.
    for (int i = 0; i < differences.size(); ++i)
        m_verifyList[i] = differences.at(i);
    m_correctionPass = true;
    m_listLength = int(differences.size());
    m_position = 1;
    m_lblPrevQuestion->clear();
    m_txtPrevQuestion->clear();
    showPosition();
    m_txtCurQuestion->clear();
    m_txtCurQuestion->setFocus();
}

void VerifyWindow::finishCorrectionPass()
{
    m_finished = true;
    // The whole second entry, corrected items included, becomes the stored answers.
    m_table.slot(m_slot).setValue(Field::Answers, m_secondEntry);
    if (store())
        messages().show(this, QStringLiteral("Data Verification"),
                        QStringLiteral("Data Verification complete."), QMessageBox::NoIcon);
    accept();
}

bool VerifyWindow::store()
{
    // Stores the slot with an audit line marked as verified. It returns false only when the user
    // gives up on the disk.
    if (storeClientWithRetry(this, m_table, m_slot,
                             {{AuditEvent::AnswersStored, QStringLiteral("verified")}}))
        return true;
    // The user gave up on the disk: the table keeps what the file holds.
    m_table.slot(m_slot) = m_original;
    return false;
}

void VerifyWindow::cancelVerification()
{
    // After a finished verification the slot already holds the stored or restored record, so it is
    // not touched again.
    if (!m_finished) {
        m_finished = true;
        m_table.slot(m_slot) = m_original;
    }
    ScreenWindow::reject();
}

void VerifyWindow::reject()
{
    // Escape and closing the window go through the same restore as the Cancel button.
    cancelVerification();
}

} // namespace veltrana
