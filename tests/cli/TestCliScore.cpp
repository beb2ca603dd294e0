// SPDX-License-Identifier: GPL-3.0-or-later
// veltrana-cli score: the JSON line, the errors, and an independent check:
// random clients scored by the command must match a separate, direct
// reading of the scoring rules written in this file (it shares no code with
// the scorer; it reads the key files with its own reader).
#include "records/ClientRecord.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

using namespace veltrana;

namespace {

using test::CliRun;
using test::runCli;

// A data folder holding `records`.
std::unique_ptr<QTemporaryDir> dataFolder(const std::vector<ClientRecord>& records)
{
    // Builds a data folder holding a TID file with fixed marker text and one Data501.TAV made of
    // each record's bytes in order, so `--client n` names records[n - 1].
    auto dir = test::makeDataDir();
    test::writeAll(dir->filePath(QStringLiteral("TID")), "FL-TAV2\r\n");
    QByteArray bytes;
    for (const ClientRecord& r : records)
        bytes += r.bytes();
    test::writeAll(dir->filePath(QStringLiteral("Data501.TAV")), bytes);
    return dir;
}

// A client with a fixed identity and court history (age 34, BAC .16, one lifetime DUI, arrest
// reason 1) whose only varying field is the 124-character answer string; all other fields keep
// ClientRecord's defaults.
ClientRecord namedClient(const QString& answers)
{
    ClientRecord r;
    r.setValue(Field::FirstName, QStringLiteral("ANA"));
    r.setValue(Field::LastName, QStringLiteral("RUIZ"));
    r.setValue(Field::Gender, QStringLiteral("2"));
    r.setValue(Field::Race, QStringLiteral("3"));
    r.setValue(Field::Age, QStringLiteral("34"));
    r.setValue(Field::BAC, QStringLiteral(".16"));
    r.setValue(Field::LifetimeDUI, QStringLiteral("1"));
    r.setValue(Field::ArrestReason, QStringLiteral("1"));
    r.setValue(Field::Answers, answers);
    r.setValue(Field::NameDeleted, QStringLiteral("0"));
    return r;
}

// ---------------------------------------------------------------------------
// Independent reading of the scoring rules.

class KeyReader
{
public:
    // A forward-only cursor over the whole key text: ok() turns false once any read starts at the
    // end of the text, so readKey checks it once at the end rather than after every read.
    explicit KeyReader(const QByteArray& bytes) : m_text(bytes.toStdString()) {}
    bool ok() const { return m_ok; }

    // Returns the text up to the next CR or LF and consumes one line ending; readKey uses it to
    // skip heading and label lines.
    std::string line()
    {
        if (m_pos >= m_text.size()) {
            m_ok = false;
            return {};
        }
        size_t e = m_text.find_first_of("\r\n", m_pos);
        if (e == std::string::npos)
            e = m_text.size();
        std::string l = m_text.substr(m_pos, e - m_pos);
        m_pos = e;
        eol();
        return l;
    }
    // Skips blanks and tabs, then reads either a quoted value (anything after the closing quote up
    // to a comma or line end is dropped) or an unquoted one with trailing blanks trimmed. It then
    // consumes a comma if present, or else one line ending, so values may be comma-separated or
    // one per line. Example: ` "120", 7\r\n` gives "120" on the first call and "7" on the second,
    // which also consumes the CRLF.
    std::string value()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
        if (m_pos >= m_text.size()) {
            m_ok = false;
            return {};
        }
        std::string v;
        if (m_text[m_pos] == '"') {
            size_t e = m_text.find('"', m_pos + 1);
            v = m_text.substr(m_pos + 1, e - m_pos - 1);
            m_pos = e + 1;
            while (m_pos < m_text.size() && m_text[m_pos] != ',' && m_text[m_pos] != '\r' &&
                   m_text[m_pos] != '\n')
                ++m_pos;
        } else {
            size_t e = m_text.find_first_of(",\r\n", m_pos);
            if (e == std::string::npos)
                e = m_text.size();
            v = m_text.substr(m_pos, e - m_pos);
            while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
                v.pop_back();
            m_pos = e;
        }
        if (m_pos < m_text.size() && m_text[m_pos] == ',')
            ++m_pos;
        else
            eol();
        return v;
    }
    // std::stoi reads the leading digits and ignores any text after them.
    int number() { return std::stoi(value()); }

private:
    // Consumes at most one CR and then one LF, so a blank line after this one is left for the next
    // read.
    void eol()
    {
        if (m_pos < m_text.size() && m_text[m_pos] == '\r')
            ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '\n')
            ++m_pos;
    }
    std::string m_text;
    size_t m_pos = 0;
    bool m_ok = true;
};

