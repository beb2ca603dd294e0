// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QMessageBox>
#include <QString>

class QDialog;
class QWidget;

namespace veltrana {

// The one way the program shows message boxes, beeps, asks for files and
// folders and runs modal windows. Windows never call QMessageBox, QFileDialog
// or QDialog::exec directly, so tests replace this service with a scripted one
// (ScriptedMessageService) and answer every question without a modal loop.
class MessageService
{
public:
    virtual ~MessageService();

    // Shows a message box and returns the button the user chose. `icon`:
    // Critical is the stop icon, Question the question mark, Warning the
    // exclamation mark, Information the "i".
    virtual QMessageBox::StandardButton
    show(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon,
         QMessageBox::StandardButtons buttons = QMessageBox::Ok,
         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    virtual void beep();

    // File and folder choosers; an empty result means the user cancelled.
    virtual QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter = {});
    virtual QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter = {});
    virtual QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir);

    // Runs a modal window (a screen, a print dialog, ...) and returns its
    // result (QDialog::Accepted or QDialog::Rejected, or what done() gave).
    virtual int runModal(QDialog& dialog);

    // Shorthands for the usual icons.
    QMessageBox::StandardButton stop(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    QMessageBox::StandardButton exclamation(QWidget* parent, const QString& title, const QString& text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Yes |
                                                                                QMessageBox::No);
};

// Message boxes over `window` (or any of its children) use `font`, where
// the window's own readers need larger type than the default.
void setMessageFont(QWidget* window, const QFont& font);
// The font of a message box over `parent`: the one its window asked for, or
// the usual one of message boxes.
QFont messageFont(const QWidget* parent);

// The service in use for the process (the real one unless a test installed
// another).
MessageService& messages();

// Installs `service` for the process; nullptr restores the real one. Returns
// the service that was installed before. The caller keeps ownership.
MessageService* setMessageService(MessageService* service);

// Installs a service for the lifetime of the object (tests).
class ScopedMessageService
{
public:
    explicit ScopedMessageService(MessageService& service) : m_previous(setMessageService(&service)) {}
    ~ScopedMessageService() { setMessageService(m_previous); }
    ScopedMessageService(const ScopedMessageService&) = delete;
    ScopedMessageService& operator=(const ScopedMessageService&) = delete;

private:
    MessageService* m_previous;
};

} // namespace veltrana
