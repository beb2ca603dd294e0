// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: writes the manifest of a program folder, the SHA-256 sums
// of the scoring, narrative and item-bank files that the program then checks
// before it reads them.
//
//   veltrana-manifest PROGRAM_FOLDER
#include "storage/Manifest.h"
#include "storage/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

using namespace veltrana;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 1) {
        err << "Usage: veltrana-manifest PROGRAM_FOLDER\n";
        return 2;
    }
    const QDir folder(args[0]);
    QList<ManifestEntry> entries;
    for (const QString& name : manifestedFileNames()) {
        QByteArray bytes;
        const Result<void> read = readWholeFile(folder.filePath(name), bytes);
        if (!read.ok()) {
            err << "veltrana-manifest: " << read.message << "\n";
            return 1;
        }
        entries.append({sha256Hex(bytes), name});
    }
    const Result<void> written =
        writeFileAtomically(folder.filePath(QString::fromLatin1(kManifestFileName)), formatManifest(entries));
    if (!written.ok()) {
        err << "veltrana-manifest: " << written.message << "\n";
        return 1;
    }
    return 0;
}
