// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace veltrana::test {

// Path of a file or folder under tests/fixtures.
QString fixturePath(const QString& relative);

// Path of a file or folder under the source tree's data/.
QString sourceDataPath(const QString& relative);

// A fresh temporary program folder: a copy of the program folder that the
// build assembled (settings, lists, scoring data, item bank).
std::unique_ptr<QTemporaryDir> makeProgramDir();

// A fresh temporary data folder; when `fixture` names a folder under
// tests/fixtures its files are copied in.
std::unique_ptr<QTemporaryDir> makeDataDir(const QString& fixture = {});

// Copies every file of `from` (recursively) into `to`; true on success.
bool copyTree(const QString& from, const QString& to);

QByteArray readAll(const QString& path);
bool writeAll(const QString& path, const QByteArray& bytes);

} // namespace veltrana::test
