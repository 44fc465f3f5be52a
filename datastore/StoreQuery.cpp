/*
 * Collects conditions, order and paging through chained calls and turns them into JSON request
 * bodies. The setters return the query itself, and FindBody extends what CountBody builds, so a
 * find and a count of the same query share their conditions.
 */
#include "datastore/StoreQuery.h"

#include <utility>

namespace datastore {

StoreQuery::StoreQuery(std::string className) : mClassName(std::move(className)) {}

// Returns the column's operator object, creating it on first use. Conditions on one column
// therefore add up: greater than 10 and at most 20 on score give {"score":{"$gt":10,"$lte":20}}.
// Repeating the same operator replaces its value.
nlohmann::json& StoreQuery::Condition(const std::string& column) {
    nlohmann::json& c = mWhere[column];
    if (!c.is_object()) c = nlohmann::json::object();
    return c;
}

StoreQuery& StoreQuery::WhereEqualTo(const std::string& column, const nlohmann::json& value) {
    Condition(column)["$eq"] = value;
    return *this;
}

StoreQuery& StoreQuery::WhereGreaterThan(const std::string& column, const nlohmann::json& value) {
    Condition(column)["$gt"] = value;
    return *this;
}

StoreQuery& StoreQuery::WhereLessThanOrEqualTo(const std::string& column, const nlohmann::json& value) {
    Condition(column)["$lte"] = value;
    return *this;
}

// Starts the order anew, dropping keys added before, whereas the Add variants append lower-ranking
// ones.
StoreQuery& StoreQuery::OrderByDescending(const std::string& column) {
    mOrder.clear();
    return AddOrderByDescending(column);
}

StoreQuery& StoreQuery::AddOrderByDescending(const std::string& column) {
    // A leading minus marks descending order: "score" is sent as "-score".
    mOrder.push_back("-" + column);
    return *this;
}

StoreQuery& StoreQuery::AddOrderByAscending(const std::string& column) {
    mOrder.push_back(column);
    return *this;
}

StoreQuery& StoreQuery::SetLimit(int limit) {
    mLimit = limit;
    return *this;
}

StoreQuery& StoreQuery::SetSkip(int skip) {
    mSkip = skip;
    return *this;
}

nlohmann::json StoreQuery::FindBody() const {
    nlohmann::json body = CountBody();
    if (!mOrder.empty()) body["order"] = mOrder;
    // A negative limit or skip is left out of the body, while 0 is sent.
    if (mLimit >= 0) body["limit"] = mLimit;
    if (mSkip >= 0) body["skip"] = mSkip;
    return body;
}

// Leaves out order, limit and skip, so paging set for a find does not affect the count. Without
// conditions the body is an empty object.
nlohmann::json StoreQuery::CountBody() const {
    nlohmann::json body = nlohmann::json::object();
    if (!mWhere.empty()) body["where"] = mWhere;
    return body;
}

} // namespace datastore
