#pragma once

#include <cstdint>
#include <span>

#include "data/NrbfValue.h"

// Decodes an MS-NRBF stream whose root is a class record, and returns that record with its
// string and array members resolved. The input is treated as hostile: every length is checked
// against the bytes left before anything is allocated, object ids must be unique, every
// reference must resolve, nesting is bounded, and the stream must end with MessageEnd and
// nothing after it. Any violation throws NrbfError naming the offset and the reason.
//
// Accepted beyond what our writer produces: libraries and class records anywhere they may appear,
// ClassWithId reusing earlier metadata, system classes, nested objects, shared strings by
// MemberReference (also forward ones), null runs in arrays, BinaryArray, and members of any
// primitive type (kept as Kind::Other so the caller can skip them).
class NrbfReader {
public:
    // Upper bounds that no save file of ours comes near.
    static constexpr size_t MAX_REFERENCE_ARRAY_LENGTH = 1u << 16;  // null runs make length cheap
    static constexpr size_t MAX_MEMBERS = 4096;
    static constexpr int MAX_DEPTH = 32;

    static NrbfRecord Read(std::span<const uint8_t> data);
};
