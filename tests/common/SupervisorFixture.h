// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the supervisor screen tests: a fresh program folder with
// the files the report needs (no sounds), a secret code, a data folder with
// the given clients loaded into the program state, and a scripted message
// service that records every box and beep.
#pragma once

#include "ScreenFixture.h"

#include "storage/SecretCode.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

namespace veltrana::test {

inline const QString kTestSecretCode = QStringLiteral("K");

// A complete client; `answers` defaults to a mix of every allowed value.
inline ClientRecord supervisorClient(const QString& first, const QString& last,
                                     const QString& answers = QString())
{
    ClientRecord r;
    r.setValue(Field::FirstName, first);
    r.setValue(Field::LastName, last);
    r.setValue(Field::MiddleInitial, "J");
    r.setValue(Field::SSNLast4, "1234");
    r.setValue(Field::Age, "41");
    r.setValue(Field::DateOfBirth, "02/11/1983");
    r.setValue(Field::Gender, "2");
    r.setValue(Field::Race, "1");
    r.setValue(Field::MaritalStatus, "2");
    r.setValue(Field::Education, "3");
    r.setValue(Field::TestDate, "04/09/2024");
    r.setValue(Field::County, "05-Ostmere");
    r.setValue(Field::AgencyCode, "1");
    r.setValue(Field::DriversLicense, "C555-111-22-333-4");
    r.setValue(Field::ArrestReason, "1");
    r.setValue(Field::BAC, ".14");
    r.setValue(Field::DUIDate, "03/30/2024");
    for (Field f : {Field::Accident, Field::Reduced, Field::DUIPending, Field::Suspended, Field::DUISchools})
        r.setValue(f, "2");
    for (Field f : {Field::NumDUISchools, Field::LifetimeDUI, Field::ALCArrests, Field::DUIReduced,
                    Field::Past5ALC, Field::Past5DRG, Field::Past5ATF, Field::Past5MV})
        r.setValue(f, "0");
    QString mix;
    for (int item = 1; item <= kItemCount; ++item)
        mix += QString::number(item <= 84 ? 1 + item % 2 : item % 5);
    r.setValue(Field::Answers, answers.isNull() ? mix : answers);
    r.setValue(Field::EditCount, "0");
    r.setValue(Field::NameDeleted, "0");
    return r;
}

class SupervisorFixture : public ScreenFixture
{
public:
    explicit SupervisorFixture(const QList<ClientRecord>& clients = {})
    {
        // The files at the top of the build's program folder (the report's
        // scoring data, narratives, style sheet, lists, settings).
        const QString program = programFolder();
        const QDir built(QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR));
        for (const QFileInfo& file : built.entryInfoList(QDir::Files))
            QFile::copy(file.absoluteFilePath(), QDir(program).filePath(file.fileName()));

        const QString data = dataFolder();
        QFile::copy(built.filePath("agency.txt"), data + "/agency.txt");
        writeAll(data + "/TID", "FL-TAV2\r\n");
        setClients(clients);

        loadState();
        QVERIFY(appState()
                    .settings()
                    .setValue(QString::fromLatin1(kSecretCodeSection), QString::fromLatin1(kSecretCodeKey),
                              hashSecretCode(kTestSecretCode))
                    .ok());
    }

    void setClients(const QList<ClientRecord>& clients)
    {
        QByteArray bytes;
        for (const ClientRecord& r : clients)
            bytes += r.bytes();
        writeAll(recordsFile(), bytes);
    }
};

// Keys as a person types them: always to the widget that has the focus.
inline void typeText(const QString& text)
{
    for (const QChar ch : text) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target, "no widget has the focus");
        QTest::keyClick(target, ch.toLatin1());
    }
}

inline void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "no widget has the focus");
    QTest::keyClick(target, key, mods);
}

inline QString focusedName()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

// What the user does in the secret-code prompt: types `code` and confirms it
// with Enter twice (to "Information OK", then pressing it); a null code
// cancels with "Cancel Input".
inline void answerSecretCode(ScriptedMessageService& messages, const QString& code)
{
    messages.onDialog(QStringLiteral("frmMyInputBox"), [code](QDialog& box) {
        auto* input = box.findChild<QLineEdit*>(QStringLiteral("txtInput"));
        QVERIFY(input);
        if (code.isNull()) {
            box.findChild<QWidget*>(QStringLiteral("cmdMenuChoice_1"))->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            return;
        }
        input->setFocus();
        QTest::keyClicks(input, code);
        QTest::keyClick(input, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
}

} // namespace veltrana::test
