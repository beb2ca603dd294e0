// SPDX-License-Identifier: GPL-3.0-or-later
// What veltrana-cli writes survives a full disk, what it reads is refused
// when damaged or changed against the manifest, and --pdf never writes over
// the program's own files.
#include "../core/TestReportSupport.h"

#include "storage/Manifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// The manifest's file name as a QString, so it can be joined to the program folder's path when the
// manifest is read or deleted.
const QString kManifest = QString::fromLatin1(kManifestFileName);

// A data folder of two clients.
std::unique_ptr<QTemporaryDir> makeTwoClients()
{
    // Two records that differ only in last name. The full-disk test later expects client 2's
    // report to mention Park, which tells it apart from client 1's.
    auto dir = makeDataDir();
    QByteArray records;
    for (const char* last : {"lee", "park"}) {
        ClientRecord client = sampleClient();
        client.setValue(Field::LastName, QString::fromLatin1(last));
        // The records are appended back to back with no separator, in the order lee, park.
        records += client.bytes();
    }
    // These are EXPECT rather than ASSERT checks because gtest's fatal assertions can only be used
    // in functions returning void. A failed write is still reported, and the folder is returned
    // anyway.
    EXPECT_TRUE(writeAll(dir->filePath(QStringLiteral("Data501.TAV")), records));
    EXPECT_TRUE(writeAll(dir->filePath(QStringLiteral("TID")), "FL-TAV2\r\n"));
    return dir;
}

// Builds the argument list for a `report` run. Callers replace the first element to run another
// command, or append `--pdf` and a target.
QStringList reportArgs(const QString& program, const QString& data, int client)
{
    return {QStringLiteral("report"),
            QStringLiteral("--program-dir"),
            program,
            QStringLiteral("--data-dir"),
            data,
            QStringLiteral("--client"),
            QString::number(client)};
}

// Runs veltrana-cli with every file it writes limited to `kib` KiB, as on a
// disk with that much room left; writing beyond it fails with EFBIG.
CliRun runCliWithFileLimit(int kib, const QStringList& args)
{
    // Bash's `ulimit -f` counts 1024-byte blocks. `trap '' XFSZ` ignores SIGXFSZ, and an ignored
    // signal stays ignored across exec, so an oversized write returns EFBIG instead of killing the
    // process. `exec "$0" "$@"` replaces bash with VELTRANA_CLI and the remaining arguments, so
    // the exit code and output are the CLI's own.
    return runProgram(QStringLiteral("/bin/bash"),
                      QStringList{QStringLiteral("-c"),
                                  QStringLiteral("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"").arg(kib),
                                  QStringLiteral(VELTRANA_CLI)} +
                          args);
}

// Raw bytes of the two report outputs, kept so that a later run can be compared byte for byte.
struct ReportFiles
{
    QByteArray page;
    QByteArray text;
};

ReportFiles reportFiles(const QString& program)
{
    return {readAll(QDir(program).filePath(QStringLiteral("VUVEV.html"))),
            readAll(QDir(program).filePath(QStringLiteral("REPORT.PRN")))};
}

// Hidden files left in a folder (temporary files of a failed write).
QStringList leftovers(const QString& folder)
{
    // QDir::Files leaves out "." and "..", which are directories. An empty list therefore means no
    // hidden file is present at all.
    return QDir(folder).entryList(QStringList{QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
}

bool pdfAvailable()
{
    // The converter is looked for beside the CLI binary. The PDF tests skip when it is missing or
    // not executable.
    return QFileInfo(QFileInfo(QStringLiteral(VELTRANA_CLI)).absolutePath() + QStringLiteral("/veltrana-pdf"))
        .isExecutable();
}

} // namespace

// With room for neither, or for the text report but not the page, the old
// pair stays byte for byte and the run fails.
TEST(CliFullDisk, ReportKeepsTheOldPageAndTextReport)
{
    // A first, unlimited run for client 1 produces the old page and text report that the limited
    // runs must leave untouched.
    auto program = makeReportProgramDir();
    auto data = makeTwoClients();
    ASSERT_EQ(runCli(reportArgs(program->path(), data->path(), 1)).exitCode, 0);
    const ReportFiles before = reportFiles(program->path());
    // The limits need the page to be over 2 KiB larger than the text. For example, with a
    // 3000-byte text, roomForTextOnly is 3000/1024 + 1 = 3 KiB, or 3072 bytes; this fits the text,
    // while a page above 5048 bytes does not fit.
    ASSERT_GT(before.page.size(), before.text.size() + 2048) << "the page is the larger file";

    const int roomForTextOnly = int(before.text.size() / 1024) + 1;
    for (const int kib : {1, roomForTextOnly}) {
        // Labels each failure with the limit in force.
        SCOPED_TRACE(kib);
        const CliRun run = runCliWithFileLimit(kib, reportArgs(program->path(), data->path(), 2));
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("disk is full"))) << run.err.toStdString();
        // A failed run prints nothing on standard output.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        const ReportFiles after = reportFiles(program->path());
        EXPECT_EQ(after.page, before.page);
        EXPECT_EQ(after.text, before.text);
        // A failed write must not leave a hidden temporary file behind in the program folder.
        EXPECT_EQ(leftovers(program->path()), QStringList());
    }
    // With room, client 2's report replaces both.
    ASSERT_EQ(runCli(reportArgs(program->path(), data->path(), 2)).exitCode, 0);
    EXPECT_TRUE(reportFiles(program->path()).page.contains("Park"));
    EXPECT_TRUE(reportFiles(program->path()).text.contains("Park"));
}

