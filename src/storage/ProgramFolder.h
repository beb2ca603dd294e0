// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace veltrana {

// Names of the files of the program folder.
namespace programfiles {
inline constexpr char kSettings[] = "tavtest.ini";
inline constexpr char kAgencyList[] = "agency.txt";
inline constexpr char kCountyList[] = "ctylist.txt";
inline constexpr char kItemDatabase[] = "tav.db"; // SQLite; the build writes it (see ItemBank.h)
inline constexpr char kScoringKey[] = "TAVB.TXT";
inline constexpr char kSignificantItems[] = "TAVRPT.TXT";
inline constexpr char kReportHtml[] = "VUVEV.html";
inline constexpr char kStyleSheet[] = "FLTAVstyles.css";
inline constexpr char kReportText[] = "REPORT.PRN";
} // namespace programfiles

// Names of the files of a data folder.
namespace datafiles {
inline constexpr char kRecords[] = "Data501.TAV";
inline constexpr char kMarker[] = "TID";
inline constexpr char kMarkerText[] = "FL-TAV2";
inline constexpr char kAgencyCopy[] = "agency.txt";
inline constexpr char kWriteTest[] = "checkWriteTest";
inline constexpr char kEarlierCopy[] = "TEMP";
// Held (flock) by the program writing the folder; names its user and host.
inline constexpr char kLock[] = "Data501.LCK";
} // namespace datafiles

// Environment variable naming the program folder.
inline constexpr char kProgramFolderVariable[] = "VELTRANA_HOME";

// The program folder: `commandLineValue` (the --program-dir option) when not
// empty, else $VELTRANA_HOME when set, else
//  - <folder of the executable>/../program when it exists (the build tree);
//  - else, when <folder of the executable>/../share/veltrana exists (after
//    cmake --install), a user-writable copy in the application data folder
//    (~/.local/share/veltrana), seeded with every installed file it lacks;
//  - else <folder of the executable>/../program.
// The result is an absolute path without a trailing slash.
QString resolveProgramFolder(const QString& commandLineValue);

// Copies into `userFolder` every file of `installedFolder` that it lacks;
// returns false when the folder cannot be made or a copy fails.
bool seedProgramFolder(const QString& installedFolder, const QString& userFolder);

// `folder` + "/" + `name`.
QString folderFile(const QString& folder, const QString& name);
QString programFile(const QString& programFolder, const char* name);
QString dataFile(const QString& dataFolder, const char* name);

} // namespace veltrana
