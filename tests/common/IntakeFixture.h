// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the intake and answer-entry screen tests: a fresh program
// folder with a small agency list and a generated item bank, a data folder
// with the given clients, the program state loaded from them, and a scripted
// message service that records every box and beep.
#pragma once

#include "ScreenFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <functional>

namespace veltrana::test {

// A complete, plausible client record.
inline ClientRecord makeClient(const QString& first, const QString& last, const QString& editCount = "0",
                               const QString& nameDeleted = "0", const QString& answers = QString())
{
    ClientRecord r;
    r.setValue(Field::FirstName, first);
    r.setValue(Field::LastName, last);
    r.setValue(Field::MiddleInitial, "Q");
    r.setValue(Field::SSNLast4, "4321");
    r.setValue(Field::Age, "34");
    r.setValue(Field::DateOfBirth, "05/17/1990");
    r.setValue(Field::Gender, "1");
    r.setValue(Field::Race, "2");
    r.setValue(Field::MaritalStatus, "3");
    r.setValue(Field::Education, "4");
    r.setValue(Field::TestDate, "03/02/2024");
    r.setValue(Field::County, "10-Jarrowfen");
    r.setValue(Field::AgencyCode, "37");
    r.setValue(Field::DriversLicense, "B123-456-78-901-2");
    r.setValue(Field::ArrestReason, "1");
    r.setValue(Field::BAC, ".12");
    r.setValue(Field::DUIDate, "02/01/2024");
    r.setValue(Field::Accident, "2");
    r.setValue(Field::Reduced, "2");
    r.setValue(Field::DUIPending, "2");
    r.setValue(Field::Suspended, "1");
    r.setValue(Field::DUISchools, "2");
    for (Field f : {Field::NumDUISchools, Field::LifetimeDUI, Field::ALCArrests, Field::DUIReduced,
                    Field::Past5ALC, Field::Past5DRG, Field::Past5ATF, Field::Past5MV})
        r.setValue(f, "1");
    r.setValue(Field::Answers, answers.isEmpty() ? QString(kItemCount, QLatin1Char('1')) : answers);
    r.setValue(Field::EditCount, editCount);
    r.setValue(Field::NameDeleted, nameDeleted);
    return r;
}

// Item types 0 (True/False) for items 1 to 84 and 3 (frequency) after.
inline int twoSectionTypes(int id)
{
    return id <= 84 ? 0 : 3;
}

// Writes an item bank whose English table gives item `id` the type
// `typeOf(id)` through its second answer text.
inline bool writeItemBank(const QString& path, const std::function<int(int)>& typeOf)
{
    QFile::remove(path);
    bool ok = true;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("intake-fixture"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        ok = ok && q.exec(QStringLiteral(
                       "CREATE TABLE English (ID INTEGER, TestQuestion TEXT, ANSWER1 TEXT, "
                       "ANSWER2 TEXT, ANSWER3 TEXT, ANSWER4 TEXT, ANSWER5 TEXT, QuestionAudio TEXT, "
                       "ChoiceAudio1 TEXT, ChoiceAudio2 TEXT, ChoiceAudio3 TEXT, ChoiceAudio4 TEXT, "
                       "ChoiceAudio5 TEXT)"));
        db.transaction();
        for (int id = 1; id <= kItemCount && ok; ++id) {
            static const char* const kSecond[] = {"False", "No", "Two", "Sometimes", "Mostly True", "Often"};
            const int type = typeOf(id);
            const bool five = type == 4 || type == 5;
            const bool four = type == 2 || type == 3 || five;
            q.prepare(
                QStringLiteral("INSERT INTO English VALUES (?, ?, ?, ?, ?, ?, ?, '', '', '', '', '', '')"));
            q.addBindValue(id);
            q.addBindValue(QStringLiteral("Statement %1").arg(id));
            q.addBindValue(QStringLiteral("First"));
            q.addBindValue(QString::fromLatin1(kSecond[type]));
            q.addBindValue(four ? QStringLiteral("Third") : QString());
            q.addBindValue(four ? QStringLiteral("Fourth") : QString());
            q.addBindValue(five ? QStringLiteral("Fifth") : QString());
            ok = q.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("intake-fixture"));
    return ok;
}

class IntakeFixture : public ScreenFixture
{
public:
    explicit IntakeFixture(const QList<ClientRecord>& clients = {},
                           const std::function<int(int)>& typeOf = twoSectionTypes)
    {
        // Only the files these screens read: the lists and the settings (the
        // shipped program folder with its sounds is large to copy per test).
        QByteArray bytes;
        for (const ClientRecord& r : clients)
            bytes += r.bytes();
        const QString data = dataFolder();
        const QString program = programFolder();
        QFile::copy(sourceDataPath("ctylist.txt"), program + "/ctylist.txt");
        QFile::copy(sourceDataPath("tavtest.ini"), program + "/tavtest.ini");
        QFile::copy(fixturePath("intake/agency.txt"), program + "/agency.txt");
        QFile::copy(fixturePath("intake/agency.txt"), data + "/agency.txt");
        QFile::copy(fixturePath("intake/TID"), data + "/TID");
        writeAll(data + "/Data501.TAV", bytes);

        loadState();
        QVERIFY(writeItemBank(appState().itemDatabasePath(), typeOf));
    }
};

// Keys as a person types them: always to the widget that has the focus.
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

inline void pressKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "no widget has the focus");
    QTest::keyClick(target, key, mods);
}

inline QString focusName()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

} // namespace veltrana::test