// The same on a real file system with a few KB left: a small tmpfs, which
// needs the right to mount.
TEST(CliFullDisk, ReportOnANearlyFullTmpfs)
{
    // Mounting needs root. Without it, the file-size-limit test above already exercises the same
    // failure path.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root; the file-size limit test covers the unprivileged case";
    QTemporaryDir mountPoint;
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=4m"), QStringLiteral("tmpfs"), mountPoint.path()});
    // The test waits up to 30 seconds for mount, and skips (instead of failing) where mounting is
    // not allowed.
    if (!mount.waitForFinished(30000) || mount.exitCode() != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted here: " << mount.readAllStandardError().toStdString();
    // The guard's destructor runs at any exit from the test, including a failed ASSERT. It is
    // declared after mountPoint, so it is destroyed first: the tmpfs is unmounted before the
    // temporary directory is removed.
    struct Unmount
    {
        QString path;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {path}); }
    } unmount{mountPoint.path()};

    auto source = makeReportProgramDir();
    // Only the program folder lives on the tmpfs; the client data stays in an ordinary temporary
    // folder. Only the report writes therefore hit the nearly full file system.
    const QString program = mountPoint.filePath(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(copyTree(source->path(), program));
    auto data = makeTwoClients();
    // Produces the old report pair on the tmpfs before the disk is filled.
    ASSERT_EQ(runCli(reportArgs(program, data->path(), 1)).exitCode, 0);
    const ReportFiles before = reportFiles(program);

    // Fill the disk until 6 KiB remain: less than the page needs.
    struct statvfs fs
    {
    };
    ASSERT_EQ(::statvfs(QFile::encodeName(program).constData(), &fs), 0);
    // Available bytes are blocks free to unprivileged users times the fragment size.
    const qint64 room = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    ASSERT_GT(room, 6144);
    QFile filler(mountPoint.filePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    // The loop writes 4096-byte blocks and trims the last one so that exactly room - 6144 bytes
    // are written. For example, with room = 4,100,000, that is 999 full blocks (4,091,904 bytes)
    // plus a final 1952.
    for (qint64 written = 0; written < room - 6144; written += block.size())
        filler.write(block.constData(), qMin<qint64>(block.size(), room - 6144 - written));
    filler.close();
    ASSERT_LT(before.page.size(), qint64(64 * 1024)) << "the page of one client is small";

    // This is a plain run with no ulimit, so the failure comes from the file system running out of
    // space.
    const CliRun run = runCli(reportArgs(program, data->path(), 2));
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("disk is full"))) << run.err.toStdString();
    const ReportFiles after = reportFiles(program);
    EXPECT_EQ(after.page, before.page);
    EXPECT_EQ(after.text, before.text);
    EXPECT_EQ(leftovers(program), QStringList());
}

