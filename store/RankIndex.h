#pragma once
// In-memory order-statistic index for one ranking shape: rows whose filter column holds the
// filter value, ordered by up to three numeric columns and then objectId, all descending, and
// partitioned by an int level column that queries bound with "<= L". It answers the rank count
// ("first key > S") and a page at any skip in O(log n) per partition, where SQL needs time in
// proportion to the rank. The database stays the truth: the index is rebuilt from it at start
// and follows each committed write by re-reading the written row.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include "Schema.h"
#include "Value.h"

namespace cmstore {

class RankIndex {
 public:
  static constexpr size_t kMaxKeys = 3;
  using ObjectId = std::array<char, 16>;

  // What a row contributes: the columns named by the definition, as read from the database.
  struct RowState {
    std::string objectId;
    std::vector<Value> keys;  // one per order key, int64 or NULL
    Value filter;             // bool or NULL
    Value level;              // int64 or NULL
  };

  explicit RankIndex(const RankIndexDef& def);

  const RankIndexDef& Def() const { return mDef; }

  // A rebuild: Clear (the index is stale until Ready), then AddRows batch by batch.
  void Clear();
  void AddRows(const std::vector<RowState>& rows);
  void Ready();
  // Follows one row after a write; nullopt state means the row no longer exists.
  void Apply(const std::string& objectId, const std::optional<RowState>& state);

  // False while some visible row has a NULL order key (SQL would place it by its own NULL
  // rules) or while the index may have missed a write; callers then ask SQL.
  bool Usable() const;
  void MarkStale();
  bool Stale() const;

  // Rows visible at level <= maxLevel whose first key is > above (all of them without above).
  std::int64_t Count(std::int64_t maxLevel, std::optional<std::int64_t> above) const;
  // objectIds of the visible rows at ranks skip .. skip+limit-1 (0-based) in index order.
  std::vector<std::string> Page(std::int64_t maxLevel, std::int64_t skip, int limit) const;

  size_t Size() const;

 private:
  struct Key {
    std::int64_t k[kMaxKeys];
    ObjectId id;
  };
  // "Less" is "ranked earlier": greater keys first, objectId descending last.
  struct Earlier {
    bool operator()(const Key& a, const Key& b) const;
  };
  using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, Earlier, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;
  struct Entry {
    Key key;
    std::int64_t level = 0;
    bool irregular = false;  // visible but with a NULL key: not in a tree
  };
  struct IdHash {
    size_t operator()(const ObjectId& id) const;
  };

  static ObjectId ToId(const std::string& s);
  void RemoveLocked(const ObjectId& id);
  void InsertLocked(const RowState& row);
  // Trees of the partitions at or below maxLevel.
  std::vector<const Tree*> TreesLocked(std::int64_t maxLevel) const;
  std::int64_t RankLocked(const std::vector<const Tree*>& trees, const Key& key) const;

  RankIndexDef mDef;
  mutable std::shared_mutex mMutex;
  std::map<std::int64_t, Tree> mTrees;  // by level
  std::unordered_map<ObjectId, Entry, IdHash> mEntries;
  size_t mIrregular = 0;
  bool mStale = false;
};

}  // namespace cmstore
