// SPDX-License-Identifier: GPL-3.0-or-later
// simulate-sample: a seeded, reproducible sample of simulated clients scored
// with the item key of the blueprint, for building norm tables before real
// clients exist.
#include "cli/Command.h"
#include "cli/Options.h"

#include "records/ClientRecord.h"
#include "scoring/NormBuilder.h"
#include "scoring/Scorer.h"
#include "storage/SafeFile.h"
#include "storage/Win1252.h"

#include <QFile>

#include <cmath>
#include <random>

using namespace veltrana;
using namespace veltrana::cli;

namespace {

// Random numbers from the 64-bit Mersenne Twister, whose output the C++
// standard fixes; the conversions below are our own so that a seed gives
// the same sample with every compiler and library.
class Random
{
public:
    explicit Random(quint64 seed) : m_engine(seed) {}
    // The top 53 bits of the 64-bit draw are divided by 2^53, which gives a value in [0,1) that
    // never reaches 1.
    double uniform() { return double(m_engine() >> 11) * (1.0 / 9007199254740992.0); }
    // p of 0 or less never succeeds. p of 1 or more always succeeds, since uniform() stays below
    // 1.
    bool chance(double p) { return uniform() < p; }
    // Both bounds are included. For between(17,20), uniform()*4 truncates to 0..3, which gives 17
    // to 20.
    int between(int low, int high) { return low + int(uniform() * (high - low + 1)); }
    // Box-Muller (cosine branch) uses two uniform draws for each normal value. u is drawn again
    // while it is 0, so that log(0) is never taken.
    double normal(double mean, double sd)
    {
        double u = uniform();
        while (u <= 0.0)
            u = uniform();
        const double v = uniform();
        return mean + sd * std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * M_PI * v);
    }
    // Multiplies uniform draws until the product falls to exp(-mean) or below, and counts the
    // steps. With mean 0 the limit is 1, so k stays 0. The number of draws grows with the mean.
    int poisson(double mean)
    {
        const double limit = std::exp(-mean);
        int k = 0;
        double p = uniform();
        while (p > limit) {
            ++k;
            p *= uniform();
        }
        return k;
    }
    // Index drawn by the given weights.
    template <size_t N> int pick(const std::array<double, N>& weights)
    {
        // Weights need not add up to 1. For {2,75,23} with a total of 100 and u = 50, index 0
        // fails at 50 < 2, u drops to 48, and 48 < 75 returns index 1. The final return covers
        // rounding at the top end.
        double total = 0;
        for (double w : weights)
            total += w;
        double u = uniform() * total;
        for (size_t i = 0; i < N; ++i) {
            if (u < weights[i])
                return int(i);
            u -= weights[i];
        }
        return int(N - 1);
    }

private:
    std::mt19937_64 m_engine;
};

double logistic(double x)
{
    // Maps any real number into (0,1), with 0 giving 0.5. Below, it turns a trait minus a
    // difficulty into a probability.
    return 1.0 / (1.0 + std::exp(-x));
}

// One item's key as read from the blueprint table, plus the difficulty the simulation assigns it
// later.
struct BlueprintItem
{
    int section = 0;
    int scale = 0;          // 1..4 keyed scale, 5 Stress, 0 none
    QString keyed;          // "True"/"False" in section 1
    QString points;         // points for answers 1..4
    bool stressUp = false;  // section 2: a higher answer means more stress
    bool floorItem = false; // one of the answers that raise a percentile floor
    // Left at 0 by readBlueprint and set in run from a fixed-seed generator.
    double difficulty = 0;
};

