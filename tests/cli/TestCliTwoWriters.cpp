// SPDX-License-Identifier: GPL-3.0-or-later
// Two veltrana-cli runs on one data folder at the same time.
#include "TestSupport.h"

#include "records/ClientRecord.h"
#include "records/NameScrambler.h"
#include "storage/ProgramFolder.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// Copies the test process's environment without the program-folder variable, so each CLI run finds
// its program folder only through the --program-dir argument.
QProcessEnvironment cleanEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QString::fromLatin1(kProgramFolderVariable));
    return env;
}

// Builds `count` back-to-back client records with first names "Readable1" to "ReadableN", so
// leftover readable names can be searched for. Record n starts at (n - 1) * kRecordLength, which
// the per-record checks below rely on. NameDeleted starts at "0", so a "1" afterwards shows the
// scramble reached that record.
QByteArray namedClients(int count)
{
    QByteArray bytes;
    for (int n = 1; n <= count; ++n) {
        ClientRecord record;
        record.setValue(Field::FirstName, QStringLiteral("Readable%1").arg(n));
        record.setValue(Field::LastName, QStringLiteral("Surname%1").arg(n));
        record.setValue(Field::MiddleInitial, QStringLiteral("Q"));
        record.setValue(Field::NameDeleted, QStringLiteral("0"));
        bytes += record.bytes();
    }
    return bytes;
}

struct Finished
{
    // Stays -1 until the run's real exit code is filled in.
    int exitCode = -1;
    QString out;
    QString err;
};

TEST(CliTwoWriters, TwoScrambleNamesAtOnceLeaveNoNameReadable)
{
    auto program = makeProgramDir();
    auto data = makeDataDir(QStringLiteral("records/three-clients"));
    const QString recordsPath = dataFile(data->path(), datafiles::kRecords);
    // Fills the records file with kMaxClients readable records, so every slot holds a name to
    // scramble.
    const QByteArray before = namedClients(kMaxClients);
    ASSERT_TRUE(writeAll(recordsPath, before));

    const QStringList args{QStringLiteral("scramble-names"), QStringLiteral("--yes"),
                           QStringLiteral("--data-dir"),     data->path(),
                           QStringLiteral("--program-dir"),  program->path()};
    // Both processes are started before either is waited on, so their runs overlap on one data
    // folder. The order in which they finish is not fixed.
    QProcess runs[2];
    for (QProcess& run : runs) {
        run.setProcessEnvironment(cleanEnvironment());
        run.start(QStringLiteral(VELTRANA_CLI), args);
    }
    Finished done[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(runs[i].waitForStarted());
        // Each run gets up to 120000 ms, that is two minutes.
        ASSERT_TRUE(runs[i].waitForFinished(120000));
        ASSERT_EQ(runs[i].exitStatus(), QProcess::NormalExit);
        done[i] = {runs[i].exitCode(), QString::fromUtf8(runs[i].readAllStandardOutput()),
                   QString::fromUtf8(runs[i].readAllStandardError())};
    }

    // Every name is scrambled exactly once and marked deleted.
    const QByteArray after = readAll(recordsPath);
    // Scrambling rewrites records in place, so the file keeps its size.
    ASSERT_EQ(after.size(), before.size());
    for (int n = 1; n <= kMaxClients; ++n) {
        const ClientRecord was = ClientRecord::fromBytes(before.mid((n - 1) * kRecordLength, kRecordLength));
        const ClientRecord is = ClientRecord::fromBytes(after.mid((n - 1) * kRecordLength, kRecordLength));
        EXPECT_EQ(is.value(Field::NameDeleted), QStringLiteral("1")) << n;
        // Compares the raw bytes at the first-name field's offset and width, not the parsed value,
        // so padding counts too.
        const FieldSpec& first = fieldSpec(Field::FirstName);
        EXPECT_EQ(is.bytes().mid(first.offset, first.width),
                  scrambleName(was.bytes().mid(first.offset, first.width)))
            << n;
    }
    // No "Readable" may remain anywhere in the file, not even outside the first-name field.
    EXPECT_FALSE(after.contains("Readable"));

    // One run did the work; one that did not says why instead of "Process complete".
    int complete = 0;
    for (const Finished& f : done) {
        if (f.exitCode == 0) {
            EXPECT_TRUE(f.out.contains(QStringLiteral("Process complete."))) << f.out.toStdString();
            ++complete;
            continue;
        }
        // A run that did not complete must exit 1 and name the other writer or the changed
        // records; a different failure fails the test.
        EXPECT_EQ(f.exitCode, 1) << f.err.toStdString();
        EXPECT_FALSE(f.out.contains(QStringLiteral("Process complete."))) << f.out.toStdString();
        EXPECT_TRUE(f.err.contains(QStringLiteral("The data disk is in use by ")) ||
                    f.err.contains(QStringLiteral(
                        "The client records were changed by another program; they are read again.")))
            << f.err.toStdString();
    }
    // Only the count of runs that exited 0 is checked.
    EXPECT_GE(complete, 1);
}

TEST(CliTwoWriters, NoLeftoverCopyOfTheNamesSurvivesScrambleNames)
{
    auto program = makeProgramDir();
    auto data = makeDataDir(QStringLiteral("records/three-clients"));
    // A copy of the records that a killed write left behind.
    const QByteArray records = readAll(dataFile(data->path(), datafiles::kRecords));
    // The leftover is written under a hidden ".tmp" name in the data folder before the run starts.
    ASSERT_TRUE(writeAll(data->filePath(QStringLiteral(".Data501.TAV.999999.4.tmp")), records));
    // Opening the folder already removes it; a copy made after that is
    // removed by the scrambling itself. Both end up gone.
    const CliRun run =
        runProgram(QStringLiteral(VELTRANA_CLI),
                   {QStringLiteral("scramble-names"), QStringLiteral("--yes"), QStringLiteral("--data-dir"),
                    data->path(), QStringLiteral("--program-dir"), program->path()},
                   {}, cleanEnvironment());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(data->filePath(QStringLiteral(".Data501.TAV.999999.4.tmp"))));
}

} // namespace
