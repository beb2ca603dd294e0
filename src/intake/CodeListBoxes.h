// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QComboBox;

namespace veltrana {

class AgencyList;
class CountyList;

// Fills the Agency box with one entry per agency of the list ("037-Name"),
// each carrying its agency number as item data, and leaves nothing selected.
void fillAgencyCode(QComboBox* box, const AgencyList& agencies);

// Fills the County Code box with one entry per county of the list
// ("10-Name"), each carrying its county code as item data, and leaves nothing
// selected.
void fillCountyCode(QComboBox* box, const CountyList& counties);

// Prefix search of the County and Agency boxes as the operator types digits:
// the buffer becomes the typed character, or the text before the highlighted
// completion followed by it; the first entry that begins with the buffer (any
// case) is selected and its completed part highlighted, so the next digit
// extends the prefix. When no entry matches nothing else changes.
void comboTypeAhead(QComboBox* box, QString& buffer, QChar key);

} // namespace veltrana
