/*
 * Turns the bytes of an NRBF stream into an NrbfRecord in two passes. The first reads records
 * front to back through one cursor and stores each string, class and array under its id, with
 * nested objects held as references to their ids. The second runs once MessageEnd is reached: it
 * checks that the references have targets, then builds the root object's members from the stored
 * objects. It has to wait that long because a reference may point to an object that comes later. A
 * format violation in either pass throws NrbfError and abandons the parse.
 */
#include "data/NrbfReader.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// The values are the record bytes in the stream and are compared with raw U8() results, so they
// must not be renumbered. Where a record may appear depends on the reader: the null runs (13 and
// 14), for example, are accepted only between array elements.
enum RecordType : uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleObject = 16,
    kArraySingleString = 17,
};

// A value as it sits in the stream, before references are followed.
struct Val {
    // Null is the default tag, so a default-constructed Val is a null; RecordElements relies on
    // this when it expands null runs.
    enum class Tag : uint8_t { Null, Prim, Ref };
    Tag tag = Tag::Null;
    NrbfPrimitiveType type = NrbfPrimitiveType::None;
    uint64_t bits = 0;  // fixed-size primitives; variable-size ones (Char, Decimal) are not kept
    int32_t ref = 0;
};

// Layout shared by all objects of one class. names, types and prims run in parallel, one entry per
// member; prims is None unless the member is a Primitive or PrimitiveArray. library stays empty
// for system classes.
struct ClassInfo {
    std::string name;
    std::string library;
    std::vector<std::string> names;
    std::vector<NrbfBinaryType> types;
    std::vector<NrbfPrimitiveType> prims;
};

// One stored object; kind decides which of the fields below carry meaning.
struct Obj {
    enum class Kind : uint8_t { String, Class, Array };
    Kind kind = Kind::String;
    std::string text;              // String
    const ClassInfo* meta = nullptr;  // Class (points into the parser's stable map)
    std::vector<Val> values;       // Class members or array elements
    NrbfBinaryType elemType = NrbfBinaryType::Primitive;  // Array
    NrbfPrimitiveType elemPrim = NrbfPrimitiveType::None;
    // Elements of a multi-dimensional array lie flat in values and the separate lengths are
    // dropped, so rank is the only trace that it was not a plain list.
    int32_t rank = 1;
};

// Size in bytes of a fixed-size primitive; 0 for the variable-size ones.
size_t FixedSize(NrbfPrimitiveType t) {
    switch (t) {
    case NrbfPrimitiveType::Boolean:
    case NrbfPrimitiveType::Byte:
    case NrbfPrimitiveType::SByte: return 1;
    case NrbfPrimitiveType::Int16:
    case NrbfPrimitiveType::UInt16: return 2;
    case NrbfPrimitiveType::Int32:
    case NrbfPrimitiveType::UInt32:
    case NrbfPrimitiveType::Single: return 4;
    case NrbfPrimitiveType::Int64:
    case NrbfPrimitiveType::UInt64:
    case NrbfPrimitiveType::Double:
    case NrbfPrimitiveType::TimeSpan:
    case NrbfPrimitiveType::DateTime: return 8;
    default: return 0;
    }
}

