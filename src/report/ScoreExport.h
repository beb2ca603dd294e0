// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace veltrana {
class AgencyList;
class ClientTable;
} // namespace veltrana

namespace veltrana::report {

enum class ScoreExportFormat
{
    Csv,
    Json,
};

struct ScoreExportOptions
{
    ScoreExportFormat format = ScoreExportFormat::Csv;
    // Client names, and only those not deleted; without it no name is written.
    bool names = false;
    // A UTF-8 byte-order mark before a CSV file, for spreadsheet programs.
    bool excelBom = false;
};

// The column names of the export, in order.
QStringList scoreExportColumns(bool names);

// One row per client of `table`, scored with the scoring data of
// `programFolder` the way the report scores them. CSV follows RFC 4180 (a
// header row, fields quoted where needed, CR LF line ends, UTF-8); JSON is an
// array of objects with the same keys. An error when the scoring data cannot
// be read.
Result<QByteArray> exportScores(const QString& programFolder, const ClientTable& table,
                                const AgencyList& agencies, const ScoreExportOptions& options);

// One CSV field as RFC 4180 writes it.
QString csvField(const QString& value);

} // namespace veltrana::report
