// SPDX-License-Identifier: GPL-3.0-or-later
// veltrana-cli audit, backup, restore and export, run as a user would.
#include "TestSupport.h"

#include "records/ClientTable.h"
#include "storage/AuditLog.h"
#include "storage/ProgramFolder.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace veltrana;
using namespace veltrana::test;

namespace {

QProcessEnvironment cleanEnvironment()
{
    // The environment of every CLI run. The program-folder variable is removed, so only the
    // --data-dir and --program-dir arguments choose folders. The offscreen platform means no
    // display is needed, and the QtWebEngine sandbox is turned off.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QString::fromLatin1(kProgramFolderVariable));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

CliRun cli(const QStringList& args)
{
    // Runs the built command-line program, whose path comes from the VELTRANA_CLI definition, in
    // the cleaned environment. The exit code and output come back in the CliRun.
    return runProgram(QStringLiteral(VELTRANA_CLI), args, {}, cleanEnvironment());
}

// A program folder and a data folder of demo clients.
struct Folders
{
    // Members initialise in declaration order: program, then scratch, then data, which is built
    // from scratch. Scratch must therefore stay declared before data.
    std::unique_ptr<QTemporaryDir> program = makeProgramDir();
    std::unique_ptr<QTemporaryDir> scratch = std::make_unique<QTemporaryDir>();
    QString data = scratch->filePath(QStringLiteral("disk"));

    // Fills the data folder with `clients` demo clients. A failed demo run is recorded with EXPECT
    // rather than ASSERT, because a constructor cannot return early from the test.
    explicit Folders(int clients = 12)
    {
        const CliRun made =
            cli({QStringLiteral("demo"), QStringLiteral("--data-dir"), data, QStringLiteral("--program-dir"),
                 program->path(), QStringLiteral("--clients"), QString::number(clients)});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    }
    // The command comes first, then both folder options, then any extra options. For example,
    // withFolders("list") gives list --data-dir D --program-dir P.
    QStringList withFolders(const QString& command, const QStringList& more = {}) const
    {
        return QStringList{command, QStringLiteral("--data-dir"), data, QStringLiteral("--program-dir"),
                           program->path()} +
               more;
    }
    // Outputs such as archives and CSV files go into scratch, beside "disk". Files written there
    // never show up among the data folder's files.
    QString scratchFile(const QString& name) const { return scratch->filePath(name); }
};

QList<QByteArray> trailLines(const QString& dataFolder)
{
    // A trail ending in a newline splits into one empty item too many, so that item is dropped.
    // For example, "a\nb\n" gives two lines, and an empty or missing file gives none.
    QList<QByteArray> lines = readAll(AuditLog::path(dataFolder)).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Event and clients of a trail line.
std::pair<QString, QString> eventOf(const QByteArray& line)
{
    const QList<QByteArray> fields = line.split('\t');
    // A stored trail line has exactly 8 tab-separated fields. Any other count gives a pair of
    // empty strings, which never equals an expected pair. Fields 3 and 4 hold the event and the
    // clients.
    if (fields.size() != 8)
        return {};
    return {QString::fromUtf8(fields[3]), QString::fromUtf8(fields[4])};
}

// Every file of a folder by relative path.
std::map<QString, QByteArray> filesOf(const QString& folder)
{
    std::map<QString, QByteArray> files;
    // Keys are paths relative to the folder, so two folders can be compared by name. Hidden files
    // are included and subfolders are walked.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = readAll(path);
    }
    return files;
}

// Parses a CSV file with Python's csv module; the rows as a JSON array of
// arrays.
QJsonArray pythonCsvRows(const QString& path)
{
    // Python's csv module in strict mode rejects malformed quoting, and utf-8-sig drops a
    // byte-order mark if there is one. The check thus relies on a reader independent of the
    // program. A failed run leaves empty output, which parses to an empty array.
    const CliRun run =
        runProgram(QStringLiteral("python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import csv, json, sys\n"
                                   "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                   "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                    path});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out.toUtf8()).array();
}

} // namespace

