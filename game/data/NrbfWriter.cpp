/*
 * Checks every member of a record against its declared type, then serialises the record front to
 * back through one Encoder, which appends to a byte vector and hands out object ids. Bools and
 * ints are written in place, strings in place or as a reference to an earlier equal one, and
 * arrays as a reference whose contents follow the class record. Both stages share that Encoder, so
 * a text inside an array can refer back to a string member. Ids depend on the order of writing, so
 * reordering calls changes the bytes.
 */
#include "data/NrbfWriter.h"

#include <string_view>
#include <unordered_map>

namespace {

enum RecordType : uint8_t {
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleString = 17,
};

constexpr int32_t kRecordId = 1;
constexpr int32_t kLibraryId = 2;

class Encoder {
public:
    explicit Encoder(std::vector<uint8_t>& out) : mOut(out) {}

    void Byte(uint8_t v) { mOut.push_back(v); }

    void Int32(int32_t v) {
        // Shifting the unsigned form gives little-endian bytes on any host; -1 becomes FF FF FF
        // FF.
        const auto u = static_cast<uint32_t>(v);
        mOut.push_back(static_cast<uint8_t>(u));
        mOut.push_back(static_cast<uint8_t>(u >> 8));
        mOut.push_back(static_cast<uint8_t>(u >> 16));
        mOut.push_back(static_cast<uint8_t>(u >> 24));
    }

    // The length prefix holds seven bits per byte, lowest first, with the top bit set while more
    // follow: 300 is written as AC 02. The loop tests at its end so that an empty text still gets
    // its single 0 byte.
    void Text(std::string_view s) {
        if (s.size() > 0x7fffffffu) throw NrbfError("string too long to write");
        auto len = static_cast<uint32_t>(s.size());
        do {
            uint8_t b = len & 0x7f;
            len >>= 7;
            if (len != 0) b |= 0x80;
            mOut.push_back(b);
        } while (len != 0);
        mOut.insert(mOut.end(), s.begin(), s.end());
    }

    // A string value: the first occurrence of a text gets the next id, later ones refer to it.
    void StringValue(const std::string& s) {
        // Stores the id about to be used; mNextId advances only when the text is new, so a
        // repeated text consumes no id.
        auto [it, fresh] = mStrings.try_emplace(s, mNextId);
        if (!fresh) {
            Byte(kMemberReference);
            Int32(it->second);
            return;
        }
        Byte(kBinaryObjectString);
        Int32(mNextId++);
        Text(s);
    }

    int32_t TakeId() { return mNextId++; }

private:
    std::vector<uint8_t>& mOut;
    std::unordered_map<std::string, int32_t> mStrings;
    // Starts after kRecordId and kLibraryId, which are fixed.
    int32_t mNextId = 3;
};

// Null fits strings and arrays but not primitives: a primitive is written as bare bytes without a
// record tag, so a null record in its place would shift everything a reader takes after it.
// Boolean and Int32 are the primitives accepted.
bool Fits(const NrbfMember& m) {
    using K = NrbfValue::Kind;
    const K k = m.value.kind;
    switch (m.type) {
    case NrbfBinaryType::Primitive:
        return (m.primitive == NrbfPrimitiveType::Boolean && k == K::Bool) ||
               (m.primitive == NrbfPrimitiveType::Int32 && k == K::Int32);
    case NrbfBinaryType::String: return k == K::String || k == K::Null;
    case NrbfBinaryType::StringArray: return k == K::StringArray || k == K::Null;
    case NrbfBinaryType::PrimitiveArray:
        return k == K::Null || (m.primitive == NrbfPrimitiveType::Boolean && k == K::BoolArray) ||
               (m.primitive == NrbfPrimitiveType::Int32 && k == K::Int32Array);
    default: return false;
    }
}

// Callers pass a run of at least 1. A run of 255 takes two bytes, 256 takes five. The cast cannot
// overflow, as the whole array's length has already passed Length.
void WriteNullRun(Encoder& enc, size_t run) {
    if (run == 1) {
        enc.Byte(kObjectNull);
    } else if (run < 256) {
        enc.Byte(kObjectNullMultiple256);
        enc.Byte(static_cast<uint8_t>(run));
    } else {
        enc.Byte(kObjectNullMultiple);
        enc.Int32(static_cast<int32_t>(run));
    }
}

int32_t Length(size_t n) {
    if (n > 0x7fffffffu) throw NrbfError("array too long to write");
    return static_cast<int32_t>(n);
}

} // namespace

