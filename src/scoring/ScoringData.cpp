// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring/ScoringData.h"

#include "storage/Manifest.h"
#include "storage/SafeFile.h"
#include "storage/Win1252.h"

#include <QDir>
#include <QFile>

namespace veltrana {

// Reads digit `position` (from 1) of the key string for this scale and answer: with key "0312",
// position 3 gives '1' and so 1 point. A scale outside 1..4, an answer outside 0..4, a position
// below 1 or past the string's end, and any non-digit character all earn 0, so an empty key string
// earns 0 at every position.
int ScoringData::keyPoints(int scale, int answer, int position) const
{
    if (scale < 1 || scale > kKeyedScales || answer < 0 || answer > 4 || position < 1)
        return 0;
    const QString& key = keyStrings[scale][answer];
    if (position > key.size())
        return 0;
    const QChar digit = key.at(position - 1);
    if (digit < QLatin1Char('0') || digit > QLatin1Char('9'))
        return 0;
    return digit.unicode() - '0';
}

namespace {

// Sequential reader over one data file with the two primitives the files are
// written for: a whole line, and one value of a comma- or line-separated list.
// A whole number as QString::toInt reads it. The data files hold thousands
// of plain numbers, so "[+-]digits" is read directly and anything else (too
// long, or not a number) goes to toInt, which decides.
int parseWholeNumber(QStringView text, bool* ok)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    const qsizetype digits = text.size() - i;
    // Fast path: an optional sign, then at most nine digits, which keeps value * 10 + digit below
    // the int limit (999999999 fits). "-120" gives 120 negated; "12a", an empty text or a lone
    // sign falls through to toInt, which reports the failure through ok.
    if (digits > 0 && digits <= 9) {
        int value = 0;
        for (; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                break;
            value = value * 10 + (c - u'0');
        }
        // Reaching the end means every character after the sign was a digit; a break on any other
        // character leaves the whole text to toInt.
        if (i == text.size()) {
            *ok = true;
            return negative ? -value : value;
        }
    }
    return text.toInt(ok);
}

// Errors are sticky: after the first failure every read returns false at once and only the first
// message is kept, so callers may run whole loops of reads and check failed() or result() only
// where a bad value would be used.
class DataFileReader
{
public:
    DataFileReader(const QString& text, const QString& fileName) : m_text(text), m_fileName(fileName) {}

    bool failed() const { return m_failed; }
    // Success, or the first error met, naming the file.
    Result<void> result() const
    {
        if (m_failed)
            return Failure{FileError::Damaged, m_error};
        return Result<void>::success();
    }

    // One whole line from the current position up to its line end, which is
    // consumed. `what` names the line in the error when the file has ended.
    template <typename What> bool readLine(QString& line, const What& what)
    {
        if (m_failed)
            return false;
        if (atEnd())
            return endedEarly(what);
        // Taken before consumeLineEnd moves m_line on, so an error names the line the text began
        // on.
        m_valueLine = m_line;
        const qsizetype start = m_pos;
        while (!atEnd() && !isLineEnd(m_text.at(m_pos)))
            ++m_pos;
        // The line end is not part of the text; an empty line gives an empty string.
        line = m_text.mid(start, m_pos - start);
        consumeLineEnd();
        return true;
    }

    // The next value: leading blanks skipped; a value in double quotes may
    // hold commas; the comma or line end that ends it is consumed. An
    // unquoted value loses its trailing blanks.
    template <typename What> bool readValue(QString& value, const What& what)
    {
        QStringView view;
        if (!readValueView(view, what))
            return false;
        value = view.toString();
        return true;
    }

