// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/FreeFormatReader.h"

#include <limits>

namespace veltrana {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

} // namespace

FreeFormatReader::FreeFormatReader(QString text) : m_text(std::move(text))
{
    // A file that ends with a DOS end-of-file mark still reads to its end.
    const qsizetype eof = m_text.indexOf(QChar(0x1A));
    if (eof >= 0)
        m_text.truncate(eof);
}

void FreeFormatReader::skipBlanksAndLineEnds()
{
    while (m_pos < m_text.size()) {
        const QChar c = m_text.at(m_pos);
        if (c == QLatin1Char('\n'))
            ++m_line;
        else if (!isBlank(c) && c != QLatin1Char('\r'))
            break;
        ++m_pos;
    }
}

// After a field: blanks, then at most one comma, then blanks and line ends.
void FreeFormatReader::skipSeparator()
{
    while (m_pos < m_text.size() && isBlank(m_text.at(m_pos)))
        ++m_pos;
    if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char(',')) {
        ++m_pos;
        while (m_pos < m_text.size() && isBlank(m_text.at(m_pos)))
            ++m_pos;
        // "a,\n" ends one field, not two.
        if (m_pos < m_text.size() && isLineEnd(m_text.at(m_pos)))
            skipBlanksAndLineEnds();
        return;
    }
    skipBlanksAndLineEnds();
}

bool FreeFormatReader::atEnd()
{
    skipBlanksAndLineEnds();
    return m_pos >= m_text.size();
}

std::optional<QString> FreeFormatReader::readText()
{
    m_error.clear();
    // Blank lines before a field are skipped; blanks before it are dropped.
    skipBlanksAndLineEnds();
    m_fieldLine = m_line;
    if (m_pos >= m_text.size())
        return std::nullopt;

    QString field;
    if (m_text.at(m_pos) == QLatin1Char('"')) {
        const qsizetype close = m_text.indexOf(QLatin1Char('"'), m_pos + 1);
        if (close < 0) {
            m_error =
                QStringLiteral("line %1: a text opened with a double quote is not closed").arg(m_fieldLine);
            m_pos = m_text.size();
            return std::nullopt;
        }
        field = m_text.mid(m_pos + 1, close - m_pos - 1);
        m_line += static_cast<int>(field.count(QLatin1Char('\n')));
        m_pos = close + 1;
        // Anything between the closing quote and the separator is dropped.
        while (m_pos < m_text.size() && m_text.at(m_pos) != QLatin1Char(',') && !isLineEnd(m_text.at(m_pos)))
            ++m_pos;
    } else {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text.at(m_pos) != QLatin1Char(',') && !isLineEnd(m_text.at(m_pos)))
            ++m_pos;
        field = m_text.mid(start, m_pos - start).trimmed();
    }
    skipSeparator();
    return field;
}

std::optional<int> FreeFormatReader::readInt16()
{
    const std::optional<QString> field = readText();
    if (!field)
        return std::nullopt;
    bool ok = false;
    const int value = field->trimmed().toInt(&ok);
    if (!ok || value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max()) {
        m_error = QStringLiteral("line %1: \"%2\" is not a whole number from -32768 to 32767")
                      .arg(m_fieldLine)
                      .arg(field->left(40));
        return std::nullopt;
    }
    return value;
}

} // namespace veltrana
