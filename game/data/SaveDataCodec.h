#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "data/NrbfValue.h"
#include "data/SystemSaveData.h"
#include "ranking/RankingSaveData.h"

// Maps the two saved record classes to and from their MS-NRBF form. Members are matched by
// name, so files of other versions still load: a member the file lacks keeps the record's
// default, a member we do not know is skipped. A known member declared with another type, or a
// stream whose root is another class, makes the file unreadable (NrbfError).
class SaveDataCodec {
public:
    static constexpr const char* SYSTEM_CLASS_NAME = "SystemSaveData";
    static constexpr const char* RANKING_CLASS_NAME = "RankingSaveData";
    // A stored ranking capacity above this is damage, not data: honouring it would make the first
    // row operation allocate without bound.
    static constexpr int32_t MAX_RANKING_RECORD_NUM = 1000;

    static NrbfRecord ToRecord(const SystemSaveData& data);
    static NrbfRecord ToRecord(const RankingSaveData& data);

    // Replaces `out` only when the whole record maps; otherwise throws and leaves it alone.
    static void FromRecord(const NrbfRecord& record, SystemSaveData& out);
    static void FromRecord(const NrbfRecord& record, RankingSaveData& out);

    static std::vector<uint8_t> Encode(const SystemSaveData& data);
    static std::vector<uint8_t> Encode(const RankingSaveData& data);

    static void Decode(std::span<const uint8_t> bytes, SystemSaveData& out);
    static void Decode(std::span<const uint8_t> bytes, RankingSaveData& out);
};
