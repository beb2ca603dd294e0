// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the on-screen test screens' tests: a small item bank with
// the item shapes that matter, a data folder with two tested clients (a new
// client goes into slot 3), and a sound player that records what it is asked
// to play.
#pragma once

#include "Keyboard.h"
#include "TestSupport.h"
#include "administer/SoundPlayer.h"
#include "inventory/ItemBank.h"
#include "records/ClientTable.h"
#include "storage/Manifest.h"
#include "storage/SecretCode.h"
#include "ui/AppState.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QtTest>

#include <memory>

namespace veltrana::test {

// The item shapes of the fixture bank, by item number.
inline constexpr int kThreeChoiceItem = 5;  // ANSWER3 text, ANSWER4 NULL, ANSWER5 empty
inline constexpr int kFiveChoiceItem = 6;   // all five answers
inline constexpr int kGapChoiceItem = 7;    // ANSWER3 NULL, ANSWER4 empty, ANSWER5 text
inline constexpr int kFourChoiceItem = 10;  // four answers inside section 1
inline constexpr int kPaddedSoundItem = 12; // QuestionAudio with blanks around it

// One item row of the fixture bank in `language`.
inline ItemRow fixtureRow(const QString& language, int id)
{
    const bool spanish = language == QStringLiteral("Spanish");
    ItemRow row;
    row.id = id;
    row.question = spanish ? QStringLiteral("Afirmación número %1.").arg(id)
                           : QStringLiteral("Statement number %1.").arg(id);
    row.questionAudio = QStringLiteral("Q%1").arg(id);
    if (id <= 84) {
        row.answers[0] = spanish ? QStringLiteral("Cierto") : QStringLiteral("True");
        row.answers[1] = spanish ? QStringLiteral("Falso") : QStringLiteral("False");
        row.choiceAudio[0] = QStringLiteral("t");
        row.choiceAudio[1] = QStringLiteral("F");
    } else {
        for (int i = 0; i < 4; ++i) {
            row.answers[i] =
                spanish ? QStringLiteral("Respuesta %1").arg(i + 1) : QStringLiteral("Answer %1").arg(i + 1);
            row.choiceAudio[i] = QStringLiteral("A%1").arg(i + 1);
        }
    }
    switch (id) {
    case kThreeChoiceItem:
        row.answers[2] = QStringLiteral("Not sure");
        row.choiceAudio[2] = QStringLiteral("C3");
        row.answers[3] = QString();          // NULL
        row.answers[4] = QStringLiteral(""); // empty
        break;
    case kFiveChoiceItem:
    case kFourChoiceItem:
        for (int i = 2; i < (id == kFiveChoiceItem ? 5 : 4); ++i) {
            row.answers[i] = QStringLiteral("Choice %1").arg(i + 1);
            row.choiceAudio[i] = QStringLiteral("C%1").arg(i + 1);
        }
        break;
    case kGapChoiceItem:
        row.answers[2] = QString();
        row.answers[3] = QStringLiteral("");
        row.answers[4] = QStringLiteral("Fifth answer");
        row.choiceAudio[4] = QStringLiteral("C5");
        break;
    case kPaddedSoundItem:
        row.questionAudio = QStringLiteral("  Q12 ");
        break;
    default:
        break;
    }
    return row;
}

// Writes an item database with the language tables `tables` (in that order)
// of the fixture rows; `extraTables` adds tables that are not languages.
inline void writeItemBank(const QString& path, const QStringList& tables, const QStringList& extraTables = {})
{
    QFile::remove(path);
    const QString name = QStringLiteral("fixture-bank");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        const QString columns = QStringLiteral(
            "(ID INTEGER, TestQuestion TEXT, ANSWER1 TEXT, ANSWER2 TEXT, ANSWER3 TEXT, ANSWER4 TEXT, ANSWER5 "
            "TEXT, "
            "QuestionAudio TEXT, ChoiceAudio1 TEXT, ChoiceAudio2 TEXT, ChoiceAudio3 TEXT, ChoiceAudio4 TEXT, "
            "ChoiceAudio5 TEXT)");
        for (const QString& table : extraTables)
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE \"%1\" %2").arg(table, columns)));
        for (const QString& table : tables) {
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE \"%1\" %2").arg(table, columns)));
            QVERIFY(db.transaction());
            for (int id = 1; id <= 124; ++id) {
                const ItemRow row = fixtureRow(table, id);
                q.prepare(QStringLiteral("INSERT INTO \"%1\" VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)").arg(table));
                q.addBindValue(row.id);
                q.addBindValue(row.question);
                for (const QString& answer : row.answers)
                    q.addBindValue(answer.isNull() ? QVariant() : QVariant(answer));
                q.addBindValue(row.questionAudio);
                for (const QString& audio : row.choiceAudio)
                    q.addBindValue(audio.isNull() ? QVariant() : QVariant(audio));
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
            QVERIFY(db.commit());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A player that plays nothing and remembers what it was asked to play.
struct SoundLog
{
    QStringList requested; // "<language>/<file>" for each play, "" for an empty name
    int stops = 0;
    bool deviceWorks = true;

    void clear()
    {
        requested.clear();
        stops = 0;
    }
};

class RecordingSoundPlayer : public SoundPlayer
{
public:
    explicit RecordingSoundPlayer(SoundLog& log) : m_log(log) {}
    bool open() override { return m_log.deviceWorks; }
    void play(const QString& path) override
    {
        if (path.isEmpty()) {
            m_log.requested << QString();
            return;
        }
        const QFileInfo info(path);
        m_log.requested << info.dir().dirName() + QLatin1Char('/') + info.fileName();
    }
    void stop() override { ++m_log.stops; }

private:
    SoundLog& m_log;
};

// A program folder with the settings and lists of the build but without its
// item bank, manifest and sound files (the tests write their own bank, which
// the build's manifest would refuse; copying the sounds would only cost time).
inline std::unique_ptr<QTemporaryDir> makeSettingsOnlyProgramDir()
{
    auto dir = std::make_unique<QTemporaryDir>();
    const QDir built(QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR));
    for (const QFileInfo& file : built.entryInfoList(QDir::Files)) {
        if (file.fileName() != QLatin1String(kItemDatabaseName) &&
            file.fileName() != QLatin1String(kManifestFileName))
            QFile::copy(file.filePath(), dir->filePath(file.fileName()));
    }
    return dir;
}

