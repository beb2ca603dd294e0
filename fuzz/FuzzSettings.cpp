// SPDX-License-Identifier: GPL-3.0-or-later
// tavtest.ini as the settings reader takes it, and a write into it.
#include "storage/IniFile.h"
#include "storage/Settings.h"

#include <cstdint>
#include <cstdlib>

using namespace veltrana;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IniFile ini = IniFile::parse(bytes);
    for (const char* section : {"Options", "Path", "Settings"}) {
        for (const char* key : {"SystemDB", "FilePath", "SndPath", "NumLock", "PrintDOS"}) {
            const auto value = ini.value(QString::fromLatin1(section), QString::fromLatin1(key));
            if (value) {
                (void)Settings::switchValue(*value);
                (void)Settings::isWindowsDriveName(*value);
            }
        }
    }

    // Parsing what was written gives the same document back.
    const QByteArray written = ini.serialize();
    check(IniFile::parse(written).serialize() == written);

    // A value set is the value read back, and the other keys do not change.
    const auto sndBefore = ini.value(QStringLiteral("Path"), QStringLiteral("SndPath"));
    QString value = QStringLiteral("/data/");
    for (size_t i = 0; i < size && i < 20; ++i)
        value += QLatin1Char('a' + data[i] % 26);
    ini.setValue(QStringLiteral("Path"), QStringLiteral("FilePath"), value);
    const IniFile reread = IniFile::parse(ini.serialize());
    check(reread.value(QStringLiteral("Path"), QStringLiteral("FilePath")) == value);
    check(reread.value(QStringLiteral("Path"), QStringLiteral("SndPath")) == sndBefore);
    return 0;
}
