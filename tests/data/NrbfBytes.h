/*
 * Builds a byte stream by appending: each builder method adds to one public buffer and returns the
 * same object, so calls chain in the order the bytes are to appear. The record methods write a
 * record type byte and then their fields through the primitive methods. Ids, counts and order are
 * not checked, so malformed streams can be built as easily as valid ones.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Spells out MS-NRBF streams byte by byte for tests, independently of the game's writer.
class NrbfBytes {
public:
    NrbfBytes& U8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Shifts an unsigned copy so that the low byte comes first and negative values keep their bit
    // pattern: 300 gives 2c 01 00 00 and -1 gives four ff bytes.
    NrbfBytes& I32(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
        return *this;
    }
    NrbfBytes& I64(int64_t v) {
        const auto u = static_cast<uint64_t>(v);
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
        return *this;
    }
    // LengthPrefixedString.
    NrbfBytes& Str(const std::string& s) {
        // Seven bits per byte, lowest group first, with 0x80 set while more follow: length 300
        // becomes ac 02. The do loop still writes one zero byte for an empty string.
        size_t len = s.size();
        do {
            uint8_t b = len & 0x7f;
            len >>= 7;
            if (len != 0) b |= 0x80;
            bytes.push_back(b);
        } while (len != 0);
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    NrbfBytes& Raw(std::initializer_list<uint8_t> raw) {
        bytes.insert(bytes.end(), raw);
        return *this;
    }
    NrbfBytes& Header(int32_t rootId = 1) { return U8(0).I32(rootId).I32(-1).I32(1).I32(0); }
    NrbfBytes& Library(int32_t id, const std::string& name) { return U8(12).I32(id).Str(name); }
    NrbfBytes& End() { return U8(11); }
    NrbfBytes& Null() { return U8(10); }
    NrbfBytes& Ref(int32_t id) { return U8(9).I32(id); }
    NrbfBytes& String(int32_t id, const std::string& s) { return U8(6).I32(id).Str(s); }

    // ClassWithMembersAndTypes: members as (name, binary type, primitive type or 0 for none).
    struct Member {
        std::string name;
        uint8_t binaryType;
        uint8_t primitive;
    };
    // Writes the metadata only; the caller must append one value per member next, in the same
    // order.
    NrbfBytes& Class(int32_t id, const std::string& name, const std::vector<Member>& members, int32_t libraryId = 2) {
        U8(5).I32(id).Str(name).I32(static_cast<int32_t>(members.size()));
        for (const Member& m : members) Str(m.name);
        for (const Member& m : members) U8(m.binaryType);
        for (const Member& m : members) {
            if (m.binaryType == 0 || m.binaryType == 7) U8(m.primitive);
        }
        return I32(libraryId);
    }

    std::vector<uint8_t> bytes;
};

// Member shorthands: binary type codes Primitive 0, String 1, Object 2, StringArray 6,
// PrimitiveArray 7; primitive codes Boolean 1, Int32 8, Int64 9.
inline NrbfBytes::Member IntMember(const std::string& n) { return {n, 0, 8}; }
inline NrbfBytes::Member BoolMember(const std::string& n) { return {n, 0, 1}; }
inline NrbfBytes::Member StringMember(const std::string& n) { return {n, 1, 0}; }
inline NrbfBytes::Member IntArrayMember(const std::string& n) { return {n, 7, 8}; }
inline NrbfBytes::Member BoolArrayMember(const std::string& n) { return {n, 7, 1}; }
inline NrbfBytes::Member StringArrayMember(const std::string& n) { return {n, 6, 0}; }
