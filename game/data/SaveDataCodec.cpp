/*
 * Converts the two save classes through one field table each, which pairs a member name with a
 * pointer to the C++ field. Encoding runs Build over the table to make an NrbfRecord and hands it
 * to NrbfWriter; decoding lets NrbfReader parse the bytes, then Map looks up each table entry in
 * the record and fills a fresh object. Because both directions use the same table, a field added
 * there is saved and loaded without further code. The ranking class gets an extra capacity check
 * before the caller's object is replaced.
 */
#include "data/SaveDataCodec.h"

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "data/NrbfReader.h"
#include "data/NrbfWriter.h"

namespace {

// The tables point at int fields while the variant below holds int32_t member pointers; these
// match only if both are the same type.
static_assert(std::is_same_v<int, int32_t>, "the records' int fields are stored as Int32");

using StringColumn = std::optional<std::vector<std::string>>;
using BoolColumn = std::optional<std::vector<bool>>;
using IntColumn = std::optional<std::vector<int32_t>>;

// One saved field of a record class: its member name and where it lives. The order of a table
// is the order of the members on disk.
template <class R>
struct Field {
    const char* name;
    // The alternative held selects the type on disk as well as the conversion, so changing a
    // field's C++ type makes existing files fail the type check in Map.
    std::variant<int32_t R::*, bool R::*, std::string R::*, BoolColumn R::*, IntColumn R::*, StringColumn R::*> ptr;
};

using SF = Field<SystemSaveData>;
// The text is the key Map searches for. Renaming it makes the value in existing files go
// unnoticed, and the field then keeps its default. Renaming just the C++ field is harmless to the
// format.
const SF kSystemFields[] = {
    {"mNcmbUuid1", &SystemSaveData::mNcmbUuid1},
    {"mNcmbUuid2", &SystemSaveData::mNcmbUuid2},
    {"mPenaltyLevel", &SystemSaveData::mPenaltyLevel},
    {"mLanguage", &SystemSaveData::mLanguage},
    {"mPlayerName", &SystemSaveData::mPlayerName},
    {"mTotalPlayTime", &SystemSaveData::mTotalPlayTime},
    {"mTotalPlayNum", &SystemSaveData::mTotalPlayNum},
    {"mBgmVolume", &SystemSaveData::mBgmVolume},
    {"mSeVolume", &SystemSaveData::mSeVolume},
    {"mBestScore", &SystemSaveData::mBestScore},
    {"mSentScore", &SystemSaveData::mSentScore},
    {"mInputTypeIndex", &SystemSaveData::mInputTypeIndex},
    {"mFlashTime", &SystemSaveData::mFlashTime},
    {"mFlashBrightness", &SystemSaveData::mFlashBrightness},
    {"mSkinWeaponId", &SystemSaveData::mSkinWeaponId},
    {"mSkinArmorId", &SystemSaveData::mSkinArmorId},
    {"mNewWeaponId", &SystemSaveData::mNewWeaponId},
    {"mNewArmorId", &SystemSaveData::mNewArmorId},
    {"mCoinNum", &SystemSaveData::mCoinNum},
    {"mTotalCoinNum", &SystemSaveData::mTotalCoinNum},
    {"mWeaponUnlockFlgArray", &SystemSaveData::mWeaponUnlockFlgArray},
    {"mArmorUnlockFlgArray", &SystemSaveData::mArmorUnlockFlgArray},
    {"mBgmIndex", &SystemSaveData::mBgmIndex},
    {"mBgmPlusNum", &SystemSaveData::mBgmPlusNum},
    {"mMagmaGuardNum", &SystemSaveData::mMagmaGuardNum},
    {"mAdGuardNum", &SystemSaveData::mAdGuardNum},
    {"mReviewRequestFlg", &SystemSaveData::mReviewRequestFlg},
};

using RF = Field<RankingSaveData>;
const RF kRankingFields[] = {
    {"mMaxRecordNum", &RankingSaveData::mMaxRecordNum},
    {"mUuid1Array", &RankingSaveData::mUuid1Array},
    {"mUuid2Array", &RankingSaveData::mUuid2Array},
    {"mRankArray", &RankingSaveData::mRankArray},
    {"mNameArray", &RankingSaveData::mNameArray},
    {"mScoreArray", &RankingSaveData::mScoreArray},
    {"mTimeArray", &RankingSaveData::mTimeArray},
    {"mCoinArray", &RankingSaveData::mCoinArray},
    {"mPlayerInfoArray", &RankingSaveData::mPlayerInfoArray},
};

// N is deduced from the table, so the table's length is the member count. The result owns copies
// of the names and values and does not depend on data afterwards.
template <class R, size_t N>
NrbfRecord Build(const char* className, const Field<R> (&fields)[N], const R& data) {
    NrbfRecord rec;
    rec.className = className;
    rec.libraryName = NrbfWriter::LIBRARY_NAME;
    rec.members.reserve(N);
    for (const Field<R>& f : fields) {
        // The lambda is instantiated for each pointer type in the variant. The branches need if
        // constexpr because each compiles only for its own field type.
        std::visit(
            [&](auto ptr) {
                using T = std::remove_cvref_t<decltype(data.*ptr)>;
                const T& v = data.*ptr;
                if constexpr (std::is_same_v<T, int32_t>) {
                    rec.AddInt32(f.name, v);
                } else if constexpr (std::is_same_v<T, bool>) {
                    rec.AddBool(f.name, v);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    rec.AddString(f.name, v);
                } else if constexpr (std::is_same_v<T, BoolColumn>) {
                    rec.AddBoolArray(f.name, v);
                } else if constexpr (std::is_same_v<T, IntColumn>) {
                    rec.AddInt32Array(f.name, v);
                } else {
                    // The record allows null elements but the column does not, so each text is
                    // wrapped as a present value. A missing column stays missing and is written as
                    // a null array, which differs from an empty one.
                    std::optional<std::vector<std::optional<std::string>>> names;
                    if (v) names.emplace(v->begin(), v->end());
                    rec.AddStringArray(f.name, std::move(names));
                }
            },
            f.ptr);
    }
    return rec;
}

// Primitive types are named only where they mean something, giving for example "Primitive Boolean"
// against an expected "Primitive Int32".
[[noreturn]] void WrongType(const NrbfMember& m, const char* expected) {
    std::string declared = NrbfBinaryTypeName(m.type);
    if (m.type == NrbfBinaryType::Primitive || m.type == NrbfBinaryType::PrimitiveArray) {
        declared += std::string(" ") + NrbfPrimitiveTypeName(m.primitive);
    }
    throw NrbfError("member " + m.name + " is " + declared + ", expected " + expected);
}

// With the default argument a String or StringArray member must carry NrbfPrimitiveType::None to
// match.
bool Is(const NrbfMember& m, NrbfBinaryType type, NrbfPrimitiveType prim = NrbfPrimitiveType::None) {
    return m.type == type && m.primitive == prim;
}

// Walks the table rather than the record, so the order of members in the file does not matter and
// unknown ones are not looked at. Results go into a local object, and the first mismatch throws
// before anything is returned.
template <class R, size_t N>
R Map(const char* className, const Field<R> (&fields)[N], const NrbfRecord& rec) {
    if (rec.className != className) {
        throw NrbfError("the file holds a " + rec.className + ", not a " + className);
    }
    R out;
    for (const Field<R>& f : fields) {
        const NrbfMember* m = rec.Find(f.name);
        if (m == nullptr) continue;  // an older file: keep the default
        std::visit(
            [&](auto ptr) {
                using T = std::remove_cvref_t<decltype(out.*ptr)>;
                T& dst = out.*ptr;
                const NrbfValue& v = m->value;
                const bool null = v.kind == NrbfValue::Kind::Null;
                if constexpr (std::is_same_v<T, int32_t>) {
                    // The declared type is checked before the value is read, since it tells which
                    // part of NrbfValue is filled.
                    if (!Is(*m, NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32)) WrongType(*m, "Primitive Int32");
                    dst = v.intValue;
                } else if constexpr (std::is_same_v<T, bool>) {
                    if (!Is(*m, NrbfBinaryType::Primitive, NrbfPrimitiveType::Boolean)) WrongType(*m, "Primitive Boolean");
                    dst = v.boolValue;
                } else if constexpr (std::is_same_v<T, std::string>) {
                    if (!Is(*m, NrbfBinaryType::String)) WrongType(*m, "String");
                    dst = null ? std::string() : v.text;  // a null name reads as no name
                } else if constexpr (std::is_same_v<T, BoolColumn>) {
                    if (!Is(*m, NrbfBinaryType::PrimitiveArray, NrbfPrimitiveType::Boolean)) WrongType(*m, "PrimitiveArray Boolean");
                    // Null clears the column instead of leaving an empty vector, so saving it
                    // again yields null once more.
                    if (null) dst.reset(); else dst = v.bools;
                } else if constexpr (std::is_same_v<T, IntColumn>) {
                    if (!Is(*m, NrbfBinaryType::PrimitiveArray, NrbfPrimitiveType::Int32)) WrongType(*m, "PrimitiveArray Int32");
                    if (null) dst.reset(); else dst = v.ints;
                } else {
                    if (!Is(*m, NrbfBinaryType::StringArray)) WrongType(*m, "StringArray");
                    if (null) {
                        dst.reset();
                    } else {
                        // Makes the column present first, so an array of length 0 loads as an
                        // empty column and not as a missing one.
                        dst.emplace();
                        dst->reserve(v.strings.size());
                        // A null element becomes an empty text. Build would write that back as an
                        // empty string, so this distinction does not survive a load and save.
                        for (const auto& s : v.strings) dst->push_back(s.value_or(std::string()));
                    }
                }
            },
            f.ptr);
    }
    return out;
}

} // namespace

