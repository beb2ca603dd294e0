// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QString>

#include <memory>

class QPrinter;

namespace veltrana {

// Where text reports are printed: the system's default printer. When the
// environment variable VELTRANA_PRINT_PDF_DIR names a folder, each job is
// written there as a PDF file through Qt's own PDF output instead (used to
// check printed text, and on machines without a printer).
class TextReportOutput
{
public:
    static constexpr const char* kPdfDirVariable = "VELTRANA_PRINT_PDF_DIR";

    // A printer for one job, or why there is none (no default printer).
    // `jobName` names the job in the print queue; `fileStem` names the PDF
    // file when printing to a folder.
    static Result<std::unique_ptr<QPrinter>> open(const QString& jobName, const QString& fileStem);

    // The text shown when the computer has no default printer.
    static QString noPrinterMessage();
};

} // namespace veltrana
