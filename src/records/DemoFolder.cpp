// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/DemoFolder.h"

#include "records/CodeLists.h"
#include "records/NameScrambler.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeFile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <random>

namespace veltrana {

namespace {

// The answers each demo client gives, chosen so that the demo folder shows
// the whole range of the report: every substance use disorder level, valid,
// guarded and invalid Truthfulness, skipped items and a deleted name.
struct DemoProfile
{
    const char16_t* first;
    const char16_t* last;
    char middle;
    int gender;     // 1 male, 2 female, 0 not given
    int age;        // at the test date
    int education;  // 1 8th grade or less .. 5 college graduate
    int marital;    // 0 not given, 1 single .. 5 widowed
    double alcohol; // share of the alcohol statements admitted
    double drugs;   // share of the drug statements admitted
    double driving; // share of the risky driving statements admitted
    double stress;  // 0 calm .. 1 strained
    int denials;    // small faults denied (of 24)
    int criteria;   // substance use disorder criteria met, 0..11
    bool drugSide;  // criteria met through the drug statements
    int skipped;    // stress items left unanswered (5 or more: not scoreable)
    bool yesSayer;  // answers True to nearly every statement of section 1
    bool nameDeleted;
};

// Invented people; a few names use the accented letters of Windows-1252, as
// Spanish-speaking clients' names do.
constexpr DemoProfile kProfiles[] = {
    // Low on every scale; Spanish speaker.
    {u"María", u"Núñez", 'L', 2, 34, 3, 2, 0.05, 0.0, 0.1, 0.2, 4, 0, false, 0, false, false},
    // Moderate: some drinking problems, two criteria.
    {u"Dorian", u"Vasquell", 'T', 1, 27, 4, 1, 0.35, 0.0, 0.3, 0.4, 5, 2, false, 0, false, false},
    // Low, with the stress items left unanswered.
    {u"ann", u"LEE", ' ', 2, 45, 5, 3, 0.15, 0.0, 0.2, 0.3, 6, 1, false, 6, false, false},
    // Problem: an established drinking problem, four criteria.
    {u"Tobias", u"Wrenfield", 'J', 1, 52, 2, 3, 0.6, 0.05, 0.5, 0.5, 4, 4, false, 0, false, false},
    // Guarded: denies most small faults and every problem.
    {u"Zoë", u"Harrowby", 'K', 2, 38, 4, 2, 0.0, 0.0, 0.05, 0.1, 13, 0, false, 0, false, false},
    // Severe: alcohol and drugs; Spanish speaker.
    {u"José", u"Peñalosa", 'A', 1, 41, 1, 4, 0.85, 0.6, 0.6, 0.7, 3, 8, false, 0, false, false},
    // Invalid: denies nearly every small fault.
    {u"Cassius", u"mcDONALD", 'R', 1, 23, 3, 1, 0.1, 0.0, 0.2, 0.3, 21, 0, false, 0, false, false},
    // Problem: drug use, five criteria met through drug use.
    {u"Ingrid", u"Solveth", ' ', 2, 29, 4, 1, 0.2, 0.7, 0.4, 0.6, 5, 5, true, 0, false, false},
    // Severe drinking problem and risky driving.
    {u"Rafe", u"Okonkwe", 'D', 1, 58, 3, 3, 0.9, 0.1, 0.7, 0.5, 2, 9, false, 0, false, false},
    // Moderate, name deleted after the report was sent.
    {u"Delphine", u"Marchetti", 'S', 2, 47, 5, 5, 0.3, 0.0, 0.3, 0.3, 6, 3, false, 0, false, true},
    // Young driver with risky habits, little drinking; sex not given.
    {u"Quinn", u"Abernathy", 'E', 0, 19, 3, 1, 0.1, 0.05, 0.8, 0.4, 5, 0, false, 0, false, false},
    // Invalid: answered True to nearly every statement.
    {u"Bruno", u"Kettleby", 'M', 1, 33, 3, 2, 1.0, 1.0, 1.0, 0.5, 2, 11, false, 0, true, false},
};

constexpr int kTruthItems[] = {1,  4,  7,  10, 13, 16, 20, 23, 26, 30, 36, 39,
                               42, 46, 53, 56, 59, 64, 66, 70, 73, 78, 80, 83};
constexpr int kAlcoholItems[] = {2,  6,  12, 14, 17, 19, 22, 24, 32, 34,
                                 35, 37, 45, 48, 51, 60, 61, 67, 75, 76};
constexpr int kDrugItems[] = {8, 27, 29, 31, 41, 43, 47, 50, 52, 54, 57, 63, 68, 77, 82, 84};
constexpr int kDrivingItems[] = {3,  5,  9,  11, 18, 21, 25, 28, 33, 38, 40,
                                 44, 49, 55, 58, 62, 69, 71, 72, 74, 79, 81};
constexpr int kSafeDrivingItems[] = {15, 65}; // True is the safe answer
constexpr int kStressUp[] = {85, 87, 90, 92, 95, 98, 100, 102, 104, 106};
constexpr int kStressDown[] = {86, 88, 89, 91, 93, 97, 99, 101, 103, 105};

// The substance use disorder criteria: an alcohol-side and a drug-side item
// each, and the answer that denies it (2 False, 4 never); 0 for no item.
struct Criterion
{
    int alcohol;
    int alcoholDeny;
    int drug;
    int drugDeny;
};
constexpr Criterion kCriteria[] = {
    {48, 2, 50, 2}, {109, 4, 0, 0}, {17, 2, 54, 2}, {111, 4, 47, 2}, {22, 2, 113, 4}, {119, 4, 27, 2},
    {32, 2, 0, 0},  {120, 4, 0, 0}, {35, 2, 63, 2}, {108, 4, 41, 2}, {0, 0, 112, 4},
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

// Answer 1..4 of a section 3 item whose answer 1 is the most: `level` 0..1.
QChar graded(double level)
{
    return QChar(u'0' + std::clamp(4 - static_cast<int>(level * 3.0 + 0.5), 1, 4));
}

QString answers(Dice& dice, const DemoProfile& p)
{
    QString a(kItemCount, QLatin1Char('2'));
    auto set = [&a](int item, int value) { a[item - 1] = QChar(u'0' + value); };
    auto admit = [&](const int* items, size_t n, double share) {
        for (size_t i = 0; i < n; ++i)
            set(items[i], dice.chance(share) ? 1 : 2);
    };
    // Small faults: the first ones are admitted, the last `denials` denied.
    const int truthCount = static_cast<int>(std::size(kTruthItems));
    for (int i = 0; i < truthCount; ++i)
        set(kTruthItems[i], i < truthCount - p.denials ? 1 : 2);
    admit(kAlcoholItems, std::size(kAlcoholItems), p.alcohol);
    admit(kDrugItems, std::size(kDrugItems), p.drugs);
    admit(kDrivingItems, std::size(kDrivingItems), p.driving);
    for (int item : kSafeDrivingItems)
        set(item, dice.chance(p.driving) ? 2 : 1);

    // Section 2: how often.
    const int strain = static_cast<int>(p.stress * 3.0 + 0.5);
    for (int item : kStressUp)
        set(item, std::clamp(1 + strain + dice.between(-1, 0), 1, 4));
    for (int item : kStressDown)
        set(item, std::clamp(4 - strain + dice.between(0, 1), 1, 4));
    set(94, dice.between(2, 3));
    set(96, dice.between(1, 3));

    // Section 3.
    set(107, p.alcohol >= 0.8 ? 2 : p.alcohol >= 0.55 ? 1 : 4);
    set(110, p.drugs >= 0.6 ? 1 : 4);
    for (int item : {108, 109, 111, 119, 120})
        a[item - 1] = graded(p.alcohol * 0.8);
    for (int item : {112, 113})
        a[item - 1] = graded(p.drugs * 0.8);
    a[114 - 1] = graded(p.alcohol);
    a[115 - 1] = graded(p.drugs);
    set(116, p.alcohol >= 0.8 ? 1 : p.alcohol >= 0.5 ? 2 : p.alcohol >= 0.3 ? 3 : 4);
    set(117, p.drugs >= 0.6 ? 1 : p.drugs >= 0.4 ? 2 : p.drugs >= 0.1 ? 3 : 4);
    set(118, p.alcohol >= 0.8 && p.drugs >= 0.5 ? 3 : 4);
    set(121, p.drugs >= 0.6 ? 3 : p.drugs >= 0.4 ? 2 : p.drugs > 0 ? 4 : 1);
    set(122, p.drugs >= 0.5 ? 3 : 1);
    set(123, p.alcohol >= 0.8 ? 1 : p.alcohol >= 0.5 ? 2 : p.alcohol > 0 ? 3 : 4);
    set(124, p.drugs >= 0.6 ? 2 : p.drugs > 0 ? 3 : 4);

    // The criteria: exactly `criteria` of them met, the rest denied on both sides.
    int met = 0;
    for (const Criterion& c : kCriteria) {
        const bool meet = met < p.criteria;
        const bool viaDrug = p.drugSide ? c.drug != 0 : c.alcohol == 0;
        if (meet) {
            const int item = viaDrug ? c.drug : c.alcohol;
            set(item, item <= kSectionOneLast ? 1 : 2);
            ++met;
            continue;
        }
        if (c.alcohol)
            set(c.alcohol, c.alcoholDeny);
        if (c.drug)
            set(c.drug, c.drugDeny);
    }
    if (p.yesSayer)
        for (int item = 1; item <= kSectionOneLast; ++item)
            set(item, item % 29 == 0 ? 2 : 1);
    for (int i = 0; i < p.skipped; ++i)
        set(kStressUp[i % std::size(kStressUp)], 0);
    return a;
}

} // namespace

QList<ClientRecord> makeDemoClients(int count, const AgencyList& agencies, const CountyList& counties,
                                    quint32 seed)
{
    Dice dice(seed);
    QList<ClientRecord> clients;
    const QDate firstTest(2026, 1, 5);
    // Blood alcohol at the arrest, higher for heavier drinkers.
    static const char* const kLowBac[] = {".08", ".09", ".10", "R", ".05"};
    static const char* const kMidBac[] = {".12", ".14", ".15", "N", ".11"};
    static const char* const kHighBac[] = {".18", ".21", ".26", ".19", "R"};
    static const char* const kSmallCount[] = {"0", "0", "0", "1", "1", "2", "3", "N"};
    const int profiles = static_cast<int>(std::size(kProfiles));
    for (int i = 0; i < count; ++i) {
        const DemoProfile& who = kProfiles[i % profiles];
        ClientRecord r;
        const double risk = std::clamp(std::max({who.alcohol, who.drugs, who.driving}), 0.05, 1.0);
        const QDate testDate = firstTest.addDays(i * 9 + dice.between(0, 5));
        const int age = who.age + i / profiles;
        const QDate birth = QDate(testDate.year() - age - 1, dice.between(1, 12), dice.between(1, 28));

        QString first = QString::fromUtf16(who.first);
        QString last = QString::fromUtf16(who.last);
        if (i >= profiles)
            first += QString::number(i / profiles + 1);
        r.setValue(Field::FirstName, first);
        r.setValue(Field::LastName, last);
        r.setValue(Field::MiddleInitial, QString(QLatin1Char(who.middle)));
        r.setValue(Field::SSNLast4, QStringLiteral("%1").arg(dice.between(0, 9999), 4, 10, QLatin1Char('0')));
        r.setValue(Field::Age, QString::number(age));
        r.setValue(Field::DateOfBirth, i == 10 ? QStringLiteral("N") : dateText(birth));
        r.setValue(Field::Gender, QString::number(who.gender));
        r.setValue(Field::Race, QString::number(dice.between(0, 6)));
        r.setValue(Field::MaritalStatus, QString::number(who.marital));
        r.setValue(Field::Education, QString::number(who.education));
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
        r.setValue(Field::BAC, QString::fromLatin1(who.alcohol < 0.3   ? dice.pick(kLowBac)
                                                   : who.alcohol < 0.6 ? dice.pick(kMidBac)
                                                                       : dice.pick(kHighBac)));
        r.setValue(Field::DUIDate,
                   i == 7 ? QStringLiteral("N") : dateText(testDate.addDays(-dice.between(20, 120))));
        r.setValue(Field::Accident, QString::number(dice.chance(risk * 0.6) ? 1 : 2));
        r.setValue(Field::Reduced, QString::number(dice.chance(0.15) ? 1 : 2));
        r.setValue(Field::DUIPending, QString::number(dice.chance(risk * 0.3) ? 1 : (i == 4 ? 0 : 2)));
        r.setValue(Field::Suspended, QString::number(dice.chance(risk * 0.7) ? 1 : 2));
        const bool school = dice.chance(risk * 0.8);
        r.setValue(Field::DUISchools, QString::number(school ? 1 : 2));
        r.setValue(Field::NumDUISchools, school ? QString::number(dice.between(1, 3)) : QStringLiteral("0"));
        r.setValue(Field::LifetimeDUI,
                   QString::number(1 + static_cast<int>(who.alcohol * dice.between(0, 4))));
        r.setValue(Field::ALCArrests, QString::fromLatin1(dice.pick(kSmallCount)));
        r.setValue(Field::DUIReduced, QString::fromLatin1(dice.pick(kSmallCount)));
        r.setValue(Field::Past5ALC, QString::number(static_cast<int>(who.alcohol * dice.between(0, 3))));
        r.setValue(Field::Past5DRG, QString::number(static_cast<int>(who.drugs * dice.between(0, 2))));
        r.setValue(Field::Past5ATF, QString::fromLatin1(dice.pick(kSmallCount)));
        r.setValue(Field::Past5MV, QString::number(static_cast<int>(who.driving * dice.between(0, 6))));

        r.setValue(Field::Answers, answers(dice, who));
        r.setValue(Field::EditCount, QString::number(i == 3 ? 3 : (i % 5 == 1 ? 1 : 0)));
        r.setValue(Field::NameDeleted, QStringLiteral("0"));
        if (who.nameDeleted) {
            // As the supervisor's name deletion leaves it.
            QByteArray bytes = r.bytes();
            for (Field f : {Field::FirstName, Field::LastName, Field::MiddleInitial}) {
                const FieldLayout& layout = fieldLayout(f);
                bytes.replace(layout.offset, layout.width,
                              scrambleName(bytes.mid(layout.offset, layout.width)));
            }
            bytes[fieldLayout(Field::NameDeleted).offset] = '1';
            r = ClientRecord::fromBytes(bytes);
        }
        clients.append(r);
    }
    return clients;
}

Result<void> createDemoDataFolder(const QString& dataFolder, const QString& programFolder, int count)
{
    if (count < 1 || count > kMaxClients)
        return Result<void>::failure(
            FileError::Other,
            QStringLiteral("A demo data folder holds 1 to %1 clients, not %2.").arg(kMaxClients).arg(count));
    const QString recordsPath = dataFile(dataFolder, datafiles::kRecords);
    if (QFileInfo(recordsPath).size() > 0)
        return Result<void>::failure(
            FileError::Other, QStringLiteral("%1 already holds client records; choose an empty folder for "
                                             "the demo clients.")
                                  .arg(QDir::toNativeSeparators(recordsPath)));
    AgencyList agencies;
    CountyList counties;
    Result<void> loaded = agencies.load(programFile(programFolder, programfiles::kAgencyList));
    if (!loaded.ok())
        return loaded;
    loaded = counties.load(programFile(programFolder, programfiles::kCountyList));
    if (!loaded.ok())
        return loaded;
    if (!QDir().mkpath(dataFolder))
        return Result<void>::failure(
            FileError::WriteProtected,
            QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(dataFolder)));

    QByteArray records;
    for (const ClientRecord& client : makeDemoClients(count, agencies, counties))
        records += client.bytes();
    Result<void> step = writeFileAtomically(dataFile(dataFolder, datafiles::kMarker),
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
