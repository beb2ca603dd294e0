// SPDX-License-Identifier: GPL-3.0-or-later
// veltrana-cli list, demo, scramble-names and convert-earlier, run as a user would.
#include "TestSupport.h"

#include "storage/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// The tests choose the program folder themselves, never through the
// environment variable of the shell that runs them.
QProcessEnvironment cleanEnvironment()
{
    // Starting from the system environment keeps PATH, so unshare and sh can still be found.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the variable removed, the tool can only learn the program folder from --program-dir.
    env.remove(QString::fromLatin1(kProgramFolderVariable));
    return env;
}

CliRun runClean(const QString& program, const QStringList& args)
{
    return test::runProgram(program, args, {}, cleanEnvironment());
}

CliRun runCliClean(const QStringList& args)
{
    // VELTRANA_CLI is the path of the built tool, fixed when the tests are compiled.
    return runClean(QStringLiteral(VELTRANA_CLI), args);
}

QString records(const QTemporaryDir& dir)
{
    return dataFile(dir.path(), datafiles::kRecords);
}

// Runs a shell script as root of a private mount namespace, so that tests can
// mount a read-only or a full file system over a data folder.
bool privateMountsWork()
{
    // The static local runs the probe once per test process: -r maps the user to root in a new
    // user namespace, -m gives a new mount namespace, and running true shows whether the kernel
    // allows this.
    static const bool works =
        runClean(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")}).exitCode == 0;
    return works;
}

CliRun runWithPrivateMounts(const QString& script)
{
    // Mounts made by the script exist only inside the new namespace and vanish when it exits, so
    // the host file system is never changed.
    return runClean(QStringLiteral("unshare"),
                    {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script});
}

} // namespace