    // The same as readValue, as a view into the file's text (no copy).
    template <typename What> bool readValueView(QStringView& value, const What& what)
    {
        if (m_failed)
            return false;
        // Only blanks and tabs are skipped, not line ends: at a line end the unquoted branch finds
        // nothing, so an empty line reads as one empty value and its line end is consumed.
        while (!atEnd() && isBlank(m_text.at(m_pos)))
            ++m_pos;
        if (atEnd())
            return endedEarly(what);
        m_valueLine = m_line;
        const QStringView text(m_text);
        // Quoted: the value runs to the closing quote or, when there is none, to the line end. For
        // "a, b" x, the value is a, b with the comma kept, " x" is skipped and the final comma
        // consumed.
        if (m_text.at(m_pos) == QLatin1Char('"')) {
            ++m_pos;
            const qsizetype start = m_pos;
            while (!atEnd() && m_text.at(m_pos) != QLatin1Char('"') && !isLineEnd(m_text.at(m_pos)))
                ++m_pos;
            value = text.mid(start, m_pos - start);
            if (!atEnd() && m_text.at(m_pos) == QLatin1Char('"'))
                ++m_pos;
            // Anything between the closing quote and the delimiter is dropped.
            while (!atEnd() && m_text.at(m_pos) != QLatin1Char(',') && !isLineEnd(m_text.at(m_pos)))
                ++m_pos;
        } else {
            const qsizetype start = m_pos;
            while (!atEnd() && m_text.at(m_pos) != QLatin1Char(',') && !isLineEnd(m_text.at(m_pos)))
                ++m_pos;
            value = text.mid(start, m_pos - start);
            // Only unquoted values are trimmed here; blanks inside quotes stay.
            while (!value.isEmpty() && isBlank(value.back()))
                value.chop(1);
        }
        // A comma leaves the next value on the same line; a line end also moves the line count on.
        if (!atEnd()) {
            if (m_text.at(m_pos) == QLatin1Char(','))
                ++m_pos;
            else
                consumeLineEnd();
        }
        return true;
    }

    // A value that must be a signed 16-bit whole number.
    template <typename What> bool readNumber(qint16& number, const What& what)
    {
        QStringView text;
        if (!readValueView(text, what))
            return false;
        bool ok = false;
        // Trimmed again for quoted values, which may carry blanks inside the quotes. The range is
        // checked on the int before the cast, so "40000" fails instead of wrapping.
        const int parsed = parseWholeNumber(text.trimmed(), &ok);
        if (!ok || parsed < -32768 || parsed > 32767)
            return fail(
                QStringLiteral("line %1: %2 is \"%3\", which is not a whole number from -32768 to 32767")
                    .arg(m_valueLine)
                    .arg(what(), text.toString()));
        number = static_cast<qint16>(parsed);
        return true;
    }

    // A number that must lie in [low, high]; `kind` says what the range means.
    template <typename What> bool readInRange(qint16& number, int low, int high, const What& what)
    {
        // readNumber reports a non-number with its own message; only a well-formed number reaches
        // the range check, and it is already stored in `number` even when out of range.
        if (!readNumber(number, what))
            return false;
        if (number < low || number > high)
            return fail(QStringLiteral("line %1: %2 is %3, outside %4 to %5")
                            .arg(m_valueLine)
                            .arg(what())
                            .arg(number)
                            .arg(low)
                            .arg(high));
        return true;
    }

    // Line (from 1) where the last line or value read began.
    int valueLine() const { return m_valueLine; }

    // Returns false so callers can end with return fail(...); a later call marks failure again but
    // does not replace the first message.
    bool fail(const QString& message)
    {
        if (!m_failed)
            m_error = m_fileName + QStringLiteral(": ") + message;
        m_failed = true;
        return false;
    }

private:
    static bool isLineEnd(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }
    static bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
    bool atEnd() const { return m_pos >= m_text.size(); }

    // CRLF, a lone CR and a lone LF each count as one line end. At the end of the text nothing is
    // consumed and the line count stays.
    void consumeLineEnd()
    {
        if (atEnd())
            return;
        if (m_text.at(m_pos) == QLatin1Char('\r')) {
            ++m_pos;
            if (!atEnd() && m_text.at(m_pos) == QLatin1Char('\n'))
                ++m_pos;
        } else if (m_text.at(m_pos) == QLatin1Char('\n')) {
            ++m_pos;
        }
        ++m_line;
    }

    template <typename What> bool endedEarly(const What& what)
    {
        return fail(QStringLiteral("the file ends early, before %1").arg(what()));
    }