// Strict check: besides malformed sequences it refuses overlong forms, surrogates and code points
// above 0x10ffff. Zero bytes of input count as valid.
bool ValidUtf8(const uint8_t* p, size_t n) {
    size_t i = 0;
    while (i < n) {
        const uint8_t c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        uint32_t cp = 0;
        if ((c & 0xe0) == 0xc0) {
            len = 2;
            cp = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            len = 3;
            cp = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i is below n here, so the subtraction cannot wrap, and a sequence cut off at the end is
        // refused before its missing bytes are read.
        if (n - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3f);
        }
        // Smallest code point that needs this many bytes. C0 80, for example, decodes to 0, which
        // is below 0x80, so it is refused as an overlong form.
        const uint32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
        if (cp < minimum || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += len;
    }
    return true;
}

// Holds the state of a single parse: Run consumes the cursor and fills the maps, so an instance
// serves for one call.
class Parser {
public:
    explicit Parser(std::span<const uint8_t> data) : mData(data) {}

    NrbfRecord Run() {
        if (U8() != kHeader) Fail("the stream does not start with a SerializationHeaderRecord");
        // Only remembered here; the root object itself is read later and looked up in Resolve.
        mRootId = I32();
        I32();  // HeaderId: not used by object streams
        const int32_t major = I32();
        const int32_t minor = I32();
        if (major != 1 || minor != 0) {
            Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        }
        // Top-level records start at depth 0. Ids returned by the record methods are ignored here,
        // since the objects are already stored and are found by id later.
        for (;;) {
            if (Left() == 0) Fail("the stream ends without MessageEnd");
            const size_t at = mPos;
            const uint8_t rec = U8();
            switch (rec) {
            case kMessageEnd:
                // Checked after the MessageEnd byte is consumed, so what is left must be exactly
                // zero.
                if (Left() != 0) Fail(std::to_string(Left()) + " bytes follow MessageEnd");
                return Resolve();
            case kBinaryLibrary: Library(); break;
            case kBinaryObjectString: StringRecord(); break;
            case kClassWithId:
            case kSystemClassWithMembers:
            case kClassWithMembers:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes: ClassRecord(rec, 0); break;
            case kBinaryArray:
            case kArraySinglePrimitive:
            case kArraySingleObject:
            case kArraySingleString: ArrayRecord(rec, 0); break;
            default: FailAt(at, "record type " + std::to_string(rec) + " is not allowed here");
            }
        }
    }

private:
    [[noreturn]] void FailAt(size_t at, const std::string& why) const {
        throw NrbfError("offset " + std::to_string(at) + ": " + why);
    }
    // Reports the current position, which is just past a field that has already been read. Callers
    // that want to point at the start of a field save mPos first and use FailAt.
    [[noreturn]] void Fail(const std::string& why) const { FailAt(mPos, why); }

    // Cannot wrap, because mPos moves forward only after Need has confirmed the bytes are there.
    size_t Left() const { return mData.size() - mPos; }

    void Need(size_t n) const {
        if (Left() < n) {
            Fail("unexpected end of data (" + std::to_string(n) + " bytes needed, " + std::to_string(Left()) + " left)");
        }
    }

    uint8_t U8() {
        Need(1);
        return mData[mPos++];
    }

    // Assembles the value byte by byte, so the host's byte order does not matter: 2A 01 00 00
    // gives 0x012A, or 298. n must not exceed 8, the width of the result.
    uint64_t LittleEndian(size_t n) {
        Need(n);
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(mData[mPos + i]) << (8 * i);
        mPos += n;
        return v;
    }

    // Going through uint32_t keeps the bit pattern, so FF FF FF FF becomes -1. Ids may be
    // negative; counts go through Count instead.
    int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(LittleEndian(4))); }

    // A count or length field: never negative.
    size_t Count(const char* what) {
        const int32_t n = I32();
        if (n < 0) Fail(std::string(what) + " " + std::to_string(n) + " is negative");
        return static_cast<size_t>(n);
    }

    // LengthPrefixedString: 7-bit groups, at most 5 bytes, at most INT32_MAX, then UTF-8.
    std::string Text() {
        const size_t at = mPos;
        uint32_t len = 0;
        // Low groups come first and a set high bit means another byte follows: AC 02 gives 0x2C +
        // (2 << 7) = 300.
        for (int i = 0;; ++i) {
            const uint8_t b = U8();
            // Four groups have filled 28 bits, so the fifth byte may add only three more. The
            // limit of 7 also refuses a set continuation bit, so the loop ends here at the latest.
            if (i == 4) {
                if (b > 0x07) FailAt(at, "string length does not fit in 31 bits");
                len |= static_cast<uint32_t>(b) << 28;
                break;
            }
            len |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        // Must come before the pointer is used and the string is built, so a huge length fails
        // without an allocation.
        Need(len);
        const uint8_t* p = mData.data() + mPos;
        if (!ValidUtf8(p, len)) FailAt(at, "string is not valid UTF-8");
        mPos += len;
        return std::string(reinterpret_cast<const char*>(p), len);
    }

    // Libraries, strings, classes and arrays share this one set of ids. Since a repeated id throws
    // here, later emplace calls with a claimed id always insert.
    void ClaimId(int32_t id, size_t at) {
        if (id == 0) FailAt(at, "object id 0");
        if (!mIds.insert(id).second) FailAt(at, "object id " + std::to_string(id) + " is used twice");
    }

    NrbfPrimitiveType PrimType() {
        const uint8_t t = U8();
        // Refuses None, the unused 4, and also Null (17) and String (18), which are not accepted
        // as the type of a stored value.
        if (t == 0 || t == 4 || t > 16) Fail("primitive type " + std::to_string(t) + " is not valid here");
        return static_cast<NrbfPrimitiveType>(t);
    }

    NrbfBinaryType BinType() {
        const uint8_t t = U8();
        if (t > 7) Fail("binary type " + std::to_string(t) + " is not valid");
        return static_cast<NrbfBinaryType>(t);
    }

    // The additional type information that follows the binary types of a class or BinaryArray.
    NrbfPrimitiveType TypeInfo(NrbfBinaryType type) {
        // Even where the result is None the extra fields must be consumed, or the cursor would be
        // out of step for everything that follows.
        switch (type) {
        case NrbfBinaryType::Primitive:
        case NrbfBinaryType::PrimitiveArray: return PrimType();
        case NrbfBinaryType::SystemClass: Text(); break;
        case NrbfBinaryType::Class:
            Text();
            I32();  // library of the member's class; that class's own record names it again
            break;
        default: break;
        }
        return NrbfPrimitiveType::None;
    }

    Val Primitive(NrbfPrimitiveType t) {
        Val v;
        v.tag = Val::Tag::Prim;
        v.type = t;
        if (const size_t size = FixedSize(t); size != 0) {
            const size_t at = mPos;
            v.bits = LittleEndian(size);
            // With only 0 and 1 let through, the later tests for bits != 0 do not hide odd values.
            if (t == NrbfPrimitiveType::Boolean && v.bits > 1) FailAt(at, "boolean byte " + std::to_string(v.bits));
            return v;
        }
        // A Decimal arrives as a length-prefixed string; it is read only to move past it, and bits
        // stays 0.
        if (t == NrbfPrimitiveType::Decimal) {
            Text();
            return v;
        }
        // Char: one UTF-8 encoded character.
        const size_t at = mPos;
        const uint8_t lead = U8();
        // A stray continuation byte such as 0x80 falls into the last case with length 4 and is
        // then refused by ValidUtf8.
        const size_t len = lead < 0x80 ? 1 : (lead & 0xe0) == 0xc0 ? 2 : (lead & 0xf0) == 0xe0 ? 3 : 4;
        Need(len - 1);
        // The length was derived from the lead byte in the same way as in ValidUtf8, so a pass
        // means exactly one character.
        if (!ValidUtf8(mData.data() + at, len)) FailAt(at, "char is not valid UTF-8");
        mPos = at + len;
        return v;
    }

    // Inline objects and MemberReference records both end up in this form, so Resolve treats them
    // alike.
    static Val Ref(int32_t id) {
        Val v;
        v.tag = Val::Tag::Ref;
        v.ref = id;
        return v;
    }

    void Library() {
        const size_t at = mPos;
        const int32_t id = I32();
        ClaimId(id, at);
        // Classes look the name up while they are being read, so a library has to precede the
        // first class that names it.
        mLibraries[id] = Text();
    }

    int32_t StringRecord() {
        const size_t at = mPos;
        const int32_t id = I32();
        ClaimId(id, at);
        Obj o;
        o.kind = Obj::Kind::String;
        o.text = Text();
        mObjects.emplace(id, std::move(o));
        return id;
    }

    void CheckDepth(int depth) const {
        // Guards the recursion between ClassRecord, ArrayRecord and RecordValue. Depths 0 to 32
        // pass, and 33 throws.
        if (depth > NrbfReader::MAX_DEPTH) Fail("objects nested deeper than " + std::to_string(NrbfReader::MAX_DEPTH));
    }

    // Reads one class object and returns its id. The layout comes either from this record or, for
    // ClassWithId, from an earlier one; the member values then follow in the order of that layout.
    int32_t ClassRecord(uint8_t rec, int depth) {
        CheckDepth(depth);
        const size_t at = mPos;
        // Member values carry no width of their own for primitives, so without the declared types
        // there is no way to tell where each one ends.
        if (rec == kClassWithMembers || rec == kSystemClassWithMembers) {
            FailAt(at, "class records without member types cannot be read");
        }
        const int32_t id = I32();
        ClaimId(id, at);
        const ClassInfo* meta = nullptr;
        if (rec == kClassWithId) {
            const int32_t metaId = I32();
            // Only records that carry a full layout are entered in mMetas, so metaId must be the
            // id of such a record and not of another ClassWithId.
            const auto it = mMetas.find(metaId);
            if (it == mMetas.end()) FailAt(at, "ClassWithId refers to unknown class metadata " + std::to_string(metaId));
            meta = &it->second;
        } else {
            ClassInfo info;
            info.name = Text();
            const size_t count = Count("member count");
            // Each name takes at least its one length byte, so a count above the bytes left cannot
            // be honest. This precedes the reserve calls that depend on count.
            if (count > NrbfReader::MAX_MEMBERS || count > Left()) Fail("member count " + std::to_string(count) + " is too large");
            std::unordered_set<std::string> seen;
            info.names.reserve(count);
            for (size_t i = 0; i < count; ++i) {
                info.names.push_back(Text());
                if (!seen.insert(info.names.back()).second) Fail("member " + info.names.back() + " is declared twice");
            }
            info.types.reserve(count);
            // The stream holds all binary types first and then all the additional information, so
            // the two loops cannot be merged.
            for (size_t i = 0; i < count; ++i) info.types.push_back(BinType());
            info.prims.reserve(count);
            for (size_t i = 0; i < count; ++i) info.prims.push_back(TypeInfo(info.types[i]));
            if (rec == kClassWithMembersAndTypes) {
                const size_t libAt = mPos;
                const int32_t lib = I32();
                const auto it = mLibraries.find(lib);
                if (it == mLibraries.end()) FailAt(libAt, "class " + info.name + " names unknown library " + std::to_string(lib));
                info.library = it->second;
            }
            // Stored before the member values are read, so a nested ClassWithId can already use
            // the layout of the object that encloses it.
            meta = &mMetas.emplace(id, std::move(info)).first->second;
        }
        Obj o;
        o.kind = Obj::Kind::Class;
        o.meta = meta;
        o.values.reserve(meta->types.size());
        for (size_t i = 0; i < meta->types.size(); ++i) {
            // Primitive members are written bare, with no record byte in front; the others begin
            // with one. Null runs are not accepted for class members.
            if (meta->types[i] == NrbfBinaryType::Primitive) {
                o.values.push_back(Primitive(meta->prims[i]));
            } else {
                o.values.push_back(RecordValue(U8(), depth + 1, false));
            }
        }
        // The object is stored after its members, so nested ones enter the map first. References
        // back to this id still work because they are checked only in Resolve.
        mObjects.emplace(id, std::move(o));
        return id;
    }

    // A value written as a record (member of a non-primitive type, or array element).
    Val RecordValue(uint8_t rec, int depth, bool stringsOnly) {
        for (;;) {
            // Offset of the record byte itself, recomputed on each round because a library may
            // have been read in between.
            const size_t at = mPos - 1;
            switch (rec) {
            case kObjectNull: return Val{};
            case kMemberReference: {
                const int32_t id = I32();
                if (id == 0) FailAt(at, "reference to object id 0");
                return Ref(id);
            }
            case kBinaryObjectString: return Ref(StringRecord());
            default: break;
            }
            // What passed above is all a string array may hold: null, reference or inline string.
            // Whether a reference really leads to a string is not known yet; StringAt checks that
            // for the root's members.
            if (stringsOnly) FailAt(at, "record type " + std::to_string(rec) + " in a string array");
            switch (rec) {
            case kMemberPrimitiveTyped: {
                const NrbfPrimitiveType t = PrimType();
                return Primitive(t);
            }
            case kBinaryLibrary:
                // A library may come just before the object that uses it.
                Library();
                rec = U8();
                continue;
            case kClassWithId:
            case kSystemClassWithMembers:
            case kClassWithMembers:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes: return Ref(ClassRecord(rec, depth));
            case kBinaryArray:
            case kArraySinglePrimitive:
            case kArraySingleObject:
            case kArraySingleString: return Ref(ArrayRecord(rec, depth));
            default: FailAt(at, "record type " + std::to_string(rec) + " cannot be a value");
            }
        }
    }

    // Elements that are records, where runs of nulls may be packed.
    void RecordElements(Obj& o, size_t count, int depth, bool stringsOnly) {
        // Both callers run CheckReferenceLength first, which bounds this reservation.
        o.values.reserve(count);
        while (o.values.size() < count) {
            const size_t at = mPos;
            const uint8_t rec = U8();
            size_t run = 0;
            if (rec == kObjectNullMultiple256) {
                run = U8();
            } else if (rec == kObjectNullMultiple) {
                run = Count("null run");
            } else {
                o.values.push_back(RecordValue(rec, depth, stringsOnly));
                continue;
            }
            // Keeps the array from growing past its declared length: with 10 elements declared and
            // 4 stored, a run of 7 throws and a run of 6 completes it.
            if (run == 0 || run > count - o.values.size()) {
                FailAt(at, "null run of " + std::to_string(run) + " does not fit the " +
                               std::to_string(count - o.values.size()) + " elements left");
            }
            // The added elements are default Val objects, which means nulls.
            o.values.resize(o.values.size() + run);
        }
    }

    void PrimitiveElements(Obj& o, size_t count) {
        const size_t size = FixedSize(o.elemPrim);
        // Every element takes at least one byte, fixed-size ones exactly their size.
        if (count > Left() / (size == 0 ? 1 : size)) {
            Fail("array of " + std::to_string(count) + " " + NrbfPrimitiveTypeName(o.elemPrim) + " is longer than the data");
        }
        o.values.reserve(count);
        for (size_t i = 0; i < count; ++i) o.values.push_back(Primitive(o.elemPrim));
    }

    // The bytes left cannot bound these arrays, since a single short record can stand for a long
    // run of nulls.
    void CheckReferenceLength(size_t count) const {
        if (count > NrbfReader::MAX_REFERENCE_ARRAY_LENGTH) {
            Fail("array length " + std::to_string(count) + " is above the limit of " +
                 std::to_string(NrbfReader::MAX_REFERENCE_ARRAY_LENGTH));
        }
    }

    // Reads any of the four array records and returns the id. They differ in how the element type
    // is given: spelled out in BinaryArray, partly or wholly implied by the record byte in the
    // others.
    int32_t ArrayRecord(uint8_t rec, int depth) {
        CheckDepth(depth);
        const size_t at = mPos;
        const int32_t id = I32();
        ClaimId(id, at);
        Obj o;
        o.kind = Obj::Kind::Array;
        if (rec == kBinaryArray) {
            const uint8_t shape = U8();
            if (shape > 5) Fail("array shape " + std::to_string(shape) + " is not valid");
            const int32_t rank = I32();
            if (rank < 1 || rank > 32) Fail("array rank " + std::to_string(rank) + " is not valid");
            size_t total = 1;
            for (int32_t i = 0; i < rank; ++i) {
                const size_t len = Count("array length");
                // Bounded by the data left (primitives) or the reference limit, so the product cannot overflow.
                if (len != 0 && total > (Left() + NrbfReader::MAX_REFERENCE_ARRAY_LENGTH) / len) {
                    Fail("array of more elements than the data can hold");
                }
                total *= len;
            }
            // Shapes 3 to 5 carry one lower bound per dimension, which must be consumed to reach
            // the element type.
            if (shape >= 3) {
                for (int32_t i = 0; i < rank; ++i) I32();  // lower bounds: irrelevant to us
            }
            o.rank = rank;
            o.elemType = BinType();
            o.elemPrim = TypeInfo(o.elemType);
            // This total passed only the loose bound above; the exact check for the element type
            // is made in the branch chosen here.
            if (o.elemType == NrbfBinaryType::Primitive) {
                PrimitiveElements(o, total);
            } else {
                CheckReferenceLength(total);
                RecordElements(o, total, depth + 1, o.elemType == NrbfBinaryType::String);
            }
        } else if (rec == kArraySinglePrimitive) {
            const size_t count = Count("array length");
            o.elemType = NrbfBinaryType::Primitive;
            o.elemPrim = PrimType();
            PrimitiveElements(o, count);
        } else {
            const size_t count = Count("array length");
            CheckReferenceLength(count);
            const bool strings = rec == kArraySingleString;
            o.elemType = strings ? NrbfBinaryType::String : NrbfBinaryType::Object;
            RecordElements(o, count, depth + 1, strings);
        }
        mObjects.emplace(id, std::move(o));
        return id;
    }

    // Relies on the check at the start of Resolve; after it, each stored reference has an entry
    // and at() does not throw.
    const Obj& Target(int32_t id) const { return mObjects.at(id); }

    NrbfRecord Resolve() {
        // Covers all objects, including ones the root never reaches, so a dangling reference
        // anywhere rejects the stream.
        for (const auto& [id, o] : mObjects) {
            for (const Val& v : o.values) {
                if (v.tag == Val::Tag::Ref && mObjects.find(v.ref) == mObjects.end()) {
                    throw NrbfError("object " + std::to_string(id) + " refers to missing object " + std::to_string(v.ref));
                }
            }
        }
        const auto root = mObjects.find(mRootId);
        if (root == mObjects.end() || root->second.kind != Obj::Kind::Class) {
            throw NrbfError("root object " + std::to_string(mRootId) + " is missing or not a class record");
        }
        const Obj& obj = root->second;
        NrbfRecord out;
        out.className = obj.meta->name;
        out.libraryName = obj.meta->library;
        out.members.reserve(obj.values.size());
        // values received one entry per declared type, so the same index is valid in names, types
        // and prims.
        for (size_t i = 0; i < obj.values.size(); ++i) {
            NrbfMember m;
            m.name = obj.meta->names[i];
            m.type = obj.meta->types[i];
            m.primitive = obj.meta->prims[i];
            // name, type and primitive must be set before this call: MemberValue chooses by them
            // and Wrong puts them in its message.
            m.value = MemberValue(m, obj.values[i]);
            out.members.push_back(std::move(m));
        }
        return out;
    }

    // Names the member rather than an offset, because stored objects do not keep their position in
    // the stream.
    [[noreturn]] static void Wrong(const NrbfMember& m, const std::string& why) {
        throw NrbfError("member " + m.name + " (" + NrbfBinaryTypeName(m.type) + "): " + why);
    }

    const std::string& StringAt(const NrbfMember& m, int32_t id) const {
        const Obj& o = Target(id);
        if (o.kind != Obj::Kind::String) Wrong(m, "reference " + std::to_string(id) + " is not a string");
        return o.text;
    }

    // Converts by the member's declared type and checks that the stored object agrees with it. The
    // reader accepts any kind of record for a non-primitive member, so a String member may turn
    // out to hold a typed primitive or refer to an array; such mismatches throw here.
    NrbfValue MemberValue(const NrbfMember& m, const Val& v) const {
        switch (m.type) {
        case NrbfBinaryType::Primitive:
            if (m.primitive == NrbfPrimitiveType::Boolean) return NrbfValue::Bool(v.bits != 0);
            if (m.primitive == NrbfPrimitiveType::Int32) return NrbfValue::Int32(static_cast<int32_t>(static_cast<uint32_t>(v.bits)));
            // The number itself is dropped; an Int64 member, for instance, becomes Other with the
            // text "Int64 value".
            return NrbfValue::Other(std::string(NrbfPrimitiveTypeName(m.primitive)) + " value");
        case NrbfBinaryType::String:
            if (v.tag == Val::Tag::Null) return NrbfValue::Null();
            if (v.tag != Val::Tag::Ref) Wrong(m, "holds a primitive");
            return NrbfValue::String(StringAt(m, v.ref));
        case NrbfBinaryType::StringArray: {
            if (v.tag == Val::Tag::Null) return NrbfValue::Null();
            if (v.tag != Val::Tag::Ref) Wrong(m, "holds a primitive");
            const Obj& a = Target(v.ref);
            // An array of rank 2 is refused even if its elements are strings, as its flat element
            // list would pass for a plain one.
            if (a.kind != Obj::Kind::Array || a.elemType != NrbfBinaryType::String || a.rank != 1) {
                Wrong(m, "reference " + std::to_string(v.ref) + " is not a string array");
            }
            std::vector<std::optional<std::string>> strings;
            strings.reserve(a.values.size());
            for (const Val& e : a.values) {
                if (e.tag == Val::Tag::Null) {
                    strings.emplace_back();
                } else {
                    // The element type is String, so the array was read with stringsOnly and holds
                    // no primitives; what is not null is a reference.
                    strings.emplace_back(StringAt(m, e.ref));
                }
            }
            return NrbfValue::StringArray(std::move(strings));
        }
        case NrbfBinaryType::PrimitiveArray: {
            if (v.tag == Val::Tag::Null) return NrbfValue::Null();
            if (v.tag != Val::Tag::Ref) Wrong(m, "holds a primitive");
            const Obj& a = Target(v.ref);
            if (a.kind != Obj::Kind::Array || a.elemType != NrbfBinaryType::Primitive || a.rank != 1) {
                Wrong(m, "reference " + std::to_string(v.ref) + " is not a primitive array");
            }
            // The element type is stated twice, in the class layout and in the array's own record,
            // and the two must match before bits is interpreted.
            if (a.elemPrim != m.primitive) {
                Wrong(m, std::string("declared ") + NrbfPrimitiveTypeName(m.primitive) + " array holds " +
                             NrbfPrimitiveTypeName(a.elemPrim));
            }
            if (m.primitive == NrbfPrimitiveType::Boolean) {
                std::vector<bool> bools;
                bools.reserve(a.values.size());
                for (const Val& e : a.values) bools.push_back(e.bits != 0);
                return NrbfValue::BoolArray(std::move(bools));
            }
            if (m.primitive == NrbfPrimitiveType::Int32) {
                std::vector<int32_t> ints;
                ints.reserve(a.values.size());
                for (const Val& e : a.values) ints.push_back(static_cast<int32_t>(static_cast<uint32_t>(e.bits)));
                return NrbfValue::Int32Array(std::move(ints));
            }
            return NrbfValue::Other(std::string(NrbfPrimitiveTypeName(m.primitive)) + " array");
        }
        // Object, SystemClass, Class and ObjectArray members end here whatever they hold, null
        // included. Their contents were still parsed and their references checked.
        default:
            return NrbfValue::Other(std::string(NrbfBinaryTypeName(m.type)) + " value");
        }
    }

    std::span<const uint8_t> mData;
    // Offset of the next unread byte; never greater than mData.size().
    size_t mPos = 0;
    int32_t mRootId = 0;
    // Every id claimed so far, including those of libraries, which have no entry in mObjects.
    std::unordered_set<int32_t> mIds;
    std::unordered_map<int32_t, std::string> mLibraries;
    std::unordered_map<int32_t, ClassInfo> mMetas;  // element addresses stay put across rehashing
    std::unordered_map<int32_t, Obj> mObjects;
};

} // namespace

// The result owns its strings and arrays, so the bytes behind data need to stay alive only during
// this call.
NrbfRecord NrbfReader::Read(std::span<const uint8_t> data) {
    return Parser(data).Run();
}
