// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportContent.h"

#include "report/ReportText.h"
#include "storage/Win1252.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <array>

namespace veltrana::report {

namespace {

// N comes from the table, so each table bounds its own codes; race code 9, for example, reads as
// "N/A".
template <size_t N> QString lookup(const std::array<const char*, N>& table, int code)
{
    // Codes outside the table are not expected (the intake forms admit only
    // listed codes); they read as not available rather than failing the report.
    if (code < 0 || code >= static_cast<int>(N))
        return QString::fromLatin1(table[0]);
    return QString::fromLatin1(table[code]);
}

// Each table is indexed by the value from codeNumber, so a blank field (0) lands on "N/A".
const std::array<const char*, 3> kSex = {"N/A", "Male", "Female"};
const std::array<const char*, 7> kRace = {"N/A",   "Caucasian",       "Black", "Hispanic",
                                          "Asian", "Native American", "Other"};
const std::array<const char*, 6> kEducation = {
    "N/A",          "8th grade or less", "Did not complete H.S.", "High school graduate",
    "Some college", "College graduate"};
const std::array<const char*, 6> kMarital = {"N/A", "Single", "Married", "Divorced", "Separated", "Widowed"};
const std::array<const char*, 3> kYesNo = {"N/A", "Yes", "No"};

// "N/A" for a value whose first character is "N" (not available).
QString orNotAvailable(const QString& text)
{
    // The check ignores case, so "n", "NA" and "none" all become "N/A"; empty text passes through
    // unchanged.
    if (text.startsWith(QLatin1Char('N'), Qt::CaseInsensitive))
        return QStringLiteral("N/A");
    return text;
}

// Working court-history text: a lone "N" reads "N/A".
QString workingText(const ClientRecord& client, Field field)
{
    const QString text = client.trimmed(field);
    // Only a lone "N" or "n" is replaced; "No" or "NA" stays as written.
    return text.toUpper() == QLatin1String("N") ? QStringLiteral("N/A") : text;
}

QString formatDateScored(const QString& text)
{
    // The formats are tried in order and the first valid parse wins. A one-digit month or day
    // comes out padded to two digits, and text matching neither format is returned unchanged.
    for (const char* format : {"MM/dd/yyyy", "M/d/yyyy"}) {
        const QDate date = QDate::fromString(text, QString::fromLatin1(format));
        if (date.isValid())
            return date.toString(QStringLiteral("MM/dd/yyyy"));
    }
    return text;
}

} // namespace

int codeNumber(const QString& text)
{
    // Like reading a number from the start of the text: leading digits count.
    const QString t = text.trimmed();
    int value = 0;
    qsizetype i = 0;
    // At most four leading digits are read, so "12a" gives 12, "x1" gives 0 and "123456" gives
    // 1234, and value stays below 10000.
    while (i < t.size() && t[i].isDigit() && i < 4) {
        value = value * 10 + t[i].digitValue();
        ++i;
    }
    return value;
}

QString sexWord(int code)
{
    return lookup(kSex, code);
}
QString raceWord(int code)
{
    return lookup(kRace, code);
}
QString educationWord(int code)
{
    return lookup(kEducation, code);
}
QString maritalWord(int code)
{
    return lookup(kMarital, code);
}
QString yesNoWord(int code)
{
    return lookup(kYesNo, code);
}

std::optional<QString> arrestWord(const QString& arrestReason)
{
    static const std::array<const char*, 5> kArrest = {"N/A", "DUI", "Reckless Driving", "Drugs", "Other"};
    // workingText turns a lone "N" into "N/A", which is accepted here directly.
    if (arrestReason == QLatin1String("N/A"))
        return QStringLiteral("N/A");
    // The range check comes before indexing, so kArrest is read only at 0..4. "0" maps to "N/A",
    // while "5", "10" or "DUI" give no row.
    if (arrestReason.size() == 1 && arrestReason[0] >= QLatin1Char('0') &&
        arrestReason[0] <= QLatin1Char('4'))
        return QString::fromLatin1(kArrest[arrestReason[0].digitValue()]);
    return std::nullopt;
}

ClientTexts clientTexts(const ClientRecord& client, const QString& agencyName)
{
    ClientTexts t;
    t.age = orNotAvailable(client.trimmed(Field::Age));
    // codeNumber trims for itself, so these fields are passed untrimmed.
    t.sex = sexWord(codeNumber(client.value(Field::Gender)));
    t.dateOfBirth = orNotAvailable(client.trimmed(Field::DateOfBirth));
    t.race = raceWord(codeNumber(client.value(Field::Race)));
    t.marital = maritalWord(codeNumber(client.value(Field::MaritalStatus)));
    t.licence = client.trimmed(Field::DriversLicense);
    t.ssnLast4 = client.trimmed(Field::SSNLast4);
    t.education = educationWord(codeNumber(client.value(Field::Education)));
    // Trimmed before parsing, because QDate::fromString rejects surrounding spaces; unparsed text
    // keeps its own form.
    t.dateScored = formatDateScored(client.trimmed(Field::TestDate)).trimmed();
    // The cut comes before trimming, so an agency name whose 15th character is inside trailing
    // spaces comes out shorter than 15.
    t.agency = agencyName.left(15).trimmed();
    t.county = client.trimmed(Field::County);

    t.arrest = arrestWord(workingText(client, Field::ArrestReason));
    const QString bac = workingText(client, Field::BAC);
    // Only "R" in either case becomes "Refused"; other values stay as workingText gives them.
    t.bac = bac.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Refused") : bac;

    // A lone "N" becomes "N/A", which codeNumber reads as 0, giving "N/A"; "1" gives "Yes" and "2"
    // gives "No".
    auto yesNo = [&](Field f) { return yesNoWord(codeNumber(workingText(client, f))); };
    // The labels end in "&nbsp" without a semicolon, which htmlToText turns into a space for the
    // text report.
    t.history = {
        {QStringLiteral("Date of present DUI arrest: &nbsp"), workingText(client, Field::DUIDate)},
        {QStringLiteral("In this arrest, did you have an accident: &nbsp"), yesNo(Field::Accident)},
        {QStringLiteral("Was this arrest reduced to Reckless Driving? &nbsp"), yesNo(Field::Reduced)},
        {QStringLiteral("Other DUI offenses pending? &nbsp"), yesNo(Field::DUIPending)},
        {QStringLiteral("Driver's license suspended or revoked: &nbsp"), yesNo(Field::Suspended)},
        {QStringLiteral("Previously attended a DUI School? &nbsp"), yesNo(Field::DUISchools)},
        {QStringLiteral("# of DUI schools previously attended: &nbsp"), client.trimmed(Field::NumDUISchools)},
        {QStringLiteral("# of lifetime DUI arrests: &nbsp"), client.trimmed(Field::LifetimeDUI)},
        {QStringLiteral("# of Lifetime alcohol reckless driving arrests: &nbsp"),
         client.trimmed(Field::ALCArrests)},
        {QStringLiteral("Lifetime DUI's reduced to reckless driving: &nbsp"),
         client.trimmed(Field::DUIReduced)},
        {QStringLiteral("# of non-driving alcohol arrests: &nbsp"), client.trimmed(Field::Past5ALC)},
        {QStringLiteral("# of non-driving drug arrests: &nbsp"), client.trimmed(Field::Past5DRG)},
        {QStringLiteral("# of at fault accidents in past 5 years: &nbsp"), client.trimmed(Field::Past5ATF)},
        {QStringLiteral("# of traffic violations in past 5 years: &nbsp"), client.trimmed(Field::Past5MV)},
    };
    return t;
}

const QString kConfidentialityText = QStringLiteral("TAV results are confidential and should be considered "
                                                    "working hypotheses. No diagnosis or decision should "
                                                    "be based solely upon TAV results.  The TAV is to be "
                                                    "used in conjunction with experienced staff judgment.");

QString clinicalJudgementText()
{
    return QStringLiteral(
        "Veltrana (TAV) reports are easily understood. Nevertheless, there are times when assessors "
        "should rely on their clinical judgement, in particular with invalid tests, borderline scores and "
        "co-occurring disorders.  Invalid test procedures are discussed in the TAV User Manual.  "
        "The TAV risk ranges are defined by scale scores:  low (0 to 39th percentile), moderate (40 to 69th "
        "percentile), problem (70 to 89th percentile) and severe (90 to 100th percentile).  "
        "Borderline scores cluster at the beginning and at the end of a scale's ranges, where their "
        "interpretation depends on the assessor's experience and training.  "
        "Co-occurring disorders can complicate the interpretation of a score.  "
        "These instances are a caveat that should heighten the assessor's clinical awareness.");
}

QString defaultNormsNote()
{
    return QStringLiteral(
        "The TAV items and norm tables shipped with this program are illustrative: the norms were built "
        "from a simulated sample, not from tested clients, and are not validated for clinical or court "
        "decisions until a publisher re-norms them with 'veltrana-cli norms'.");
}

QString loadNormsNote(const QString& programFolder)
{
    QFile file(QDir(programFolder).filePath(QLatin1String(kNormsNoteFile)));
    // A missing or unreadable file falls back to the default note.
    if (!file.open(QIODevice::ReadOnly))
        return defaultNormsNote();
    const QString text = win1252::decodeDataFile(file.readAll());
    // simplified joins the file's lines with single spaces. An empty file gives an empty note,
    // which footerHtml then leaves out.
    return text.simplified();
}

QString footerHtml(const QString& normsNote, bool lastPage)
{
    // The notice is escaped before the "<br>" is added, so only the line break stays as markup.
    QString out = lastPage ? htmlEscape(footerNotice()) + QLatin1String("<br>") : QString();
    if (!normsNote.isEmpty())
        out += htmlEscape(normsNote) + QLatin1Char(' ');
    // The manual name is a fixed constant and is inserted unescaped into both the link target and
    // the text.
    out += QLatin1String("What each section means: <a href='") + QLatin1String(kUserManualFile) +
           QLatin1String("'>TAV User Manual</a> (") + QLatin1String(kUserManualFile) +
           QLatin1String(" in the program folder).");
    return out;
}

QString footerNotice()
{
    return QStringLiteral(
        "Veltrana (TAV) report. Confidential client information: keep it secure and release it "
        "only as the law and agency policy allow.");
}

} // namespace veltrana::report
