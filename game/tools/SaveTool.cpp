// cindermount-save: inspect and write the game's save files.
//   cindermount-save dump FILE       prints the record as JSON
//   cindermount-save write FILE      reads that JSON from stdin and writes FILE with the game's writer
#include <cstdio>
#include <iostream>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "data/NrbfReader.h"
#include "data/SaveDataCodec.h"
#include "engine/io/FileSystem.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr size_t kMaxFileBytes = 1u << 20;  // the game refuses larger save files too

// The kind decides which field of the value is read. Null becomes JSON null, and a null entry
// inside a string array stays null in its place.
Json ToJson(const NrbfValue& v) {
    switch (v.kind) {
    case NrbfValue::Kind::Null: return nullptr;
    case NrbfValue::Kind::Bool: return v.boolValue;
    case NrbfValue::Kind::Int32: return v.intValue;
    case NrbfValue::Kind::String: return v.text;
    case NrbfValue::Kind::BoolArray: {
        Json a = Json::array();
        for (bool b : v.bools) a.push_back(b);
        return a;
    }
    case NrbfValue::Kind::Int32Array: return v.ints;
    case NrbfValue::Kind::StringArray: {
        Json a = Json::array();
        for (const auto& s : v.strings) a.push_back(s ? Json(*s) : Json(nullptr));
        return a;
    }
    // Values of other kinds are shown by their text alone.
    case NrbfValue::Kind::Other: break;
    }
    return v.text;
}

// Produces the same shape that Write reads. The ordered JSON type keeps the members in the
// record's order.
Json ToJson(const NrbfRecord& rec) {
    Json members = Json::object();
    for (const NrbfMember& m : rec.members) members[m.name] = ToJson(m.value);
    return Json{{"class", rec.className}, {"members", members}};
}

// A number written with a fraction, such as 1.0, is refused even when its value is whole.
int32_t ToInt(const Json& j, const std::string& name) {
    if (!j.is_number_integer()) throw NrbfError(name + ": expected an integer");
    // Read as 64 bits first, so that 2147483648 is reported as too large instead of wrapping to a
    // negative number.
    const auto v = j.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        throw NrbfError(name + ": " + std::to_string(v) + " does not fit in 32 bits");
    }
    return static_cast<int32_t>(v);
}

// Replaces the value of a member of `rec` (which carries the declared types) from JSON.
void SetMember(NrbfMember& m, const Json& j) {
    // Null is accepted for strings and whole arrays. For a primitive it falls through to the type
    // checks below, which refuse it.
    if (j.is_null() && m.type != NrbfBinaryType::Primitive) {
        m.value = NrbfValue::Null();
        return;
    }
    // The type declared in the record, not the JSON, decides what is accepted. Each new value is
    // fully checked before it is assigned, so a throw leaves the member as it was.
    switch (m.type) {
    case NrbfBinaryType::Primitive:
        if (m.primitive == NrbfPrimitiveType::Boolean) {
            if (!j.is_boolean()) throw NrbfError(m.name + ": expected true or false");
            m.value = NrbfValue::Bool(j.get<bool>());
        } else {
            // Every primitive type other than Boolean is handled as a 32-bit integer.
            m.value = NrbfValue::Int32(ToInt(j, m.name));
        }
        return;
    case NrbfBinaryType::String:
        if (!j.is_string()) throw NrbfError(m.name + ": expected a string or null");
        m.value = NrbfValue::String(j.get<std::string>());
        return;
    case NrbfBinaryType::StringArray: {
        if (!j.is_array()) throw NrbfError(m.name + ": expected an array of strings or null");
        std::vector<std::optional<std::string>> strings;
        for (const Json& e : j) {
            // Null may stand for the array as a whole, not for one of its entries.
            if (!e.is_string()) throw NrbfError(m.name + ": expected strings in the array");
            strings.emplace_back(e.get<std::string>());
        }
        m.value = NrbfValue::StringArray(std::move(strings));
        return;
    }
    case NrbfBinaryType::PrimitiveArray: {
        if (!j.is_array()) throw NrbfError(m.name + ": expected an array or null");
        if (m.primitive == NrbfPrimitiveType::Boolean) {
            std::vector<bool> bools;
            for (const Json& e : j) {
                if (!e.is_boolean()) throw NrbfError(m.name + ": expected true or false in the array");
                bools.push_back(e.get<bool>());
            }
            m.value = NrbfValue::BoolArray(std::move(bools));
        } else {
            std::vector<int32_t> ints;
            // An error in an element is reported under the array's name, without its position.
            for (const Json& e : j) ints.push_back(ToInt(e, m.name));
            m.value = NrbfValue::Int32Array(std::move(ints));
        }
        return;
    }
    default: throw NrbfError(m.name + ": cannot be written");
    }
}

