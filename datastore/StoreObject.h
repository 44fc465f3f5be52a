#pragma once

#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace datastore {

// One object of a store class: its columns as JSON values (int, bool, string or null), plus
// the store's own "objectId", "createDate" and "updateDate" once it has been saved or found.
class StoreObject {
public:
    explicit StoreObject(std::string className);
    // An object as the store returned it.
    StoreObject(std::string className, const nlohmann::json& fromStore);

    const std::string& ClassName() const { return mClassName; }
    // Empty until the object exists on the store.
    std::string ObjectId() const;

    void Put(const std::string& column, int value);
    void Put(const std::string& column, bool value);
    void Put(const std::string& column, const std::string& value);
    void Put(const std::string& column, const char* value) { Put(column, std::string(value)); }

    bool Has(const std::string& column) const;
    // The column's value, or nullptr when the object has no such column. Do not keep the pointer.
    const nlohmann::json* Get(const std::string& column) const;

    // The body of the next save: every column for a new object, the changed ones for an existing one.
    nlohmann::json SaveBody() const;
    // Takes in what the store answered to a save and forgets the pending changes.
    void ApplySaveResult(const nlohmann::json& answer);

    const nlohmann::json& Columns() const { return mColumns; }

private:
    std::string mClassName;
    nlohmann::json mColumns = nlohmann::json::object();
    std::set<std::string> mChanged;
};

} // namespace datastore