    // A reference: the text given to the constructor must outlive the reader, and the views from
    // readValueView point into it.
    const QString& m_text;
    QString m_fileName;
    QString m_error;
    qsizetype m_pos = 0;
    int m_line = 1;
    // Lines count from 1; m_valueLine is the number error messages cite.
    int m_valueLine = 1;
    bool m_failed = false;
};

// readCheckedFile is given kScoringFileLimit as its limit. A missing file gets a message naming it
// and the path looked at; any other failure passes through unchanged, and the bytes go to
// win1252::decodeDataFile for the text.
Result<QString> readDataFile(const QString& path, const QString& fileName)
{
    QByteArray bytes;
    const Result<void> read = readCheckedFile(path, bytes, kScoringFileLimit);
    if (read.error == FileError::NotFound)
        return Failure{FileError::NotFound, QStringLiteral("%1: the file is missing (looked for %2)")
                                                .arg(fileName, QDir::toNativeSeparators(path))};
    if (!read.ok())
        return read.why();
    return win1252::decodeDataFile(bytes);
}

// The whole number a text begins with (after blanks), or -1 when it does
// not begin with a digit.
int leadingNumber(const QString& text)
{
    // Example: "  17 drinks" gives 17 and "drinks" gives -1. The loop stops once the value passes
    // 99999, so a long run of digits cannot overflow: "123456" stops at 123456, which no item
    // number in 1..124 can equal.
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    int value = -1;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = (value < 0 ? 0 : value) * 10 + (text[i].unicode() - u'0');
        if (value > 99999)
            break;
    }
    return value;
}

} // namespace

// Layout: 42 item numbers (each 1..124) as values, a heading value, 21 alcohol texts as whole
// lines, another heading, then 21 drug texts. Headings are read only to be skipped. No check sits
// between steps because the reader's failures are sticky; the first error is returned at the end.
Result<void> readSignificantItems(const QString& text, const QString& fileName, ScoringData& data)
{
    DataFileReader reader(text, fileName);
    for (int i = 1; i <= kSignificantItems; ++i)
        reader.readInRange(data.significantItemNumbers[i], 1, 124,
                           [&] { return QStringLiteral("the item number of significant item %1").arg(i); });
    QString heading;
    // A text that starts with a number names its item; another item's number
    // there means the lines have shifted against the list of numbers.
    const auto readText = [&](int i) {
        // A text that could not be read is not checked further.
        if (!reader.readLine(data.significantItemTexts[i],
                             [&] { return QStringLiteral("the text of significant item %1").arg(i); }))
            return;
        const int named = leadingNumber(data.significantItemTexts[i]);
        // Only a text that begins with digits is checked: item number 57 with text "58 ..." fails,
        // while a text with no leading number passes.
        if (named >= 0 && named != data.significantItemNumbers[i])
            reader.fail(
                QStringLiteral("line %1: the text of significant item %2 begins with %3, but its item "
                               "number is %4")
                    .arg(reader.valueLine())
                    .arg(i)
                    .arg(named)
                    .arg(data.significantItemNumbers[i]));
    };
    reader.readValue(heading, [&] { return QStringLiteral("the heading of the alcohol group"); });
    for (int i = 1; i <= 21; ++i)
        readText(i);
    reader.readValue(heading, [&] { return QStringLiteral("the heading of the drug group"); });
    for (int i = 22; i <= kSignificantItems; ++i)
        readText(i);
    return reader.result();
}

