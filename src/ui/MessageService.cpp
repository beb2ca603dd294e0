// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MessageService.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QVariant>

namespace veltrana {

namespace {
// The service that setMessageService installed. While it is null, messages() falls back to
// realService(). This file never owns or deletes it.
MessageService* g_installed = nullptr;

// The real service is a function-local static, so it is built on the first call to messages()
// rather than during static initialisation.
MessageService& realService()
{
    static MessageService service;
    return service;
}
} // namespace

MessageService::~MessageService() = default;

namespace {
// The font is kept as a dynamic property on the top-level window. Both setMessageFont and
// messageFont go through window(), so a font set via any child widget applies to message boxes
// over every widget of that window.
const char* const kMessageFontProperty = "veltranaMessageFont";
} // namespace

void setMessageFont(QWidget* window, const QFont& font)
{
    // A null window is ignored, so no font is stored anywhere.
    if (window)
        window->window()->setProperty(kMessageFontProperty, font);
}

QFont messageFont(const QWidget* parent)
{
    // With no parent, or a window that never had the property set, the result is the application's
    // font for the QMessageBox class.
    const QVariant font = parent ? parent->window()->property(kMessageFontProperty) : QVariant();
    return font.isValid() ? font.value<QFont>() : QApplication::font("QMessageBox");
}

QMessageBox::StandardButton MessageService::show(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setObjectName(QStringLiteral("msgBox"));
    // The font is set only when the window asked for one. Without the property, the box keeps the
    // font Qt gives it from its parent, rather than an explicit QMessageBox font.
    if (parent && parent->window()->property(kMessageFontProperty).isValid())
        box.setFont(messageFont(parent));
    box.setAccessibleName(title);
    box.setAccessibleDescription(text);
    // NoButton leaves the choice of default button to QMessageBox itself.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // For standard buttons, exec() returns the StandardButton value of the button pressed, which
    // is what makes this cast valid. The box lives on the stack and is gone once this returns.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MessageService::beep()
{
    QApplication::beep();
}

QString MessageService::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                        const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString MessageService::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                        const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString MessageService::getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

int MessageService::runModal(QDialog& dialog)
{
    // Every modal loop of the program passes through this virtual. A replacement service can
    // override it and return a result without ever calling exec().
    return dialog.exec();
}

QMessageBox::StandardButton MessageService::stop(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons)
{
    // Each shorthand goes through the virtual show() and passes no default button, so an installed
    // service sees these calls as ordinary show() calls.
    return show(parent, title, text, QMessageBox::Critical, buttons);
}

QMessageBox::StandardButton MessageService::information(QWidget* parent, const QString& title,
                                                        const QString& text,
                                                        QMessageBox::StandardButtons buttons)
{
    return show(parent, title, text, QMessageBox::Information, buttons);
}

QMessageBox::StandardButton MessageService::exclamation(QWidget* parent, const QString& title,
                                                        const QString& text,
                                                        QMessageBox::StandardButtons buttons)
{
    return show(parent, title, text, QMessageBox::Warning, buttons);
}

QMessageBox::StandardButton MessageService::question(QWidget* parent, const QString& title,
                                                     const QString& text,
                                                     QMessageBox::StandardButtons buttons)
{
    return show(parent, title, text, QMessageBox::Question, buttons);
}

MessageService& messages()
{
    // An installed service always wins over the real one.
    return g_installed ? *g_installed : realService();
}

MessageService* setMessageService(MessageService* service)
{
    // The previous pointer is returned so that ScopedMessageService can put it back in its
    // destructor. Nesting works as long as scopes end in reverse order.
    MessageService* previous = g_installed;
    g_installed = service;
    return previous;
}

} // namespace veltrana