// Index 0 is unused in most dimensions so indexes match the 1-based scale, race and gender
// numbers. keys[s][a] holds one point digit per item of list s for answer a.
// norm[s][race][gender][raw] holds the percentile for raw scores 1..highest, so highest must stay
// at or below 110. bound holds 45 boundaries that define 44 Stress bands, and corr[scale][band]
// covers scales 2–5 and bands 1–10.
struct Key
{
    std::string keys[5][5];    // [scale][answer]
    int highest[5][4][3] = {}; // [scale][race][gender]
    int norm[5][4][3][111] = {};
    int stressN[4][3] = {};
    int stress[4][3][46] = {};
    int bound[46] = {};
    std::vector<int> lists[7];
    int corr[6][11] = {};
};

// Reads the sections in file order, each after a heading line. The sections are: the four answer
// keys (five strings each, for answers 0–4); the norms per scale, per race 1–3 and gender 1–2 (a
// label line, then highest, then that many percentiles); the Stress tables; the 45 band bounds;
// six count-prefixed item lists; and the corrections for scales 2–5, bands 1–10.
Key readKey(const QString& folder)
{
    Key k;
    KeyReader r(test::readAll(folder + QStringLiteral("/TAVB.TXT")));
    for (int s = 1; s <= 4; ++s) {
        r.line();
        for (int a = 0; a <= 4; ++a)
            k.keys[s][a] = r.value();
    }
    for (int s = 1; s <= 4; ++s) {
        r.line();
        for (int g = 1; g <= 3; ++g)
            for (int x = 1; x <= 2; ++x) {
                r.line();
                k.highest[s][g][x] = r.number();
                for (int i = 1; i <= k.highest[s][g][x]; ++i)
                    k.norm[s][g][x][i] = r.number();
            }
    }
    r.line();
    for (int g = 1; g <= 3; ++g)
        for (int x = 1; x <= 2; ++x) {
            k.stressN[g][x] = r.number();
            for (int i = 1; i <= k.stressN[g][x]; ++i)
                k.stress[g][x][i] = r.number();
        }
    r.line();
    for (int i = 1; i <= 45; ++i)
        k.bound[i] = r.number();
    r.line();
    for (int l = 1; l <= 6; ++l) {
        const int c = r.number();
        for (int j = 0; j < c; ++j)
            k.lists[l].push_back(r.number());
    }
    r.line();
    for (int s = 2; s <= 5; ++s)
        for (int b = 1; b <= 10; ++b)
            k.corr[s][b] = r.number();
    // Reading past the end of the text leaves ok() false, so a short key file fails here.
    EXPECT_TRUE(r.ok());
    return k;
}

// Arrays are indexed 1–5 by scale, with 5 for Stress and index 0 unused, matching the five-element
// arrays of the JSON line.
struct Expected
{
    int raw[6] = {};
    int pct[6] = {};
    int scored[6] = {};
    int omitted[6] = {};
    int sudCount = 0;
    int sudLevel = 0;
    // Which rules changed something, so the test can show it reached them.
    std::set<std::string> rules;
};

std::string field(const ClientRecord& c, Field f)
{
    return c.value(f).toStdString();
}

// Skips spaces only, not tabs, and upper-cases the first other character, so "r" and " R" both
// give 'R'; an empty or all-blank text gives 0.
char firstNonBlank(const std::string& t)
{
    for (char ch : t)
        if (ch != ' ')
            return static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return 0;
}

// Leading blanks, optional minus, digits, optional fraction. Returns the
// value in ten-thousandths and whether any digit was seen.
long long tenThousandths(const std::string& t, bool* any = nullptr)
{
    // Examples: ".145" gives 1450, "99.99" gives 999900, and "x" gives 0 with *any false. Fraction
    // digits past the fourth are dropped, not rounded.
    size_t i = 0;
    while (i < t.size() && t[i] == ' ')
        ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        neg = t[i++] == '-';
    long long whole = 0, frac = 0;
    int fracDigits = 0;
    bool digits = false;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
        whole = whole * 10 + (t[i++] - '0');
        digits = true;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
            if (fracDigits < 4) {
                frac = frac * 10 + (t[i] - '0');
                ++fracDigits;
            }
            ++i;
            digits = true;
        }
    }
    // Pads the fraction to exactly four places, so ".2" becomes 2000 and not 2.
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    if (any)
        *any = digits;
    const long long v = whole * 10000 + frac;
    return neg ? -v : v;
}

