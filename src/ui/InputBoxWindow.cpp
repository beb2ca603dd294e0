// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/InputBoxWindow.h"

#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"
#include "ui/MessageService.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltrana {

InputBoxWindow::InputBoxWindow(QWidget* parent) : ScreenWindow(parent)
{
    setObjectName(QStringLiteral("frmMyInputBox"));
    setWindowTitle(QStringLiteral("MyInputBox"));

    m_helpMsg = new QLabel(this);
    m_helpMsg->setObjectName(QStringLiteral("lblHelpMsg"));
    m_helpMsg->setWordWrap(true);
    m_helpMsg->setTextFormat(Qt::PlainText);

    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("txtInput"));
    m_input->setAccessibleName(tr("Input"));
    // The buddy links the message label to the box, so a mnemonic in the label focuses the input.
    m_helpMsg->setBuddy(m_input);
    // Through this filter, Enter in the box moves the focus to "Information OK" and the help line
    // is refreshed on focus.
    m_input->installEventFilter(this);

    m_choices =
        new MenuChoicePanel({{QStringLiteral("Information OK"), tr("Accept what you typed.")},
                             {QStringLiteral("Cancel Input"), tr("Leave without entering anything.")}},
                            this, Qt::Horizontal);
    connect(m_choices, &MenuChoicePanel::chosen, this, &InputBoxWindow::onChoice);

    m_helpLine = new HelpLine(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 8);
    layout->setSpacing(10);
    layout->addWidget(m_helpMsg);
    layout->addWidget(m_input);
    layout->addWidget(m_choices);
    layout->addWidget(m_helpLine);
    // Tab goes from the box to the first choice; the panel links its own buttons after that.
    setTabOrder(m_input, m_choices->button(0));
    setMinimumWidth(440);
}

void InputBoxWindow::showEvent(QShowEvent* event)
{
    // A length of zero or less sets no limit of its own; 32767 is QLineEdit's default maximum.
    m_input->setMaxLength(m_inputLength > 0 ? m_inputLength : 32767);
    m_helpMsg->setText(m_helpMessage);
    m_input->setAccessibleDescription(m_helpMessage);
    // The properties are applied on each show rather than in their setters, so they must be set
    // before the box is shown.
    m_input->setEchoMode(m_passwordInput ? QLineEdit::Password : QLineEdit::Normal);
    if (m_passwordInput)
        m_input->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    // Every choice starts at rest, in blue, each time the box appears.
    m_choices->reset();
    // The window was sized before its texts were known: it grows now to show
    // the message, the box and the choices whole.
    layout()->activate();
    // The window only grows here; a size already larger than needed is kept.
    QSize whole = size().expandedTo(minimumSizeHint());
    if (layout()->hasHeightForWidth())
        whole.setHeight(qMax(whole.height(), layout()->totalHeightForWidth(whole.width())));
    whole.setHeight(qMax(whole.height(), layout()->totalSizeHint().height()));
    resize(whole);
    ScreenWindow::showEvent(event);
    // Focus is given after the base show, so the box holds the focus once the window is visible.
    m_input->setFocus(Qt::OtherFocusReason);
}

bool InputBoxWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the box only moves to "Information OK". Nothing is accepted until that choice is
    // pressed with its own Enter or a click.
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_choices->focusChoice(0);
            return true;
        }
    }
    if (watched == m_input && event->type() == QEvent::FocusIn)
        m_helpLine->setText(m_helpMessage);
    return ScreenWindow::eventFilter(watched, event);
}

void InputBoxWindow::onChoice(int index)
{
    if (index == 0) {
        // An empty entry shows a question, puts the focus back in the box and keeps the window
        // open.
        if (m_input->text().isEmpty()) {
            messages().show(this, QStringLiteral("Input required"),
                            m_passwordInput ? QStringLiteral("Please enter the required password.")
                                            : QStringLiteral("Please enter the required data."),
                            QMessageBox::Question);
            m_input->setFocus(Qt::OtherFocusReason);
            return;
        }
        m_inputValue = m_input->text();
        m_cancelled = false;
        accept();
        return;
    }
    // Any index other than 0 cancels.
    reject();
}

void InputBoxWindow::reject()
{
    // Escape, the close box and "Cancel Input" all pass through here, so cancelled() is true for
    // each, and inputValue keeps its earlier value.
    m_cancelled = true;
    ScreenWindow::reject();
}

} // namespace veltrana
