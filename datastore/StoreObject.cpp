/*
 * Holds one object's columns as JSON and remembers which ones were set since the last save. Put
 * records a column in both mColumns and mChanged, SaveBody picks from them what to send, and
 * ApplySaveResult merges the answer and empties mChanged. Whether an objectId is present decides
 * between a full and a partial body.
 */
#include "datastore/StoreObject.h"

#include <utility>

namespace datastore {
namespace {

bool IsSystemColumn(const std::string& name) {
    return name == "objectId" || name == "createDate" || name == "updateDate";
}

} // namespace

StoreObject::StoreObject(std::string className) : mClassName(std::move(className)) {}

StoreObject::StoreObject(std::string className, const nlohmann::json& fromStore) : mClassName(std::move(className)) {
    // Anything but a JSON object leaves the columns empty. Nothing is marked as changed, since
    // these values came from the store.
    if (fromStore.is_object()) mColumns = fromStore;
}

std::string StoreObject::ObjectId() const {
    auto it = mColumns.find("objectId");
    // An objectId that is not a string counts as missing, so the object is treated as new.
    return it != mColumns.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void StoreObject::Put(const std::string& column, int value) {
    mColumns[column] = value;
    // Marked even when the value is the same as before.
    mChanged.insert(column);
}

void StoreObject::Put(const std::string& column, bool value) {
    mColumns[column] = value;
    mChanged.insert(column);
}

void StoreObject::Put(const std::string& column, const std::string& value) {
    mColumns[column] = value;
    mChanged.insert(column);
}

bool StoreObject::Has(const std::string& column) const { return mColumns.contains(column); }

const nlohmann::json* StoreObject::Get(const std::string& column) const {
    auto it = mColumns.find(column);
    return it == mColumns.end() ? nullptr : &*it;
}

// For an object with an objectId, where score was 5 and Put set it to 7, the body is {"score":7};
// without an objectId all but the system columns go out.
nlohmann::json StoreObject::SaveBody() const {
    nlohmann::json body = nlohmann::json::object();
    bool isNew = ObjectId().empty();
    for (auto it = mColumns.begin(); it != mColumns.end(); ++it) {
        if (IsSystemColumn(it.key())) continue;
        if (isNew || mChanged.count(it.key()) != 0) body[it.key()] = it.value();
    }
    return body;
}

void StoreObject::ApplySaveResult(const nlohmann::json& answer) {
    if (answer.is_object()) {
        for (const char* key : {"objectId", "createDate", "updateDate"}) {
            auto it = answer.find(key);
            // Takes just these three columns from the answer; one that is missing keeps its
            // earlier value.
            if (it != answer.end() && it->is_string()) mColumns[key] = *it;
        }
    }
    mChanged.clear();
}

} // namespace datastore