std::vector<uint8_t> NrbfWriter::Write(const NrbfRecord& record) {
    // All members are checked before the first byte is produced, and the later length errors only
    // abandon a local vector, so a caller never receives a partial stream.
    for (const NrbfMember& m : record.members) {
        if (!Fits(m)) {
            throw NrbfError("cannot write member " + m.name + ": declared " + NrbfBinaryTypeName(m.type) +
                            " " + NrbfPrimitiveTypeName(m.primitive) + " does not fit its value");
        }
    }

    std::vector<uint8_t> out;
    out.reserve(256 + record.members.size() * 24);
    Encoder enc(out);

    // SerializationHeaderRecord
    enc.Byte(0);
    // The root id; it has to match the id given to the class record below.
    enc.Int32(kRecordId);
    enc.Int32(-1);
    enc.Int32(1);
    enc.Int32(0);

    enc.Byte(kBinaryLibrary);
    enc.Int32(kLibraryId);
    enc.Text(LIBRARY_NAME);

    enc.Byte(kClassWithMembersAndTypes);
    enc.Int32(kRecordId);
    enc.Text(record.className);
    enc.Int32(Length(record.members.size()));
    // Names, types and primitive types form three separate blocks, each in member order, so they
    // cannot be merged into one loop.
    for (const NrbfMember& m : record.members) enc.Text(m.name);
    for (const NrbfMember& m : record.members) enc.Byte(static_cast<uint8_t>(m.type));
    for (const NrbfMember& m : record.members) {
        if (m.type == NrbfBinaryType::Primitive || m.type == NrbfBinaryType::PrimitiveArray) {
            enc.Byte(static_cast<uint8_t>(m.primitive));
        }
    }
    enc.Int32(kLibraryId);

    // Member values; arrays only get an id here and follow after the record.
    struct PendingArray {
        int32_t id;
        const NrbfMember* member;
    };
    std::vector<PendingArray> arrays;
    for (const NrbfMember& m : record.members) {
        const NrbfValue& v = m.value;
        switch (v.kind) {
        case NrbfValue::Kind::Null: enc.Byte(kObjectNull); break;
        case NrbfValue::Kind::Bool: enc.Byte(v.boolValue ? 1 : 0); break;
        case NrbfValue::Kind::Int32: enc.Int32(v.intValue); break;
        case NrbfValue::Kind::String: enc.StringValue(v.text); break;
        default: {
            // The id is taken now although the contents come later, so arrays and string members
            // number in member order. With members "a", an int array and the string array {"a",
            // "b"}, the ids are 3, 4 and 5; "b" then gets 6 and the inner "a" refers to 3.
            const int32_t id = enc.TakeId();
            enc.Byte(kMemberReference);
            enc.Int32(id);
            arrays.push_back({id, &m});
            break;
        }
        }
    }

    for (const PendingArray& a : arrays) {
        const NrbfValue& v = a.member->value;
        if (v.kind == NrbfValue::Kind::StringArray) {
            enc.Byte(kArraySingleString);
            enc.Int32(a.id);
            enc.Int32(Length(v.strings.size()));
            // Nulls are gathered and written as one run before the next text. {"a", null, null,
            // "b"} has length 4 but three element records: a string, a run of 2, a string.
            size_t nulls = 0;
            for (const auto& s : v.strings) {
                if (!s) {
                    ++nulls;
                    continue;
                }
                if (nulls != 0) WriteNullRun(enc, nulls);
                nulls = 0;
                enc.StringValue(*s);
            }
            // Nulls at the end have no following text to flush them.
            if (nulls != 0) WriteNullRun(enc, nulls);
            continue;
        }
        // Elements of a primitive array carry no tags; the single type byte after the length
        // describes them all.
        enc.Byte(kArraySinglePrimitive);
        enc.Int32(a.id);
        if (v.kind == NrbfValue::Kind::BoolArray) {
            enc.Int32(Length(v.bools.size()));
            enc.Byte(static_cast<uint8_t>(NrbfPrimitiveType::Boolean));
            for (bool b : v.bools) enc.Byte(b ? 1 : 0);
        } else {
            enc.Int32(Length(v.ints.size()));
            enc.Byte(static_cast<uint8_t>(NrbfPrimitiveType::Int32));
            for (int32_t i : v.ints) enc.Int32(i);
        }
    }

    enc.Byte(kMessageEnd);
    return out;
}
