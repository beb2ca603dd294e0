// SPDX-License-Identifier: GPL-3.0-or-later
// The client records file as read from a data folder, in both layouts, and
// Store one's splicing of a record into whatever the file holds.
#include "records/ClientTable.h"
#include "records/CodeTables.h"
#include "records/EarlierLayout.h"
#include "records/FieldChecks.h"
#include "records/NameScrambler.h"

#include <cstdint>
#include <cstdlib>

using namespace veltrana;

namespace {

// Loads the fuzz input as a records file and checks a successful load slot by slot. Each record
// must hold its own slice of the input, and every field must decode to its full width and encode
// back to the same bytes. The field checks, code tables and name scrambler run on each value only
// to catch crashes. The input then goes through spliceRecord, at a slot taken from its first byte,
// and through convertEarlierBytes. check aborts on any broken property.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = QStringLiteral("/fuzz/Data501.TAV");

    ClientTable table;
    const Result<void> loaded = table.loadFromBytes(bytes, path);
    if (loaded.ok()) {
        // A loaded file holds only whole records.
        check(table.recordCount() * kRecordLength == bytes.size());
        check(table.recordCount() <= kMaxClients);
        // The current client starts at 1, or at 0 when the file is empty.
        check(table.currentClient() == (table.recordCount() > 0 ? 1 : 0));
        for (int n = 1; n <= table.recordCount(); ++n) {
            const ClientRecord& record = table.slot(n);
            check(record.bytes() == bytes.mid((n - 1) * kRecordLength, kRecordLength));
            for (const FieldLayout& layout : kRecordLayout) {
                const QString value = record.value(layout.field);
                check(value.size() == layout.width);
                // Decoding and encoding again gives back the stored bytes.
                ClientRecord copy = record;
                check(copy.setValue(layout.field, value));
                check(copy == record);
                (void)properCase(value);
                (void)goodDate(value, DateVariant::DateOfBirth);
                (void)goodDate(value, DateVariant::ArrestDate);
                (void)goodBAC(value);
                (void)goodCount(value);
                (void)goodDL(value);
            }
            (void)decodeCode(CodeTable::Gender, record.value(Field::Gender));
            (void)decodeCode(CodeTable::Education, record.value(Field::Education));
            const QByteArray name = record.bytes().left(25);
            check(scrambleName(name).size() == name.size());
        }
    } else {
        check(!loaded.message.isEmpty());
        // A failed load keeps no records and no file path.
        check(table.recordCount() == 0 && table.recordsFilePath().isEmpty());
    }

    // Store one over the file as it is, at a slot taken from the input.
    const int slot = size > 0 ? data[0] % (kMaxClients + 3) : 1;
    ClientRecord record;
    record.setValue(Field::FirstName, QStringLiteral("Fuzz"));
    QByteArray spliced;
    // The slot runs from 0 to kMaxClients + 2, so slot 0 and slots past the end of the file are
    // tried too. An empty input uses slot 1.
    const Result<void> splice = ClientTable::spliceRecord(bytes, slot, record, spliced, path);
    if (splice.ok()) {
        const qsizetype offset = static_cast<qsizetype>(slot - 1) * kRecordLength;
        // A splice replaces exactly one record's bytes and keeps everything before and after it.
        check(spliced.mid(offset, kRecordLength) == record.bytes());
        check(spliced.left(offset) == bytes.left(offset));
        check(spliced.mid(offset + kRecordLength) == bytes.mid(offset + kRecordLength));
    } else {
        check(spliced.isEmpty());
    }

    QByteArray converted;
    const Result<void> conversion = convertEarlierBytes(bytes, 37, converted, path);
    // Integer division drops a trailing partial record: 2.5 earlier records' worth of bytes
    // converts to 2 records.
    if (conversion.ok())
        check(converted.size() == bytes.size() / kEarlierRecordLength * kRecordLength);
    return 0;
}