// A publisher re-norms the program folder's key file: the manifest gets the
// new sum, so the new file is read; on a full disk neither file changes.
TEST(CliNormsOut, RewritesTheManifestWithTheKeyFile)
{
    auto program = makeReportProgramDir();
    auto data = makeTwoClients();
    QTemporaryDir dir;
    const QString sample = dir.filePath(QStringLiteral("sample.csv"));
    QByteArray rows;
    // 300 comma-separated rows of seven values cycling through fixed moduli. For example, i = 0
    // gives "1,0,0,0,0,0,15" and i = 13 gives "2,1,1,13,4,13,28".
    for (int i = 0; i < 300; ++i)
        rows += QByteArray::number(1 + i % 2) + ',' + QByteArray::number(i % 4) + ',' +
                QByteArray::number(i % 12) + ',' + QByteArray::number(i % 30) + ',' +
                QByteArray::number(i % 9) + ',' + QByteArray::number(i % 20) + ',' +
                QByteArray::number(15 + i % 120) + '\n';
    ASSERT_TRUE(writeAll(sample, rows));
    const QString key = program->filePath(QStringLiteral("TAVB.TXT"));
    const QString manifest = program->filePath(kManifest);
    const QByteArray oldKey = readAll(key);
    const QByteArray oldManifest = readAll(manifest);
    // `--base` and `--out` name the same key file, so the key is rewritten in place. The manifest
    // has to follow it.
    const QStringList norms{QStringLiteral("norms"),
                            QStringLiteral("--sample"),
                            sample,
                            QStringLiteral("--base"),
                            key,
                            QStringLiteral("--out"),
                            key,
                            QStringLiteral("--min-group"),
                            QStringLiteral("30")};

    // With only 4 KiB allowed, the run fails, and neither the key nor the manifest may change, not
    // even one without the other.
    CliRun run = runCliWithFileLimit(4, norms);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("disk is full"))) << run.err.toStdString();
    EXPECT_EQ(readAll(key), oldKey);
    EXPECT_EQ(readAll(manifest), oldManifest);

    run = runCli(norms);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_NE(readAll(key), oldKey);
    // The manifest line is the SHA-256 hex of the new key, two spaces, then the file name, in the
    // layout of sha256sum output.
    EXPECT_TRUE(readAll(manifest).contains(sha256Hex(readAll(key)) + "  TAVB.TXT"));
    // The report succeeds only because the manifest now matches the rewritten key.
    run = runCli(reportArgs(program->path(), data->path(), 1));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
}