// "N" or "n" counts as 0, and otherwise the whole part is used, truncated. Blank gives 0, "12"
// gives 12 and "-1" gives -1, so a negative count falls into no band below.
int count(const std::string& t)
{
    if (firstNonBlank(t) == 'N')
        return 0;
    return static_cast<int>(tenThousandths(t) / 10000);
}

Expected scoreIndependently(const ClientRecord& c, const Key& k)
{
    Expected e;
    // ans is 1-based over the first 124 characters. Any non-digit (blank, 'x', '-') becomes 0 and
    // is treated as unanswered, while out-of-range digits such as 5 or 9 are kept.
    int ans[125] = {};
    const std::string answers = field(c, Field::Answers);
    for (int n = 1; n <= 124; ++n)
        ans[n] = std::isdigit(static_cast<unsigned char>(answers[n - 1])) ? answers[n - 1] - '0' : 0;

    // Keyed scales.
    int falses = 0;
    // For each item of list s, an answer of 0 counts as omitted. Points are the j-th digit of the
    // key string for that answer; answers above 4 and non-digit key characters give 0. scored
    // counts the items that gave points, and falses counts answers of 2 on Truthfulness items.
    for (int s = 1; s <= 4; ++s) {
        for (size_t j = 0; j < k.lists[s].size(); ++j) {
            const int item = k.lists[s][j];
            const int a = ans[item];
            if (a == 0)
                ++e.omitted[s];
            int pts = 0;
            if (a <= 4 && j < k.keys[s][a].size() &&
                std::isdigit(static_cast<unsigned char>(k.keys[s][a][j])))
                pts = k.keys[s][a][j] - '0';
            e.raw[s] += pts;
            if (pts > 0)
                ++e.scored[s];
            if (s == 1 && a == 2)
                ++falses;
        }
    }
    bool invalid = falses >= 19;
    // Stress.
    int num = 0, den = 0;
    // Items 85–106 are 22 items; 94 and 96 count as omitted but enter neither sum. An unanswered
    // numerator item counts as 1 and an unanswered denominator item as 4, so den is at least 10.
    // With all items unanswered: num 10, den 40, raw 600 / 40 = 15, and 22 omitted.
    for (int item = 85; item <= 106; ++item)
        if (ans[item] == 0)
            ++e.omitted[5];
    for (int item : {85, 87, 90, 92, 95, 98, 100, 102, 104, 106})
        num += ans[item] ? ans[item] : 1;
    for (int item : {86, 88, 89, 91, 93, 97, 99, 101, 103, 105})
        den += ans[item] ? ans[item] : 4;
    e.raw[5] = num * 60 / den;
    // Stress always reports 4 scored items, so the band correction below always applies to it.
    e.scored[5] = 4;
    int trues = 0;
    for (int n = 1; n <= 84; ++n)
        trues += ans[n] == 1;
    // A second validity rule: 80 or more True answers among items 1–84 also invalidates
    // Truthfulness, whose raw score is then forced to 99.
    if (trues >= 80)
        invalid = true;
    if (invalid) {
        e.raw[1] = 99;
        e.rules.insert("invalid Truthfulness");
    }

    // Court history.
    bool fA = false, fD = false, fR = false;
    const std::string bacText = field(c, Field::BAC);
    const char b0 = firstNonBlank(bacText);
    // A BAC starting with R or N counts as 0 and so matches no band. The bands have gaps: .075
    // (750), .145 (1450) and .255 (2550) score nothing and set no Alcohol evidence.
    const long long bac = (b0 == 'R' || b0 == 'N') ? 0 : tenThousandths(bacText);
    bool ageNumber = false;
    const long long age = tenThousandths(field(c, Field::Age), &ageNumber);
    // young needs a number below 21 (210000 ten-thousandths). "N" and blank are not young, but "0"
    // is.
    const bool young = ageNumber && age < 210000;
    const bool prior = count(field(c, Field::LifetimeDUI)) > 0;
    // -1 means no band matched. A score of 0 (an adult at .02–.07) still counts as a band hit and
    // sets Alcohol evidence.
    int bacPts = -1;
    if (bac >= 200 && bac <= 700)
        bacPts = young ? 1 : 0;
    else if (bac >= 800 && bac <= 1400)
        bacPts = young ? 2 : (prior ? 2 : 1);
    else if (bac >= 1500 && bac <= 1700)
        bacPts = prior ? 4 : 3;
    else if (bac >= 1800 && bac <= 1900)
        bacPts = prior ? 5 : 4;
    else if (bac >= 2000 && bac <= 2500)
        bacPts = prior ? 7 : 6;
    else if (bac >= 2600 && bac <= 999900)
        bacPts = young ? 8 : (prior ? 10 : 9);
    if (bacPts >= 0) {
        e.raw[2] += bacPts;
        fA = true;
        e.rules.insert(young ? "blood alcohol, under 21" : "blood alcohol, adult");
    }
    // Each lifetime DUI band adds to both Alcohol (2) and Driver Risk (4).
    const int dui = count(field(c, Field::LifetimeDUI));
    if (dui == 1) {
        e.raw[2] += 1;
        e.raw[4] += 1;
    } else if (dui >= 2 && dui <= 3) {
        e.raw[2] += 3;
        e.raw[4] += 2;
    } else if (dui >= 4 && dui <= 5) {
        e.raw[2] += 4;
        e.raw[4] += 3;
    } else if (dui >= 6 && dui <= 7) {
        e.raw[2] += 5;
        e.raw[4] += 4;
    } else if (dui >= 8 && dui <= 99) {
        e.raw[2] += 7;
        e.raw[4] += 5;
    }
    // fA, fD and fR record court evidence for Alcohol, Drugs and Driver Risk. A scale with
    // evidence escapes the low-evidence cap below.
    if (dui > 0)
        fA = fR = true;
    const int mv = count(field(c, Field::Past5MV));
    e.raw[4] += mv == 1                 ? 1
                : (mv >= 2 && mv <= 3)  ? 2
                : (mv >= 4 && mv <= 5)  ? 3
                : (mv >= 6 && mv <= 99) ? 5
                                        : 0;
    if (mv > 0)
        fR = true;
    // One ATF, ALC or DRG event adds nothing and sets no evidence; the bands start at 2.
    const int atf = count(field(c, Field::Past5ATF));
    e.raw[4] += (atf >= 2 && atf <= 3)     ? 2
                : (atf >= 4 && atf <= 5)   ? 3
                : (atf >= 6 && atf <= 7)   ? 4
                : (atf >= 8 && atf <= 9)   ? 6
                : (atf >= 10 && atf <= 99) ? 8
                                           : 0;
    if (atf > 1)
        fR = true;
    const int alc = count(field(c, Field::Past5ALC));
    e.raw[2] += (alc >= 2 && alc <= 3)     ? 1
                : (alc >= 4 && alc <= 5)   ? 3
                : (alc >= 6 && alc <= 7)   ? 4
                : (alc >= 8 && alc <= 9)   ? 5
                : (alc >= 10 && alc <= 99) ? 8
                                           : 0;
    if (alc > 1)
        fA = true;
    const int drg = count(field(c, Field::Past5DRG));
    e.raw[3] += (drg >= 2 && drg <= 3)     ? 1
                : (drg >= 4 && drg <= 5)   ? 3
                : (drg >= 6 && drg <= 7)   ? 4
                : (drg >= 8 && drg <= 9)   ? 5
                : (drg >= 10 && drg <= 99) ? 7
                                           : 0;
    if (drg > 1)
        fD = true;
    // Exact string comparison, so " 1" or "01" matches no arrest reason.
    const std::string arrest = field(c, Field::ArrestReason);
    if (arrest == "1") {
        e.raw[2] += 1;
        fA = true;
    }
    if (arrest == "2") {
        e.raw[4] += 1;
        fR = true;
    }
    if (arrest == "3") {
        e.raw[3] += 1;
        fD = true;
    }
    // Only a value counting exactly 1 adds points; "2", "0" and blank add nothing.
    auto yes = [&](Field f, int pts) {
        if (count(field(c, f)) == 1) {
            e.raw[4] += pts;
            fR = true;
        }
    };
    yes(Field::Accident, 2);
    yes(Field::Reduced, 1);
    yes(Field::DUIPending, 2);
    yes(Field::Suspended, 2);
    const int schools = count(field(c, Field::NumDUISchools));
    e.raw[4] += schools == 1                      ? 1
                : (schools >= 2 && schools <= 3)  ? 2
                : (schools >= 4 && schools <= 5)  ? 4
                : (schools >= 6 && schools <= 99) ? 6
                                                  : 0;
    const int reckless = count(field(c, Field::ALCArrests));
    e.raw[4] += reckless == 1                       ? 1
                : (reckless >= 2 && reckless <= 3)  ? 3
                : (reckless >= 4 && reckless <= 5)  ? 5
                : (reckless >= 6 && reckless <= 99) ? 8
                                                    : 0;
    const int reduced = count(field(c, Field::DUIReduced));
    e.raw[4] += reduced == 1                      ? 1
                : (reduced >= 2 && reduced <= 3)  ? 2
                : (reduced >= 4 && reduced <= 5)  ? 3
                : (reduced >= 6 && reduced <= 99) ? 5
                                                  : 0;
    if (schools > 0 || reckless > 0 || reduced > 0)
        fR = true;

    // Percentiles.
    const std::string gender = field(c, Field::Gender), race = field(c, Field::Race);
    // Gender "2" selects column 2 and anything else column 1. Race "2" or "3" selects that row,
    // and every other race, blanks included, uses row 1.
    const int x = gender == "2" ? 2 : 1;
    const int g = (race == "2" || race == "3") ? race[0] - '0' : 1;
    bool stopped = false;
    // Scale 1 is processed first because its band correction changes the raw scores of scales 2–5
    // before their own lookups. A raw score above highest gives 99, and zero or below gives 0.
    for (int s = 1; s <= 4 && !stopped; ++s) {
        const int m = k.highest[s][g][x];
        if (s == 1 && invalid)
            e.pct[1] = 99;
        else
            e.pct[s] = e.raw[s] > m ? 99 : e.raw[s] <= 0 ? 0 : k.norm[s][g][x][e.raw[s]];
        const bool released = (s == 2 && fA) || (s == 3 && fD) || (s == 4 && fR);
        if (s > 1 && !released) {
            // Without court evidence, scales 2–4 are capped by scored items: 0 gives 7, 1 gives
            // 28, 2 gives 38, and 3 or more leaves the percentile uncapped.
            const int cap = e.scored[s] == 2 ? 38 : e.scored[s] == 1 ? 28 : e.scored[s] == 0 ? 7 : 1000;
            if (e.pct[s] > cap)
                e.rules.insert("low-evidence cap");
            e.pct[s] = std::min(e.pct[s], cap);
        }
        if (s == 1) {
            const int t = e.pct[1];
            // Band from the Truthfulness percentile: 95 and up gives 10, 90–94 gives 9, 10–89
            // gives its tens digit, and below 10 gives 0 with no correction. Example: percentile
            // 47 is band 4, so corr[o][4] is added to each scale with at least one scored item.
            // Band 10 sets scales 2–5 to 99, still corrects their raw scores, and ends the loop.
            const int band = t >= 95 ? 10 : t >= 90 ? 9 : t >= 10 ? t / 10 : 0;
            for (int o = 2; o <= 5 && band > 0; ++o) {
                if (band == 10)
                    e.pct[o] = 99;
                if (e.scored[o] >= 1)
                    e.raw[o] += k.corr[o][band];
            }
            stopped = band == 10;
            if (band == 10)
                e.rules.insert("band 10");
            else if (band > 0)
                e.rules.insert("bands 1 to 9");
        }
    }
    // This block is skipped when band 10 stopped the loop, so the Stress lookup, the refused-test
    // raise and both floors apply only below band 10.
    if (!stopped) {
        if (e.raw[5] <= 0) {
            e.pct[5] = 99;
            e.rules.insert("Stress raw 0 or below");
        } else {
            // A raw score in (bound[i], bound[i+1]] takes stress[g][x][i]. A raw score at or below
            // bound[1] or above bound[45] matches no band, and the percentile stays 0.
            for (int i = 1; i <= 44; ++i)
                if (k.bound[i] < e.raw[5] && e.raw[5] <= k.bound[i + 1]) {
                    e.pct[5] = k.stress[g][x][i];
                    break;
                }
        }
        if (b0 == 'R' && e.pct[2] < 54) {
            e.pct[2] = 54;
            e.rules.insert("refused breath test");
        }
        // ac counts seven Alcohol items not answered 2 (unanswered counts), plus items 116 and 123
        // answered 1 or 2, so it runs 0–9 to fit af. With everything unanswered it is 7, giving a
        // floor of 92.
        int ac = 0;
        for (int item : {2, 14, 24, 34, 45, 61, 75})
            ac += ans[item] != 2;
        ac += ans[116] == 1 || ans[116] == 2;
        ac += ans[123] == 1 || ans[123] == 2;
        const int af[] = {0, 19, 54, 79, 92, 92, 92, 92, 92, 92};
        if (e.pct[2] < af[ac])
            e.rules.insert("Alcohol floor");
        e.pct[2] = std::max(e.pct[2], af[ac]);
        // dc runs 0–12 over nine items and three choices, matching df's thirteen entries.
        int dc = 0;
        for (int item : {8, 31, 43, 47, 52, 68, 77, 82, 84})
            dc += ans[item] != 2;
        dc += ans[117] == 1 || ans[117] == 2;
        dc += ans[121] == 2 || ans[121] == 3;
        dc += ans[124] == 1 || ans[124] == 2;
        const int df[] = {0, 20, 55, 55, 80, 80, 93, 93, 93, 93, 93, 93, 93};
        if (e.pct[3] < df[dc])
            e.rules.insert("Drugs floor");
        e.pct[3] = std::max(e.pct[3], df[dc]);
    }

    // Substance use disorder.
    auto eq = [&](int item, int v) { return ans[item] == v; };
    // Each criterion is met unless its items show the listed answers. An unanswered item never
    // equals 2 or 4, so an all-unanswered client meets all 11. Six or more met is level 3, 4–5 is
    // level 2, and 2–3 is level 1.
    const bool crit[] = {!(eq(48, 2) && eq(50, 2)),
                         !eq(109, 4),
                         !(eq(17, 2) && eq(54, 2)),
                         !(eq(47, 2) && eq(111, 4)),
                         !(eq(22, 2) && eq(113, 4)),
                         !(eq(27, 2) && eq(119, 4)),
                         !eq(32, 2),
                         !eq(120, 4),
                         !(eq(35, 2) && eq(63, 2)),
                         !(eq(41, 2) && eq(108, 4)),
                         !eq(112, 4)};
    for (bool met : crit)
        e.sudCount += met;
    e.sudLevel = e.sudCount >= 6 ? 3 : e.sudCount >= 4 ? 2 : e.sudCount >= 2 ? 1 : 0;
    // Runs only when the Truthfulness percentile is 89 or below. The Alcohol percentile maps to
    // ranges 0–3 and is compared with the SUD level. At distance 3, level 3 (range 0) sets Alcohol
    // to 42 and the level to 2, while level 0 (range 3) sets Alcohol to 88 and the level to 1. At
    // distance 2 the level moves one step toward the range; for example range 3 with level 1 gives
    // level 2.
    if (e.pct[1] <= 89) {
        const int a = e.pct[2];
        const int range = (a >= 0 && a <= 39)     ? 0
                          : (a <= 69 && a >= 40)  ? 1
                          : (a >= 70 && a <= 89)  ? 2
                          : (a >= 90 && a <= 100) ? 3
                                                  : 0;
        const int d = std::abs(range - e.sudLevel);
        if (d >= 2)
            e.rules.insert(d == 3 ? "reconciliation, distance 3" : "reconciliation, distance 2");
        if (d == 3 && e.sudLevel == 3) {
            e.pct[2] = 42;
            e.sudLevel = 2;
        } else if (d == 3) {
            e.pct[2] = 88;
            e.sudLevel = 1;
        } else if (d == 2) {
            e.sudLevel += range > e.sudLevel ? 1 : -1;
        }
    }
    return e;
}

