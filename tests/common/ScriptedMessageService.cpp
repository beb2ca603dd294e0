// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedMessageService.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>

namespace veltrana {

namespace {
// qFatal ends the whole test process, not just the current test, so a script mismatch can never
// pass unnoticed.
[[noreturn]] void failLoudly(const QString& what)
{
    qFatal("ScriptedMessageService: %s", qPrintable(what));
}

// Fails when Qt would change `caption` before the window system shows it.
void checkTitle(const QString& caption, const QString& what)
{
    const QString shown = shownWindowTitle(caption);
    if (shown != caption)
        failLoudly(QStringLiteral("%1 \"%2\" would be titled \"%3\"").arg(what, caption, shown));
}
} // namespace

// Renames the application for a moment. If the display name follows the change, no display name of
// its own was set. Example: name "t" with no display name. After renaming, the display reads
// "t-probe", the same as the name, so `caption` is returned unchanged. If display name "D" was
// set, "Box" becomes "Box — D", an empty caption becomes "D", and "Box — D" stays as it is.
QString shownWindowTitle(const QString& caption)
{
    // Without a display name of its own the application reports its name as
    // its display name, so a changed name shows whether one was set.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(name + QStringLiteral("-probe"));
    const QString display = QGuiApplication::applicationDisplayName();
    const bool ownDisplayName = display != QCoreApplication::applicationName();
    // Restores the real name before the result is used, whichever way it turns out.
    QCoreApplication::setApplicationName(name);
    if (!ownDisplayName || caption.endsWith(display))
        return caption;
    return caption.isEmpty() ? display : caption + QStringLiteral(" \u2014 ") + display;
}

QMessageBox::StandardButton ScriptedMessageService::show(QWidget* parent, const QString& title,
                                                         const QString& text, QMessageBox::Icon icon,
                                                         QMessageBox::StandardButtons buttons,
                                                         QMessageBox::StandardButton defaultButton)
{
    checkTitle(title, QStringLiteral("the message box"));
    ShownMessage message;
    message.title = title;
    message.text = text;
    message.icon = icon;
    message.buttons = buttons;
    message.defaultButton = defaultButton;
    message.font = messageFont(parent);
    // The parent counts as on screen only when both its native window handle and its top-level
    // widget are visible.
    if (parent) {
        const QWindow* handle = parent->window()->windowHandle();
        message.parentOnScreen = handle && handle->isVisible() && parent->window()->isVisible();
        message.parentSize = parent->window()->size();
    }
    // Boxes with only OK, or no buttons at all, are answered OK without using the answer queue.
    if (buttons == QMessageBox::Ok || buttons == QMessageBox::NoButton) {
        message.answer = QMessageBox::Ok;
    } else {
        if (m_answers.empty())
            failLoudly(QStringLiteral("no answer scripted for the message box \"%1\": %2").arg(title, text));
        message.answer = m_answers.front();
        m_answers.pop_front();
        // A queued answer that is not among the box's buttons ends the process.
        if (!buttons.testFlag(message.answer))
            failLoudly(QStringLiteral("the scripted answer is not a button of \"%1\": %2").arg(title, text));
    }
    m_shown.append(message);
    return message.answer;
}

void ScriptedMessageService::beep()
{
    ++m_beeps;
}

QString ScriptedMessageService::getOpenFileName(QWidget*, const QString& caption, const QString&,
                                                const QString&)
{
    m_choosers.append(caption);
    if (m_fileNames.empty())
        failLoudly(QStringLiteral("no file name scripted for \"%1\"").arg(caption));
    const QString answer = m_fileNames.front();
    m_fileNames.pop_front();
    return answer;
}

QString ScriptedMessageService::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                                const QString& filter)
{
    // Save choosers share the file-name queue and the caption record with open choosers.
    return getOpenFileName(parent, caption, dir, filter);
}

QString ScriptedMessageService::getExistingDirectory(QWidget*, const QString& caption, const QString&)
{
    m_choosers.append(caption);
    if (m_directories.empty())
        failLoudly(QStringLiteral("no folder scripted for \"%1\"").arg(caption));
    const QString answer = m_directories.front();
    m_directories.pop_front();
    return answer;
}

void ScriptedMessageService::onDialog(const QString& objectName, DialogAction action)
{
    m_dialogs.push_back({objectName, std::move(action)});
}

int ScriptedMessageService::runModal(QDialog& dialog)
{
    const QString name = dialog.objectName();
    checkTitle(dialog.windowTitle(), QStringLiteral("the window ") + name);
    m_dialogsRun.append(name);
    if (m_dialogs.empty())
        failLoudly(QStringLiteral("no action scripted for the modal window \"%1\"").arg(name));
    DialogStep step = std::move(m_dialogs.front());
    m_dialogs.pop_front();
    // A step queued without an object name matches any modal window.
    if (!step.objectName.isEmpty() && step.objectName != name)
        failLoudly(QStringLiteral("expected the modal window \"%1\", the program opened \"%2\"")
                       .arg(step.objectName, name));

    // The result starts as Rejected, so a window closed without accepting returns Rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    dialog.activateWindow();
    // Events are processed before the action so the window is shown and focused when keys are
    // typed, and after it so its closing has taken effect before the visibility check.
    QApplication::processEvents();
    step.action(dialog);
    QApplication::processEvents();
    if (dialog.isVisible())
        failLoudly(QStringLiteral("the modal window \"%1\" was left open").arg(name));
    return dialog.result();
}

void ScriptedMessageService::clearRecord()
{
    // Only the record is cleared; queued answers, files, folders and dialog steps stay.
    m_shown.clear();
    m_dialogsRun.clear();
    m_choosers.clear();
    m_beeps = 0;
}

} // namespace veltrana