TEST(CliAuditTrail, EveryCommandThatTouchesClientDataAppendsExactlyOneLine)
{
    struct Case
    {
        const char* name;
        std::function<QStringList(const Folders&)> args;
        const char* event;
        const char* clients;
    };
    // The clients field is "-" for a backup, which names no client, and "1,2,3,4" for commands
    // that cover the whole four-client folder.
    const Case cases[] = {
        {"report of one client",
         [](const Folders& f) {
             return f.withFolders(QStringLiteral("report"),
                                  {QStringLiteral("--client"), QStringLiteral("3")});
         },
         "report shown", "3"},
        {"report of every client",
         [](const Folders& f) { return f.withFolders(QStringLiteral("report"), {QStringLiteral("--all")}); },
         "report shown", "1,2,3,4"},
        {"export",
         [](const Folders& f) {
             return f.withFolders(QStringLiteral("export"),
                                  {QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--out"),
                                   f.scratchFile(QStringLiteral("scores.csv"))});
         },
         "export made", "1,2,3,4"},
        {"backup",
         [](const Folders& f) {
             // A backup takes only the data folder and the output, with no program folder.
             return QStringList{QStringLiteral("backup"), QStringLiteral("--data-dir"), f.data,
                                QStringLiteral("--out"), f.scratchFile(QStringLiteral("b.tar.gz"))};
         },
         "backup made", "-"},
        {"names deleted",
         [](const Folders& f) {
             return f.withFolders(QStringLiteral("scramble-names"), {QStringLiteral("--yes")});
         },
         "names deleted", "1,2,3,4"},
    };
    for (const Case& c : cases) {
        Folders f(4);
        // One line is written before the command runs. The case then checks appending to an
        // existing trail, not creating a new one.
        ASSERT_TRUE(AuditLog::append(f.data, AuditEvent::ReportShown, 1).ok()) << c.name;
        const QList<QByteArray> before = trailLines(f.data);
        const CliRun run = cli(c.args(f));
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << c.name << ": " << run.err.toStdString();
        const QList<QByteArray> after = trailLines(f.data);
        ASSERT_EQ(after.size(), before.size() + 1) << c.name;
        // The earlier lines must come back byte for byte, so the command only appends and never
        // rewrites.
        EXPECT_EQ(after.mid(0, before.size()), before) << c.name;
        EXPECT_EQ(eventOf(after.last()),
                  std::make_pair(QString::fromLatin1(c.event), QString::fromLatin1(c.clients)))
            << c.name << ": " << after.last().toStdString();
        // After the command's line, AuditLog::verify must still find the whole trail intact.
        EXPECT_TRUE(AuditLog::verify(f.data).intact) << c.name;
    }
}

TEST(CliAuditTrail, ConvertingAnEarlierFolderAndRestoringAreRecorded)
{
    auto program = makeProgramDir();
    // An earlier-format data folder from the test data is converted into the current one, for
    // agency 10.
    auto data = makeDataDir(QStringLiteral("records/earlier-two"));
    const CliRun converted = cli({QStringLiteral("convert-earlier"), QStringLiteral("--data-dir"),
                                  data->path(), QStringLiteral("--program-dir"), program->path(),
                                  QStringLiteral("--agency"), QStringLiteral("10")});
    ASSERT_EQ(converted.exitCode, 0) << converted.err.toStdString();
    QList<QByteArray> lines = trailLines(data->path());
    // Exactly one line means that the conversion started the trail itself and recorded the agency.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(eventOf(lines[0]).first, QStringLiteral("data folder converted"));
    EXPECT_TRUE(lines[0].contains("agency 10"));

    Folders f(2);
    const QString archive = f.scratchFile(QStringLiteral("b.tar.gz"));
    // A second pair of folders provides a backup to restore. The restore takes no program folder.
    ASSERT_EQ(cli({QStringLiteral("backup"), QStringLiteral("--data-dir"), f.data, QStringLiteral("--out"),
                   archive})
                  .exitCode,
              0);
    const QString restored = f.scratchFile(QStringLiteral("restored"));
    const CliRun run = cli({QStringLiteral("restore"), QStringLiteral("--from"), archive,
                            QStringLiteral("--data-dir"), restored});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    lines = trailLines(restored);
    ASSERT_FALSE(lines.isEmpty());
    // The restored trail holds the backup's lines first, so the restore's own line must be the
    // last one.
    EXPECT_EQ(eventOf(lines.last()).first, QStringLiteral("restore done"));
    EXPECT_TRUE(AuditLog::verify(restored).intact);
}

