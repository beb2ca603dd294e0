// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/PdfExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace veltrana::cli {

namespace {

// The converter may run for this many milliseconds (two minutes) before it is killed.
constexpr int kTimeoutMs = 120000;

// The converter's own complaints, without the web engine's start-up chatter.
QString converterMessages(const QByteArray& stderrBytes)
{
    // Keeps only the lines that carry the converter's prefix and strips that prefix, so
    // "veltrana-pdf: cannot read page" becomes "cannot read page"; several such lines are joined
    // with "; ".
    QStringList lines;
    for (const QString& line : QString::fromLocal8Bit(stderrBytes).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("veltrana-pdf:")))
            lines << line.mid(int(qstrlen("veltrana-pdf:"))).trimmed();
    return lines.join(QStringLiteral("; "));
}

} // namespace

// The result is fixed at build time by whether VELTRANA_PDF_EXPORT is defined.
bool pdfExportAvailable()
{
#ifdef VELTRANA_PDF_EXPORT
    return true;
#else
    return false;
#endif
}

Result<void> exportReportPdf(const QString& htmlPath, const QString& pdfPath)
{
    if (!pdfExportAvailable()) {
        return Failure{
            FileError::Other,
            QStringLiteral("PDF export is not available in this build (it was built without the desktop "
                           "program, whose web engine writes the PDF)")};
    }
    // The converter is looked for in the directory of this executable, not on the search path.
    const QString converter =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("veltrana-pdf"));
    if (!QFileInfo(converter).isExecutable()) {
        return Failure{
            FileError::Other,
            QStringLiteral("the PDF converter %1 is missing").arg(QDir::toNativeSeparators(converter))};
    }
    QProcess process;
    process.setProgram(converter);
    // Both paths are made absolute against this process's working directory before they are handed
    // to the converter.
    process.setArguments({QFileInfo(htmlPath).absoluteFilePath(), QFileInfo(pdfPath).absoluteFilePath()});
    process.start();
    if (!process.waitForStarted()) {
        return Failure{
            FileError::Other,
            QStringLiteral("the PDF converter could not be started: %1").arg(process.errorString())};
    }
    // On a timeout the child is killed and waited for, so the QProcess object does not go out of
    // scope while the child still runs.
    if (!process.waitForFinished(kTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return Failure{FileError::Other, QStringLiteral("the PDF converter did not finish in time")};
    }
    // A crash and any non-zero exit code both count as failure; whatever the converter reported on
    // stderr is appended after a colon, and nothing is appended when it reported nothing.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString said = converterMessages(process.readAllStandardError());
        return Failure{FileError::Other, QStringLiteral("the PDF %1 could not be written%2")
                                             .arg(QDir::toNativeSeparators(pdfPath),
                                                  said.isEmpty() ? QString() : QStringLiteral(": ") + said)};
    }
    return Result<void>::success();
}

} // namespace veltrana::cli
