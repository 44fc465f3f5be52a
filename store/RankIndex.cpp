#include "RankIndex.h"

#include <cstring>
#include <limits>
#include <mutex>

namespace cmstore {

bool RankIndex::Earlier::operator()(const Key& a, const Key& b) const {
  for (size_t i = 0; i < kMaxKeys; ++i) {
    if (a.k[i] != b.k[i]) return a.k[i] > b.k[i];
  }
  // Byte order, as both databases compare objectId.
  return std::memcmp(a.id.data(), b.id.data(), a.id.size()) > 0;
}

size_t RankIndex::IdHash::operator()(const ObjectId& id) const {
  // FNV-1a: ids are random already, this only spreads them over the buckets.
  std::uint64_t h = 1469598103934665603ULL;
  for (char c : id) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return static_cast<size_t>(h);
}

RankIndex::RankIndex(const RankIndexDef& def) : mDef(def) {}

RankIndex::ObjectId RankIndex::ToId(const std::string& s) {
  // Ids shorter than 16 bytes are padded with NUL, which keeps byte order for ids without NUL.
  ObjectId id{};
  std::memcpy(id.data(), s.data(), std::min(s.size(), id.size()));
  return id;
}

void RankIndex::RemoveLocked(const ObjectId& id) {
  auto it = mEntries.find(id);
  if (it == mEntries.end()) return;
  if (it->second.irregular) {
    --mIrregular;
  } else {
    auto tree = mTrees.find(it->second.level);
    if (tree != mTrees.end()) {
      tree->second.erase(it->second.key);
      if (tree->second.empty()) mTrees.erase(tree);
    }
  }
  mEntries.erase(it);
}

void RankIndex::InsertLocked(const RowState& row) {
  // Rows SQL's "filter = value AND level <= L" can never match stay out of the index.
  if (!std::holds_alternative<bool>(row.filter) || std::get<bool>(row.filter) != mDef.filterValue) return;
  if (!std::holds_alternative<std::int64_t>(row.level)) return;
  Entry e;
  e.level = std::get<std::int64_t>(row.level);
  e.key.id = ToId(row.objectId);
  for (size_t i = 0; i < kMaxKeys; ++i) {
    e.key.k[i] = 0;
    if (i < mDef.keys.size()) {
      if (i >= row.keys.size() || !std::holds_alternative<std::int64_t>(row.keys[i])) {
        e.irregular = true;
      } else {
        e.key.k[i] = std::get<std::int64_t>(row.keys[i]);
      }
    }
  }
  if (e.irregular) {
    ++mIrregular;
  } else {
    mTrees[e.level].insert(e.key);
  }
  mEntries.emplace(e.key.id, e);
}

void RankIndex::Clear() {
  std::unique_lock lock(mMutex);
  mStale = true;
  mTrees.clear();
  mEntries.clear();
  mIrregular = 0;
}

void RankIndex::AddRows(const std::vector<RowState>& rows) {
  std::unique_lock lock(mMutex);
  for (const auto& row : rows) {
    RemoveLocked(ToId(row.objectId));
    InsertLocked(row);
  }
}

void RankIndex::Ready() {
  std::unique_lock lock(mMutex);
  mStale = false;
}

void RankIndex::Apply(const std::string& objectId, const std::optional<RowState>& state) {
  std::unique_lock lock(mMutex);
  RemoveLocked(ToId(objectId));
  if (state) InsertLocked(*state);
}

bool RankIndex::Usable() const {
  std::shared_lock lock(mMutex);
  return !mStale && mIrregular == 0;
}

void RankIndex::MarkStale() {
  std::unique_lock lock(mMutex);
  mStale = true;
}

bool RankIndex::Stale() const {
  std::shared_lock lock(mMutex);
  return mStale;
}

size_t RankIndex::Size() const {
  std::shared_lock lock(mMutex);
  return mEntries.size();
}

std::vector<const RankIndex::Tree*> RankIndex::TreesLocked(std::int64_t maxLevel) const {
  std::vector<const Tree*> trees;
  for (auto it = mTrees.begin(); it != mTrees.end() && it->first <= maxLevel; ++it) trees.push_back(&it->second);
  return trees;
}

std::int64_t RankIndex::RankLocked(const std::vector<const Tree*>& trees, const Key& key) const {
  std::int64_t rank = 0;
  for (const Tree* t : trees) rank += static_cast<std::int64_t>(t->order_of_key(key));
  return rank;
}

std::int64_t RankIndex::Count(std::int64_t maxLevel, std::optional<std::int64_t> above) const {
  std::shared_lock lock(mMutex);
  auto trees = TreesLocked(maxLevel);
  if (!above) {
    std::int64_t n = 0;
    for (const Tree* t : trees) n += static_cast<std::int64_t>(t->size());
    return n;
  }
  // Ranked after every row whose first key is greater and before every row where it equals
  // `above`: the further keys of a stored row never reach int64's maximum.
  Key bound;
  bound.k[0] = *above;
  for (size_t i = 1; i < kMaxKeys; ++i) bound.k[i] = std::numeric_limits<std::int64_t>::max();
  bound.id.fill(static_cast<char>(0xFF));
  return RankLocked(trees, bound);
}

std::vector<std::string> RankIndex::Page(std::int64_t maxLevel, std::int64_t skip, int limit) const {
  std::shared_lock lock(mMutex);
  auto trees = TreesLocked(maxLevel);
  std::vector<std::string> ids;
  if (trees.empty() || limit <= 0 || skip < 0) return ids;

  // Find the row of rank `skip` in the union of the partitions: it lies in exactly one tree,
  // at the position whose rank over all trees equals `skip`.
  std::vector<Tree::const_iterator> pos;
  bool found = false;
  Key start{};
  if (trees.size() == 1) {
    if (static_cast<std::uint64_t>(skip) < trees[0]->size()) {
      start = *trees[0]->find_by_order(static_cast<size_t>(skip));
      found = true;
    }
  } else {
    for (const Tree* t : trees) {
      size_t lo = 0, hi = t->size();  // first position whose overall rank exceeds skip
      while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (RankLocked(trees, *t->find_by_order(mid)) <= skip) {
          lo = mid + 1;
        } else {
          hi = mid;
        }
      }
      if (lo > 0) {
        const Key& candidate = *t->find_by_order(lo - 1);
        if (RankLocked(trees, candidate) == skip) {
          start = candidate;
          found = true;
          break;
        }
      }
    }
  }
  if (!found) return ids;

  // Merge the partitions from the start row on.
  for (const Tree* t : trees) pos.push_back(t->lower_bound(start));
  Earlier earlier;
  ids.reserve(static_cast<size_t>(limit));
  while (static_cast<int>(ids.size()) < limit) {
    int best = -1;
    for (size_t i = 0; i < trees.size(); ++i) {
      if (pos[i] == trees[i]->end()) continue;
      if (best < 0 || earlier(*pos[i], *pos[static_cast<size_t>(best)])) best = static_cast<int>(i);
    }
    if (best < 0) break;
    const Key& k = *pos[static_cast<size_t>(best)];
    size_t len = 0;
    while (len < k.id.size() && k.id[len] != '\0') ++len;
    ids.emplace_back(k.id.data(), len);
    ++pos[static_cast<size_t>(best)];
  }
  return ids;
}

}  // namespace cmstore