TEST(CliAuditTrail, AStoreIsRefusedWhenTheTrailCannotBeWrittenButAReadGoesOnWithAWarning)
{
    Folders f(3);
    // The trail's name is taken by a folder, so no line can be appended.
    ASSERT_TRUE(QDir(f.data).mkdir(QStringLiteral("Audit.log")));
    const QString records = dataFile(f.data, datafiles::kRecords);
    const QByteArray before = readAll(records);

    const CliRun scramble = cli(f.withFolders(QStringLiteral("scramble-names"), {QStringLiteral("--yes")}));
    // A store is refused with exit code 1, and the records file must be byte-identical to the one
    // before.
    EXPECT_EQ(scramble.exitCode, 1);
    EXPECT_TRUE(
        scramble.err.contains(QStringLiteral("audit trail cannot be written, so nothing was changed")))
        << scramble.err.toStdString();
    EXPECT_EQ(readAll(records), before);

    // A read still runs, exits 0 and warns on stderr. The report file in the program folder shows
    // that it really produced its output.
    const CliRun report =
        cli(f.withFolders(QStringLiteral("report"), {QStringLiteral("--client"), QStringLiteral("1")}));
    EXPECT_EQ(report.exitCode, 0) << report.err.toStdString();
    EXPECT_TRUE(report.err.contains(QStringLiteral("warning: this could not be recorded in the audit trail")))
        << report.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(f.program->filePath(QStringLiteral("VUVEV.html"))));
}

TEST(CliAuditTrail, AReadOnlyDataFolderStoresNothing)
{
    // The probe runs "true" under unshare -rm. When that fails, the namespace trick below cannot
    // work, and the test is skipped rather than failed.
    if (runProgram(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")}).exitCode != 0)
        GTEST_SKIP() << "unshare -rm is not available here";
    Folders f(3);
    const QString records = dataFile(f.data, datafiles::kRecords);
    const QByteArray before = readAll(records);
    // Inside a new user and mount namespace, the data folder is bind-mounted onto itself and
    // remounted read-only, and then the CLI replaces the shell. Only this process sees the folder
    // as read-only.
    const CliRun run = runProgram(
        QStringLiteral("unshare"),
        {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
         QStringLiteral("mount --bind '%1' '%1' && mount -o remount,bind,ro '%1' && exec '%2' scramble-names "
                        "--yes --data-dir '%1' --program-dir '%3'")
             .arg(f.data, QStringLiteral(VELTRANA_CLI), f.program->path())},
        {}, cleanEnvironment());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("write protected"))) << run.err.toStdString();
    EXPECT_EQ(readAll(records), before);
    // No trail file appears either. The test expects none after Folders(3), and the refused store
    // must not create one.
    EXPECT_FALSE(QFileInfo::exists(AuditLog::path(f.data)));
}

