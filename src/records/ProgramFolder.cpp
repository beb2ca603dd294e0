// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramFolder.h"

#include "SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace veltrana {

namespace {

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without a QCoreApplication the folder comes from the /proc/self/exe link, which exists on
    // Linux.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString clean(const QString& path)
{
    // A relative path is resolved against the current directory, then "." and ".." parts are
    // removed.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString userProgramFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/veltrana");
}

} // namespace

QString folderFile(const QString& folder, const QString& name)
{
    // An empty folder gives the bare name, relative to the current directory; a trailing slash is
    // not doubled.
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
    if (!QDir().mkpath(userFolder))
        return false;
    bool ok = true;
    const QDir source(installedFolder);
    QDirIterator it(installedFolder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = folderFile(userFolder, source.relativeFilePath(file));
        // Files already in the user copy are kept, so files the user or the program changed are
        // not overwritten on later starts; only files new to the installed folder are added.
        if (QFileInfo::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        // A failed copy is remembered, but the remaining files are still copied.
        if (!copyFileAtomically(file, target).ok())
            ok = false;
    }
    return ok;
}

QString resolveProgramFolder(const QString& commandLineValue)
{
    // Order of precedence: command-line value, environment variable, a "program" folder beside the
    // executable's folder, then the installed share folder.
    if (!commandLineValue.trimmed().isEmpty())
        return clean(commandLineValue.trimmed());
    const QString fromEnvironment = qEnvironmentVariable(kProgramFolderVariable).trimmed();
    if (!fromEnvironment.isEmpty())
        return clean(fromEnvironment);

    const QString bin = executableFolder();
    const QString buildTree = clean(bin + QStringLiteral("/../program"));
    if (QFileInfo(buildTree).isDir())
        return buildTree;
    const QString installed = clean(bin + QStringLiteral("/../share/veltrana"));
    if (QFileInfo(installed).isDir()) {
        // The program writes its report files into the program folder, so an
        // installed program works on a copy the user can write.
        const QString user = clean(userProgramFolder());
        seedProgramFolder(installed, user);
        return user;
    }
    // When no candidate folder exists, the build-tree path is still the result.
    return buildTree;
}

} // namespace veltrana
