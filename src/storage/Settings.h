// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QString>

namespace veltrana {

// The settings file tavtest.ini of the program folder, sections Options, Path
// and Settings. Every call opens and closes the file, so a value read is
// always the one on disk. Writes change only the key's line and replace the
// file in one step; the file is then readable by its owner only (it holds
// the secret code's hash).
//
// Defaults on this platform: FilePath (the data folder) is the folder
// "Veltrana Data" in the user's home folder; SndPath (the sound files) is the
// program folder. A stored value that is only a
// Windows drive name ("a:", "C:\") also reads as that default.
class Settings
{
public:
    explicit Settings(const QString& programFolder);

    // Full path of tavtest.ini.
    QString iniPath() const { return m_iniPath; }
    QString programFolder() const { return m_programFolder; }

    // The trimmed value of `key` in `section` (any case), or `defaultValue`
    // when the file, the section or the key is absent.
    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    Result<void> setValue(const QString& section, const QString& key, const QString& value);

    // Path/FilePath: the data folder offered first at start-up.
    QString filePath() const;
    Result<void> setFilePath(const QString& folder);
    // Path/SndPath: the folder of the spoken-item sound files.
    QString sndPath() const;
    // Settings/NumLock and Settings/PrintDOS, default true.
    bool numLock() const;
    Result<void> setNumLock(bool on);
    bool printDos() const;
    Result<void> setPrintDos(bool on);

    // A switch reads true when its text begins with "Tru".
    static bool switchValue(const QString& text);
    // "True" or "False".
    static QString switchText(bool on);
    // True for "a:", "C:", "c:\" and the like.
    static bool isWindowsDriveName(const QString& text);

    static QString defaultFilePath();
    QString defaultSndPath() const;

private:
    QString m_programFolder;
    QString m_iniPath;
};

} // namespace veltrana