// Columns are found by header name, so their order is free. The role column is optional, because
// cells.value(-1) returns an empty string. Rows are indexed by item number, index 0 is never
// filled, and items with no row keep section 0 and scale 0. Blank rows and out-of-range numbers
// are skipped, and a later row for the same item overwrites an earlier one.
Result<std::array<BlueprintItem, 125>> readBlueprint(const QString& tsv)
{
    std::array<BlueprintItem, 125> items{};
    const QStringList lines = tsv.split(QLatin1Char('\n'));
    const QStringList header = lines.value(0).trimmed().split(QLatin1Char('\t'));
    const auto col = [&header](const char* name) { return header.indexOf(QLatin1String(name)); };
    const qsizetype cItem = col("item"), cSection = col("section"), cScale = col("scale"),
                    cKeyed = col("keyed"), cPoints = col("points"), cRole = col("role");
    if (cItem < 0 || cSection < 0 || cScale < 0 || cKeyed < 0 || cPoints < 0)
        return Failure{
            FileError::Damaged,
            QStringLiteral("the blueprint needs the columns item, section, scale, keyed and points")};
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QStringList cells =
            lines[n].trimmed().isEmpty() ? QStringList() : lines[n].split(QLatin1Char('\t'));
        if (cells.isEmpty())
            continue;
        const auto cell = [&cells](qsizetype c) { return cells.value(c).trimmed(); };
        const int item = cell(cItem).toInt();
        if (item < 1 || item > kItemCount)
            continue;
        BlueprintItem& it = items[item];
        it.section = cell(cSection).toInt();
        const QString scale = cell(cScale);
        // Unknown scale names map to 0, and such items are answered with theta 0.
        it.scale = scale == QLatin1String("Truthfulness") ? 1
                   : scale == QLatin1String("Alcohol")    ? 2
                   : scale == QLatin1String("Drugs")      ? 3
                   : scale == QLatin1String("DriverRisk") ? 4
                   : scale == QLatin1String("Stress")     ? 5
                                                          : 0;
        it.keyed = cell(cKeyed);
        it.points = cell(cPoints);
        // stressUp is read from the keyed column's text, not from a column of its own.
        it.stressUp = it.keyed.contains(QLatin1String("more stress"));
        it.floorItem = cell(cRole).contains(QLatin1String("-floor"));
    }
    return items;
}

// One simulated client's latent traits.
struct Traits
{
    double alcohol;
    double drugs;
    double driving;
    double stress;
    double defensive;
};

// Answer of a four-choice item whose answers earn `points` (answers 1..4):
// the client's level 0..3 picks among the answers ordered by points.
int gradedAnswer(Random& rng, const QString& points, double theta, double difficulty)
{
    // Three logistic steps, each 0.7 harder than the last, give a level of 0 to 3 counted by their
    // successes.
    int level = 0;
    for (int step = 0; step < 3; ++step)
        if (rng.chance(logistic(1.6 * (theta - difficulty - 0.7 * step))))
            ++level;
    std::array<int, 4> order{1, 2, 3, 4};
    // Answers are ordered by their point digits. With points "3012", the order is answers 2, 3, 4,
    // 1, so level 0 gives answer 2 and level 3 gives answer 1. The stable sort keeps tied answers
    // in number order.
    std::stable_sort(order.begin(), order.end(), [&points](int a, int b) {
        return points.at(a - 1).digitValue() < points.at(b - 1).digitValue();
    });
    return order[size_t(level)];
}

