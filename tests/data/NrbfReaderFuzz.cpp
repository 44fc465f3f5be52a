// Hostile bytes into the save-file reader. Beyond "no crash": whatever decodes into one of the
// record classes must encode and decode again to the very same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "data/NrbfReader.h"
#include "data/SaveDataCodec.h"

namespace {

template <class Record>
void RoundTrip(const NrbfRecord& raw) {
    Record first;
    try {
        SaveDataCodec::FromRecord(raw, first);
    } catch (const NrbfError&) {
        return;
    }
    Record second;
    SaveDataCodec::Decode(SaveDataCodec::Encode(first), second);  // must not throw
    if (!(SaveDataCodec::ToRecord(first) == SaveDataCodec::ToRecord(second))) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NrbfRecord raw;
    try {
        raw = NrbfReader::Read(std::span(data, size));
    } catch (const NrbfError&) {
        return 0;
    }
    RoundTrip<SystemSaveData>(raw);
    RoundTrip<RankingSaveData>(raw);
    return 0;
}