TEST(CliAuditTrail, VerifyFindsEveryKindOfTampering)
{
    struct Case
    {
        const char* name;
        std::function<QByteArray(QList<QByteArray>)> tamper;
        const char* expected;
    };
    // join puts the final newline back, so the "untouched" case writes the original bytes again.
    auto join = [](const QList<QByteArray>& l) { return l.join('\n') + '\n'; };
    const Case cases[] = {
        {"untouched", [&](QList<QByteArray> l) { return join(l); }, "intact (4 lines)"},
        {"a line deleted",
         [&](QList<QByteArray> l) {
             l.removeAt(2);
             return join(l);
         },
         "broken at line 3"},
        {"a character changed",
         [&](QList<QByteArray> l) {
             l[1].replace("report shown", "report shawn");
             return join(l);
         },
         "broken at line 2"},
        {"two lines swapped",
         [&](QList<QByteArray> l) {
             l.swapItemsAt(0, 1);
             return join(l);
         },
         "broken at line 1"},
        {"the last line truncated",
         [&](QList<QByteArray> l) {
             QByteArray bytes = join(l);
             bytes.chop(40);
             return bytes;
         },
         "broken at line 4"},
    };
    for (const Case& c : cases) {
        Folders f(4);
        // Four report runs give four lines, which matches "intact (4 lines)" in the untouched
        // case.
        for (const char* client : {"1", "2", "3", "4"})
            ASSERT_EQ(cli(f.withFolders(QStringLiteral("report"),
                                        {QStringLiteral("--client"), QString::fromLatin1(client)}))
                          .exitCode,
                      0);
        ASSERT_TRUE(writeAll(AuditLog::path(f.data), c.tamper(trailLines(f.data))));
        const CliRun run =
            cli({QStringLiteral("audit"), QStringLiteral("--data-dir"), f.data, QStringLiteral("--verify")});
        // The exit code is 0 only for an intact trail and 1 for any break. stdout must start with
        // the expected verdict.
        EXPECT_EQ(run.exitCode, QString::fromLatin1(c.expected).startsWith(QLatin1String("intact")) ? 0 : 1)
            << c.name;
        EXPECT_TRUE(run.out.startsWith(QString::fromLatin1(c.expected)))
            << c.name << ": " << run.out.toStdString();
    }
}

TEST(CliAuditTrail, PrintsTheTrailFilteredByClientAndDate)
{
    Folders f(3);
    // Clients 1, 2 and 1 give three lines, and lines[1] is the one for client 2.
    for (const char* client : {"1", "2", "1"})
        ASSERT_EQ(cli(f.withFolders(QStringLiteral("report"),
                                    {QStringLiteral("--client"), QString::fromLatin1(client)}))
                      .exitCode,
                  0);
    auto audit = [&](const QStringList& more) {
        return cli(QStringList{QStringLiteral("audit"), QStringLiteral("--data-dir"), f.data} + more);
    };
    const CliRun all = audit({});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    const QStringList lines = all.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // The printed form has 6 tab-separated fields against 8 in the stored line, so the printout is
    // not the raw trail. Fields 1 to 4 are the user, host, event and client.
    const QStringList fields = lines[1].split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 6);
    EXPECT_EQ(fields[1], AuditLog::currentUser());
    EXPECT_EQ(fields[2], AuditLog::currentHost());
    EXPECT_EQ(fields[3], QStringLiteral("report shown"));
    EXPECT_EQ(fields[4], QStringLiteral("2"));

    const CliRun one = audit({QStringLiteral("--client"), QStringLiteral("1")});
    EXPECT_EQ(one.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), (QStringList{lines[0], lines[2]}));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The filter dates are taken one day either side of the current UTC date.
    const QString tomorrow = QDateTime::currentDateTimeUtc().date().addDays(1).toString(Qt::ISODate);
    const QString yesterday = QDateTime::currentDateTimeUtc().date().addDays(-1).toString(Qt::ISODate);
    EXPECT_EQ(audit({QStringLiteral("--since"), yesterday}).out, all.out);
    EXPECT_TRUE(audit({QStringLiteral("--since"), tomorrow}).out.isEmpty());
    // A date that is not yyyy-mm-dd is a usage error, with exit code 2, and the message names the
    // expected form.
    const CliRun bad = audit({QStringLiteral("--since"), QStringLiteral("12/13/2026")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("yyyy-mm-dd")));
    (void)today;
}

