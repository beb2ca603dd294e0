// SPDX-License-Identifier: GPL-3.0-or-later
#include "../core/TestReportSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// A data folder of three clients: Lee, Núñez and O'Brien.
std::unique_ptr<QTemporaryDir> makeClientsFolder()
{
    // Each record is a sample client with only the last name changed. The names mix lower case,
    // upper case, accented capitals and a typographic apostrophe, to show how the report reshapes
    // them.
    auto dir = makeDataDir();
    QByteArray records;
    const char* lastNames[] = {"lee", "NÚÑEZ", "o\u2019brien"};
    for (const char* last : lastNames) {
        ClientRecord client = sampleClient();
        client.setValue(Field::LastName, QString::fromUtf8(last));
        records += client.bytes();
    }
    // Data501.TAV holds the records and TID the data-disk marker, named directly rather than
    // through the datafiles constants.
    EXPECT_TRUE(writeAll(dir->filePath(QStringLiteral("Data501.TAV")), records));
    EXPECT_TRUE(writeAll(dir->filePath(QStringLiteral("TID")), "FL-TAV2\r\n"));
    return dir;
}

struct Folders
{
    // The default member initializers give each Folders object its own fresh pair of folders, so
    // every error case starts from undamaged files.
    std::unique_ptr<QTemporaryDir> program = makeReportProgramDir();
    std::unique_ptr<QTemporaryDir> data = makeClientsFolder();

    // Puts the report command and both folder options in front of the options for each case.
    QStringList args(const QStringList& more) const
    {
        return QStringList{QStringLiteral("report"), QStringLiteral("--program-dir"), program->path(),
                           QStringLiteral("--data-dir"), data->path()} +
               more;
    }
    QString programFile(const QString& name) const { return program->filePath(name); }
};

} // namespace

TEST(CliReport, OneClient)
{
    Folders f;
    // Client 2 is the "NÚÑEZ" record; the only output is the native path of the single page
    // written into the program folder.
    const CliRun run = runCli(f.args({QStringLiteral("--client"), QStringLiteral("2")}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out,
              QDir::toNativeSeparators(f.programFile(QStringLiteral("VUVEV.html"))) + QLatin1Char('\n'));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    // The page text is checked from its fourth byte on, where the stylesheet link must start.
    const QString page = QString::fromUtf8(readAll(f.programFile(QStringLiteral("VUVEV.html"))).mid(3));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<link rel='stylesheet'")));
    // "NÚÑEZ" comes out as "Núñez": the report capitalizes only the first letter of the name.
    EXPECT_TRUE(page.contains(QStringLiteral("NAME: Ms. Ann Núñez")));
    const QString text = QString::fromUtf8(readAll(f.programFile(QStringLiteral("REPORT.PRN"))));
    EXPECT_TRUE(text.contains(QStringLiteral("NAME: Ms. Ann Núñez")));
}

TEST(CliReport, EveryClientIntoTheReportsFolder)
{
    Folders f;
    // With --all, every client gets an .html and a .prn file in the reports subfolder, numbered
    // with two digits, so client 1 becomes "client-01".
    const CliRun run = runCli(f.args({QStringLiteral("--all")}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QDir reports(f.programFile(QStringLiteral("reports")));
    QStringList expected;
    for (int n = 1; n <= 3; ++n)
        expected << QDir::toNativeSeparators(reports.filePath(QStringLiteral("client-0%1.html").arg(n)));
    EXPECT_EQ(run.out, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    EXPECT_EQ(reports.entryList(QDir::Files, QDir::Name),
              (QStringList{"FLTAVstyles.css", "TAVManual.html", "client-01.html", "client-01.prn",
                           "client-02.html", "client-02.prn", "client-03.html", "client-03.prn"}));
    // The manual the footer links sits beside the pages, so the link works.
    EXPECT_TRUE(QString::fromUtf8(readAll(reports.filePath(QStringLiteral("client-01.html"))))
                    .contains(QStringLiteral("<a href='TAVManual.html'>")));
    EXPECT_EQ(readAll(reports.filePath(QStringLiteral("TAVManual.html"))),
              readAll(f.programFile(QStringLiteral("TAVManual.html"))));
    EXPECT_TRUE(QString::fromUtf8(readAll(reports.filePath(QStringLiteral("client-03.html"))))
                    .contains(QStringLiteral("NAME: Ms. Ann O\u2019brien")));
    EXPECT_TRUE(QString::fromUtf8(readAll(reports.filePath(QStringLiteral("client-01.prn"))))
                    .contains(QStringLiteral("NAME: Ms. Ann Lee")));
    // In --all mode the single-client page in the program folder is not written.
    EXPECT_FALSE(QFile::exists(f.programFile(QStringLiteral("VUVEV.html"))));
}

TEST(CliReport, Errors)
{
    struct Case
    {
        const char* name;
        QStringList args;
        int exitCode;
        const char* mentions;
        void (*damage)(const Folders&);
    };
    // Damage to program or data files gives exit code 1; bad or conflicting options give 2. An
    // invalid client number such as 0 or 4 is a data error, while a non-number is a usage error.
    const Case cases[] = {
        {"no such client", {"--client", "4"}, 1, "no client 4", nullptr},
        {"client 0", {"--client", "0"}, 1, "no client 0", nullptr},
        {"client not a number", {"--client", "two"}, 2, "whole number", nullptr},
        {"neither --client nor --all", {}, 2, "--client N or --all", nullptr},
        {"both --client and --all", {"--client", "1", "--all"}, 2, "--client N or --all", nullptr},
        {"data folder without its marker",
         {"--client", "1"},
         1,
         "",
         [](const Folders& f) { QFile::remove(f.data->filePath(QStringLiteral("TID"))); }},
        {"scoring key damaged",
         {"--client", "1"},
         1,
         "TAVB.TXT",
         [](const Folders& f) {
             // The scoring key is replaced by a header and a single short line.
             writeAll(f.programFile(QStringLiteral("TAVB.TXT")), "Key strings\r\n0001\r\n");
         }},
        {"narrative file missing",
         {"--client", "1"},
         1,
         "TAVDR.txt",
         [](const Folders& f) { QFile::remove(f.programFile(QStringLiteral("TAVDR.txt"))); }},
        {"scoring key damaged, all clients",
         {"--all"},
         1,
         "TAVB.TXT",
         [](const Folders& f) { writeAll(f.programFile(QStringLiteral("TAVB.TXT")), "Key strings\r\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folders f;
        if (c.damage)
            c.damage(f);
        // An old page is planted before each run; it must survive every failure unchanged, and
        // REPORT.PRN must never be created, so a failed report replaces nothing.
        ASSERT_TRUE(writeAll(f.programFile(QStringLiteral("VUVEV.html")), "OLD PAGE"));
        const CliRun run = runCli(f.args(c.args));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.mentions))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_EQ(readAll(f.programFile(QStringLiteral("VUVEV.html"))), QByteArray("OLD PAGE"));
        EXPECT_FALSE(QFile::exists(f.programFile(QStringLiteral("REPORT.PRN"))));
    }
    // Without the folder options the tool exits with 2 and names --data-dir.
    const CliRun missing =
        runCli({QStringLiteral("report"), QStringLiteral("--client"), QStringLiteral("1")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("--data-dir")));
}
