#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace datastore {

// A query on one store class: conditions that must all hold, an order, a limit and a skip.
class StoreQuery {
public:
    explicit StoreQuery(std::string className);

    const std::string& ClassName() const { return mClassName; }

    StoreQuery& WhereEqualTo(const std::string& column, const nlohmann::json& value);
    StoreQuery& WhereGreaterThan(const std::string& column, const nlohmann::json& value);
    StoreQuery& WhereLessThanOrEqualTo(const std::string& column, const nlohmann::json& value);

    // Replaces the order with one key; AddOrder... appends further keys.
    StoreQuery& OrderByDescending(const std::string& column);
    StoreQuery& AddOrderByDescending(const std::string& column);
    StoreQuery& AddOrderByAscending(const std::string& column);

    StoreQuery& SetLimit(int limit);
    StoreQuery& SetSkip(int skip);

    // Bodies of the store's query and count requests.
    nlohmann::json FindBody() const;
    nlohmann::json CountBody() const;

private:
    nlohmann::json& Condition(const std::string& column);

    std::string mClassName;
    nlohmann::json mWhere = nlohmann::json::object();
    std::vector<std::string> mOrder;
    int mLimit = -1;
    int mSkip = -1;
};

} // namespace datastore