inline const QString kFixtureSecretCode = QStringLiteral("K");

// A program folder with the fixture item bank, the data folder of two tested
// clients, the application state pointing at both, and a new client in slot
// 3 as client information and court history leave it.
struct OnScreenFixture
{
    std::unique_ptr<QTemporaryDir> program = makeSettingsOnlyProgramDir();
    std::unique_ptr<QTemporaryDir> data = makeDataDir(QStringLiteral("onscreen"));
    SoundLog sounds;
    QByteArray fileBefore;

    explicit OnScreenFixture(const QStringList& tables = {QStringLiteral("English"),
                                                          QStringLiteral("Spanish")},
                             const QStringList& extraTables = {})
    {
        writeItemBank(ItemBank::pathInProgramDir(program->path()), tables, extraTables);
        AppState& state = appState();
        state.reset();
        state.setProgramFolder(program->path());
        state.setDataFolder(data->path());
        state.setSoundFolder(program->path());
        state.settings().setValue(QString::fromLatin1(kSecretCodeSection),
                                  QString::fromLatin1(kSecretCodeKey), hashSecretCode(kFixtureSecretCode));
        const Result<void> loaded = state.clients().loadAll(state.recordsFilePath(), false);
        if (!loaded.ok())
            qFatal("fixture data folder: %s", qPrintable(loaded.message));
        fileBefore = readAll(state.recordsFilePath());

        ClientTable& clients = state.clients();
        const int slot = clients.recordCount() + 1;
        clients.setCurrentClient(slot);
        ClientRecord& record = clients.slot(slot);
        record.clear();
        record.setValue(Field::FirstName, QStringLiteral("Nuevo"));
        record.setValue(Field::LastName, QStringLiteral("Cliente"));
        record.setValue(Field::Answers, QString(124, QLatin1Char('0')));
        record.setValue(Field::EditCount, QStringLiteral("0"));
        record.setValue(Field::NameDeleted, QStringLiteral("0"));
        state.continueFlag = true;
    }
    ~OnScreenFixture() { appState().reset(); }
    OnScreenFixture(const OnScreenFixture&) = delete;
    OnScreenFixture& operator=(const OnScreenFixture&) = delete;

    QByteArray fileNow() const { return readAll(appState().recordsFilePath()); }

    // Players that record what the screens asked for in `sounds`.
    SoundPlayer::Factory soundPlayers()
    {
        return [this] { return std::make_unique<RecordingSoundPlayer>(sounds); };
    }
};

} // namespace veltrana::test
