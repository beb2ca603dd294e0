// SPDX-License-Identifier: GPL-3.0-or-later
#include "DemoFolder.h"

#include "CodeLists.h"
#include "ProgramFolder.h"
#include "SafeFile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <random>

namespace veltrana {

namespace {

struct DemoName
{
    const char16_t* first;
    const char16_t* last;
    char middle;
    int gender; // 1 male, 2 female, 0 not given
};

// Invented people; a few names use the accented letters of Windows-1252.
constexpr DemoName kNames[] = {
    {u"María", u"Núñez", 'L', 2},       {u"Dorian", u"Vasquell", 'T', 1},
    {u"ann", u"LEE", ' ', 2},           {u"Tobias", u"Wrenfield", 'J', 1},
    {u"Zoë", u"Harrowby", 'K', 2},      {u"José", u"Peñalosa", 'A', 1},
    {u"Cassius", u"mcDONALD", 'R', 1},  {u"Ingrid", u"Solveth", ' ', 2},
    {u"Rafe", u"Okonkwe", 'D', 1},      {u"Delphine", u"Marchetti", 'S', 2},
    {u"Quinn", u"Abernathy", 'E', 0},   {u"Bruno", u"Kettleby", 'M', 1},
    {u"Lucía", u"Ferreira", 'P', 2},    {u"Amos", u"Thistlewood", 'B', 1},
    {u"Renata", u"Blackridge", ' ', 2}, {u"Silas", u"Guðmundsen", 'O', 1},
    {u"Petra", u"Vonholt", 'C', 2},     {u"Emil", u"Strand", 'V', 1},
};

class Dice
{
public:
    explicit Dice(quint32 seed) : m_engine(seed) {}
    // A whole number from low to high.
    int between(int low, int high)
    {
        return low + static_cast<int>(m_engine() % static_cast<quint32>(high - low + 1));
    }
    // True with the given chance (0 to 1).
    bool chance(double p) { return (m_engine() % 10000) < static_cast<quint32>(p * 10000); }
    template <typename T, size_t N> const T& pick(const T (&items)[N]) { return items[m_engine() % N]; }

private:
    std::mt19937 m_engine;
};

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

QString answers(Dice& dice, double risk, int omitted)
{
    QString text;
    for (int item = 1; item <= kItemCount; ++item) {
        if (item <= 84) {
            text += dice.chance(risk) ? QLatin1Char('1') : QLatin1Char('2');
        } else {
            // Four choices: low-risk clients lean to the first, high-risk to the last.
            const int centre = 1 + static_cast<int>(risk * 3.0 + 0.5);
            const int value = std::clamp(centre + dice.between(-1, 1), 1, 4);
            text += QChar(u'0' + value);
        }
    }
    for (int i = 0; i < omitted; ++i)
        text[dice.between(0, kItemCount - 1)] = QLatin1Char('0');
    return text;
}

} // namespace

QList<ClientRecord> makeDemoClients(int count, const AgencyList& agencies, const CountyList& counties,
                                    quint32 seed)
{
    Dice dice(seed);
    QList<ClientRecord> clients;
    const QDate firstTest(2026, 1, 5);
    static const char* const kBac[] = {".08", ".12", ".15", ".21", ".05", "R", "N", ".18", ".10", ".26"};
    static const char* const kSmallCount[] = {"0", "0", "0", "1", "1", "2", "3", "N"};
    for (int i = 0; i < count; ++i) {
        const DemoName& who = kNames[static_cast<size_t>(i) % std::size(kNames)];
        ClientRecord r;
        const double risk = 0.1 + 0.8 * ((i * 7) % 12) / 11.0; // spread low to high
        const QDate testDate = firstTest.addDays(i * 9 + dice.between(0, 5));
        const int age = dice.between(18, 66);
        const QDate birth = QDate(testDate.year() - age - 1, dice.between(1, 12), dice.between(1, 28));

        QString first = QString::fromUtf16(who.first);
        QString last = QString::fromUtf16(who.last);
        if (i >= static_cast<int>(std::size(kNames)))
            first += QString::number(i / static_cast<int>(std::size(kNames)) + 1);
        r.setValue(Field::FirstName, first);
        r.setValue(Field::LastName, last);
        r.setValue(Field::MiddleInitial, QString(QLatin1Char(who.middle)));
        r.setValue(Field::SSNLast4, QStringLiteral("%1").arg(dice.between(0, 9999), 4, 10, QLatin1Char('0')));
        r.setValue(Field::Age, QString::number(age));
        r.setValue(Field::DateOfBirth, i == 10 ? QStringLiteral("N") : dateText(birth));
        r.setValue(Field::Gender, QString::number(who.gender));
        r.setValue(Field::Race, QString::number(dice.between(0, 6)));
        r.setValue(Field::MaritalStatus, QString::number(dice.between(0, 5)));
        r.setValue(Field::Education, QString::number(dice.between(1, 5)));
        r.setValue(Field::TestDate, dateText(testDate));
        if (counties.count() > 0)
            r.setValue(Field::County, counties.entryText(dice.between(1, counties.count())));
        if (agencies.count() > 0)
            r.setValue(Field::AgencyCode,
                       QString::number(agencies.number(dice.between(1, agencies.count()))));
        if (i % 6 == 5) {
            r.setValue(Field::DriversLicense, QStringLiteral("N"));
        } else {
            const QChar letter =
                last.at(0).toUpper().unicode() < 128 ? last.at(0).toUpper() : QLatin1Char('X');
            r.setValue(Field::DriversLicense, QStringLiteral("%1%2-%3-%4-%5-%6")
                                                  .arg(letter)
                                                  .arg(dice.between(0, 999), 3, 10, QLatin1Char('0'))
                                                  .arg(dice.between(0, 999), 3, 10, QLatin1Char('0'))
                                                  .arg(dice.between(0, 99), 2, 10, QLatin1Char('0'))
                                                  .arg(dice.between(0, 999), 3, 10, QLatin1Char('0'))
                                                  .arg(dice.between(0, 9)));
        }

        // Court history: mostly DUI arrests, with histories growing with risk.
        const int reason = i % 5 == 3 ? dice.between(2, 4) : 1;
        r.setValue(Field::ArrestReason, QString::number(reason));
        r.setValue(Field::BAC, QString::fromLatin1(dice.pick(kBac)));
        r.setValue(Field::DUIDate,
                   i == 7 ? QStringLiteral("N") : dateText(testDate.addDays(-dice.between(20, 120))));
        r.setValue(Field::Accident, QString::number(dice.chance(risk * 0.6) ? 1 : 2));
        r.setValue(Field::Reduced, QString::number(dice.chance(0.15) ? 1 : 2));
        r.setValue(Field::DUIPending, QString::number(dice.chance(risk * 0.3) ? 1 : (i == 4 ? 0 : 2)));
        r.setValue(Field::Suspended, QString::number(dice.chance(risk * 0.7) ? 1 : 2));
        const bool school = dice.chance(risk * 0.8);
        r.setValue(Field::DUISchools, QString::number(school ? 1 : 2));
        r.setValue(Field::NumDUISchools, school ? QString::number(dice.between(1, 3)) : QStringLiteral("0"));
        r.setValue(Field::LifetimeDUI, QString::number(1 + static_cast<int>(risk * dice.between(0, 5))));
        r.setValue(Field::ALCArrests, QString::fromLatin1(dice.pick(kSmallCount)));
        r.setValue(Field::DUIReduced, QString::fromLatin1(dice.pick(kSmallCount)));
        r.setValue(Field::Past5ALC, QString::number(static_cast<int>(risk * dice.between(0, 3))));
        r.setValue(Field::Past5DRG, QString::number(static_cast<int>(risk * dice.between(0, 2))));
        r.setValue(Field::Past5ATF, QString::fromLatin1(dice.pick(kSmallCount)));
        r.setValue(Field::Past5MV, QString::number(static_cast<int>(risk * dice.between(0, 6))));

        const int omitted = i % 4 == 2 ? dice.between(1, 3) : 0;
        r.setValue(Field::Answers, answers(dice, risk, omitted));
        r.setValue(Field::EditCount, QString::number(i == 3 ? 3 : (i % 5 == 1 ? 1 : 0)));
        r.setValue(Field::NameDeleted, QStringLiteral("0"));
        clients.append(r);
    }
    return clients;
}

FileResult createDemoDataFolder(const QString& dataFolder, const QString& programFolder, int count)
{
    if (count < 1 || count > kMaxClients)
        return FileResult::failure(
            FileError::Other,
            QStringLiteral("A demo data folder holds 1 to %1 clients, not %2.").arg(kMaxClients).arg(count));
    const QString recordsPath = dataFile(dataFolder, datafiles::kRecords);
    if (QFileInfo(recordsPath).size() > 0)
        return FileResult::failure(
            FileError::Other, QStringLiteral("%1 already holds client records; choose an empty folder for "
                                             "the demo clients.")
                                  .arg(QDir::toNativeSeparators(recordsPath)));
    AgencyList agencies;
    CountyList counties;
    FileResult loaded = agencies.load(programFile(programFolder, programfiles::kAgencyList));
    if (!loaded.ok())
        return loaded;
    loaded = counties.load(programFile(programFolder, programfiles::kCountyList));
    if (!loaded.ok())
        return loaded;
    if (!QDir().mkpath(dataFolder))
        return FileResult::failure(
            FileError::WriteProtected,
            QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(dataFolder)));

    QByteArray records;
    for (const ClientRecord& client : makeDemoClients(count, agencies, counties))
        records += client.bytes();
    FileResult step = writeFileAtomically(dataFile(dataFolder, datafiles::kMarker),
                                          QByteArray(datafiles::kMarkerText) + "\r\n");
    if (!step.ok())
        return step;
    step = copyFileAtomically(programFile(programFolder, programfiles::kAgencyList),
                              dataFile(dataFolder, datafiles::kAgencyCopy));
    if (!step.ok())
        return step;
    return writeFileAtomically(recordsPath, records);
}

} // namespace veltrana
