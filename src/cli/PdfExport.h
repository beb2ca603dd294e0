// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QString>

namespace veltrana::cli {

// True when this build can write PDFs (the desktop program's libraries and
// the converter veltrana-pdf were built).
bool pdfExportAvailable();

// Writes the report page `htmlPath` as the PDF `pdfPath` through veltrana-pdf,
// which lies beside veltrana-cli. A failure when the converter is missing or
// fails.
Result<void> exportReportPdf(const QString& htmlPath, const QString& pdfPath);

} // namespace veltrana::cli
