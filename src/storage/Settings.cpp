// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/Settings.h"

#include "storage/IniFile.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeFile.h"

#include <QDir>
#include <QRegularExpression>

namespace veltrana {

namespace {

const QString kPath = QStringLiteral("Path");
const QString kSettingsSection = QStringLiteral("Settings");

} // namespace

// The ini path is fixed here; each later call reopens that path.
Settings::Settings(const QString& programFolder)
    : m_programFolder(programFolder), m_iniPath(programFile(programFolder, programfiles::kSettings))
{
}

QString Settings::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    QByteArray bytes;
    // Any read failure, not only a missing file, yields the default.
    if (!readWholeFile(m_iniPath, bytes).ok())
        return defaultValue;
    return IniFile::parse(bytes).value(section, key).value_or(defaultValue);
}

Result<void> Settings::setValue(const QString& section, const QString& key, const QString& value)
{
    QByteArray bytes;
    Result<void> read = readWholeFile(m_iniPath, bytes);
    // A missing file goes on with no bytes, so the first write creates it; any other read failure
    // stops here, so a file that could not be read is never replaced by one holding only this key.
    if (!read.ok() && read.error != FileError::NotFound)
        return read;
    IniFile ini = IniFile::parse(bytes);
    ini.setValue(section, key, value);
    // The file holds the secret code's hash: only its owner may read it.
    WriteOptions options;
    // A link is written through to its target, in the target's folder.
    options.links = LinkHandling::Follow;
    options.mode = 0600;
    return writeFileAtomically(m_iniPath, ini.serialize(), options);
}

bool Settings::switchValue(const QString& text)
{
    // Case-sensitive: "True" and "Truth" read true, while "true" and "TRUE" read false.
    return text.startsWith(QLatin1String("Tru"));
}

QString Settings::switchText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

bool Settings::isWindowsDriveName(const QString& text)
{
    // A letter, a colon and at most one slash or backslash: "C:", "c:\" and "a:/" match, "C:\data"
    // does not.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]?$"));
    return drive.match(text.trimmed()).hasMatch();
}

QString Settings::defaultFilePath()
{
    return QDir::homePath() + QStringLiteral("/Veltrana Data");
}

QString Settings::defaultSndPath() const
{
    return m_programFolder;
}

QString Settings::filePath() const
{
    const QString v = value(kPath, QStringLiteral("FilePath"));
    // An empty value and a bare drive name both fall back, so such a name is never used as the
    // data folder.
    return v.isEmpty() || isWindowsDriveName(v) ? defaultFilePath() : v;
}

Result<void> Settings::setFilePath(const QString& folder)
{
    return setValue(kPath, QStringLiteral("FilePath"), folder);
}

QString Settings::sndPath() const
{
    const QString v = value(kPath, QStringLiteral("SndPath"));
    return v.isEmpty() || isWindowsDriveName(v) ? defaultSndPath() : v;
}

bool Settings::numLock() const
{
    // The default "True" applies only when the key is absent; a present value goes to switchValue
    // as written.
    return switchValue(value(kSettingsSection, QStringLiteral("NumLock"), QStringLiteral("True")));
}

Result<void> Settings::setNumLock(bool on)
{
    return setValue(kSettingsSection, QStringLiteral("NumLock"), switchText(on));
}

bool Settings::printDos() const
{
    return switchValue(value(kSettingsSection, QStringLiteral("PrintDOS"), QStringLiteral("True")));
}

Result<void> Settings::setPrintDos(bool on)
{
    return setValue(kSettingsSection, QStringLiteral("PrintDOS"), switchText(on));
}

} // namespace veltrana
