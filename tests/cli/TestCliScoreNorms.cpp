// SPDX-License-Identifier: GPL-3.0-or-later
// The norms and simulate-sample commands: the shipped key file is exactly
// what the documented, seeded generator makes, and a publisher's sample
// gives a key file the scoring reads.
#include "scoring/ScoringData.h"

#include "storage/Win1252.h"

#include "ResultAssertions.h"
#include "TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veltrana;

namespace {

using test::CliRun;
using test::runCli;

} // namespace

TEST(CliNorms, ShippedKeyFileIsWhatTheSeededGeneratorMakes)
{
    // Runs simulate-sample and then norms on its output, and requires the result to equal the
    // shipped key file byte for byte.
    QTemporaryDir dir;
    const QString blueprint = test::sourceDataPath(QStringLiteral("blueprint.tsv"));
    const QString sample = dir.filePath(QStringLiteral("sample.tsv"));
    const QString key = dir.filePath(QStringLiteral("TAVB.TXT"));
    // The same commands and arguments as scripts/make-norms.sh.
    CliRun run = runCli({QStringLiteral("simulate-sample"), QStringLiteral("--blueprint"), blueprint,
                         QStringLiteral("--seed"), QStringLiteral("20261213"), QStringLiteral("--count"),
                         QStringLiteral("12000"), QStringLiteral("--out"), sample});
    // Stops here so that norms never runs on a missing sample.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    run = runCli({QStringLiteral("norms"), QStringLiteral("--sample"), sample, QStringLiteral("--blueprint"),
                  blueprint, QStringLiteral("--out"), key});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(test::readAll(key), test::readAll(test::sourceDataPath(QStringLiteral("TAVB.TXT"))))
        << "data/TAVB.TXT is out of date: run scripts/make-norms.sh";
}

TEST(CliNorms, SeedChangesTheSampleAndCountIsKept)
{
    QTemporaryDir dir;
    const QString blueprint = test::sourceDataPath(QStringLiteral("blueprint.tsv"));
    QByteArray samples[3];
    // Seeds 1, 1 and 2: equal seeds must give identical bytes, and a different seed different
    // bytes.
    const char* seeds[3] = {"1", "1", "2"};
    for (int i = 0; i < 3; ++i) {
        const QString out = dir.filePath(QStringLiteral("s%1.tsv").arg(i));
        const CliRun run =
            runCli({QStringLiteral("simulate-sample"), QStringLiteral("--blueprint"), blueprint,
                    QStringLiteral("--seed"), QString::fromLatin1(seeds[i]), QStringLiteral("--count"),
                    QStringLiteral("200"), QStringLiteral("--out"), out});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        samples[i] = test::readAll(out);
    }
    EXPECT_EQ(samples[0], samples[1]);
    EXPECT_NE(samples[0], samples[2]);
    EXPECT_EQ(samples[0].count('\n'), 200 + 2) << "a comment, a header and 200 clients";
}

TEST(CliNorms, PublisherSampleWithAnExistingKeyFile)
{
    QTemporaryDir dir;
    const QString sample = dir.filePath(QStringLiteral("real.csv"));
    QByteArray rows = "gender,race,truthfulness,alcohol,drugs,driver_risk,stress\n";
    // 400 rows: gender alternates 1 and 2, so gender 1 falls on even i. Each column cycles with
    // its own period, so every group and score range is filled.
    for (int i = 0; i < 400; ++i)
        rows += QByteArray::number(1 + i % 2) + ',' + QByteArray::number(i % 7) + ',' +
                QByteArray::number(i % 12) + ',' + QByteArray::number(i % 30) + ',' +
                QByteArray::number(i % 9) + ',' + QByteArray::number(i % 20) + ',' +
                QByteArray::number(15 + i % 120) + '\n';
    test::writeAll(sample, rows);
    auto program = test::makeProgramDir();
    const QString base = program->filePath(QStringLiteral("TAVB.TXT"));
    const QString out = dir.filePath(QStringLiteral("TAVB.TXT"));
    // --base takes the key, bounds and corrections from the existing file, and --min-group is set
    // to 30.
    const CliRun run =
        runCli({QStringLiteral("norms"), QStringLiteral("--sample"), sample, QStringLiteral("--base"), base,
                QStringLiteral("--out"), out, QStringLiteral("--min-group"), QStringLiteral("30")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("400 clients")));

    // Both files are decoded as Windows-1252 and parsed by the product's key reader.
    ScoringData before, after;
    ASSERT_TRUE(test::succeeded(
        readScoringKey(win1252::decodeDataFile(test::readAll(base)), QStringLiteral("base"), before)));
    ASSERT_TRUE(test::succeeded(
        readScoringKey(win1252::decodeDataFile(test::readAll(out)), QStringLiteral("out"), after)));
    // The key, bounds and corrections come from the base file; the norms are new.
    EXPECT_EQ(after.keyStrings, before.keyStrings);
    EXPECT_EQ(after.itemLists, before.itemLists);
    EXPECT_EQ(after.stressBounds, before.stressBounds);
    EXPECT_EQ(after.corrections, before.corrections);
    EXPECT_NE(after.norms[2][1][1].percentile, before.norms[2][1][1].percentile);
    // Men are the even rows, whose Truthfulness raw scores are 0, 2, ... 10:
    // raw 10 has five of six below it (83), raw 11 is above everyone and ends the table.
    EXPECT_EQ(after.norms[1][1][1].percentile[10], 83);
    EXPECT_EQ(after.norms[1][1][1].highest, 11);
}

TEST(CliNorms, Errors)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.tsv"));
    // One line of three values, which the sample reader rejects.
    test::writeAll(bad, "1 1 1\n");
    const QString blueprint = test::sourceDataPath(QStringLiteral("blueprint.tsv"));
    const struct
    {
        const char* name;
        QStringList args;
        int exitCode;
        const char* message;
    } cases[] = {
        {"no key source",
         {QStringLiteral("--sample"), bad, QStringLiteral("--out"), dir.filePath(QStringLiteral("o"))},
         2,
         "--blueprint or --base"},
        {"bad sample",
         {QStringLiteral("--sample"), bad, QStringLiteral("--blueprint"), blueprint, QStringLiteral("--out"),
          dir.filePath(QStringLiteral("o"))},
         1,
         "expected 7 values"},
        {"missing sample",
         {QStringLiteral("--sample"), dir.filePath(QStringLiteral("none")), QStringLiteral("--blueprint"),
          blueprint, QStringLiteral("--out"), dir.filePath(QStringLiteral("o"))},
         1,
         "cannot read"},
        {"missing --out", {QStringLiteral("--sample"), bad}, 2, "--out"},
    };
    // The norms subcommand is prepended to each case's arguments; usage errors exit 2 and input
    // errors exit 1.
    for (const auto& c : cases) {
        const CliRun run = runCli(QStringList{QStringLiteral("norms")} + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << c.name << ": " << run.err.toStdString();
    }
    // No failing case may leave an output file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("o"))));
}