// The faults of damaged files seen in the field, each refused with the file
// and line when the folder has no manifest, and refused as changed when it
// has one; the undamaged folder reports either way.
TEST(CliDamagedFiles, RefusedWithFileAndLine)
{
    // A trailing newline yields a final empty element.
    auto lines = [](const QByteArray& text) { return text.split('\n'); };
    // Lines of a file, trailing blank lines aside.
    auto lineCount = [&](const QByteArray& text) {
        // For example, "a\nb\n\n" splits into "a", "b", "", ""; dropping the blank tail gives 2.
        QList<QByteArray> l = lines(text);
        while (!l.isEmpty() && l.last().trimmed().isEmpty())
            l.removeLast();
        return int(l.size());
    };
    // The line of the first significant-item text: the one after the first
    // heading, which follows the item numbers.
    auto firstTextLine = [&](const QByteArray& text) {
        // The first non-empty line not starting with a digit is the heading. Its 0-based index
        // plus 2 is the 1-based number of the line after it. For example, lines "3,...", "7,...",
        // "Heading", text give index 2 and return 4. The lambda returns 0 if there is no such
        // line.
        const QList<QByteArray> l = lines(text);
        for (qsizetype i = 0; i < l.size(); ++i)
            if (!l[i].isEmpty() && !(l[i][0] >= '0' && l[i][0] <= '9'))
                return int(i) + 2;
        return 0;
    };
    // `damage` maps the original bytes to the damaged ones. `withoutManifest` builds the expected
    // message from the original, so the test does not depend on the file's exact contents.
    struct Case
    {
        const char* name;
        const char* file;
        std::function<QByteArray(const QByteArray&)> damage;
        // What the message says without the manifest, from the original file.
        std::function<QString(const QByteArray&)> withoutManifest;
    };
    const Case cases[] = {
        {"a narrative line given twice", "TAVALC.txt",
         [&](const QByteArray& t) {
             // Duplicates the fourth line in place, which requires the file to have at least four
             // lines.
             QList<QByteArray> l = lines(t);
             l.insert(3, l[3]);
             return l.join('\n');
         },
         [&](const QByteArray& t) {
             // The damaged file has one significant line more than the original. The message is
             // expected to name that last line, lineCount + 1.
             return QStringLiteral("TAVALC.txt: line %1 is a label without its paragraph")
                 .arg(lineCount(t) + 1);
         }},
        {"a significant item number that is not its text's", "TAVRPT.TXT",
         [](const QByteArray& t) {
             // The number before the first comma is the first item number. Raising it by one, say
             // from 12 to 13, gives a message that the text begins with 12 but the item number is
             // 13.
             const int first = t.left(t.indexOf(',')).toInt();
             return QByteArray::number(first + 1) + t.mid(t.indexOf(','));
         },
         [&](const QByteArray& t) {
             const int first = t.left(t.indexOf(',')).toInt();
             return QStringLiteral(
                        "TAVRPT.TXT: line %1: the text of significant item 1 begins with %2, but its "
                        "item number is %3")
                 .arg(firstTextLine(t))
                 .arg(first)
                 .arg(first + 1);
         }},
        {"a percentile of 150", "TAVB.TXT",
         [&](const QByteArray& t) {
             // The first percentile of the first norm table: the first list
             // of numbers after the key strings.
             QList<QByteArray> l = lines(t);
             // The search starts at index 24, past the key strings. It takes the first line
             // holding a comma whose first value is positive, and sets that value to 150.
             for (qsizetype i = 24; i < l.size(); ++i) {
                 if (l[i].contains(',') && l[i].trimmed().split(',').first().toInt() > 0) {
                     QList<QByteArray> values = l[i].split(',');
                     values[0] = "150";
                     l[i] = values.join(',');
                     break;
                 }
             }
             return l.join('\n');
         },
         [](const QByteArray&) { return QStringLiteral("is 150, outside 0 to 100"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh folders for each case keep one case's damage from reaching the next.
        auto program = makeReportProgramDir();
        auto data = makeTwoClients();
        const QString path = program->filePath(QLatin1String(c.file));
        // Reporting client 1 first shows that the undamaged folder works, and gives the old pair
        // to compare against after the refusals.
        ASSERT_EQ(runCli(reportArgs(program->path(), data->path(), 1)).exitCode, 0);
        const ReportFiles before = reportFiles(program->path());
        const QByteArray original = readAll(path);
        const QByteArray damaged = c.damage(original);
        // Guards against a damage function that left the file unchanged, which would make the
        // refusal checks meaningless.
        ASSERT_NE(damaged, original);
        ASSERT_TRUE(writeAll(path, damaged));

        // While the manifest is present, the damaged file is refused as changed, and its path
        // appears with native separators.
        CliRun run = runCli(reportArgs(program->path(), data->path(), 2));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(
            run.err.contains(QDir::toNativeSeparators(path) +
                             QStringLiteral(" has been changed since it was installed; reinstall it or "
                                            "re-norm with veltrana-cli norms.")))
            << run.err.toStdString();

        // Without the manifest, the CLI parses the file and has to name the specific fault.
        ASSERT_TRUE(QFile::remove(program->filePath(kManifest)));
        // `score` reads the scoring files only; `report` reads the narratives too.
        QStringList commands{QStringLiteral("report")};
        // The suffix check is case-sensitive, so only TAVALC.txt is left out of `score`.
        // TAVRPT.TXT and TAVB.TXT are checked with both commands.
        if (!QByteArray(c.file).endsWith(".txt"))
            commands << QStringLiteral("score");
        for (const QString& command : commands) {
            QStringList args = reportArgs(program->path(), data->path(), 2);
            // Swaps in the command and keeps the folder and client arguments.
            args[0] = command;
            run = runCli(args);
            EXPECT_EQ(run.exitCode, 1) << command.toStdString();
            EXPECT_TRUE(run.err.contains(c.withoutManifest(original))) << run.err.toStdString();
        }
        // None of the refused runs may have touched the old report pair.
        const ReportFiles after = reportFiles(program->path());
        EXPECT_EQ(after.page, before.page);
        EXPECT_EQ(after.text, before.text);
    }
}

TEST(CliReportPdf, RefusesTheProgramsOwnFilesAndLinks)
{
    if (!pdfAvailable())
        GTEST_SKIP() << "this build has no PDF converter";
    auto program = makeReportProgramDir();
    auto data = makeTwoClients();
    QTemporaryDir out;
    ASSERT_EQ(runCli(reportArgs(program->path(), data->path(), 1)).exitCode, 0);
    const QString page = program->filePath(QStringLiteral("VUVEV.html"));
    const QString records = data->filePath(QStringLiteral("Data501.TAV"));
    const QString precious = out.filePath(QStringLiteral("precious.txt"));
    ASSERT_TRUE(writeAll(precious, "precious"));
    // One link points at the report page, the other at an unrelated file. Both must be refused
    // whatever they point at.
    const QString linkToPage = out.filePath(QStringLiteral("page.pdf"));
    const QString linkElsewhere = out.filePath(QStringLiteral("elsewhere.pdf"));
    ASSERT_TRUE(QFile::link(page, linkToPage));
    ASSERT_TRUE(QFile::link(precious, linkElsewhere));
    const QByteArray pageBytes = readAll(page);
    const QByteArray recordBytes = readAll(records);

    struct Case
    {
        const char* name;
        QString target;
        const char* says;
    };
    const Case cases[] = {
        {"the page itself", page, "is one of the program's own files"},
        {"the page by another path", program->path() + QStringLiteral("/./VUVEV.html"),
         "is one of the program's own files"},
        {"the scoring key", program->filePath(QStringLiteral("TAVB.TXT")),
         "is one of the program's own files"},
        {"the client records", records, "is one of the program's own files"},
        {"a link to the page", linkToPage, "is a symbolic link"},
        {"a link elsewhere", linkElsewhere, "is a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList args = reportArgs(program->path(), data->path(), 2);
        args << QStringLiteral("--pdf") << c.target;
        const CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.says))) << run.err.toStdString();
    }
    EXPECT_EQ(readAll(page), pageBytes) << "a refused run writes no report either";
    EXPECT_EQ(readAll(records), recordBytes);
    EXPECT_EQ(readAll(precious), QByteArray("precious"));
    // The link must still be a link, not replaced by a regular file.
    EXPECT_TRUE(QFileInfo(linkToPage).isSymLink());

    // A PDF in the program folder is not one of its files.
    QStringList args = reportArgs(program->path(), data->path(), 2);
    // A new name inside the program folder is accepted, even one with a space. The output must
    // begin with the PDF header "%PDF-".
    args << QStringLiteral("--pdf") << program->filePath(QStringLiteral("client 2.pdf"));
    const CliRun run = runCli(args);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(readAll(program->filePath(QStringLiteral("client 2.pdf"))).startsWith("%PDF-"));
}

// The converter runs no script of the page and fetches nothing from the
// network: a page that tries both comes out as its static text, and a
// listening server sees no connection.
TEST(CliReportPdf, ConverterRunsNoScriptAndReachesNoServer)
{
    if (!pdfAvailable())
        GTEST_SKIP() << "this build has no PDF converter";
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";

    // SOCK_CLOEXEC keeps the listening socket from being inherited by the processes the test
    // starts.
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed port makes the kernel pick a free one, which getsockname then reads back.
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 8), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int port = ntohs(address.sin_port);
    std::atomic<int> connections{0};
    // Counts every connection and answers each with a 404. The loop ends once accept fails, which
    // happens after the socket is shut down.
    std::thread answering([&] {
        for (;;) {
            const int client = ::accept(server, nullptr, nullptr);
            if (client < 0)
                return;
            ++connections;
            char buffer[4096];
            (void)::read(client, buffer, sizeof buffer);
            // `sizeof reply - 1` leaves out the terminating NUL.
            const char reply[] = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
            (void)::write(client, reply, sizeof reply - 1);
            ::close(client);
        }
    });

    QTemporaryDir dir;
    const QString html = dir.filePath(QStringLiteral("VUVEV.html"));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    // The image and the stylesheet point at the local server, and the script would replace the
    // static text. Each would show up as a connection or as changed text.
    ASSERT_TRUE(writeAll(html, QStringLiteral("<html><body><p id='p'>Static text.</p>"
                                              "<img src='http://127.0.0.1:%1/image.png'>"
                                              "<link rel='stylesheet' href='http://127.0.0.1:%1/style.css'>"
                                              "<script>document.getElementById('p').textContent = "
                                              "'Script ran.';</script></body></html>")
                                   .arg(port)
                                   .toUtf8()));
    // The converter is run directly on the page, without the CLI.
    const CliRun run =
        runProgram(QFileInfo(QStringLiteral(VELTRANA_CLI)).absolutePath() + QStringLiteral("/veltrana-pdf"),
                   {html, pdf});
    ::shutdown(server, SHUT_RDWR);
    ::close(server);
    answering.join();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The argument "-" makes pdftotext write the extracted text to standard output.
    const CliRun text = runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.out.contains(QStringLiteral("Static text."))) << text.out.toStdString();
    EXPECT_FALSE(text.out.contains(QStringLiteral("Script ran."))) << text.out.toStdString();
    // Zero means neither the image nor the stylesheet was requested.
    EXPECT_EQ(connections.load(), 0);
}