QString expectedJson(int client, const Expected& e)
{
    // Joins elements 1–5, skipping the unused index 0.
    auto arr = [](const int* v) {
        QStringList parts;
        for (int s = 1; s <= 5; ++s)
            parts << QString::number(v[s]);
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    };
    // Must match the CLI output byte for byte, including key order and the trailing newline. The
    // four-string arg() call fills %2 to %5 in one pass.
    return QStringLiteral("{\"client\":%1,\"raw\":%2,\"percentile\":%3,\"scored\":%4,\"omitted\":%5,\"sud_"
                          "count\":%6,\"sud_level\":%7}\n")
        .arg(client)
        .arg(arr(e.raw), arr(e.pct), arr(e.scored), arr(e.omitted))
        .arg(e.sudCount)
        .arg(e.sudLevel);
}

// Random clients that reach every rule: answers of every kind (valid,
// unanswered, blanks, digits above the choices, letters), biased answer
// styles so that the validity rules and the floors fire, and court histories
// with refusals, "N", blanks, band edges and out-of-range counts.
ClientRecord randomClient(std::mt19937& rng)
{
    // Each option is equally likely, so a repeated option such as "1" in the gender list doubles
    // its weight.
    auto pick = [&rng](std::initializer_list<const char*> options) {
        std::uniform_int_distribution<size_t> d(0, options.size() - 1);
        return QString::fromLatin1(*(options.begin() + d(rng)));
    };
    std::uniform_real_distribution<double> u(0, 1);
    ClientRecord r;
    r.setValue(Field::Gender, pick({"0", "1", "1", "2", "2", " ", "3"}));
    r.setValue(Field::Race, pick({"0", "1", "2", "3", "4", "5", "6", " "}));
    r.setValue(Field::Age, pick({"N", "", "17", "20", "21", "22", "35", "64", "0"}));
    r.setValue(Field::BAC, pick({"R",   "r",    " R",  "N",   "n",   "",     ".01",   ".02", ".05",
                                 ".07", ".075", ".08", ".1",  ".14", ".145", ".15",   ".17", ".18",
                                 ".19", ".2",   ".25", ".26", ".30", "0.42", "99.99", "x",   ".255"}));
    const auto countText = [&] {
        return pick({"N", "n", "", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "12", "99", "-1"});
    };
    r.setValue(Field::LifetimeDUI, countText());
    r.setValue(Field::Past5MV, countText());
    r.setValue(Field::Past5ATF, countText());
    r.setValue(Field::Past5ALC, countText());
    r.setValue(Field::Past5DRG, countText());
    r.setValue(Field::NumDUISchools, countText());
    r.setValue(Field::ALCArrests, countText());
    r.setValue(Field::DUIReduced, countText());
    r.setValue(Field::ArrestReason, pick({"0", "1", "1", "2", "3", "4", "5", "N", " "}));
    for (Field f : {Field::Accident, Field::Reduced, Field::DUIPending, Field::Suspended})
        r.setValue(f, pick({"0", "1", "2", " "}));

    // Answer style: how often True in section 1, how often low answers later.
    const double trueRate = u(rng) < 0.15 ? 0.97 : u(rng);
    const double skipRate = u(rng) < 0.1 ? 0.5 : 0.03;
    QString answers(124, QLatin1Char('0'));
    // Per item: a skip is '0' (80%) or a blank; the next 1% is one of 5, 9, x or - (out of range
    // or not a digit). Otherwise items 1–84 are 1 or 2, and 85–124 are 1–4.
    for (int n = 1; n <= 124; ++n) {
        const double v = u(rng);
        QChar ch;
        if (v < skipRate)
            ch = QLatin1Char(u(rng) < 0.8 ? '0' : ' ');
        else if (v < skipRate + 0.01)
            ch = QLatin1Char("59x-"[std::uniform_int_distribution<int>(0, 3)(rng)]);
        else if (n <= 84)
            ch = QLatin1Char(u(rng) < trueRate ? '1' : '2');
        else
            ch = QLatin1Char('1' + std::uniform_int_distribution<int>(0, 3)(rng));
        answers[n - 1] = ch;
    }
    // 3% of clients answer nothing, reaching the all-criteria and all-floor cases.
    if (u(rng) < 0.03)
        answers = QString(124, QLatin1Char('0'));
    r.setValue(Field::Answers, answers);
    return r;
}

} // namespace

