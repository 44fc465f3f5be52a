#pragma once
// In-memory order-statistic index for one ranking shape: rows whose filter column holds the
// filter value, ordered by up to three numeric columns and then objectId, all descending, and
// partitioned by an int level column that queries bound with "<= L". It answers the rank count
// ("first key > S") and a page at any skip in O(log n) per partition, where SQL needs time in
// proportion to the rank. The database stays the truth: the index is rebuilt from it at start
// and follows each committed write by re-reading the written row.
//
// Layout, for about 60 bytes a row: every row is one 48-byte entry in a slab (keys, objectId,
// partition); each partition orders 4-byte slot numbers in sorted blocks of a few hundred with
// a Fenwick tree over the block sizes (rank and select in O(log n)); objectId finds its slot
// through an open-addressing set of slot numbers hashed by the id stored in the slab, so the id
// is kept once. A rebuild stages the rows, sorts the slab once and loads the blocks from it.

#include <absl/container/flat_hash_set.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "Schema.h"
#include "Value.h"

namespace cmstore {

class RankIndex {
 public:
  static constexpr size_t kMaxKeys = 3;
  static constexpr size_t kDefaultBlock = 512;
  using ObjectId = std::array<char, 16>;

  // What a row contributes: the columns named by the definition, as read from the database.
  struct RowState {
    std::string objectId;
    std::vector<Value> keys;  // one per order key, int64 or NULL
    Value filter;             // bool or NULL
    Value level;              // int64 or NULL
  };

  // The same without allocations, for a rebuild's millions of rows.
  struct Fields {
    ObjectId id{};                       // NUL-padded
    std::int64_t keys[kMaxKeys] = {};    // unused keys 0
    std::uint8_t nullKeys = 0;           // bit i: key i is NULL
    bool filterNull = false;
    bool filter = false;
    bool levelNull = false;
    std::int64_t level = 0;
  };

  // blockSize: slots per sorted block (at least 4); small values only in tests.
  explicit RankIndex(const RankIndexDef& def, size_t blockSize = kDefaultBlock);
  ~RankIndex();
  RankIndex(const RankIndex&) = delete;
  RankIndex& operator=(const RankIndex&) = delete;

  const RankIndexDef& Def() const { return mDef; }

  static ObjectId ToId(const std::string& s);
  static Fields ToFields(const RowState& row);

  // A rebuild: Clear (the index is stale until Ready), then AddRows batch by batch. A row
  // staged twice keeps its later state; what Apply brings while staging is applied after them.
  void Clear();
  void AddRows(const std::vector<RowState>& rows);
  void AddRows(const std::vector<Fields>& rows);
  void Ready();
  // Follows one row after a write; nullopt state means the row no longer exists.
  void Apply(const std::string& objectId, const std::optional<RowState>& state);

  // False while some visible row has a NULL order key (SQL would place it by its own NULL
  // rules) or while the index may have missed a write; callers then ask SQL.
  bool Usable() const;
  // While staging, the index stays stale after Ready too (the scan may have missed the write).
  void MarkStale();
  bool Stale() const;

  // Rows visible at level <= maxLevel whose first key is > above (all of them without above).
  std::int64_t Count(std::int64_t maxLevel, std::optional<std::int64_t> above) const;
  // objectIds of the visible rows at ranks skip .. skip+limit-1 (0-based) in index order.
  std::vector<std::string> Page(std::int64_t maxLevel, std::int64_t skip, int limit) const;

  // Visible rows, NULL keys included.
  size_t Size() const;
  // For tests: "" when every internal invariant holds, else the first one broken.
  std::string CheckInvariants() const;

 private:
  struct Entry {
    std::int64_t k[kMaxKeys];
    ObjectId id;
    std::uint32_t part;  // partition number, or kIrregular / kFree
    std::uint32_t seq;   // staging order, so that a row staged twice keeps its later state
  };
  static constexpr std::uint32_t kIrregular = 0xFFFFFFFEu;  // visible but with a NULL key
  static constexpr std::uint32_t kFree = 0xFFFFFFFFu;
  using Slab = std::deque<Entry>;

  // Slot numbers hashed and compared by the objectId their entry holds.
  struct SlotHash {
    using is_transparent = void;
    const Slab* slab;
    size_t operator()(std::uint32_t slot) const;
    size_t operator()(const ObjectId& id) const;
  };
  struct SlotEq {
    using is_transparent = void;
    const Slab* slab;
    bool operator()(std::uint32_t a, std::uint32_t b) const { return (*slab)[a].id == (*slab)[b].id; }
    bool operator()(std::uint32_t a, const ObjectId& b) const;
    bool operator()(const ObjectId& a, std::uint32_t b) const { return (*this)(b, a); }
  };
  class Part;

  // Builds the entry for a row; false when SQL's "filter = value AND level <= L" never matches it.
  bool MakeEntryLocked(const Fields& row, Entry& e);
  std::uint32_t PartForLocked(std::int64_t level);
  void PutLocked(const Fields& row);
  void StageLocked(const Fields& row);
  void RemoveLocked(const ObjectId& id);
  std::vector<const Part*> PartsLocked(std::int64_t maxLevel) const;

  RankIndexDef mDef;
  size_t mBlockSize;
  mutable std::shared_mutex mMutex;
  Slab mSlab;
  std::vector<std::uint32_t> mFreeSlots;
  absl::flat_hash_set<std::uint32_t, SlotHash, SlotEq> mIds;
  std::vector<std::unique_ptr<Part>> mParts;
  std::map<std::int64_t, std::uint32_t> mLevels;  // level -> partition number
  std::uint32_t mLastPart = 0;
  size_t mIrregular = 0;
  // Between Clear and Ready rows are only appended to the slab (no id set, no partitions);
  // writes applied meanwhile wait in mPending and follow the load.
  bool mStaging = false;
  std::vector<std::pair<ObjectId, std::optional<Fields>>> mPending;
  bool mStaleAtReady = false;  // marked stale while staging: a write may be missing from the scan
  bool mStale = false;
};

}  // namespace cmstore
