// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ScoreExport.h"

#include "records/ClientTable.h"
#include "records/CodeLists.h"
#include "report/ReportContent.h"
#include "scoring/Scorer.h"
#include "scoring/ScoringData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace veltrana::report {

namespace {

// Each entry is one exported scale and the key its three columns start with. kScales fixes both
// the header order in scoreExportColumns and the value order in rowValues, which keeps the two in
// step.
struct ScaleColumn
{
    Scale scale;
    const char* key;
};

// Five scales with raw, percentile and range columns each. The Substance Use Disorder result is
// exported separately as sud_count and sud_level at the end of the row.
constexpr ScaleColumn kScales[] = {
    {kScaleTruthfulness, "truthfulness"}, {kScaleAlcohol, "alcohol"},          {kScaleDrugs, "drugs"},
    {kScaleDriverRisk, "driver_risk"},    {kScaleStress, "stress_management"},
};

// The checks run in a fixed order, so a score flagged for both too many True and too many False
// answers reports True. conversionStopped is reported only when neither flag is set.
QString truthfulnessValidity(const ScoreResult& score)
{
    if (score.tooManyTrue)
        return QStringLiteral("invalid: too many True answers");
    if (score.tooManyFalse)
        return QStringLiteral("invalid: too many False answers");
    if (score.conversionStopped)
        return QStringLiteral("invalid: Truthfulness too high to convert the other scales");
    return QStringLiteral("valid");
}

// The values of one row, in column order; numbers stay numbers for JSON.
QList<QJsonValue> rowValues(int client, const ClientRecord& record, const ScoreResult& score,
                            const AgencyList& agencies, bool names)
{
    // Values are pushed in exactly the order of scoreExportColumns(names), and exportScores pairs
    // them with the headers by index. Adding a column therefore means changing both functions
    // together.
    QList<QJsonValue> row;
    row << client;
    if (names) {
        // A client whose NameDeleted field is "1" still gets its three name columns, as empty
        // strings, so the later columns stay aligned.
        const bool deleted = record.trimmed(Field::NameDeleted) == QLatin1String("1");
        for (Field f : {Field::FirstName, Field::MiddleInitial, Field::LastName})
            row << (deleted ? QString() : record.trimmed(f));
    }
    const int agency = codeNumber(record.value(Field::AgencyCode));
    const ClientTexts texts = clientTexts(record, agencies.nameOf(agency));
    // agency_code is the stored code, trimmed, while agency_name is looked up from that code's
    // number.
    row << record.trimmed(Field::TestDate) << record.trimmed(Field::AgencyCode) << agencies.nameOf(agency)
        << texts.county << texts.age << texts.sex << texts.race;
    for (const ScaleColumn& s : kScales) {
        // The casts to int make raw and percentile JSON numbers rather than strings. The range
        // name is derived from the percentile, not the raw score.
        row << int(score.raw[size_t(s.scale)]) << int(score.percentile[size_t(s.scale)])
            << riskRangeName(riskRange(score.percentile[size_t(s.scale)]));
    }
    // An answer of 0 counts as omitted. For example, 120 nonzero answers give answers_scored 120
    // and answers_omitted 4.
    int answered = 0;
    for (int item = 1; item <= 124; ++item)
        if (score.answers[size_t(item)] != 0)
            ++answered;
    row << int(score.sudCount) << sudSectionLabel(score.sudLevel) << truthfulnessValidity(score) << answered
        << 124 - answered;
    return row;
}

QString csvText(const QJsonValue& value)
{
    // Every number rowValues adds is an int, so writing it back through toInt loses nothing.
    // Strings pass through unchanged.
    return value.isDouble() ? QString::number(value.toInt()) : value.toString();
}

} // namespace

QStringList scoreExportColumns(bool names)
{
    // The columns total 28, or 31 when names are included: client, 7 client fields, 15 scale
    // columns and 5 summary columns.
    QStringList columns{QStringLiteral("client")};
    if (names)
        columns << QStringLiteral("first_name") << QStringLiteral("middle_initial")
                << QStringLiteral("last_name");
    columns << QStringLiteral("test_date") << QStringLiteral("agency_code") << QStringLiteral("agency_name")
            << QStringLiteral("county") << QStringLiteral("age") << QStringLiteral("gender")
            << QStringLiteral("race");
    for (const ScaleColumn& s : kScales) {
        const QString key = QString::fromLatin1(s.key);
        columns << key + QStringLiteral("_raw") << key + QStringLiteral("_percentile")
                << key + QStringLiteral("_range");
    }
    columns << QStringLiteral("sud_count") << QStringLiteral("sud_level")
            << QStringLiteral("truthfulness_validity") << QStringLiteral("answers_scored")
            << QStringLiteral("answers_omitted");
    return columns;
}

QString csvField(const QString& value)
{
    // Only a comma, a double quote, CR or LF forces quoting. Leading or trailing blanks leave a
    // field bare.
    static const QString kSpecial = QStringLiteral(",\"\r\n");
    bool quote = false;
    for (QChar c : value)
        if (kSpecial.contains(c)) {
            quote = true;
            break;
        }
    if (!quote)
        return value;
    QString quoted = value;
    // Inner quotes are doubled before the field is wrapped: say "hi" becomes "say ""hi""".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

Result<QByteArray> exportScores(const QString& programFolder, const ClientTable& table,
                                const AgencyList& agencies, const ScoreExportOptions& options)
{
    // The scoring data is loaded once for all clients. If it cannot be read, no row is produced at
    // all.
    const Result<ScoringData> data = loadScoringData(programFolder);
    if (!data)
        return data.why();
    const QStringList columns = scoreExportColumns(options.names);

    // JSON output returns here, so excelBom applies only to CSV.
    if (options.format == ScoreExportFormat::Json) {
        QJsonArray rows;
        for (int n = 1; n <= table.recordCount(); ++n) {
            const QList<QJsonValue> values =
                rowValues(n, table.slot(n), scoreClient(table.slot(n), *data), agencies, options.names);
            QJsonObject object;
            for (int i = 0; i < columns.size(); ++i)
                object.insert(columns.at(i), values.at(i));
            rows.append(object);
        }
        return QJsonDocument(rows).toJson(QJsonDocument::Indented);
    }

    auto line = [](const QStringList& fields) {
        QStringList quoted;
        for (const QString& f : fields)
            quoted << csvField(f);
        // Every record, the header and the last row included, ends in CR LF.
        return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    QString text = line(columns);
    for (int n = 1; n <= table.recordCount(); ++n) {
        QStringList fields;
        for (const QJsonValue& v :
             rowValues(n, table.slot(n), scoreClient(table.slot(n), *data), agencies, options.names))
            fields << csvText(v);
        text += line(fields);
    }
    QByteArray bytes = text.toUtf8();
    if (options.excelBom)
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

} // namespace veltrana::report