// Blocks A to F come in this fixed order, each after a heading line that is read and dropped. With
// sticky failures, the function returns early only where a failed count or bound would otherwise
// steer a loop.
Result<void> readScoringKey(const QString& text, const QString& fileName, ScoringData& data)
{
    DataFileReader r(text, fileName);
    QString heading;

    // A. Key strings.
    for (int s = 1; s <= kKeyedScales; ++s) {
        r.readLine(heading, [&] { return QStringLiteral("the key-string heading of scale %1").arg(s); });
        for (int a = 0; a <= 4; ++a)
            r.readValue(data.keyStrings[s][a], [&] {
                return QStringLiteral("the key string of scale %1 for answer %2").arg(s).arg(a);
            });
    }

    // B. Norm tables of scales 1..4.
    for (int s = 1; s <= kKeyedScales; ++s) {
        r.readLine(heading, [&] { return QStringLiteral("the norm heading of scale %1").arg(s); });
        for (int g = 1; g <= kRaceGroups; ++g) {
            for (int x = 1; x <= kGenderGroups; ++x) {
                // Named only when an error needs the name.
                const auto table = [s, g, x] {
                    return QStringLiteral("scale %1, race group %2, gender group %3").arg(s).arg(g).arg(x);
                };
                NormTable& norm = data.norms[s][g][x];
                r.readLine(heading, [&] {
                    return QStringLiteral("the heading of the norm table of %1").arg(table());
                });
                r.readInRange(norm.highest, 0, kMaxNormRaw,
                              [&] { return QStringLiteral("the highest raw score of %1").arg(table()); });
                // A count outside 0..110 is still stored in norm.highest, so looping on it could
                // index past the percentile array; stopping here prevents that.
                if (r.failed())
                    return r.result();
                // Raw score 0 has no entry: a table with highest 3 reads exactly three
                // percentiles.
                for (int raw = 1; raw <= norm.highest; ++raw)
                    r.readInRange(norm.percentile[raw], 0, 100, [&] {
                        return QStringLiteral("the percentile of raw score %1 of %2").arg(raw).arg(table());
                    });
            }
        }
    }

    // C. Stress Management norm tables.
    r.readLine(heading, [&] { return QStringLiteral("the Stress Management norm heading"); });
    for (int g = 1; g <= kRaceGroups; ++g) {
        for (int x = 1; x <= kGenderGroups; ++x) {
            const auto table = [g, x] {
                return QStringLiteral("the Stress Management table of race group %1, gender group %2")
                    .arg(g)
                    .arg(x);
            };
            StressTable& stress = data.stress[g][x];
            r.readInRange(stress.count, 0, kStressIntervals,
                          [&] { return QStringLiteral("the interval count of %1").arg(table()); });
            // Same guard as for the norm tables: an out-of-range count would overrun
            // stress.percentile.
            if (r.failed())
                return r.result();
            for (int i = 1; i <= stress.count; ++i)
                r.readInRange(stress.percentile[i], 0, 100, [&] {
                    return QStringLiteral("the percentile of interval %1 of %2").arg(i).arg(table());
                });
        }
    }

    // D. Stress Management bounds.
    r.readLine(heading, [&] { return QStringLiteral("the Stress Management bounds heading"); });
    for (int i = 1; i <= kStressIntervals; ++i) {
        // Each bound is compared with the one before only after it was read, so a failed read
        // stops before the comparison.
        if (!r.readNumber(data.stressBounds[i],
                          [&] { return QStringLiteral("Stress Management bound %1").arg(i); }))
            return r.result();
        // Equal neighbours pass: bounds 10, 10, 12 count as ascending, while 10 then 9 fails.
        if (i > 1 && data.stressBounds[i] < data.stressBounds[i - 1]) {
            r.fail(QStringLiteral("line %1: Stress Management bound %2 is %3, below bound %4 (%5); "
                                  "the bounds must ascend")
                       .arg(r.valueLine())
                       .arg(i)
                       .arg(data.stressBounds[i])
                       .arg(i - 1)
                       .arg(data.stressBounds[i - 1]));
            return r.result();
        }
    }

    // E. Item lists.
    r.readLine(heading, [&] { return QStringLiteral("the item-list heading"); });
    for (int l = 1; l <= kItemLists; ++l) {
        auto& list = data.itemLists[l];
        r.readInRange(list[0], 0, kMaxListItems,
                      [&] { return QStringLiteral("the item count of list %1").arg(l); });
        // list[0] holds the count just read; an out-of-range count is stored there too, so the
        // loop must not run on it.
        if (r.failed())
            return r.result();
        for (int j = 1; j <= list[0]; ++j)
            r.readInRange(list[j], 1, 124,
                          [&] { return QStringLiteral("item %1 of list %2").arg(j).arg(l); });
    }

    // F. Truthfulness corrections.
    r.readLine(heading, [&] { return QStringLiteral("the Truthfulness correction heading"); });
    // Four scales (2..5) times 10 bands gives 40 signed values; only the 16-bit range is checked.
    for (int s = 2; s <= 5; ++s)
        for (int b = 1; b <= kCorrectionBands; ++b)
            r.readNumber(data.corrections[s][b], [&] {
                return QStringLiteral("the correction of scale %1 for band %2").arg(s).arg(b);
            });

    return r.result();
}

// Both files are read to text before either is parsed, the significant-items file first, so its
// absence or damage is reported before anything about the key file. The data is returned only when
// both parsers succeed.
Result<ScoringData> loadScoringData(const QString& programFolder)
{
    const QDir folder(programFolder);
    const QString rptName = QString::fromLatin1(kSignificantItemsFileName);
    const QString keyName = QString::fromLatin1(kScoringKeyFileName);
    const auto rptText = readDataFile(folder.filePath(rptName), rptName);
    if (!rptText)
        return rptText.why();
    const auto keyText = readDataFile(folder.filePath(keyName), keyName);
    if (!keyText)
        return keyText.why();

    ScoringData data;
    if (const auto read = readSignificantItems(*rptText, rptName, data); !read)
        return read.why();
    if (const auto read = readScoringKey(*keyText, keyName, data); !read)
        return read.why();
    return data;
}

} // namespace veltrana
