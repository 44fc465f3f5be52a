#pragma once

#include <cstdint>
#include <vector>

#include "data/NrbfValue.h"

// Encodes one record as an MS-NRBF stream: header, library, the class record with its member
// types and values, the arrays it references, MessageEnd. Object ids are handed out as the save
// files expect: 1 the record, 2 the library, then strings and arrays in the order they are met.
// Equal strings are written once and referenced after that.
class NrbfWriter {
public:
    // The code library that defines our record classes; written into every save file, never read.
    static constexpr const char* LIBRARY_NAME = "Cindermount, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    // Throws NrbfError when a member's value does not fit its declared type (a bug in the caller).
    static std::vector<uint8_t> Write(const NrbfRecord& record);
};