// Members not given keep the values of `base`.
template <class Record>
std::vector<uint8_t> EncodeFromJson(const Json& members, const Record& base) {
    // The base record supplies the declared types as well as the starting values, so it has to be
    // converted before any JSON is applied.
    NrbfRecord rec = SaveDataCodec::ToRecord(base);
    for (const auto& [name, value] : members.items()) {
        NrbfMember* target = nullptr;
        for (NrbfMember& m : rec.members) {
            if (m.name == name) target = &m;
        }
        // An unknown name stops the whole write, so a misspelt member is reported instead of
        // silently leaving the base value.
        if (target == nullptr) throw NrbfError("unknown member " + name);
        SetMember(*target, value);
    }
    Record record;
    // The edited record goes through the game's own mapping into the typed record, and only that
    // is encoded.
    SaveDataCodec::FromRecord(rec, record);
    return SaveDataCodec::Encode(record);
}

// Reads the file, maps it to the typed record its class name calls for, and prints the record
// converted back. Failures are thrown and reported by main.
int Dump(const std::string& path) {
    const std::vector<uint8_t> bytes = engine::FileSystem::Host().ReadFile(path, kMaxFileBytes);
    const NrbfRecord raw = NrbfReader::Read(bytes);
    NrbfRecord rec;
    // Through the game's own mapping, so a file the game would refuse is refused here too.
    if (raw.className == SaveDataCodec::SYSTEM_CLASS_NAME) {
        SystemSaveData d;
        SaveDataCodec::FromRecord(raw, d);
        rec = SaveDataCodec::ToRecord(d);
    } else if (raw.className == SaveDataCodec::RANKING_CLASS_NAME) {
        RankingSaveData d;
        SaveDataCodec::FromRecord(raw, d);
        rec = SaveDataCodec::ToRecord(d);
    } else {
        throw NrbfError("the file holds a " + raw.className + ", not a save record");
    }
    // The JSON text is built completely before it is printed, so a value that cannot be converted
    // leaves no partial output.
    std::cout << ToJson(rec).dump(2) << "\n";
    return 0;
}

// Reads, parses and encodes everything before touching the file, so input refused on the way
// leaves an existing file unchanged.
int Write(const std::string& path) {
    std::string input;
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) input.append(chunk, n);
    // Malformed or empty input throws here, and main prints the parser's message.
    const Json doc = Json::parse(input);
    // The order matters: contains needs an object to find anything, and reading a missing key from
    // a const JSON value is undefined.
    if (!doc.is_object() || !doc.contains("class") || !doc["class"].is_string()) {
        throw NrbfError("expected {\"class\": \"SystemSaveData\" or \"RankingSaveData\", \"members\": {...}}");
    }
    const std::string cls = doc["class"].get<std::string>();
    // Without "members" the base record is written as it stands; an explicit null is not an object
    // and is refused below.
    const Json members = doc.value("members", Json::object());
    if (!members.is_object()) throw NrbfError("\"members\" must be an object");
    std::vector<uint8_t> bytes;
    if (cls == SaveDataCodec::SYSTEM_CLASS_NAME) {
        // A new player's record, as the game creates it.
        SystemSaveData base;
        base.InitSystemSaveData();
        bytes = EncodeFromJson(members, base);
    } else if (cls == SaveDataCodec::RANKING_CLASS_NAME) {
        // A ranking file starts from a default-constructed record, with no init call.
        bytes = EncodeFromJson(members, RankingSaveData{});
    } else {
        throw NrbfError("unknown class " + cls);
    }
    engine::FileSystem::Host().WriteFileDurable(path, bytes);
    return 0;
}

} // namespace

// Exit codes: 0 for success, 1 for a failed dump or write, 2 for wrong arguments.
int main(int argc, char** argv) {
    // The count is tested first, so argv[1] is read only when both arguments are present.
    if (argc != 3 || (std::string(argv[1]) != "dump" && std::string(argv[1]) != "write")) {
        std::fprintf(stderr, "usage: cindermount-save dump FILE\n       cindermount-save write FILE < JSON\n");
        return 2;
    }
    try {
        return std::string(argv[1]) == "dump" ? Dump(argv[2]) : Write(argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cindermount-save: %s: %s\n", argv[2], e.what());
        return 1;
    }
}
