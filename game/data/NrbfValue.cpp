/*
 * Builds and searches the in-memory form of a record and supplies type names for messages. The
 * static factories each set a kind together with the one field that belongs to it, and the Add
 * methods wrap such a value in a member with the matching declared type. Members keep the order in
 * which they were added.
 */
#include "data/NrbfValue.h"

#include <utility>

// Returns string literals, so the caller has nothing to free. With no default case, values outside
// the enum, such as 4, reach the "unknown" at the end.
const char* NrbfPrimitiveTypeName(NrbfPrimitiveType type) {
    switch (type) {
    case NrbfPrimitiveType::None: return "none";
    case NrbfPrimitiveType::Boolean: return "Boolean";
    case NrbfPrimitiveType::Byte: return "Byte";
    case NrbfPrimitiveType::Char: return "Char";
    case NrbfPrimitiveType::Decimal: return "Decimal";
    case NrbfPrimitiveType::Double: return "Double";
    case NrbfPrimitiveType::Int16: return "Int16";
    case NrbfPrimitiveType::Int32: return "Int32";
    case NrbfPrimitiveType::Int64: return "Int64";
    case NrbfPrimitiveType::SByte: return "SByte";
    case NrbfPrimitiveType::Single: return "Single";
    case NrbfPrimitiveType::TimeSpan: return "TimeSpan";
    case NrbfPrimitiveType::DateTime: return "DateTime";
    case NrbfPrimitiveType::UInt16: return "UInt16";
    case NrbfPrimitiveType::UInt32: return "UInt32";
    case NrbfPrimitiveType::UInt64: return "UInt64";
    case NrbfPrimitiveType::Null: return "Null";
    case NrbfPrimitiveType::String: return "String";
    }
    return "unknown";
}

const char* NrbfBinaryTypeName(NrbfBinaryType type) {
    switch (type) {
    case NrbfBinaryType::Primitive: return "Primitive";
    case NrbfBinaryType::String: return "String";
    case NrbfBinaryType::Object: return "Object";
    case NrbfBinaryType::SystemClass: return "SystemClass";
    case NrbfBinaryType::Class: return "Class";
    case NrbfBinaryType::ObjectArray: return "ObjectArray";
    case NrbfBinaryType::StringArray: return "StringArray";
    case NrbfBinaryType::PrimitiveArray: return "PrimitiveArray";
    }
    return "unknown";
}

// Like the other factories, it leaves the unrelated fields at their defaults. The defaulted
// operator== compares every field, so a leftover in an unused one would make equal values differ.
NrbfValue NrbfValue::Bool(bool v) {
    NrbfValue out;
    out.kind = Kind::Bool;
    out.boolValue = v;
    return out;
}

NrbfValue NrbfValue::Int32(int32_t v) {
    NrbfValue out;
    out.kind = Kind::Int32;
    out.intValue = v;
    return out;
}

NrbfValue NrbfValue::String(std::string v) {
    NrbfValue out;
    out.kind = Kind::String;
    out.text = std::move(v);
    return out;
}

NrbfValue NrbfValue::BoolArray(std::vector<bool> v) {
    NrbfValue out;
    out.kind = Kind::BoolArray;
    out.bools = std::move(v);
    return out;
}

NrbfValue NrbfValue::Int32Array(std::vector<int32_t> v) {
    NrbfValue out;
    out.kind = Kind::Int32Array;
    out.ints = std::move(v);
    return out;
}

NrbfValue NrbfValue::StringArray(std::vector<std::optional<std::string>> v) {
    NrbfValue out;
    out.kind = Kind::StringArray;
    out.strings = std::move(v);
    return out;
}

// text holds a description here and not a string from the stream, so kind must be checked before
// text is used.
NrbfValue NrbfValue::Other(std::string description) {
    NrbfValue out;
    out.kind = Kind::Other;
    out.text = std::move(description);
    return out;
}

// Linear search that returns the first match. The pointer leads into members, so a later Add call
// may invalidate it by growing the vector.
const NrbfMember* NrbfRecord::Find(const std::string& name) const {
    for (const NrbfMember& m : members) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

// Names are not checked for duplicates here or in the other Add methods; with two equal names,
// Find sees only the first.
void NrbfRecord::AddBool(std::string name, bool v) {
    // The braces fill NrbfMember by position, so they depend on its field order: name, type,
    // primitive, value.
    members.push_back({std::move(name), NrbfBinaryType::Primitive, NrbfPrimitiveType::Boolean, NrbfValue::Bool(v)});
}

void NrbfRecord::AddInt32(std::string name, int32_t v) {
    members.push_back({std::move(name), NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32, NrbfValue::Int32(v)});
}

// nullopt gives Kind::Null while an empty string gives Kind::String; the declared type is String
// in both cases.
void NrbfRecord::AddString(std::string name, std::optional<std::string> v) {
    members.push_back({std::move(name), NrbfBinaryType::String, NrbfPrimitiveType::None,
                       v ? NrbfValue::String(std::move(*v)) : NrbfValue::Null()});
}

// As with strings, a null array and an empty one stay distinct: Kind::Null against Kind::BoolArray
// with no elements.
void NrbfRecord::AddBoolArray(std::string name, std::optional<std::vector<bool>> v) {
    members.push_back({std::move(name), NrbfBinaryType::PrimitiveArray, NrbfPrimitiveType::Boolean,
                       v ? NrbfValue::BoolArray(std::move(*v)) : NrbfValue::Null()});
}

void NrbfRecord::AddInt32Array(std::string name, std::optional<std::vector<int32_t>> v) {
    members.push_back({std::move(name), NrbfBinaryType::PrimitiveArray, NrbfPrimitiveType::Int32,
                       v ? NrbfValue::Int32Array(std::move(*v)) : NrbfValue::Null()});
}

// Null can occur at two levels: the outer optional is the array itself, the inner one a single
// element.
void NrbfRecord::AddStringArray(std::string name, std::optional<std::vector<std::optional<std::string>>> v) {
    members.push_back({std::move(name), NrbfBinaryType::StringArray, NrbfPrimitiveType::None,
                       v ? NrbfValue::StringArray(std::move(*v)) : NrbfValue::Null()});
}