TEST(CliScore, PrintsOneJsonLine)
{
    auto program = test::makeProgramDir();
    // Client 2 exists so that client 1 is not the last record; client 1 answers nothing.
    auto data = dataFolder(
        {namedClient(QString(124, QLatin1Char('0'))), namedClient(QString(124, QLatin1Char('2')))});
    const CliRun run =
        runCli({QStringLiteral("score"), QStringLiteral("--program-dir"), program->path(),
                QStringLiteral("--data-dir"), data->path(), QStringLiteral("--client"), QStringLiteral("1")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty());
    // Raw scores may be negative after band corrections, but percentiles, counts and the SUD level
    // may not.
    static const QRegularExpression shape(
        QStringLiteral("^\\{\"client\":1,\"raw\":\\[(-?\\d+,){4}-?\\d+\\],\"percentile\":\\[(\\d+,){4}\\d+\\]"
                       ",\"scored\":\\[(\\d+,){4}\\d+\\],"
                       "\"omitted\":\\[(\\d+,){4}\\d+\\],\"sud_count\":\\d+,\"sud_level\":[0-3]\\}\\n$"));
    EXPECT_TRUE(shape.match(run.out).hasMatch()) << run.out.toStdString();
    // All unanswered: every criterion met, Stress Management ratio 15, 22 omitted.
    EXPECT_TRUE(run.out.contains(QStringLiteral("\"sud_count\":11"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral(",15],\"percentile\""))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral(",22],\"sud_count\""))) << run.out.toStdString();
}

TEST(CliScore, Errors)
{
    // Exit code 1 marks data or key failures and 2 marks argument errors. Every case must leave
    // stdout empty and write to stderr.
    auto program = test::makeProgramDir();
    auto data = dataFolder({namedClient(QString(124, QLatin1Char('1')))});
    auto notADataDisk = test::makeDataDir();
    // Damage the manifest would catch first: these folders have none, so the
    // file checks speak.
    auto damaged = test::makeProgramDir();
    QFile::remove(damaged->filePath(QStringLiteral("SHA256SUMS")));
    {
        QByteArray key = test::readAll(damaged->filePath(QStringLiteral("TAVB.TXT")));
        // Keeps only the first half of the key file so reading runs out partway.
        test::writeAll(damaged->filePath(QStringLiteral("TAVB.TXT")), key.left(key.size() / 2));
    }
    auto noRpt = test::makeProgramDir();
    QFile::remove(noRpt->filePath(QStringLiteral("TAVRPT.TXT")));

    struct Case
    {
        const char* name;
        QString programDir;
        QString dataDir;
        QString client;
        int exitCode;
        const char* message;
    };
    // An empty message matches any stderr, so those cases check only the exit code and that
    // something was reported.
    const Case cases[] = {
        {"client past the last", program->path(), data->path(), QStringLiteral("2"), 1, "no client 2"},
        {"client 0", program->path(), data->path(), QStringLiteral("0"), 1, "no client 0"},
        {"client not a number", program->path(), data->path(), QStringLiteral("one"), 2, "whole number"},
        {"not a data folder", program->path(), notADataDisk->path(), QStringLiteral("1"), 1, ""},
        {"missing data folder", program->path(), QStringLiteral("/nonexistent/veltrana"), QStringLiteral("1"),
         1, ""},
        {"key file cut short", damaged->path(), data->path(), QStringLiteral("1"), 1,
         "TAVB.TXT: the file ends early"},
        {"significant-items file missing", noRpt->path(), data->path(), QStringLiteral("1"), 1,
         "TAVRPT.TXT: the file is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run =
            runCli({QStringLiteral("score"), QStringLiteral("--program-dir"), c.programDir,
                    QStringLiteral("--data-dir"), c.dataDir, QStringLiteral("--client"), c.client});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
    }
    // No --program-dir and no --client: the missing --client is reported as an argument error.
    const CliRun missing = runCli({QStringLiteral("score"), QStringLiteral("--data-dir"), data->path()});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("--client")));
}

