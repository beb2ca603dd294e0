// SPDX-License-Identifier: GPL-3.0-or-later
// Scoring alone: reading the two scoring data files, and scoring one client
// with them in memory.
#include "scoring/Scorer.h"
#include "scoring/ScoringData.h"

#include <benchmark/benchmark.h>

using namespace veltrana;

namespace {

// Builds one fixed client and times the two halves of scoring separately. BM_LoadScoringData reads
// the scoring data from the build's program folder on every iteration. BM_ScoreClient reads it
// once before its loop and times only scoreClient on that data.
ClientRecord sampleClient()
{
    ClientRecord record;
    QString answers;
    // Items 1 to 84 alternate '2','1'. From item 85 each value is 1+(n*5)%4: n=85 gives '2' and
    // n=86 gives '3'.
    for (int n = 1; n <= 124; ++n)
        answers += QChar(u'0' + (n <= 84 ? 1 + (n * 7) % 2 : 1 + (n * 5) % 4));
    record.setValue(Field::Answers, answers);
    record.setValue(Field::Gender, QStringLiteral("1"));
    record.setValue(Field::Race, QStringLiteral("2"));
    record.setValue(Field::Age, QStringLiteral("34"));
    record.setValue(Field::BAC, QStringLiteral(".16"));
    record.setValue(Field::LifetimeDUI, QStringLiteral("2"));
    record.setValue(Field::Past5MV, QStringLiteral("3"));
    record.setValue(Field::ArrestReason, QStringLiteral("1"));
    return record;
}

void BM_LoadScoringData(benchmark::State& state)
{
    for (auto _ : state) {
        auto data = loadScoringData(QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR));
        if (!data)
            state.SkipWithError("scoring data missing");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_LoadScoringData);

void BM_ScoreClient(benchmark::State& state)
{
    const auto data = loadScoringData(QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR));
    if (!data) {
        state.SkipWithError("scoring data missing");
        return;
    }
    const ClientRecord record = sampleClient();
    for (auto _ : state) {
        ScoreResult result = scoreClient(record, *data);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ScoreClient);

} // namespace
