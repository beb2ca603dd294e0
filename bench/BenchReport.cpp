// SPDX-License-Identifier: GPL-3.0-or-later
// One score-and-report run in process, against a baseline that only reads the
// same input files and writes the same number of bytes to the same two files
// the same way (replaced through a temporary file). The run should cost at
// most twice the baseline.
#include "records/ClientRecord.h"
#include "report/ScoreAndReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace veltrana;
using namespace veltrana::report;

namespace {

// Times a full scoreAndReport run for one fixed client, against a baseline that does only that
// run's file input and output. programFolder gives each benchmark its own copy of the build's
// program folder, and client builds the record both benchmarks use. The baseline first makes one
// untimed real run to learn the two output paths and sizes. Each of its iterations then reads the
// files named in kInputs and rewrites both outputs with filler of those sizes. Both benchmarks set
// output_bytes, so the two results can be checked to write the same amount.
const char* const kInputs[] = {"TAVRPT.TXT", "TAVB.TXT",   "TAVDSM5.txt", "TAVTRU.txt",
                               "TAVALC.txt", "TAVDRG.txt", "TAVDR.txt",   "TAVSC.txt"};

// A program folder with the files the run reads (not the sounds).
std::unique_ptr<QTemporaryDir> programFolder()
{
    auto dir = std::make_unique<QTemporaryDir>();
    const QDir program(QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR));
    // QDir::Files lists no folders, so subfolders are not copied. A failed copy is not reported
    // here.
    for (const QString& name : program.entryList(QDir::Files))
        QFile::copy(program.filePath(name), dir->filePath(name));
    return dir;
}

ClientRecord client()
{
    ClientRecord c;
    // The names hold characters outside ASCII: an accented letter and a curly apostrophe.
    c.setValue(Field::FirstName, QStringLiteral("José"));
    c.setValue(Field::LastName, QStringLiteral("O\u2019Brien"));
    c.setValue(Field::Gender, QStringLiteral("1"));
    c.setValue(Field::Race, QStringLiteral("3"));
    c.setValue(Field::MaritalStatus, QStringLiteral("2"));
    c.setValue(Field::Education, QStringLiteral("4"));
    c.setValue(Field::Age, QStringLiteral("35"));
    c.setValue(Field::TestDate, QStringLiteral("03/04/2025"));
    c.setValue(Field::AgencyCode, QStringLiteral("001"));
    c.setValue(Field::ArrestReason, QStringLiteral("1"));
    c.setValue(Field::BAC, QStringLiteral(".16"));
    c.setValue(Field::LifetimeDUI, QStringLiteral("1"));
    QString answers;
    // Items 1 to 84 get '2' and '1' in turn (n=1: 7%2=1 gives '2'). From item 85 the answers cycle
    // '4','3','2','1' (n=85: 595%4=3 gives '4').
    for (int n = 1; n <= 124; ++n)
        answers += QChar(QLatin1Char('1' + (n * 7) % (n <= 84 ? 2 : 4)));
    c.setValue(Field::Answers, answers);
    return c;
}

void BM_ScoreAndReport(benchmark::State& state)
{
    const auto program = programFolder();
    const ClientRecord record = client();
    qint64 bytes = 0;
    for (auto _ : state) {
        const Result<WrittenReport> outcome =
            scoreAndReport(program->path(), record, QStringLiteral("Abravel County"));
        if (!outcome.ok()) {
            state.SkipWithError(outcome.message.toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(outcome->score.percentile);
        // Only the last iteration's sizes are kept for the counter.
        bytes = QFileInfo(outcome->htmlPath).size() + QFileInfo(outcome->textPath).size();
    }
    state.counters["output_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ScoreAndReport)->Unit(benchmark::kMicrosecond);

void BM_ReadInputsWriteOutputsBaseline(benchmark::State& state)
{
    const auto program = programFolder();
    // The sizes of the run's two output files.
    const Result<WrittenReport> outcome =
        scoreAndReport(program->path(), client(), QStringLiteral("Abravel County"));
    if (!outcome.ok()) {
        state.SkipWithError(outcome.message.toStdString().c_str());
        return;
    }
    const QByteArray html(QFileInfo(outcome->htmlPath).size(), 'x');
    const QByteArray text(QFileInfo(outcome->textPath).size(), 'y');
    for (auto _ : state) {
        qint64 read = 0;
        for (const char* name : kInputs) {
            QFile file(program->filePath(QString::fromLatin1(name)));
            // An input that cannot be opened adds nothing and is not treated as an error.
            if (file.open(QIODevice::ReadOnly))
                read += file.readAll().size();
        }
        benchmark::DoNotOptimize(read);
        for (const auto& [path, bytes] :
             {std::pair{outcome->htmlPath, html}, std::pair{outcome->textPath, text}}) {
            QSaveFile file(path);
            // QSaveFile writes a temporary file and commit() puts it in place. Any failure in
            // open, write or commit ends the benchmark.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
                state.SkipWithError("cannot write the output files");
                return;
            }
        }
    }
    state.counters["output_bytes"] = static_cast<double>(html.size() + text.size());
}
BENCHMARK(BM_ReadInputsWriteOutputsBaseline)->Unit(benchmark::kMicrosecond);

} // namespace
