#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The small slice of MS-NRBF (the .NET remoting binary format) that our save files use: one class
// record whose members are bools, int32s, strings and single-dimension arrays of those.

// Any reason a stream cannot be read or written; what() says where and why.
class NrbfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// BinaryTypeEnum: how a class member is declared.
enum class NrbfBinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// PrimitiveTypeEnum (4 is unused by the format).
enum class NrbfPrimitiveType : uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

const char* NrbfPrimitiveTypeName(NrbfPrimitiveType type);
const char* NrbfBinaryTypeName(NrbfBinaryType type);

// One member's value, already resolved: references to strings and arrays are followed.
// Kind::Other stands for a member the game has no use for (a nested object, a long, ...): the
// reader keeps only a description of it so it can be skipped.
struct NrbfValue {
    enum class Kind { Null, Bool, Int32, String, BoolArray, Int32Array, StringArray, Other };

    Kind kind = Kind::Null;
    bool boolValue = false;
    int32_t intValue = 0;
    std::string text;  // Kind::String; Kind::Other: what it was
    std::vector<bool> bools;
    std::vector<int32_t> ints;
    std::vector<std::optional<std::string>> strings;  // nullopt: a null element

    static NrbfValue Null() { return {}; }
    static NrbfValue Bool(bool v);
    static NrbfValue Int32(int32_t v);
    static NrbfValue String(std::string v);
    static NrbfValue BoolArray(std::vector<bool> v);
    static NrbfValue Int32Array(std::vector<int32_t> v);
    static NrbfValue StringArray(std::vector<std::optional<std::string>> v);
    static NrbfValue Other(std::string description);

    bool operator==(const NrbfValue&) const = default;
};

// A class member as declared in the stream, with its value.
struct NrbfMember {
    std::string name;
    NrbfBinaryType type = NrbfBinaryType::Primitive;
    NrbfPrimitiveType primitive = NrbfPrimitiveType::None;  // for Primitive and PrimitiveArray
    NrbfValue value;

    bool operator==(const NrbfMember&) const = default;
};

// The root object of a stream: its class and members in declaration order.
struct NrbfRecord {
    std::string className;
    std::string libraryName;  // informational; the writer always writes its own
    std::vector<NrbfMember> members;

    // The member of that name, or nullptr.
    const NrbfMember* Find(const std::string& name) const;

    void AddBool(std::string name, bool v);
    void AddInt32(std::string name, int32_t v);
    // A null string when v is nullopt.
    void AddString(std::string name, std::optional<std::string> v);
    // A null array when v is nullopt.
    void AddBoolArray(std::string name, std::optional<std::vector<bool>> v);
    void AddInt32Array(std::string name, std::optional<std::vector<int32_t>> v);
    void AddStringArray(std::string name, std::optional<std::vector<std::optional<std::string>>> v);

    bool operator==(const NrbfRecord&) const = default;
};