// Draws the latent traits first, then demographics and court history from those traits, then one
// answer per item from the item's scale and difficulty. It returns a ClientRecord with the fields
// set as strings.
ClientRecord simulateClient(Random& rng, const std::array<BlueprintItem, 125>& items)
{
    // Most clients show little trouble; a minority carries most of it.
    const bool problemDrinker = rng.chance(0.22);
    // Drug use is more likely among problem drinkers, at 0.30 against 0.12.
    const bool drugUser = rng.chance(problemDrinker ? 0.30 : 0.12);
    Traits t;
    t.alcohol = problemDrinker ? rng.normal(1.1, 0.8) : rng.normal(-0.8, 0.7);
    t.drugs = drugUser ? rng.normal(1.0, 0.8) : rng.normal(-1.4, 0.6);
    // Driving and stress traits lean on the alcohol and drug traits, so scales that share a client
    // correlate.
    t.driving = rng.normal(-0.3, 0.9) + 0.3 * t.alcohol;
    t.stress = rng.normal(0.0, 0.9) + 0.2 * t.alcohol + 0.2 * t.drugs;
    t.defensive = rng.normal(0.0, 1.0);

    ClientRecord record;
    // pick returns index 0 to 2 for gender and 0 to 6 for race, and these are stored as numbers.
    record.setValue(Field::Gender, QString::number(rng.pick(std::array<double, 3>{2, 75, 23})));
    record.setValue(Field::Race, QString::number(rng.pick(std::array<double, 7>{2, 55, 18, 18, 3, 2, 2})));
    // One client in ten is 17 to 20. The rest are 21 plus the absolute value of a normal draw with
    // sd 14, capped at 85.
    const int age =
        rng.chance(0.1) ? rng.between(17, 20) : std::min(85, 21 + int(std::abs(rng.normal(0, 14))));
    record.setValue(Field::Age, QString::number(age));

    // Court history.
    const double b = rng.uniform();
    // BAC is "R" for 8% of clients and "N" for 4%. Otherwise it is a two-digit fraction: 0.14
    // rounds to 14 and is written ".14", and the clamp keeps it between ".02" and ".40".
    if (b < 0.08) {
        record.setValue(Field::BAC, QStringLiteral("R"));
    } else if (b < 0.12) {
        record.setValue(Field::BAC, QStringLiteral("N"));
    } else {
        const double bac = std::clamp(0.14 + 0.04 * t.alcohol + rng.normal(0, 0.04), 0.02, 0.40);
        record.setValue(Field::BAC,
                        QStringLiteral(".%1").arg(int(std::lround(bac * 100)), 2, 10, QLatin1Char('0')));
    }
    const double severity = std::max(0.0, t.alcohol);
    const int lifetime = rng.poisson(0.45 + 0.6 * severity);
    // A lifetime count of 0 is written as "N" one time in ten. Larger counts are capped at 99.
    record.setValue(Field::LifetimeDUI, lifetime == 0 && rng.chance(0.1)
                                            ? QStringLiteral("N")
                                            : QString::number(std::min(lifetime, 99)));
    // The max keeps Poisson means positive when a low driving trait would push them below zero.
    record.setValue(Field::Past5MV, QString::number(rng.poisson(std::max(0.1, 0.8 + 0.5 * t.driving))));
    record.setValue(Field::Past5ATF, QString::number(rng.poisson(std::max(0.05, 0.3 + 0.3 * t.driving))));
    record.setValue(Field::Past5ALC, QString::number(rng.poisson(0.15 + 0.5 * severity)));
    record.setValue(Field::Past5DRG, QString::number(rng.poisson(0.05 + 0.5 * std::max(0.0, t.drugs))));
    // Adding 1 makes the arrest reason 1 to 4, with 1 in 90% of clients.
    record.setValue(Field::ArrestReason, QString::number(1 + rng.pick(std::array<double, 4>{90, 5, 3, 2})));
    auto yesNo = [&rng](double p) { return QString::number(rng.chance(p) ? 1 : 2); };
    record.setValue(Field::Accident, yesNo(0.15));
    record.setValue(Field::Reduced, yesNo(0.05));
    record.setValue(Field::DUIPending, yesNo(0.05));
    record.setValue(Field::Suspended, yesNo(0.3));
    // Schools never exceed lifetime DUIs. With chance 1.0 or 0.0, DUISchools is 1 exactly when
    // schools > 0, and 2 otherwise.
    const int schools = std::min(lifetime, rng.poisson(0.6 * lifetime));
    record.setValue(Field::DUISchools, yesNo(schools > 0 ? 1.0 : 0.0));
    record.setValue(Field::NumDUISchools, QString::number(schools));
    record.setValue(Field::ALCArrests, QString::number(rng.poisson(0.05 + 0.1 * severity)));
    record.setValue(Field::DUIReduced, QString::number(rng.poisson(0.05)));

    // Answers: an item is skipped now and then; otherwise the client answers
    // by the trait the item measures, less what defensiveness hides.
    QString answers(kItemCount, QLatin1Char('0'));
    for (int n = 1; n <= kItemCount; ++n) {
        const BlueprintItem& it = items[size_t(n)];
        if (rng.chance(0.01))
            continue;
        int answer = 0;
        const double hide = 0.4 * t.defensive;
        // Defensiveness lowers the measured trait: by 0.4 per unit on scales 2 to 4 and by 0.2 for
        // stress. Scales 1 and 0 get theta 0.
        const double theta = it.scale == 2   ? t.alcohol - hide
                             : it.scale == 3 ? t.drugs - hide
                             : it.scale == 4 ? t.driving - hide
                             : it.scale == 5 ? t.stress - 0.2 * t.defensive
                                             : 0.0;
        if (it.section == 1) {
            // Truthfulness items ignore theta and depend only on defensiveness against difficulty,
            // and answer 2 is the denial.
            if (it.scale == 1) {
                // Denying a common small fault is the defensive answer.
                const bool deny = rng.chance(logistic(1.5 * (t.defensive - it.difficulty)));
                answer = deny ? 2 : 1;
            } else {
                // Any keyed value other than "False" counts as keyed true. Answer 1 is given when
                // the endorsement matches that direction, and 2 otherwise.
                const bool keyedTrue = it.keyed != QLatin1String("False");
                const bool endorse = rng.chance(logistic(1.7 * (theta - it.difficulty)));
                answer = (endorse == keyedTrue) ? 1 : 2;
            }
        } else if (it.section == 2) {
            // Section 2 gives answers 1 to 4. For items where a higher answer is not more stress,
            // theta is negated, and the +0.8 moves every threshold down.
            int level = 0;
            for (int step = 0; step < 3; ++step)
                if (rng.chance(
                        logistic(1.4 * ((it.stressUp ? theta : -theta) - it.difficulty - 0.8 * step + 0.8))))
                    ++level;
            answer = 1 + level;
        } else if (it.points.size() == 4) {
            answer = gradedAnswer(rng, it.points, theta, it.difficulty);
        } else {
            answer = 4 - rng.pick(std::array<double, 4>{70, 10, 12, 8}); // unkeyed: mostly the last answer
        }
        // Answers are stored as digit characters at position n-1, so item 1 is the first
        // character.
        answers[n - 1] = QChar(u'0' + answer);
    }
    record.setValue(Field::Answers, answers);
    return record;
}

