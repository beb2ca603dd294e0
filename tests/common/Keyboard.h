// SPDX-License-Identifier: GPL-3.0-or-later
// Keys as a person at the keyboard gives them: always to the widget that has
// the focus, so a test finds out when the focus is not where a user expects.
#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

namespace veltrana::test {

// Types `text` one character at a time. QTest::keyClick handles ASCII only;
// other characters ("ñ") go as a key event carrying the text.
inline void typeKeys(const QString& text)
{
    for (const QChar ch : text) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target, "no widget has the focus");
        if (ch.unicode() < 128)
            QTest::keyClick(target, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "no widget has the focus");
    QTest::keyClick(target, key, modifiers);
}

// The object name of the widget that has the focus; empty when none has.
inline QString focusName()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

} // namespace veltrana::test
