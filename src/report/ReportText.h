// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace veltrana::report {

// Line break used inside the report page.
inline constexpr QStringView kCrLf = u"\r\n";

// Client text made safe for the page: &, <, >, " and ' become character
// references, so no client text can add markup or form a <<PLACEHOLDER>>.
QString htmlEscape(const QString& text);

// Plain text of a fragment of report markup: tags dropped, <br> and </p> as
// line breaks, character references decoded (the legacy "&nbsp" without a
// semicolon included). The ellipsis reference used by the profile chart
// becomes "...".
QString htmlToText(const QString& html);

// The text with typographic punctuation replaced by what any printer prints:
// curly and angle quotes by ' and ", dashes and minus signs by -, the
// ellipsis by ..., no-break and other special spaces by a blank. Letters,
// accented ones included, are kept.
QString plainPunctuation(const QString& text);

// Fills text into lines of at most `width` characters. Runs of blanks inside
// a line keep up to two blanks (the report sets two after a full stop); a
// word longer than the width is cut. Line breaks in the text start new lines.
QStringList wrapText(const QString& text, int width);

} // namespace veltrana::report