TEST(CliBackup, BackupThenRestoreGivesByteIdenticalFilesThatOpenLikeTheOriginal)
{
    Folders f(12);
    // A report is made first, so the data folder holds a trail that the backup must carry.
    ASSERT_EQ(cli(f.withFolders(QStringLiteral("report"), {QStringLiteral("--client"), QStringLiteral("5")}))
                  .exitCode,
              0);
    const auto original = filesOf(f.data);
    // A folder given as --out gets the dated default name.
    const CliRun backup = cli({QStringLiteral("backup"), QStringLiteral("--data-dir"), f.data,
                               QStringLiteral("--out"), f.scratch->path()});
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    // The expected default name uses the local date in ISO form, so "today" gives for example
    // veltrana-backup-yyyy-mm-dd.tar.gz.
    const QString archive = f.scratchFile(
        QStringLiteral("veltrana-backup-%1.tar.gz").arg(QDate::currentDate().toString(Qt::ISODate)));
    ASSERT_TRUE(QFileInfo::exists(archive)) << backup.out.toStdString();
    // stdout must mention that the archive was read back after it was written.
    EXPECT_TRUE(backup.out.contains(QStringLiteral("read back")));

    // "new/disk" does not exist yet, so the restore must create the missing folders.
    const QString restored = f.scratchFile(QStringLiteral("new/disk"));
    const CliRun restore = cli({QStringLiteral("restore"), QStringLiteral("--from"), archive,
                                QStringLiteral("--data-dir"), restored});
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    const auto copy = filesOf(restored);
    // Both folders must hold the same number of files, and each file is compared byte for byte,
    // except the trail.
    ASSERT_EQ(copy.size(), original.size());
    for (const auto& [name, bytes] : original) {
        ASSERT_TRUE(copy.count(name)) << name.toStdString();
        if (name == QLatin1String("Audit.log")) {
            // The restore adds its own line after the restored trail.
            EXPECT_TRUE(copy.at(name).startsWith(bytes));
            // Exactly one more newline means that exactly one line was added.
            EXPECT_EQ(copy.at(name).count('\n'), bytes.count('\n') + 1);
        } else {
            EXPECT_EQ(copy.at(name), bytes) << name.toStdString();
        }
    }
    // The restored folder, read with the same program folder, must list the same 12 clients, one
    // line each.
    const CliRun listOriginal = cli(f.withFolders(QStringLiteral("list")));
    const CliRun listRestored = cli({QStringLiteral("list"), QStringLiteral("--data-dir"), restored,
                                     QStringLiteral("--program-dir"), f.program->path()});
    EXPECT_EQ(listRestored.exitCode, 0) << listRestored.err.toStdString();
    EXPECT_EQ(listRestored.out, listOriginal.out);
    EXPECT_EQ(listRestored.out.count(QLatin1Char('\n')), 12);
}

