// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace veltrana {

// A private-profile (INI) document edited in place: "[Section]" headers and
// "key=value" lines. Sections and keys are matched without regard to case,
// values are trimmed. Changing a value rewrites only its own line (the key
// keeps its spelling); comments, blank lines, unknown keys and the file's
// line-end style stay as they are.
class IniFile
{
public:
    // Text is UTF-8 when valid, else Windows-1252 (files of the older program).
    static IniFile parse(const QByteArray& bytes);
    QByteArray serialize() const;

    // The trimmed value, or nothing when the key is absent. A value enclosed
    // in matching double or single quotes loses the quotes.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Sets the key, adding the section and the key line when absent. Line
    // breaks in `value` are replaced by blanks so one value stays one line.
    void setValue(const QString& section, const QString& key, const QString& value);

    const QStringList& lines() const { return m_lines; }

private:
    QStringList m_lines;
    QString m_lineEnd = QStringLiteral("\n");
    bool m_endsWithLineEnd = true;
};

} // namespace veltrana