NrbfRecord SaveDataCodec::ToRecord(const SystemSaveData& data) {
    return Build(SYSTEM_CLASS_NAME, kSystemFields, data);
}

NrbfRecord SaveDataCodec::ToRecord(const RankingSaveData& data) {
    return Build(RANKING_CLASS_NAME, kRankingFields, data);
}

void SaveDataCodec::FromRecord(const NrbfRecord& record, SystemSaveData& out) {
    // The assignment runs only after Map has returned, which is what leaves out untouched on a
    // throw.
    out = Map(SYSTEM_CLASS_NAME, kSystemFields, record);
}

void SaveDataCodec::FromRecord(const NrbfRecord& record, RankingSaveData& out) {
    // Held in a local because the capacity is checked after mapping: 0 and 1000 pass, -1 and 1001
    // throw with out unchanged. If the member is absent, the record's default goes through the
    // same check.
    RankingSaveData data = Map(RANKING_CLASS_NAME, kRankingFields, record);
    if (data.mMaxRecordNum < 0 || data.mMaxRecordNum > MAX_RANKING_RECORD_NUM) {
        throw NrbfError("ranking capacity " + std::to_string(data.mMaxRecordNum) + " is out of range 0.." +
                        std::to_string(MAX_RANKING_RECORD_NUM));
    }
    out = std::move(data);
}

// Goes through a complete intermediate record, so the data is copied once before any byte is
// written.
std::vector<uint8_t> SaveDataCodec::Encode(const SystemSaveData& data) {
    return NrbfWriter::Write(ToRecord(data));
}

std::vector<uint8_t> SaveDataCodec::Encode(const RankingSaveData& data) {
    return NrbfWriter::Write(ToRecord(data));
}

// The parsed record is a temporary that lives until FromRecord returns, which is long enough
// because the values are copied out. The type of out selects the expected class.
void SaveDataCodec::Decode(std::span<const uint8_t> bytes, SystemSaveData& out) {
    FromRecord(NrbfReader::Read(bytes), out);
}

void SaveDataCodec::Decode(std::span<const uint8_t> bytes, RankingSaveData& out) {
    FromRecord(NrbfReader::Read(bytes), out);
}