TEST(CliBackup, ADamagedOrForeignArchiveOrAFullFolderIsRefusedAndNothingWritten)
{
    Folders f(12);
    const QString archive = f.scratchFile(QStringLiteral("good.tar.gz"));
    ASSERT_EQ(cli({QStringLiteral("backup"), QStringLiteral("--data-dir"), f.data, QStringLiteral("--out"),
                   archive})
                  .exitCode,
              0);
    const QByteArray good = readAll(archive);
    // More than 200 bytes keeps the offsets good.size()/5, good.size()/2 and good.size()-12
    // distinct and inside the archive.
    ASSERT_GT(good.size(), 200);

    // A tar.gz archive that is not a backup.
    const QString foreignFolder = f.scratchFile(QStringLiteral("foreign"));
    QDir().mkpath(foreignFolder);
    writeAll(foreignFolder + QStringLiteral("/notes.txt"), "hello\n");
    const QString foreignArchive = f.scratchFile(QStringLiteral("foreign.tar.gz"));
    // The system tar builds a valid gzip tar of one text file, which is well-formed but holds no
    // backup.
    ASSERT_EQ(runProgram(QStringLiteral("tar"), {QStringLiteral("-czf"), foreignArchive, QStringLiteral("-C"),
                                                 foreignFolder, QStringLiteral(".")})
                  .exitCode,
              0);

    struct Case
    {
        const char* name;
        std::function<QByteArray()> bytes;
        const char* reason;
    };
    auto changed = [&](qsizetype at) {
        QByteArray b = good;
        // XOR with 0x20 changes exactly one bit of one byte. For example, 'a' (0x61) becomes 'A'
        // (0x41).
        b[at] = char(b[at] ^ 0x20);
        return b;
    };
    // Damaged or truncated archives must be reported as "damaged". Plain text and the foreign
    // archive must be reported as "not a Veltrana data folder backup".
    const Case cases[] = {
        {"one byte changed early", [&] { return changed(good.size() / 5); }, "damaged"},
        {"one byte changed in the middle", [&] { return changed(good.size() / 2); }, "damaged"},
        {"one byte changed near the end", [&] { return changed(good.size() - 12); }, "damaged"},
        {"truncated", [&] { return good.left(good.size() / 2); }, "damaged"},
        {"not an archive", [] { return QByteArray("client list\n1-Lee, Ann\n"); },
         "not a Veltrana data folder backup"},
        {"a foreign archive", [&] { return readAll(foreignArchive); }, "not a Veltrana data folder backup"},
    };
    for (const Case& c : cases) {
        // The same bad file and target paths are reused in every case. Since no case may create
        // the target, a leftover from one case would fail the next.
        const QString bad = f.scratchFile(QStringLiteral("bad.tar.gz"));
        ASSERT_TRUE(writeAll(bad, c.bytes())) << c.name;
        const QString target = f.scratchFile(QStringLiteral("target"));
        const CliRun run = cli(
            {QStringLiteral("restore"), QStringLiteral("--from"), bad, QStringLiteral("--data-dir"), target});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.reason)))
            << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Nothing was restored"))) << c.name;
        EXPECT_FALSE(QFileInfo::exists(target)) << c.name;
    }

    // A folder that holds anything is never restored into.
    const QString full = f.scratchFile(QStringLiteral("full"));
    QDir().mkpath(full);
    writeAll(full + QStringLiteral("/keep.txt"), "mine");
    const CliRun run = cli(
        {QStringLiteral("restore"), QStringLiteral("--from"), archive, QStringLiteral("--data-dir"), full});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("is not empty"))) << run.err.toStdString();
    // The only file left is keep.txt, so the refused restore wrote nothing into the folder.
    EXPECT_EQ(QDir(full).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});
    // An empty folder is fine.
    const QString empty = f.scratchFile(QStringLiteral("empty"));
    QDir().mkpath(empty);
    EXPECT_EQ(cli({QStringLiteral("restore"), QStringLiteral("--from"), archive, QStringLiteral("--data-dir"),
                   empty})
                  .exitCode,
              0);
    // An existing but empty folder is accepted, and the records file shows that the restore really
    // filled it.
    EXPECT_TRUE(QFileInfo::exists(dataFile(empty, datafiles::kRecords)));
}

