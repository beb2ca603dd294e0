// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/ClientRecord.h"
#include "report/Narrative.h"
#include "report/SignificantItems.h"
#include "scoring/ScoreResult.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace veltrana::report {

// What the report says about its items and norm tables when the program
// folder holds no wording of the publisher's own.
QString defaultNormsNote();

// File in the program folder whose text replaces the default norms note (an
// empty file means no note); the publisher writes it after re-norming.
inline constexpr const char* kNormsNoteFile = "NORMNOTE.TXT";

// The norms note for a program folder: the file's text with its lines joined,
// or the default when there is no such file.
QString loadNormsNote(const QString& programFolder);

// The manual that ships in the program folder, and its title as the report
// names it.
inline constexpr const char* kUserManualFile = "TAVManual.html";

// Everything one report is made from.
struct ReportInput
{
    ClientRecord client;
    QString agencyName; // the agency list's name for the client's agency number
    ScoreResult score;
    std::vector<SignificantItem> significantItems; // 42 entries: 1..21 alcohol, 22..42 drug
    NarrativeSet narratives;
    QString normsNote = defaultNormsNote(); // what the norms are, plain text
};

// The report's fixed code tables (position 0 is "N/A").
QString sexWord(int code);
QString raceWord(int code);
QString educationWord(int code);
QString maritalWord(int code);
QString yesNoWord(int code);
// What "This arrest is for" shows for ArrestReason, or nothing (no row) for
// a value outside the list.
std::optional<QString> arrestWord(const QString& arrestReason);

// Numeric value of a one-digit code field; blanks and other text read as 0.
int codeNumber(const QString& text);

// Client texts as the report prints them, plain (not yet escaped).
struct ClientTexts
{
    QString age;
    QString sex;
    QString dateOfBirth;
    QString race;
    QString marital;
    QString licence;
    QString ssnLast4;
    QString education;
    QString dateScored;
    QString agency; // first 15 characters
    QString county;
    std::optional<QString> arrest; // no arrest row when empty
    QString bac;
    std::vector<std::pair<QString, QString>> history; // label (page markup), value; left/right alternating
};

ClientTexts clientTexts(const ClientRecord& client, const QString& agencyName);

// Fixed paragraphs of the page.
extern const QString kConfidentialityText;
QString clinicalJudgementText();
QString footerNotice();
// The footer of a page: the norms note and the manual link, after the
// confidentiality notice on the last page.
QString footerHtml(const QString& normsNote, bool lastPage = true);

} // namespace veltrana::report