// Handles the simulate-sample command. It reads the blueprint into both BlueprintItems and a
// ScoringData key, sets item difficulties, then simulates and scores clients with the seed. It
// writes gender, race and raw scores 1 to 5 to a single file.
int run(const QStringList& args, Io& io)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("blueprint"), QStringLiteral("Item blueprint (data/blueprint.tsv)."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Random seed (default 20261213)."),
                      QStringLiteral("N"), QStringLiteral("20261213")});
    parser.addOption({QStringLiteral("count"), QStringLiteral("Number of clients (default 12000)."),
                      QStringLiteral("N"), QStringLiteral("12000")});
    parser.addOption(
        {QStringLiteral("out"), QStringLiteral("Sample file to write."), QStringLiteral("FILE")});
    const QString description = QStringLiteral(
        "Simulates a norm sample: clients with plausible court histories and answers, scored with the\n"
        "item key of the blueprint. The same seed and blueprint always give the same file.\n"
        "Output: the sample format of 'veltrana-cli norms' (gender, race and five raw scores per line).");
    if (auto exit = parseOptions(parser, QStringLiteral("simulate-sample"), description, args, io,
                                 {"blueprint", "out"}))
        return *exit;
    const auto seed = intOption(parser, QStringLiteral("seed"), io);
    const auto count = intOption(parser, QStringLiteral("count"), io);
    if (!seed || !count)
        return kExitUsage;
    // --count must be at least 1. --seed may be any integer, and it is cast to quint64 when the
    // generator is seeded.
    if (*count < 1) {
        io.err << "veltrana-cli simulate-sample: --count must be at least 1\n";
        return kExitUsage;
    }

    QFile file(parser.value(QStringLiteral("blueprint")));
    if (!file.open(QIODevice::ReadOnly)) {
        io.err << "veltrana-cli simulate-sample: cannot read the blueprint " << file.fileName() << ": "
               << file.errorString() << "\n";
        return kExitFailure;
    }
    // The blueprint is decoded with the data-file decoder from win1252 before it is parsed twice.
    const QString tsv = win1252::decodeDataFile(file.readAll());
    ScoringData key;
    auto items = readBlueprint(tsv);
    // applyBlueprint fills the scoring key only after readBlueprint found the required columns.
    // Otherwise readBlueprint's failure is passed on as the result.
    const Result<void> applied = items ? applyBlueprint(tsv, key) : Result<void>(items.why());
    if (!applied) {
        io.err << "veltrana-cli simulate-sample: " << applied.message << "\n";
        return kExitFailure;
    }

    // Item difficulties belong to the simulated test, not to the sample: they
    // come from a fixed seed, so that every --seed draws other clients of the
    // same population.
    Random itemRng(1);
    for (int n = 1; n <= kItemCount; ++n) {
        BlueprintItem& it = (*items)[size_t(n)];
        // Truthfulness difficulties fall in 0.7 to 1.9 and stress in 0 to 0.6. Other items fall in
        // 0.2 to 1.6, with 0.8 added for floor items, so fewer clients reach those answers.
        it.difficulty = it.scale == 1   ? 0.7 + 1.2 * itemRng.uniform()
                        : it.scale == 5 ? 0.6 * itemRng.uniform()
                                        : 0.2 + 1.4 * itemRng.uniform() + (it.floorItem ? 0.8 : 0.0);
    }

    // The client generator is separate from itemRng, so changing --seed changes the clients but
    // never the item difficulties.
    Random rng(static_cast<quint64>(*seed));
    std::vector<SampleClient> sample;
    sample.reserve(size_t(*count));
    for (int i = 0; i < *count; ++i) {
        const ClientRecord record = simulateClient(rng, *items);
        // Each client's raw scores come from its answers scored with the blueprint key, plus
        // court-history points. Only scales 1 to 5 are copied into the sample.
        ScoreResult result;
        result.answers = loadAnswers(record.value(Field::Answers));
        scoreRaw(result, key);
        addCourtHistoryPoints(result, record);
        SampleClient client;
        client.gender = int(numericValue(record.value(Field::Gender)));
        client.race = int(numericValue(record.value(Field::Race)));
        for (int s = 1; s <= 5; ++s)
            client.raw[size_t(s)] = result.raw[size_t(s)];
        sample.push_back(client);
    }

    const QString outPath = parser.value(QStringLiteral("out"));
    // A '#' header line naming the seed and count comes first. The whole file is then written
    // atomically, so a failed write does not leave a partial sample.
    const QByteArray bytes =
        QStringLiteral("# Simulated norm sample, seed %1, %2 clients\n").arg(*seed).arg(*count).toUtf8() +
        writeNormSample(sample).toUtf8();
    const Result<void> written = writeFileAtomically(outPath, bytes);
    if (!written.ok()) {
        io.err << "veltrana-cli simulate-sample: " << written.message << "\n";
        return kExitFailure;
    }
    io.out << "wrote " << sample.size() << " clients to " << outPath << "\n";
    return kExitOk;
}

} // namespace

VELTRANA_CLI_COMMAND(simulateSample, "simulate-sample",
                     "Make a seeded simulated norm sample from the item blueprint", run)
