// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/ProgramFolder.h"

#include "storage/Manifest.h"
#include "storage/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace veltrana {

namespace {

QString executableFolder()
{
    // Without a QCoreApplication object the folder comes from the /proc/self/exe link, which only
    // Linux provides.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString clean(const QString& path)
{
    // Makes the path absolute against the current folder and removes . and .. parts:
    // /usr/bin/../share/veltrana becomes /usr/share/veltrana.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString userProgramFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Falls back to the usual XDG data place when Qt names no writable one.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/veltrana");
}

} // namespace

QString folderFile(const QString& folder, const QString& name)
{
    // An empty folder yields the bare name, relative to the current folder; a trailing slash is
    // not doubled, so /a/ and b give /a/b.
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString programFile(const QString& programFolder, const char* name)
{
    return folderFile(programFolder, QString::fromLatin1(name));
}

QString dataFile(const QString& dataFolder, const char* name)
{
    return folderFile(dataFolder, QString::fromLatin1(name));
}

bool seedProgramFolder(const QString& installedFolder, const QString& userFolder)
{
    // mkpath also succeeds when the folder exists already, so seeding an existing copy goes on.
    if (!QDir().mkpath(userFolder))
        return false;
    bool ok = true;
    const QDir source(installedFolder);
    QDirIterator it(installedFolder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QString manifest = QString::fromLatin1(kManifestFileName);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = source.relativeFilePath(file);
        const QString target = folderFile(userFolder, relative);
        // Files already in the user folder are never overwritten, so its edits survive; the
        // manifest is handled after the loop.
        if (relative == manifest || QFileInfo::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!copyFileAtomically(file, target).ok())
            ok = false;
    }
    // The manifest comes along only when every file it lists matches it: a
    // folder kept from an older installation, or re-normed by a publisher,
    // goes on being read without one rather than being refused.
    const QString installedManifest = folderFile(installedFolder, manifest);
    const QString userManifest = folderFile(userFolder, manifest);
    QByteArray text;
    if (!QFileInfo::exists(userManifest) && readWholeFile(installedManifest, text).ok()) {
        const Result<QList<ManifestEntry>> entries = parseManifest(text, installedManifest);
        bool matches = entries.ok();
        // A damaged manifest leaves matches false and the loop runs over an empty list; a listed
        // file missing from the user copy also keeps the manifest out.
        for (const ManifestEntry& entry : entries ? *entries : QList<ManifestEntry>()) {
            QByteArray bytes;
            if (!readWholeFile(folderFile(userFolder, entry.fileName), bytes).ok() ||
                sha256Hex(bytes) != entry.sum)
                matches = false;
        }
        if (matches && !writeFileAtomically(userManifest, text).ok())
            ok = false;
    }
    // False when a copy or the manifest write failed; a failing mkpath for a subfolder is not
    // counted itself, only the copy into it.
    return ok;
}

QString resolveProgramFolder(const QString& commandLineValue)
{
    if (!commandLineValue.trimmed().isEmpty())
        return clean(commandLineValue.trimmed());
    const QString fromEnvironment = qEnvironmentVariable(kProgramFolderVariable).trimmed();
    if (!fromEnvironment.isEmpty())
        return clean(fromEnvironment);

    const QString bin = executableFolder();
    // The build tree wins over the installed copy, so a program run from its build folder never
    // seeds the user data folder.
    const QString buildTree = clean(bin + QStringLiteral("/../program"));
    if (QFileInfo(buildTree).isDir())
        return buildTree;
    const QString installed = clean(bin + QStringLiteral("/../share/veltrana"));
    if (QFileInfo(installed).isDir()) {
        // The program writes its report files into the program folder, so an
        // installed program works on a copy the user can write.
        const QString user = clean(userProgramFolder());
        // The seeding result is ignored: the user folder is returned even when some copies failed.
        seedProgramFolder(installed, user);
        return user;
    }
    // With neither folder present the build-tree path is returned although it does not exist.
    return buildTree;
}

} // namespace veltrana