TEST(CliScore, MatchesAnIndependentReadingOfTheRules)
{
    // The shipped key file and the fixture whose tables make caps, floors and
    // corrections show directly.
    auto shipped = test::makeProgramDir();
    auto visible = test::makeProgramDir();
    // Its own scoring files, as a publisher's folder without a manifest.
    ASSERT_TRUE(QFile::remove(visible->filePath(QStringLiteral("SHA256SUMS"))));
    for (const char* name : {"TAVB.TXT", "TAVRPT.TXT"}) {
        QFile::remove(visible->filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(
            QFile::copy(test::fixturePath(QStringLiteral("scoring/visible/") + QString::fromLatin1(name)),
                        visible->filePath(QString::fromLatin1(name))));
    }
    // A fixed seed makes every run generate the same clients. The generator is shared across both
    // program folders, so each folder scores different clients.
    std::mt19937 rng(20261213);
    int compared = 0;
    std::set<std::string> reached;
    // 2 program folders × 2 data folders × 51 clients gives the 204 comparisons checked at the
    // end. Each key is read once with the independent reader.
    for (const QString& programDir : {shipped->path(), visible->path()}) {
        const Key key = readKey(programDir);
        for (int folder = 0; folder < 2; ++folder) {
            std::vector<ClientRecord> clients;
            for (int i = 0; i < 51; ++i)
                clients.push_back(randomClient(rng));
            auto data = dataFolder(clients);
            for (int n = 1; n <= 51; ++n) {
                const CliRun run = runCli({QStringLiteral("score"), QStringLiteral("--program-dir"),
                                           programDir, QStringLiteral("--data-dir"), data->path(),
                                           QStringLiteral("--client"), QString::number(n)});
                // ASSERT stops at the first failed run, because the expected line would be
                // meaningless without output.
                ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
                const Expected independent = scoreIndependently(clients[size_t(n - 1)], key);
                // Gathers the rules every client fired, to prove at the end that the random
                // clients exercised each rule.
                reached.insert(independent.rules.begin(), independent.rules.end());
                const QString expected = expectedJson(n, independent);
                EXPECT_EQ(run.out, expected)
                    << "client " << n << " answers "
                    << clients[size_t(n - 1)].value(Field::Answers).toStdString() << " BAC '"
                    << clients[size_t(n - 1)].value(Field::BAC).toStdString() << "'";
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 204);
    // The random clients reached every rule that changes a score.
    for (const char* rule :
         {"invalid Truthfulness", "low-evidence cap", "band 10", "bands 1 to 9", "refused breath test",
          "Alcohol floor", "Drugs floor", "reconciliation, distance 2", "reconciliation, distance 3",
          "blood alcohol, under 21", "blood alcohol, adult"})
        EXPECT_TRUE(reached.count(rule)) << "no random client reached: " << rule;
}
