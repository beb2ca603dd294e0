// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "records/ClientTable.h"
#include "records/CodeLists.h"
#include "records/DataFolder.h"
#include "storage/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace veltrana;
using namespace veltrana::test;

namespace {

// Each test builds its own Folders, so every case gets a fresh program folder and data folder,
// plus the table and lists that validateDataFolder fills. The temporary directories are deleted
// when the object goes out of scope.
struct Folders
{
    std::unique_ptr<QTemporaryDir> program = makeProgramDir();
    std::unique_ptr<QTemporaryDir> data;
    ClientTable table;
    AgencyList agencies;
    CountyList counties;

    // With no fixture name, the data folder has no marker file. The "no TID file" case relies on
    // this and expects markerMissing.
    explicit Folders(const QString& fixture = {}) : data(makeDataDir(fixture)) {}
    DataFolderCheck validate() { return validate(data->path()); }
    // Takes any path, so a test can point validation at a folder that does not exist while the
    // program folder stays valid.
    DataFolderCheck validate(const QString& folder)
    {
        return validateDataFolder(folder, program->path(), table, agencies, counties);
    }
    QString file(const char* name) const { return dataFile(data->path(), name); }
};

// Hidden entries are listed and the result is sorted by name. A comparison therefore also catches
// dot-named temporary or write-test files that validation might leave behind.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// A complete current-layout folder must validate without copying, updating or rewriting anything.
TEST(DataFolder, AGoodDataFolderIsValidAndLoaded)
{
    Folders f(QStringLiteral("records/three-clients"));
    // The records file is read first so that the last check can prove validation only reads it.
    const QByteArray before = readAll(f.file(datafiles::kRecords));
    const DataFolderCheck check = f.validate();
    EXPECT_TRUE(check.valid()) << check.problems().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(check.problems().isEmpty());
    // agency.txt already exists in this fixture, so nothing is copied, and the layout is current,
    // so no update is asked for.
    EXPECT_FALSE(check.agencyCopied);
    EXPECT_FALSE(check.updateNeeded);
    EXPECT_EQ(f.table.recordCount(), 3);
    // After loading three records, client 1 is the current one.
    EXPECT_EQ(f.table.currentClient(), 1);
    EXPECT_GE(f.agencies.count(), kAgencyBoxEntries);
    EXPECT_EQ(f.counties.count(), kMaxCounties);
    // The marker "FL-TAV2" followed by blanks is accepted; nothing is left behind.
    EXPECT_EQ(entriesOf(f.data->path()), (QStringList{QStringLiteral("Data501.TAV"), QStringLiteral("TID"),
                                                      QStringLiteral("agency.txt")}));
    EXPECT_EQ(readAll(f.file(datafiles::kRecords)), before);
}

TEST(DataFolder, AMissingOrWrongMarkerIsNotADataDiskAndNothingIsCreated)
{
    struct Case
    {
        const char* name;
        std::optional<QByteArray> marker;
        bool missing;
    };
    // Only the first case has no marker at all. The other three count as a wrong marker, because
    // markerWrong is expected to be the opposite of markerMissing. "another first line" shows that
    // only the first line is judged, even when the next line is correct. "lower case" shows that
    // the comparison is case-sensitive.
    const Case cases[] = {
        {"no TID file", std::nullopt, true},
        {"another first line", QByteArray("FL-TAV1\r\nFL-TAV2\r\n"), false},
        {"empty TID", QByteArray(), false},
        {"lower case", QByteArray("fl-tav2\n"), false},
    };
    for (const Case& c : cases) {
        Folders f;
        // The missing-marker case writes nothing, so the folder stays empty.
        if (c.marker) {
            ASSERT_TRUE(writeAll(f.file(datafiles::kMarker), *c.marker));
        }
        // The listing is taken after the marker is written, so the last check covers only what
        // validation itself adds.
        const QStringList before = entriesOf(f.data->path());
        const DataFolderCheck check = f.validate();
        EXPECT_FALSE(check.valid()) << c.name;
        EXPECT_TRUE(check.notDataDisk()) << c.name;
        EXPECT_EQ(check.markerMissing, c.missing) << c.name;
        EXPECT_EQ(check.markerWrong, !c.missing) << c.name;
        EXPECT_TRUE(
            check.problems().join(QLatin1Char(' ')).contains(QStringLiteral("not a Veltrana data disk")))
            << c.name;
        // The later steps still ran: the lists are loaded and the folder was write-checked.
        EXPECT_GT(f.agencies.count(), 0) << c.name;
        // The write check ran and succeeded, yet the listing below shows it left no file behind.
        EXPECT_TRUE(check.writeCheck.ok()) << c.name;
        EXPECT_EQ(entriesOf(f.data->path()), before) << c.name;
    }
}

// A folder that holds only a valid marker is treated as a new data disk and is filled in.
TEST(DataFolder, AnEmptyDataDiskGetsTheAgencyListAndAnEmptyRecordsFile)
{
    Folders f;
    // The marker ends in CR LF and is still accepted.
    ASSERT_TRUE(writeAll(f.file(datafiles::kMarker), "FL-TAV2\r\n"));
    const DataFolderCheck check = f.validate();
    EXPECT_TRUE(check.valid()) << check.problems().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(check.agencyCopied);
    EXPECT_FALSE(check.updateNeeded);
    // The agency copy must match the program folder's list byte for byte.
    EXPECT_EQ(readAll(f.file(datafiles::kAgencyCopy)),
              readAll(programFile(f.program->path(), programfiles::kAgencyList)));
    EXPECT_TRUE(QFileInfo::exists(f.file(datafiles::kRecords)));
    // The records file is created with zero length, so zero clients are loaded.
    EXPECT_EQ(QFileInfo(f.file(datafiles::kRecords)).size(), 0);
    EXPECT_EQ(f.table.recordCount(), 0);
    // The file used to test writing is removed once the check is done.
    EXPECT_FALSE(QFileInfo::exists(f.file(datafiles::kWriteTest)));
}

// Records in the earlier layout are reported as needing the update, but they are neither loaded
// nor changed.
TEST(DataFolder, EarlierLayoutRecordsWithoutAgencyListNeedTheUpdate)
{
    Folders f(QStringLiteral("records/earlier-two"));
    const QByteArray before = readAll(f.file(datafiles::kRecords));
    const DataFolderCheck check = f.validate();
    EXPECT_TRUE(check.updateNeeded);
    EXPECT_TRUE(check.valid()) << check.problems().join(QLatin1Char('\n')).toStdString();
    // The copy waits for the update, so that an interrupted update is asked for again.
    EXPECT_FALSE(check.agencyCopied);
    EXPECT_FALSE(QFileInfo::exists(f.file(datafiles::kAgencyCopy)));
    EXPECT_EQ(readAll(f.file(datafiles::kRecords)), before);
    // The table stays empty until the update has run.
    EXPECT_EQ(f.table.recordCount(), 0);
}

// With current-layout records, a missing agency list is copied at once and no update is asked for.
TEST(DataFolder, CurrentRecordsWithoutAgencyListOnlyGetTheCopy)
{
    Folders f(QStringLiteral("records/three-clients"));
    ASSERT_TRUE(QFile::remove(f.file(datafiles::kAgencyCopy)));
    const DataFolderCheck check = f.validate();
    EXPECT_TRUE(check.valid());
    EXPECT_TRUE(check.agencyCopied);
    EXPECT_FALSE(check.updateNeeded);
    EXPECT_EQ(f.table.recordCount(), 3);
}

TEST(DataFolder, RefusedRecordsFilesAreReportedAndLeftUnchanged)
{
    struct Case
    {
        const char* name;
        int length;
        FileError error;
    };
    // Lengths are multiples of the 291-byte record these cases assume. 52 × 291 = 15132 bytes is
    // refused as too many records. 3 × 291 + 5 = 878 bytes leaves a 5-byte remainder and is
    // reported as damaged.
    const Case cases[] = {
        {"52 records", 52 * 291, FileError::TooManyRecords},
        {"not a whole number of records", 3 * 291 + 5, FileError::Damaged},
    };
    for (const Case& c : cases) {
        Folders f(QStringLiteral("records/three-clients"));
        const QByteArray bytes(c.length, 'z');
        ASSERT_TRUE(writeAll(f.file(datafiles::kRecords), bytes));
        const DataFolderCheck check = f.validate();
        EXPECT_FALSE(check.valid()) << c.name;
        EXPECT_EQ(check.records.error, c.error) << c.name;
        EXPECT_FALSE(check.notDataDisk()) << c.name;
        // A refused records file gives exactly one problem. It does not also mark the folder as
        // not a data disk.
        EXPECT_EQ(check.problems().size(), 1) << c.name;
        EXPECT_EQ(readAll(f.file(datafiles::kRecords)), bytes) << c.name;
        // On refusal nothing is loaded into the table.
        EXPECT_EQ(f.table.recordCount(), 0) << c.name;
    }
}

TEST(DataFolder, AMissingFolderIsReportedAndNotCreated)
{
    Folders f;
    // The missing folder sits inside an existing temporary folder, so only the last path part is
    // absent.
    const QString gone = f.data->path() + QStringLiteral("/no-such-disk");
    const DataFolderCheck check = f.validate(gone);
    EXPECT_FALSE(check.valid());
    EXPECT_TRUE(check.folderMissing);
    // Validation must not create the folder it was given.
    EXPECT_FALSE(QFileInfo::exists(gone));
    ASSERT_EQ(check.problems().size(), 1);
    // The single problem message names the missing path.
    EXPECT_TRUE(check.problems().first().contains(gone));
}

TEST(DataFolder, MissingListsInTheProgramFolderAreReported)
{
    Folders f(QStringLiteral("records/three-clients"));
    // Only the county list is removed, so the agency list still loads.
    ASSERT_TRUE(QFile::remove(programFile(f.program->path(), programfiles::kCountyList)));
    const DataFolderCheck check = f.validate();
    EXPECT_FALSE(check.valid());
    EXPECT_EQ(check.countyList.error, FileError::NotFound);
    EXPECT_TRUE(check.agencyList.ok());
    EXPECT_EQ(f.table.recordCount(), 3) << "the other steps still ran";
}
