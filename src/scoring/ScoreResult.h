// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace veltrana {

// Scale numbers used throughout scoring and the report.
enum Scale : int
{
    kScaleSud = 0, // Substance Use Disorder (criteria count and level, not a percentile)
    kScaleTruthfulness = 1,
    kScaleAlcohol = 2,
    kScaleDrugs = 3,
    kScaleDriverRisk = 4,
    kScaleStress = 5,
};

// Everything one scoring run computes for one client. Nothing of it is ever
// stored: every view or print scores the client again from the record.
struct ScoreResult
{
    // Answer array: entry N is the numeric value of answer character N
    // (0 for no answer, blanks and non-digits); entry 0 is unused.
    std::array<qint16, 125> answers{};

    // Per scale 1..5 (index 0 unused; index 6 kept free as in the key file).
    // raw: after court-history points and the truthfulness correction.
    std::array<qint16, 7> raw{};
    // percentile: as the report prints it, after the substance use disorder
    // reconciliation (which may change the Alcohol percentile).
    std::array<qint16, 7> percentile{};
    std::array<qint16, 7> scoredCount{};
    std::array<qint16, 7> omitted{};

    // Points each item earned in its keyed scale (index 1..124).
    std::array<qint16, 125> itemPoints{};

    // Court-history flags that lift the low-evidence caps: Alcohol, Drugs, Driver Risk.
    bool capReleaseAlcohol = false;
    bool capReleaseDrugs = false;
    bool capReleaseDriverRisk = false;

    // Truthfulness validity: raw 99 from 80 or more True answers in section 1
    // or 19 or more False answers on the Truthfulness items.
    bool tooManyTrue = false;
    bool tooManyFalse = false;
    // Truthfulness band of the correction (0 none, 1..10); band 10 stops the
    // conversion and sets every other percentile scale to 99.
    int truthBand = 0;

    // Substance use disorder, after reconciliation with the Alcohol percentile.
    qint16 sudCount = 0;
    qint16 sudLevel = 0;
    QString sudNotePhrase; // e.g. "is in the <B>Moderate Risk range</B>"

    // Details kept for tests, tools and the report.
    int normRace = 1;                   // norm group used: race group 1..3
    int normGender = 1;                 // gender group 1..2
    qint16 truthFalseCount = 0;         // False answers on the Truthfulness items
    qint16 sectionOneTrueCount = 0;     // True answers among items 1..84
    bool conversionStopped = false;     // Truthfulness band 10 stopped the conversion
    qint16 alcoholFloorCount = 0;       // answers that raise the Alcohol percentile
    qint16 drugFloorCount = 0;          // answers that raise the Drugs percentile
    std::array<bool, 12> sudCriteria{}; // criteria 1..11 met
    qint16 sudLevelBeforeReconciliation = 0;
    qint16 alcoholPercentileBeforeReconciliation = 0;
};

} // namespace veltrana
