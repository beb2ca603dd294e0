// SPDX-License-Identifier: GPL-3.0-or-later
// Load all and Store one on a data folder of 51 clients.
#include "records/ClientTable.h"
#include "records/DemoFolder.h"
#include "storage/ProgramFolder.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace veltrana;

namespace {

struct FullFolder
{
    QTemporaryDir dir;
    QString records;

    FullFolder()
    {
        const QString folder = dir.path() + QStringLiteral("/data");
        const Result<void> made =
            createDemoDataFolder(folder, QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR), kMaxClients);
        if (!made.ok())
            qFatal("%s", qPrintable(made.message));
        records = dataFile(folder, datafiles::kRecords);
    }
};

void BM_LoadAll51Clients(benchmark::State& state)
{
    FullFolder folder;
    ClientTable table;
    for (auto _ : state) {
        const Result<void> result = table.loadAll(folder.records);
        if (!result.ok() || table.recordCount() != kMaxClients)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(table.slot(kMaxClients));
    }
}
BENCHMARK(BM_LoadAll51Clients);

// Each Store one rewrites the whole file through a temporary file and waits
// for it to reach the disk, so this measures the disk's flush as well.
void BM_StoreOne51Clients(benchmark::State& state)
{
    FullFolder folder;
    ClientTable table;
    if (!table.loadAll(folder.records).ok()) {
        state.SkipWithError("load failed");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        const int slot = n++ % kMaxClients + 1;
        table.slot(slot).setValue(Field::EditCount, QString::number(n % 3));
        if (!table.storeOne(slot).ok())
            state.SkipWithError("store failed");
    }
}
BENCHMARK(BM_StoreOne51Clients)->Unit(benchmark::kMicrosecond);

} // namespace
