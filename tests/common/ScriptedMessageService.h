// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/MessageService.h"

#include <QList>
#include <QSize>
#include <QStringList>

#include <deque>
#include <functional>

namespace veltrana {

// One message box as the program asked for it.
struct ShownMessage
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    // The button Enter presses (NoButton: the box's own choice).
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // The window the box belongs to, as it was when the box came up: shown
    // by the window system (not still being laid out) and its size.
    bool parentOnScreen = false;
    QSize parentSize;
    // The type the box is shown in.
    QFont font;
};

// The title the window system shows for a window captioned `caption`: Qt adds
// the application's display name to every title when the program sets one.
QString shownWindowTitle(const QString& caption);

// A MessageService for tests: nothing is shown and nothing blocks.
//
// - Message boxes: answers are queued with answer() before the action. A box
//   whose only button is OK is answered OK without using the queue. A box
//   with a choice and no queued answer, or a queued answer that is not one of
//   the box's buttons, ends the test process with a message naming the box.
// - Every box is recorded (shown(), last()) so tests assert title, text, icon
//   and buttons; beeps are counted. A box or modal window whose title would
//   not reach the window system exactly as captioned ends the test process.
// - Folder and file choosers take queued answers (an empty string is a
//   cancel); an unexpected chooser ends the test process.
// - Modal windows: onDialog() queues what the user does in the next modal
//   window. runModal() shows the window without a modal loop, runs the
//   action (which types keys and presses buttons as a user would) and
//   expects the window to be closed by then. An unexpected modal window, or
//   one the action left open, ends the test process.
class ScriptedMessageService : public MessageService
{
public:
    using DialogAction = std::function<void(QDialog&)>;

    QMessageBox::StandardButton show(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton) override;
    void beep() override;
    QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override;
    QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override;
    QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) override;
    int runModal(QDialog& dialog) override;

    // The answer to the next message box that offers a choice.
    void answer(QMessageBox::StandardButton button) { m_answers.push_back(button); }
    // The result of the next folder chooser (empty: cancelled).
    void answerDirectory(const QString& path) { m_directories.push_back(path); }
    // The result of the next open or save file chooser (empty: cancelled).
    void answerFileName(const QString& path) { m_fileNames.push_back(path); }
    // What happens in the next modal window; when `objectName` is given the
    // window must have that name.
    void onDialog(const QString& objectName, DialogAction action);
    void onDialog(DialogAction action) { onDialog(QString(), std::move(action)); }

    const QList<ShownMessage>& shown() const { return m_shown; }
    // The last message box shown; an empty one when none was.
    ShownMessage last() const { return m_shown.isEmpty() ? ShownMessage{} : m_shown.last(); }
    // Object names of the modal windows run, in order.
    const QStringList& dialogsRun() const { return m_dialogsRun; }
    // Captions the folder and file choosers were opened with.
    const QStringList& choosersShown() const { return m_choosers; }
    int beeps() const { return m_beeps; }

    // Scripted answers not used yet (a test can assert none are left).
    int pendingAnswers() const { return int(m_answers.size()); }
    int pendingDialogs() const { return int(m_dialogs.size()); }
    int pendingDirectories() const { return int(m_directories.size()); }

    // Forgets what was recorded (not what is queued).
    void clearRecord();

private:
    struct DialogStep
    {
        QString objectName;
        DialogAction action;
    };

    std::deque<QMessageBox::StandardButton> m_answers;
    std::deque<QString> m_directories;
    std::deque<QString> m_fileNames;
    std::deque<DialogStep> m_dialogs;
    QList<ShownMessage> m_shown;
    QStringList m_dialogsRun;
    QStringList m_choosers;
    int m_beeps = 0;
};

} // namespace veltrana
