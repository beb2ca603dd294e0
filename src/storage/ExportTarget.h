// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace veltrana {

// Why an exported file (a report PDF) may not be written at `target`, or an
// empty string when it may. Refused: the program's own files, that is any
// file other than a PDF inside one of `ownFolders` (the program folder and
// the data folder) or a symbolic link that points to one.
QString ownFileRefusal(const QString& target, const QStringList& ownFolders);

} // namespace veltrana
