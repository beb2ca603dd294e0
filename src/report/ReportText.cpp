// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportText.h"

#include <QHash>

namespace veltrana::report {

// Both quote characters are escaped as well, so the result can sit inside attribute values quoted
// either way; "A & B's" becomes "A &amp; B&#39;s".
QString htmlEscape(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {

// Takes a reference name without its '&' and ';'. An empty result means "not a reference", and
// htmlToText relies on that.
QString decodeReference(const QString& name)
{
    static const QHash<QString, QString> kNamed = {
        {QStringLiteral("nbsp"), QStringLiteral(" ")},     {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("lt"), QStringLiteral("<")},       {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("quot"), QStringLiteral("\"")},    {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("hellip"), QStringLiteral("...")}, {QStringLiteral("rsquo"), QString(QChar(0x2019))},
        {QStringLiteral("lsquo"), QString(QChar(0x2018))}, {QStringLiteral("ldquo"), QString(QChar(0x201C))},
        {QStringLiteral("rdquo"), QString(QChar(0x201D))}, {QStringLiteral("mdash"), QString(QChar(0x2014))},
        {QStringLiteral("ndash"), QString(QChar(0x2013))}, {QStringLiteral("copy"), QString(QChar(0xA9))},
    };
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok, 10);
        // A number that fails to parse, is zero or lies beyond the last code point gives an empty
        // result, so the '&' text is kept literally.
        if (!ok || code == 0 || code > 0x10FFFF)
            return {};
        // These map the chart glyphs of the page, the dot and the block, to the text chart's "..."
        // and "#".
        if (code == 133 || code == 0x2026)
            return QStringLiteral("...");
        if (code == 9632)
            return QStringLiteral("#");
        if (code >= 0x80 && code <= 0x9F) {
            // Browsers read these references as Windows-1252 bytes.
            static const char16_t kC1[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                             0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
            // The index is code − 0x80, which is 0..31 for the 32 entries.
            return QString(QChar(kC1[code - 0x80]));
        }
        const char32_t character = code;
        // QString::fromUcs4 writes code points above 0xFFFF as a surrogate pair.
        return QString::fromUcs4(&character, 1);
    }
    // An unknown name gives an empty string from QHash::value.
    return kNamed.value(name);
}

} // namespace

// Maps typographic quotes, dashes, ellipses, bullets and special spaces to plain ASCII, and drops
// soft hyphens and zero-width characters. For example, a curly-quoted word followed by an em dash
// comes out with straight quotes and "-".
QString plainPunctuation(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0x2018: // single quotes and primes
        case 0x2019:
        case 0x201A:
        case 0x201B:
        case 0x2032:
        case 0x2039:
        case 0x203A:
        case 0x00B4:
        case 0x0060:
            out += QLatin1Char('\'');
            break;
        case 0x201C: // double quotes and primes
        case 0x201D:
        case 0x201E:
        case 0x201F:
        case 0x2033:
        case 0x00AB:
        case 0x00BB:
            out += QLatin1Char('"');
            break;
        case 0x2010: // hyphens, dashes and minus
        case 0x2011:
        case 0x2012:
        case 0x2013:
        case 0x2014:
        case 0x2015:
        case 0x2212:
            out += QLatin1Char('-');
            break;
        case 0x2026:
            out += QLatin1String("...");
            break;
        case 0x2022:
        case 0x00B7:
            out += QLatin1Char('*');
            break;
        case 0x00A0: // no-break and other special spaces
        case 0x2002:
        case 0x2003:
        case 0x2009:
        case 0x200A:
        case 0x202F:
            out += QLatin1Char(' ');
            break;
        case 0x00AD: // soft hyphen, zero-width space
        case 0x200B:
        case 0xFEFF:
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString htmlToText(const QString& html)
{
    // Text with no tag, reference or carriage return is returned as is, without a copy.
    if (!html.contains(QLatin1Char('<')) && !html.contains(QLatin1Char('&')) &&
        !html.contains(QLatin1Char('\r')))
        return html;
    QString out;
    out.reserve(html.size());
    const qsizetype n = html.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = html[i];
        if (c == QLatin1Char('<')) {
            const qsizetype end = html.indexOf(QLatin1Char('>'), i + 1);
            // A '<' that is never closed is kept as a literal character.
            if (end < 0) {
                out += c;
                continue;
            }
            const QStringView tag = QStringView(html).mid(i + 1, end - i - 1).trimmed();
            // Only line breaks, paragraph ends and table rows become newlines ("br/" also matches
            // "br"); every other tag is dropped with its content kept.
            if (tag.startsWith(QLatin1String("br"), Qt::CaseInsensitive) ||
                tag.compare(QLatin1String("/p"), Qt::CaseInsensitive) == 0 ||
                tag.startsWith(QLatin1String("tr"), Qt::CaseInsensitive))
                out += QLatin1Char('\n');
            i = end;
            continue;
        }
        if (c == QLatin1Char('&')) {
            qsizetype j = i + 1;
            // The name is at most 10 characters of letters, digits or '#', which covers hex forms
            // such as "#x2019".
            while (j < n && j - i <= 10 && (html[j].isLetterOrNumber() || html[j] == QLatin1Char('#')))
                ++j;
            const QString name = html.mid(i + 1, j - i - 1);
            QString decoded = decodeReference(name);
            // In "&nbspAge" the name read is "nbspAge", which is unknown. The space is emitted and
            // scanning resumes right after "&nbsp", so "Age" is kept.
            if (decoded.isEmpty() && name.startsWith(QLatin1String("nbsp"))) {
                // "&nbsp" written without its semicolon before a word.
                decoded = QStringLiteral(" ");
                j = i + 5;
            } else if (!decoded.isEmpty() && j < n && html[j] == QLatin1Char(';')) {
                ++j;
            }
            if (decoded.isEmpty()) {
                // For an unrecognised name only the '&' is emitted; the name's characters are
                // copied on the following passes.
                out += c;
                continue;
            }
            out += decoded;
            i = j - 1;
            continue;
        }
        // Carriage returns are dropped, so "\r\n" leaves a single "\n".
        if (c == QLatin1Char('\r'))
            continue;
        out += c;
    }
    return out;
}

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

// Splits the text at '\n' into paragraphs and wraps each one to `width`. Looping while from <=
// size makes empty text give one empty line, and a trailing '\n' give a final empty line.
QStringList wrapText(const QString& text, int width)
{
    QStringList lines;
    const char16_t* const data = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype from = 0;
    while (from <= size) {
        qsizetype to = from;
        while (to < size && data[to] != u'\n')
            ++to;

        // Words of the paragraph [from, to) into lines.
        QString line;
        line.reserve(width);
        int pendingBlanks = 0;
        bool any = false;
        qsizetype i = from;
        while (i < to) {
            if (isBlank(data[i])) {
                qsizetype j = i;
                while (j < to && isBlank(data[j]))
                    ++j;
                // A run of blanks collapses to one space, or to two when the run had two or more,
                // which keeps a double space after a sentence. Blanks before the first word are
                // dropped because the line is still empty.
                pendingBlanks = j - i >= 2 ? 2 : 1;
                i = j;
                continue;
            }
            qsizetype j = i;
            while (j < to && !isBlank(data[j]))
                ++j;
            QStringView word(data + i, j - i);
            i = j;
            any = true;
            // With width 10, "alpha" plus 1 blank plus "beta" is exactly 10 and stays on one line.
            if (!line.isEmpty() && line.size() + pendingBlanks + word.size() <= width) {
                // The second argument takes the first 1 or 2 spaces of the literal.
                line.append(QLatin1String("  ", pendingBlanks));
                line.append(word);
            } else {
                if (!line.isEmpty()) {
                    lines.append(line);
                    line.clear();
                }
                // A word longer than the line is cut into `width`-sized pieces, each on its own
                // line, and its remainder starts the next line.
                while (word.size() > width) {
                    lines.append(word.left(width).toString());
                    word = word.mid(width);
                }
                line.append(word);
            }
            pendingBlanks = 0;
        }
        // A paragraph with no words, empty or blanks only, still yields one empty line, so blank
        // lines in the input are kept.
        if (!line.isEmpty() || !any)
            lines.append(line);
        from = to + 1;
    }
    return lines;
}

} // namespace veltrana::report
