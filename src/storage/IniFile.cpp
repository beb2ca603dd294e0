// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/IniFile.h"

#include "storage/Win1252.h"

namespace veltrana {

namespace {

// The section name of a "[Name]" line, or nothing.
std::optional<QString> sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    // "[ Main ]" gives "Main"; "[]" gives an empty name.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return std::nullopt;
}

bool isComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

// Key and value of a "key=value" line.
bool splitEntry(const QString& line, QString& key, QString& value)
{
    if (isComment(line))
        return false;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // A missing '=' or a line that starts with '=' is not an entry; " =x" passes here but is
    // stopped by the empty-key check below.
    if (eq <= 0)
        return false;
    key = line.left(eq).trimmed();
    if (key.isEmpty())
        return false;
    value = line.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile IniFile::parse(const QByteArray& bytes)
{
    IniFile ini;
    QString text = win1252::decodeDataFile(bytes);
    // A single CRLF anywhere makes every line end CRLF when the file is written; a lone CR is read
    // as a line end.
    if (text.contains(QLatin1String("\r\n")))
        ini.m_lineEnd = QStringLiteral("\r\n");
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty()) {
        ini.m_endsWithLineEnd = true;
        return ini;
    }
    ini.m_endsWithLineEnd = text.endsWith(QLatin1Char('\n'));
    // The final line end is dropped so that the split gives no empty last line. serialize() adds
    // it back from m_endsWithLineEnd.
    if (ini.m_endsWithLineEnd)
        text.chop(1);
    ini.m_lines = text.split(QLatin1Char('\n'));
    return ini;
}

QByteArray IniFile::serialize() const
{
    QString text = m_lines.join(m_lineEnd);
    if (!m_lines.isEmpty() && m_endsWithLineEnd)
        text += m_lineEnd;
    // The text is always written as UTF-8, even when it was read as Windows-1252.
    return text.toUtf8();
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    bool inSection = false;
    for (const QString& line : m_lines) {
        if (const auto name = sectionOf(line)) {
            // Every header resets the flag, so a section name that appears twice is searched in
            // both places; the first matching key wins.
            inSection = sameName(*name, section);
            continue;
        }
        QString k;
        QString v;
        if (inSection && splitEntry(line, k, v) && sameName(k, key)) {
            // "\"a b\"" gives "a b"; a value with unlike quotes at its two ends keeps them.
            if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
                v.back() == v.front())
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return std::nullopt;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\n'), QLatin1Char(' '));

    bool inSection = false;
    qsizetype sectionLine = -1;
    qsizetype lastEntry = -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString& line = m_lines.at(i);
        if (const auto name = sectionOf(line)) {
            // Only the first section with this name is searched. A key that appears only in a
            // later repeat of the section is added to the first one instead.
            if (inSection)
                break; // past the end of the section
            inSection = sameName(*name, section);
            if (inSection) {
                sectionLine = i;
                // Starting at the header makes an empty section take the new key right under its
                // header. Otherwise the key goes after the last entry, ahead of any trailing
                // comments or blank lines.
                lastEntry = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        QString k;
        QString v;
        if (splitEntry(line, k, v)) {
            if (sameName(k, key)) {
                // The key keeps the file's spelling, but the blanks around '=' are not kept.
                m_lines[i] = k + QLatin1Char('=') + clean;
                return;
            }
            lastEntry = i;
        }
    }
    const QString entry = key + QLatin1Char('=') + clean;
    if (sectionLine >= 0) {
        m_lines.insert(lastEntry + 1, entry);
        return;
    }
    // A blank line separates the new section from the text before it, unless the last line is
    // already blank.
    if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
        m_lines.append(QString());
    m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
    m_lines.append(entry);
}

} // namespace veltrana