TEST(CliExport, TheCsvParsesAndItsPercentilesAreThoseOfScore)
{
    Folders f(12);
    const QString csv = f.scratchFile(QStringLiteral("scores.csv"));
    const CliRun run =
        cli(f.withFolders(QStringLiteral("export"),
                          {QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--out"), csv}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray bytes = readAll(csv);
    // Plain CSV has no UTF-8 byte-order mark.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // Equal counts mean that every line feed is preceded by a carriage return.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << "every line ends in CR LF";
    const QJsonArray rows = pythonCsvRows(csv);
    // There are 13 rows: the header and one row for each of the 12 demo clients.
    ASSERT_EQ(rows.size(), 13);
    const QJsonArray header = rows[0].toArray();
    // Finds a column by its header name. A missing column records a failure and returns 0, so the
    // loop goes on comparing.
    auto column = [&](const char* name) {
        for (int i = 0; i < header.size(); ++i)
            if (header[i].toString() == QLatin1String(name))
                return i;
        ADD_FAILURE() << "no column " << name;
        return 0;
    };
    const char* percentileColumns[] = {"truthfulness_percentile", "alcohol_percentile", "drugs_percentile",
                                       "driver_risk_percentile", "stress_management_percentile"};
    const char* rawColumns[] = {"truthfulness_raw", "alcohol_raw", "drugs_raw", "driver_risk_raw",
                                "stress_management_raw"};
    for (int n = 1; n <= 12; ++n) {
        const QJsonArray row = rows[n].toArray();
        ASSERT_EQ(row.size(), header.size()) << n;
        EXPECT_EQ(row[column("client")].toString(), QString::number(n));
        // The CLI's "score" JSON is the reference. Its "percentile" and "raw" arrays follow the
        // same order as the two column lists above.
        const CliRun score =
            cli(f.withFolders(QStringLiteral("score"), {QStringLiteral("--client"), QString::number(n)}));
        ASSERT_EQ(score.exitCode, 0) << score.err.toStdString();
        const QJsonObject expected = QJsonDocument::fromJson(score.out.toUtf8()).object();
        for (int s = 0; s < 5; ++s) {
            EXPECT_EQ(row[column(percentileColumns[s])].toString().toInt(),
                      expected[QStringLiteral("percentile")].toArray()[s].toInt())
                << "client " << n << " " << percentileColumns[s];
            EXPECT_EQ(row[column(rawColumns[s])].toString().toInt(),
                      expected[QStringLiteral("raw")].toArray()[s].toInt())
                << "client " << n << " " << rawColumns[s];
        }
        EXPECT_EQ(row[column("sud_count")].toString().toInt(), expected[QStringLiteral("sud_count")].toInt());
        // Index 1 is alcohol, the second scale. The expected range follows the bands 90 and up, 70
        // to 89, 40 to 69 and below 40, so a percentile of 72 gives "Problem".
        const int alcohol = expected[QStringLiteral("percentile")].toArray()[1].toInt();
        const QString range = alcohol >= 90   ? QStringLiteral("Severe Problem")
                              : alcohol >= 70 ? QStringLiteral("Problem")
                              : alcohol >= 40 ? QStringLiteral("Moderate")
                                              : QStringLiteral("Low");
        EXPECT_EQ(row[column("alcohol_range")].toString(), range) << n;
        // For every client, the scored and omitted answers must add up to 124.
        EXPECT_EQ(row[column("answers_scored")].toString().toInt() +
                      row[column("answers_omitted")].toString().toInt(),
                  124);
    }

    // JSON carries the same values.
    const CliRun json =
        cli(f.withFolders(QStringLiteral("export"), {QStringLiteral("--format"), QStringLiteral("json")}));
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray objects = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(objects.size(), 12);
    for (int n = 1; n <= 12; ++n)
        for (int i = 0; i < header.size(); ++i) {
            // JSON numbers are printed as integers and compared with the CSV text, and JSON
            // strings are compared as they are. The objects must follow the same client order as
            // the CSV rows.
            const QJsonValue v = objects[n - 1].toObject()[header[i].toString()];
            const QString text = v.isDouble() ? QString::number(v.toInt()) : v.toString();
            EXPECT_EQ(text, rows[n].toArray()[i].toString())
                << n << " " << header[i].toString().toStdString();
        }

    // --excel adds the byte-order mark.
    const CliRun excel =
        cli(f.withFolders(QStringLiteral("export"),
                          {QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--excel"),
                           QStringLiteral("--out"), f.scratchFile(QStringLiteral("excel.csv"))}));
    ASSERT_EQ(excel.exitCode, 0) << excel.err.toStdString();
    const QByteArray withBom = readAll(f.scratchFile(QStringLiteral("excel.csv")));
    EXPECT_TRUE(withBom.startsWith("\xEF\xBB\xBF"));
    // Apart from the three-byte mark, the --excel file must equal the plain CSV exactly.
    EXPECT_EQ(withBom.mid(3), bytes);
}

TEST(CliExport, NamesRoundTripOnlyWithNamesAndNeverWhenDeleted)
{
    Folders f(4);
    ClientTable table;
    ASSERT_TRUE(table.loadAll(dataFile(f.data, datafiles::kRecords)).ok());
    struct Name
    {
        const char* first;
        const char* last;
    };
    // The names hold a comma, double quotes, an apostrophe, a line feed and CR LF, which exercises
    // CSV quoting. The fourth client's name is marked deleted.
    const Name names[] = {{"Quentin", "Smith, Jr."},
                          {"Zed\"Q\"", "O'Hara"},
                          {"Quill\nBreak", "Two\r\nLines"},
                          {"Deleted", "Person"}};
    for (int n = 1; n <= 4; ++n) {
        ASSERT_TRUE(table.slot(n).setValue(Field::FirstName, QString::fromLatin1(names[n - 1].first)));
        ASSERT_TRUE(table.slot(n).setValue(Field::LastName, QString::fromLatin1(names[n - 1].last)));
        ASSERT_TRUE(
            table.slot(n).setValue(Field::NameDeleted, n == 4 ? QStringLiteral("1") : QStringLiteral("0")));
        // Each slot is stored one at a time through ClientTable, directly in the data folder,
        // before the CLI reads it.
        ASSERT_TRUE(table.storeOne(n).ok());
    }

    const QString csv = f.scratchFile(QStringLiteral("names.csv"));
    ASSERT_EQ(cli(f.withFolders(QStringLiteral("export"),
                                {QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--names"),
                                 QStringLiteral("--out"), csv}))
                  .exitCode,
              0);
    const QJsonArray rows = pythonCsvRows(csv);
    ASSERT_EQ(rows.size(), 5);
    // Columns 1 and 3 are first_name and last_name in the header of a --names export.
    EXPECT_EQ(rows[0].toArray()[1].toString(), QStringLiteral("first_name"));
    EXPECT_EQ(rows[0].toArray()[3].toString(), QStringLiteral("last_name"));
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(rows[n].toArray()[1].toString(), QString::fromLatin1(names[n - 1].first)) << n;
        EXPECT_EQ(rows[n].toArray()[3].toString(), QString::fromLatin1(names[n - 1].last)) << n;
    }
    // A name marked deleted exports as empty cells, even with --names.
    EXPECT_EQ(rows[4].toArray()[1].toString(), QString()) << "a deleted name is not exported";
    EXPECT_EQ(rows[4].toArray()[3].toString(), QString());

    const CliRun json =
        cli(f.withFolders(QStringLiteral("export"),
                          {QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--names")}));
    const QJsonArray objects = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(objects.size(), 4);
    // In JSON, quotes and CR LF must come back exactly as stored.
    EXPECT_EQ(objects[1].toObject()[QStringLiteral("first_name")].toString(), QStringLiteral("Zed\"Q\""));
    EXPECT_EQ(objects[2].toObject()[QStringLiteral("last_name")].toString(), QStringLiteral("Two\r\nLines"));

    // Without --names, neither format may contain any part of a name or a first_name column,
    // checked without regard to case.
    for (const char* format : {"csv", "json"}) {
        const CliRun plain = cli(f.withFolders(QStringLiteral("export"),
                                               {QStringLiteral("--format"), QString::fromLatin1(format)}));
        ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
        for (const char* word :
             {"Quentin", "Smith", "Zed", "Hara", "Quill", "Break", "Lines", "Deleted", "Person"})
            EXPECT_FALSE(plain.out.contains(QString::fromLatin1(word), Qt::CaseInsensitive))
                << format << " " << word;
        EXPECT_FALSE(plain.out.contains(QStringLiteral("first_name"))) << format;
    }
}

TEST(CliExport, BadOptionsAreRefused)
{
    Folders f(1);
    const CliRun format =
        cli(f.withFolders(QStringLiteral("export"), {QStringLiteral("--format"), QStringLiteral("xls")}));
    // An unknown format is a usage error, with exit code 2, and so is --excel with JSON.
    EXPECT_EQ(format.exitCode, 2);
    EXPECT_TRUE(format.err.contains(QStringLiteral("csv or json")));
    const CliRun excel =
        cli(f.withFolders(QStringLiteral("export"),
                          {QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--excel")}));
    EXPECT_EQ(excel.exitCode, 2);
    // No trail file appears, so refused options record nothing.
    EXPECT_FALSE(QFileInfo::exists(AuditLog::path(f.data)));
}
