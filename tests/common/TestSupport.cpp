// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace veltrana::test {

// The fixture folder's path is fixed when the tests are built; `relative` is appended as given,
// with no check that it exists.
QString fixturePath(const QString& relative)
{
    return QStringLiteral(VELTRANA_FIXTURES_DIR "/") + relative;
}

QString sourceDataPath(const QString& relative)
{
    return QStringLiteral(VELTRANA_SOURCE_DIR "/data/") + relative;
}

bool copyTree(const QString& from, const QString& to)
{
    QDir source(from);
    if (!source.exists())
        return false;
    // Hidden files are included, and subfolders are walked because only plain files are listed. An
    // empty subfolder is therefore not recreated in `to`.
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // relativeFilePath keeps each file's subfolder path, so `from/a/b.txt` lands at
        // `to/a/b.txt`.
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(file);
        // QFile::copy does not create missing folders, so each file's parent folder is made first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy refuses to overwrite, so an existing target is removed first; copying into a
        // folder that already holds the file then still succeeds.
        QFile::remove(target);
        // The first failed copy stops the walk and returns false, leaving the files copied so far
        // in place.
        if (!QFile::copy(file, target))
            return false;
        // Each copy is set to owner read and write, group and other read, so a test can change or
        // delete it whatever the source's permissions were.
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                     QFile::ReadOther);
    }
    return true;
}

std::unique_ptr<QTemporaryDir> makeProgramDir()
{
    // The temporary folder is deleted when the returned pointer is destroyed, so callers must keep
    // it alive as long as they use the folder.
    auto dir = std::make_unique<QTemporaryDir>();
    const QString source = QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR);
    // The spoken-item sounds are tens of megabytes and only ever read, so the
    // copy links to them instead of copying them for every test.
    const QString sounds = QStringLiteral("TAVTEST");
    QDir top(source);
    // Only the top level is looked at here; every folder except the sounds folder is copied in
    // full by copyTree.
    for (const QFileInfo& entry : top.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = dir->path() + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() && entry.fileName() == sounds)
            QFile::link(entry.absoluteFilePath(), target);
        else if (entry.isDir())
            copyTree(entry.absoluteFilePath(), target);
        else if (QFile::copy(entry.absoluteFilePath(), target))
            QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                         QFile::ReadOther);
    }
    return dir;
}

std::unique_ptr<QTemporaryDir> makeDataDir(const QString& fixture)
{
    auto dir = std::make_unique<QTemporaryDir>();
    // An empty fixture name gives an empty temporary folder.
    if (!fixture.isEmpty())
        copyTree(fixturePath(fixture), dir->path());
    return dir;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same result as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncate drops the old contents, so a shorter write leaves no stale tail.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A partial write counts as a failure.
    return file.write(bytes) == bytes.size();
}

} // namespace veltrana::test

#include <QProcess>

namespace veltrana::test {

CliRun runProgram(const QString& program, const QStringList& args, const QByteArray& input,
                  const QProcessEnvironment& environment, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, args);
    CliRun run;
    // When the program cannot start in time, the result keeps exitCode -1 and empty output.
    if (!process.waitForStarted(timeoutMs))
        return run;
    if (!input.isEmpty())
        process.write(input);
    // Closing standard input gives the program end of input, so a program that reads until then
    // can finish.
    process.closeWriteChannel();
    // On a timeout the process is killed and waited for before returning, so it does not outlive
    // the call; exitCode stays -1.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // After a crash exitCode stays -1, but whatever output was produced is still returned.
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace veltrana::test
