// SPDX-License-Identifier: GPL-3.0-or-later
// agency.txt and ctylist.txt as the free-format reader takes them.
#include "records/CodeLists.h"

#include <cstdint>
#include <cstdlib>

using namespace veltrana;

namespace {

// Feeds each fuzz input to both code-list readers and checks what each one promises. check aborts,
// which the fuzzer reports as a crash. A parse that fails must leave an empty list and a non-empty
// message.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    AgencyList agencies;
    const Result<void> a = agencies.parse(bytes, QStringLiteral("agency.txt"));
    if (a.ok()) {
        // The loop runs one past count(), so even an index past the end must give a number from 0
        // to 999 and text with '-' at index 3.
        for (int i = 1; i <= agencies.count() + 1; ++i) {
            check(agencies.number(i) >= 0 && agencies.number(i) <= 999);
            const QString entry = agencies.entryText(i);
            check(entry.size() >= 4 && entry.at(3) == QLatin1Char('-'));
            if (i <= agencies.count())
                check(agencies.indexOfNumber(agencies.number(i)) >= 1);
        }
    } else {
        check(agencies.count() == 0 && !a.message.isEmpty());
    }

    CountyList counties;
    const Result<void> c = counties.parse(bytes, QStringLiteral("ctylist.txt"));
    if (c.ok()) {
        check(counties.count() <= kMaxCounties);
        for (int i = 1; i <= counties.count(); ++i) {
            check(counties.code(i) >= 0 && counties.code(i) <= 99);
            check(counties.entryText(i).at(2) == QLatin1Char('-'));
        }
    } else {
        check(counties.count() == 0 && !c.message.isEmpty());
    }
    return 0;
}