TEST(CliList, PrintsTheClientListAsTheMainMenuShowsIt)
{
    auto program = makeProgramDir();
    auto data = makeDataDir(QStringLiteral("records/three-clients"));
    const CliRun run = runCliClean({QStringLiteral("list"), QStringLiteral("--data-dir"), data->path(),
                                    QStringLiteral("--program-dir"), program->path()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Each client is printed as number, dash, last name, comma and first name, with accented
    // letters kept.
    EXPECT_EQ(run.out, QStringLiteral("1-Lee, Ann\n2-Núñez, María\n3-Mcdonald, Teodor\n"));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

TEST(CliList, AnEmptyDataDiskListsNothing)
{
    auto program = makeProgramDir();
    auto data = makeDataDir();
    // A marker file alone, with no records file, counts as a valid data disk that holds no
    // clients.
    ASSERT_TRUE(writeAll(dataFile(data->path(), datafiles::kMarker), "FL-TAV2\r\n"));
    const CliRun run = runCliClean({QStringLiteral("list"), QStringLiteral("--data-dir"), data->path(),
                                    QStringLiteral("--program-dir"), program->path()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

TEST(CliList, FoldersThatFailValidationPrintTheReasonAndExitNonZero)
{
    struct Case
    {
        const char* name;
        const char* fixture;
        std::function<void(const QString&)> prepare;
        const char* reason;
    };
    // Each case copies a fixture and then lets prepare damage the copy; reason is a substring that
    // standard error must contain. Records are 291 bytes, so 52 × 291 bytes is one record over the
    // limit of 51, and 291 + 10 is not a whole number of records.
    const Case cases[] = {
        {"missing folder", nullptr, [](const QString& d) { QDir(d).removeRecursively(); }, "was not found"},
        {"no marker file", "records/three-clients",
         [](const QString& d) { QFile::remove(dataFile(d, datafiles::kMarker)); },
         "not a Veltrana data disk"},
        {"wrong marker", "records/three-clients",
         [](const QString& d) { writeAll(dataFile(d, datafiles::kMarker), "FL-TAV1\n"); },
         "not a Veltrana data disk"},
        {"52 records", "records/three-clients",
         [](const QString& d) { writeAll(dataFile(d, datafiles::kRecords), QByteArray(52 * 291, 'x')); },
         "at most 51"},
        {"not a whole number of records", "records/three-clients",
         [](const QString& d) { writeAll(dataFile(d, datafiles::kRecords), QByteArray(291 + 10, 'x')); },
         "damaged"},
        {"earlier layout", "records/earlier-two", [](const QString&) {}, "convert-earlier"},
    };
    for (const Case& c : cases) {
        auto program = makeProgramDir();
        auto data = makeDataDir(c.fixture ? QString::fromLatin1(c.fixture) : QString());
        // The test works on a "disk" subfolder so the missing-folder case can delete it without
        // removing the temporary folder itself.
        const QString folder = data->path() + QStringLiteral("/disk");
        // Without a fixture there is nothing to copy, so a failed copy is accepted only in that
        // case.
        ASSERT_TRUE(copyTree(data->path(), folder) || !c.fixture) << c.name;
        // The folder must exist before prepare runs; the missing-folder case then deletes it
        // again.
        QDir().mkpath(folder);
        c.prepare(folder);
        // The snapshot is compared after the run to show that a refused listing leaves the records
        // file as it was.
        const QByteArray before = readAll(dataFile(folder, datafiles::kRecords));
        const CliRun run = runCliClean({QStringLiteral("list"), QStringLiteral("--data-dir"), folder,
                                        QStringLiteral("--program-dir"), program->path()});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.reason)))
            << c.name << ": " << run.err.toStdString();
        EXPECT_EQ(readAll(dataFile(folder, datafiles::kRecords)), before) << c.name;
    }
}

TEST(CliList, AWriteProtectedDataDiskIsReported)
{
    if (!privateMountsWork())
        GTEST_SKIP() << "unshare -rm is not available here";
    auto program = makeProgramDir();
    auto data = makeDataDir(QStringLiteral("records/three-clients"));
    const QByteArray before = readAll(records(*data));
    const QString d = data->path();
    // The folder is bind-mounted onto itself and then remounted read-only, so only this namespace
    // sees it read-only. exec replaces the shell, so the exit code is the tool's own.
    const CliRun run = runWithPrivateMounts(
        QStringLiteral(
            "mount --bind '%1' '%1' && mount -o remount,bind,ro '%1' && exec '%2' list --data-dir '%1' "
            "--program-dir '%3'")
            .arg(d, QStringLiteral(VELTRANA_CLI), program->path()));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("write protected"))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    // The records outside the namespace must still match the snapshot.
    EXPECT_EQ(readAll(records(*data)), before);
}

TEST(CliCommands, HelpAndBadArguments)
{
    for (const char* command : {"list", "demo", "scramble-names", "convert-earlier"}) {
        const CliRun help = runCliClean({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0) << command;
        EXPECT_TRUE(help.out.contains(QStringLiteral("--data-dir"))) << command;
        // The usage line names the tool and the command as typed, not the
        // executable's path.
        EXPECT_EQ(help.out.section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("Usage: veltrana-cli %1 [options]").arg(QString::fromLatin1(command)))
            << help.out.toStdString();
        // An unknown option is a usage error, which exits with 2.
        const CliRun bad = runCliClean({QString::fromLatin1(command), QStringLiteral("--no-such-option")});
        EXPECT_EQ(bad.exitCode, 2) << command;
        EXPECT_FALSE(bad.err.isEmpty()) << command;
        const CliRun missing = runCliClean({QString::fromLatin1(command)});
        EXPECT_EQ(missing.exitCode, 2) << command;
        // Either the option name or a bare "--" in the message is accepted.
        EXPECT_TRUE(missing.err.contains(QStringLiteral("--data-dir")) ||
                    missing.err.contains(QStringLiteral("--")))
            << command;
    }
    const CliRun top = runCliClean({QStringLiteral("--help")});
    EXPECT_EQ(top.exitCode, 0);
    for (const char* command : {"list", "demo", "scramble-names", "convert-earlier"})
        EXPECT_TRUE(top.out.contains(QString::fromLatin1(command))) << command;
    // The version is the project's (the manual pages and the package use it).
    const CliRun version = runCliClean({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // VELTRANA_VERSION is a string literal joined to the prefix at compile time.
    EXPECT_EQ(version.out, QStringLiteral("veltrana-cli " VELTRANA_VERSION "\n"));
}

TEST(CliDemo, CreatesAReproducibleDataFolderThatLists)
{
    auto program = makeProgramDir();
    auto data = makeDataDir();
    const QString a = data->path() + QStringLiteral("/a");
    const QString b = data->path() + QStringLiteral("/b");
    // Two fresh folders filled by the same demo command must end up with byte-identical records,
    // so demo output does not vary between runs.
    for (const QString& folder : {a, b}) {
        const CliRun run = runCliClean({QStringLiteral("demo"), QStringLiteral("--program-dir"),
                                        program->path(), QStringLiteral("--data-dir"), folder});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    EXPECT_EQ(readAll(dataFile(a, datafiles::kRecords)), readAll(dataFile(b, datafiles::kRecords)));
    const CliRun list = runCliClean({QStringLiteral("list"), QStringLiteral("--data-dir"), a,
                                     QStringLiteral("--program-dir"), program->path()});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    const QStringList lines = list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Without --clients, demo creates 12 clients, numbered 1 to 12 in the listing.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("1-")));
    EXPECT_TRUE(lines.at(11).startsWith(QStringLiteral("12-")));

    // A folder with clients is never overwritten; a bad count is a usage error.
    const QByteArray before = readAll(dataFile(a, datafiles::kRecords));
    const CliRun again = runCliClean({QStringLiteral("demo"), QStringLiteral("--program-dir"),
                                      program->path(), QStringLiteral("--data-dir"), a});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("already holds client records")))
        << again.err.toStdString();
    EXPECT_EQ(readAll(dataFile(a, datafiles::kRecords)), before);
    const CliRun tooMany =
        runCliClean({QStringLiteral("demo"), QStringLiteral("--program-dir"), program->path(),
                     QStringLiteral("--data-dir"), data->path() + QStringLiteral("/c"),
                     QStringLiteral("--clients"), QStringLiteral("52")});
    // 52 is over the 51-client limit, so it is refused as a usage error (2) rather than a data
    // error.
    EXPECT_EQ(tooMany.exitCode, 2);
}

TEST(CliScrambleNames, NeedsConfirmationThenDeletesEveryName)
{
    auto program = makeProgramDir();
    auto data = makeDataDir(QStringLiteral("records/three-clients"));
    const QByteArray before = readAll(records(*data));
    const QStringList base{QStringLiteral("scramble-names"), QStringLiteral("--data-dir"), data->path(),
                           QStringLiteral("--program-dir"), program->path()};
    // Without --yes the command exits with 2 and must not write anything.
    const CliRun unconfirmed = runCliClean(base);
    EXPECT_EQ(unconfirmed.exitCode, 2);
    EXPECT_TRUE(unconfirmed.err.contains(QStringLiteral("--yes")));
    EXPECT_EQ(readAll(records(*data)), before);

    const CliRun run = runCliClean(base + QStringList{QStringLiteral("--yes")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Process complete."))) << run.out.toStdString();
    const QByteArray after = readAll(records(*data));
    ASSERT_EQ(after.size(), before.size());
    // In each 291-byte record, the 51-byte name field must change, byte 290 must become '1', and
    // bytes 51 to 289 (239 bytes, since 51 + 239 = 290) must be untouched.
    for (int n = 0; n < 3; ++n) {
        EXPECT_NE(after.mid(n * 291, 51), before.mid(n * 291, 51)) << n;
        EXPECT_EQ(after.at(n * 291 + 290), '1') << n;
        EXPECT_EQ(after.mid(n * 291 + 51, 239), before.mid(n * 291 + 51, 239)) << n;
    }
    // The first record's name starts with a fixed expected value, which pins down the result
    // instead of merely requiring a change.
    EXPECT_EQ(after.left(3), QByteArray("duu")) << "ann";
    // A second confirmed run also exits with 0 and leaves the file exactly as the first run left
    // it.
    const CliRun again = runCliClean(base + QStringList{QStringLiteral("--yes")});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(readAll(records(*data)), after);
}

TEST(CliScrambleNames, AFullDiskLeavesTheRecordsFileIntact)
{
    if (!privateMountsWork())
        GTEST_SKIP() << "unshare -rm is not available here";
    // A 32 KiB file system: the 51-client records file takes four pages, the
    // write check's small file fits, a second copy of the records does not.
    auto program = makeProgramDir();
    // The 51-client source is made on the normal disk first and then copied into the small file
    // system.
    auto source = makeDataDir();
    const CliRun demo = runCliClean({QStringLiteral("demo"), QStringLiteral("--program-dir"), program->path(),
                                     QStringLiteral("--data-dir"), source->path(),
                                     QStringLiteral("--clients"), QStringLiteral("51")});
    ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
    auto disk = makeDataDir();
    const QString d = disk->path();
    // Inside the namespace, a 32 KiB tmpfs covers the folder and the data is copied in. After
    // scramble-names runs, its exit code is saved, cmp prints UNCHANGED only when the records
    // match the source byte for byte, ls -A lists what is left, and the script exits with the
    // saved code.
    const CliRun run = runWithPrivateMounts(
        QStringLiteral("mount -t tmpfs -o size=32k tmpfs '%1' && cp '%2'/* '%1'/ && "
                       "'%3' scramble-names --yes --data-dir '%1' --program-dir '%4'; rc=$?; "
                       "cmp -s '%2/Data501.TAV' '%1/Data501.TAV' && echo UNCHANGED; "
                       "ls -A '%1'; exit $rc")
            .arg(d, source->path(), QStringLiteral(VELTRANA_CLI), program->path()));
    // Running out of space is a data error (1), and the message must name the records file.
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("the disk is full"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Data501.TAV"))) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("UNCHANGED"))) << run.out.toStdString();
    // No temporary file is left; the trail says the deletion did not happen.
    EXPECT_EQ(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"UNCHANGED", "Audit.log", "Data501.TAV", "TID", "agency.txt"}))
        << run.out.toStdString();
}

TEST(CliConvertEarlier, ConvertsAnEarlierFolderWithTheGivenAgency)
{
    auto program = makeProgramDir();
    auto data = makeDataDir(QStringLiteral("records/earlier-two"));
    const QByteArray earlier = readAll(records(*data));
    const QStringList base{QStringLiteral("convert-earlier"),
                           QStringLiteral("--data-dir"),
                           data->path(),
                           QStringLiteral("--program-dir"),
                           program->path(),
                           QStringLiteral("--agency")};

    // "998" and "abc" are both refused as usage errors (2), before the records file is changed or
    // the agency copy is written.
    for (const char* bad : {"998", "abc"}) {
        const CliRun run = runCliClean(base + QStringList{QString::fromLatin1(bad)});
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_FALSE(run.err.isEmpty()) << bad;
        EXPECT_EQ(readAll(records(*data)), earlier) << bad;
        EXPECT_FALSE(QFileInfo::exists(dataFile(data->path(), datafiles::kAgencyCopy))) << bad;
    }

    const CliRun run = runCliClean(base + QStringList{QStringLiteral("37")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The agency number is printed as three digits, so 37 appears as "037-".
    EXPECT_TRUE(run.out.contains(QStringLiteral("037-"))) << run.out.toStdString();
    // After conversion the folder holds two records of 291 bytes each.
    EXPECT_EQ(QFileInfo(records(*data)).size(), 2 * 291);
    // The earlier records are kept unchanged in their own copy file.
    EXPECT_EQ(readAll(dataFile(data->path(), datafiles::kEarlierCopy)), earlier);

    const CliRun list = runCliClean({QStringLiteral("list"), QStringLiteral("--data-dir"), data->path(),
                                     QStringLiteral("--program-dir"), program->path()});
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    // The converted folder now passes the checks that refused it in the validation test and lists
    // both clients.
    EXPECT_EQ(list.out, QStringLiteral("1-, Gorvane pell\n2-, Ilsa brenmoor\n"));

    // On a folder that is already converted, the command succeeds and reports that there is
    // nothing to convert.
    const CliRun again = runCliClean(base + QStringList{QStringLiteral("37")});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.out.contains(QStringLiteral("nothing to convert")));
}

TEST(CliList, ControlCharactersInNamesAreShownAsQuestionMarks)
{
    auto program = makeProgramDir();
    auto data = makeDataDir(QStringLiteral("records/three-clients"));
    QByteArray bytes = readAll(records(*data));
    // "x" scrambles to DEL; an escape sequence could come from a damaged file.
    bytes.replace(0, 5, QByteArray("\x1b[2J\x7f"));
    ASSERT_TRUE(writeAll(records(*data), bytes));
    const CliRun run = runCliClean({QStringLiteral("list"), QStringLiteral("--data-dir"), data->path(),
                                    QStringLiteral("--program-dir"), program->path()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // ESC and DEL each show as '?', and the list's case shaping prints J as j, so the sequence
    // cannot act on a terminal.
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("1-Lee, ?[2j?\n"))) << run.out.toStdString();
}

TEST(CliScrambleNames, AnEmptyDataFolderHasNothingToDelete)
{
    auto program = makeProgramDir();
    auto data = makeDataDir();
    // Only the marker is written, so the folder is a valid data disk with no clients.
    ASSERT_TRUE(writeAll(dataFile(data->path(), datafiles::kMarker), "FL-TAV2\r\n"));
    const CliRun run =
        runCliClean({QStringLiteral("scramble-names"), QStringLiteral("--yes"), QStringLiteral("--data-dir"),
                     data->path(), QStringLiteral("--program-dir"), program->path()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The exact message is checked, and the records file must end with size 0 because no clients
    // were added.
    EXPECT_EQ(run.out, QStringLiteral("Database empty.\n"));
    EXPECT_EQ(QFileInfo(records(*data)).size(), 0);
}
