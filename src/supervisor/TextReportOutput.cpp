// SPDX-License-Identifier: GPL-3.0-or-later
#include "supervisor/TextReportOutput.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace veltrana {

QString TextReportOutput::noPrinterMessage()
{
    return QStringLiteral("No default printer is set up on this computer.\n"
                          "Set up a printer as the default printer and try again.");
}

Result<std::unique_ptr<QPrinter>> TextReportOutput::open(const QString& jobName, const QString& fileStem)
{
    // A non-empty variable sends every job to a PDF file in that folder; an unset or empty
    // variable falls through to the default printer below.
    const QString pdfDir = qEnvironmentVariable(kPdfDirVariable);
    if (!pdfDir.isEmpty()) {
        // mkpath also succeeds when the folder already exists, so the job is refused only when the
        // folder cannot be made.
        if (!QDir().mkpath(pdfDir))
            return Failure{
                FileError::WriteProtected,
                QStringLiteral("The folder %1 for printed reports cannot be created.").arg(pdfDir)};
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        QString stem = fileStem;
        // Each run of characters other than letters, digits, underscore, dot and hyphen becomes
        // one underscore, e.g. "Client List/1" gives "Client_List_1.pdf".
        stem.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
        printer->setOutputFileName(QDir(pdfDir).filePath(stem + QStringLiteral(".pdf")));
        printer->setDocName(jobName);
        return printer;
    }

    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // A null QPrinterInfo means no default printer is configured.
    if (info.isNull())
        return Failure{FileError::NotFound, noPrinterMessage()};
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::NativeFormat);
    printer->setDocName(jobName);
    return printer;
}

} // namespace veltrana
