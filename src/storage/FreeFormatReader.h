// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace veltrana {

// Reads the fields of a list file written in the free-format style: fields
// are separated by commas or line ends (blank lines are skipped), blanks
// around a field are dropped, and a text in double quotes may hold commas
// and keeps its inner blanks.
class FreeFormatReader
{
public:
    explicit FreeFormatReader(QString text);

    // The next field, or nothing at the end of the text. An opening quote
    // without its closing quote sets error() and gives nothing.
    std::optional<QString> readText();
    // The next field as a 16-bit whole number; nothing at the end of the
    // text or when the field is not such a number (see error()).
    std::optional<int> readInt16();

    bool atEnd();
    // Line (from 1) where the last field read began.
    int line() const { return m_fieldLine; }
    // Why the last read gave nothing ("" at the plain end of the text).
    QString error() const { return m_error; }

private:
    void skipBlanksAndLineEnds();
    void skipSeparator();

    QString m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_fieldLine = 1;
    QString m_error;
};

} // namespace veltrana
