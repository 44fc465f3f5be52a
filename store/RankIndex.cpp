#include "RankIndex.h"

#include <absl/hash/hash.h>
#include <boost/sort/pdqsort/pdqsort.hpp>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>

namespace cmstore {

namespace {

// "Less" is "ranked earlier": greater keys first, objectId descending last (byte order, as
// both databases compare it).
template <class E>
bool Earlier(const E& a, const E& b) {
  for (size_t i = 0; i < RankIndex::kMaxKeys; ++i) {
    if (a.k[i] != b.k[i]) return a.k[i] > b.k[i];
  }
  return std::memcmp(a.id.data(), b.id.data(), a.id.size()) > 0;
}

}  // namespace

// One partition: slot numbers in index order, cut into sorted blocks of at most mCap, with a
// Fenwick tree over the block sizes for rank and select. libstdc++'s node trees cost ~100 bytes a
// row and no Debian library offers a compact counted B-tree, hence this two-level structure: a
// split or merge rewrites the block list and the Fenwick tree (O(n / block) words, tens of
// microseconds at 10 million rows), every other change is a memmove inside one block.
class RankIndex::Part {
 public:
  Part(std::int64_t level, size_t cap) : mLevel(level), mCap(cap) {}

  std::int64_t Level() const { return mLevel; }
  size_t Size() const { return mSize; }

  // Rows that rank before every row for which before(entry) is false (before holds on a prefix).
  template <class Before>
  size_t CountBefore(const Slab& slab, Before before) const {
    size_t b = BlockFor(slab, before);
    if (b == kNone) return 0;
    const auto& blk = mBlocks[b];
    auto it = std::partition_point(blk.begin(), blk.end(), [&](std::uint32_t s) { return before(slab[s]); });
    return Prefix(b) + static_cast<size_t>(it - blk.begin());
  }

  size_t RankOf(const Slab& slab, const Entry& e) const {
    return CountBefore(slab, [&](const Entry& x) { return Earlier(x, e); });
  }

  // Block and offset of the row at rank i (i < Size()).
  std::pair<size_t, size_t> Locate(size_t i) const {
    size_t pos = 0;
    size_t rem = i;
    for (size_t step = mTopBit; step > 0; step >>= 1) {
      if (pos + step <= mBlocks.size() && mFenwick[pos + step] <= rem) {
        pos += step;
        rem -= mFenwick[pos];
      }
    }
    return {pos, rem};
  }
  std::uint32_t Select(size_t i) const {
    auto [b, off] = Locate(i);
    return mBlocks[b][off];
  }
  std::uint32_t At(std::pair<size_t, size_t> p) const { return mBlocks[p.first][p.second]; }
  bool Next(std::pair<size_t, size_t>& p) const {
    if (++p.second >= mBlocks[p.first].size()) {
      ++p.first;
      p.second = 0;
    }
    return p.first < mBlocks.size();
  }

  // Appends slots [first, last), in index order and after every slot held; freed slots
  // among them are left out.
  void Load(const Slab& slab, std::uint32_t first, std::uint32_t last) {
    const size_t fill = mCap - mCap / 8;  // room for a few inserts before the first split
    for (std::uint32_t s = first; s < last; ++s) {
      if (slab[s].part == kFree) continue;
      if (mBlocks.empty() || mBlocks.back().size() >= fill) mBlocks.emplace_back().reserve(mCap);
      mBlocks.back().push_back(s);
      ++mSize;
    }
    Reindex();
  }

  void Insert(const Slab& slab, std::uint32_t slot) {
    const Entry& e = slab[slot];
    auto before = [&](const Entry& x) { return Earlier(x, e); };
    if (mBlocks.empty()) {
      mBlocks.emplace_back().reserve(mCap);
      mBlocks[0].push_back(slot);
      ++mSize;
      Reindex();
      return;
    }
    size_t b = BlockFor(slab, before);
    if (b == kNone) b = 0;
    auto* blk = &mBlocks[b];
    size_t pos = static_cast<size_t>(
        std::partition_point(blk->begin(), blk->end(), [&](std::uint32_t s) { return before(slab[s]); }) - blk->begin());
    bool reshaped = false;
    if (blk->size() >= mCap) {
      // Split in halves; the upper half becomes the next block.
      size_t half = blk->size() / 2;
      std::vector<std::uint32_t> upper;
      upper.reserve(mCap);
      upper.assign(blk->begin() + static_cast<std::ptrdiff_t>(half), blk->end());
      blk->resize(half);
      mBlocks.insert(mBlocks.begin() + static_cast<std::ptrdiff_t>(b + 1), std::move(upper));
      if (pos > half) {
        ++b;
        pos -= half;
      }
      blk = &mBlocks[b];
      reshaped = true;
    }
    blk->insert(blk->begin() + static_cast<std::ptrdiff_t>(pos), slot);
    ++mSize;
    if (reshaped) {
      Reindex();
    } else {
      Add(b, 1);
    }
  }

  // False when the slot is not where its entry says it should be (never, unless broken).
  bool Erase(const Slab& slab, std::uint32_t slot) {
    const Entry& e = slab[slot];
    // The last block whose first row is the entry or ranks before it.
    size_t b = BlockFor(slab, [&](const Entry& x) { return !Earlier(e, x); });
    if (b == kNone) return false;
    auto& blk = mBlocks[b];
    auto it = std::partition_point(blk.begin(), blk.end(), [&](std::uint32_t s) { return Earlier(slab[s], e); });
    if (it == blk.end() || *it != slot) return false;
    blk.erase(it);
    --mSize;
    if (blk.empty()) {
      mBlocks.erase(mBlocks.begin() + static_cast<std::ptrdiff_t>(b));
      Reindex();
    } else if (blk.size() < mCap / 4 && mBlocks.size() > 1) {
      // Merge a thin block into a neighbour when the two fit in three quarters of a block.
      size_t other = b + 1 < mBlocks.size() ? b + 1 : b - 1;
      size_t lo = std::min(b, other);
      if (mBlocks[lo].size() + mBlocks[lo + 1].size() <= mCap - mCap / 4) {
        auto& keep = mBlocks[lo];
        auto& gone = mBlocks[lo + 1];
        keep.insert(keep.end(), gone.begin(), gone.end());
        mBlocks.erase(mBlocks.begin() + static_cast<std::ptrdiff_t>(lo + 1));
        Reindex();
      } else {
        Add(b, -1);
      }
    } else {
      Add(b, -1);
    }
    return true;
  }

  std::string Check(const Slab& slab, std::uint32_t self) const {
    size_t total = 0;
    const Entry* prev = nullptr;
    for (size_t b = 0; b < mBlocks.size(); ++b) {
      const auto& blk = mBlocks[b];
      if (blk.empty()) return "empty block";
      if (blk.size() > mCap) return "overfull block";
      if (Prefix(b) != total) return "fenwick prefix";
      for (std::uint32_t s : blk) {
        if (s >= slab.size()) return "slot out of range";
        if (slab[s].part != self) return "slot of another partition";
        if (prev && !Earlier(*prev, slab[s])) return "blocks out of order";
        prev = &slab[s];
      }
      total += blk.size();
    }
    if (total != mSize) return "size";
    for (size_t i = 0; i < mSize; i += 1 + mSize / 64) {
      if (RankOf(slab, slab[Select(i)]) != i) return "select/rank";
    }
    return "";
  }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // The last block whose first row satisfies before, or kNone.
  template <class Before>
  size_t BlockFor(const Slab& slab, Before before) const {
    auto it = std::partition_point(mBlocks.begin(), mBlocks.end(),
                                   [&](const std::vector<std::uint32_t>& blk) { return before(slab[blk.front()]); });
    return it == mBlocks.begin() ? kNone : static_cast<size_t>(it - mBlocks.begin()) - 1;
  }

  // Rows in blocks [0, b).
  size_t Prefix(size_t b) const {
    size_t sum = 0;
    for (size_t i = b; i > 0; i -= i & (~i + 1)) sum += mFenwick[i];
    return sum;
  }
  void Add(size_t b, std::int64_t delta) {
    for (size_t i = b + 1; i <= mBlocks.size(); i += i & (~i + 1)) {
      mFenwick[i] = static_cast<size_t>(static_cast<std::int64_t>(mFenwick[i]) + delta);
    }
  }
  void Reindex() {
    const size_t n = mBlocks.size();
    mFenwick.assign(n + 1, 0);
    for (size_t i = 0; i < n; ++i) mFenwick[i + 1] = mBlocks[i].size();
    for (size_t i = 1; i <= n; ++i) {
      size_t j = i + (i & (~i + 1));
      if (j <= n) mFenwick[j] += mFenwick[i];
    }
    mTopBit = 1;
    while (mTopBit * 2 <= n) mTopBit *= 2;
    if (n == 0) mTopBit = 0;
  }

  std::int64_t mLevel;
  size_t mCap;
  size_t mSize = 0;
  std::vector<std::vector<std::uint32_t>> mBlocks;
  std::vector<size_t> mFenwick;  // 1-based over mBlocks
  size_t mTopBit = 0;
};

size_t RankIndex::SlotHash::operator()(std::uint32_t slot) const { return (*this)((*slab)[slot].id); }

size_t RankIndex::SlotHash::operator()(const ObjectId& id) const {
  // Two words and absl's integer mix: a fraction of the cost of hashing 16 bytes as a string.
  std::uint64_t a, b;
  std::memcpy(&a, id.data(), 8);
  std::memcpy(&b, id.data() + 8, 8);
  return absl::Hash<std::pair<std::uint64_t, std::uint64_t>>()({a, b});
}

bool RankIndex::SlotEq::operator()(std::uint32_t a, const ObjectId& b) const { return (*slab)[a].id == b; }

RankIndex::RankIndex(const RankIndexDef& def, size_t blockSize)
    : mDef(def), mBlockSize(std::max<size_t>(4, blockSize)), mIds(0, SlotHash{&mSlab}, SlotEq{&mSlab}) {}

RankIndex::~RankIndex() = default;

RankIndex::ObjectId RankIndex::ToId(const std::string& s) {
  // Ids shorter than 16 bytes are padded with NUL, which keeps byte order for ids without NUL.
  ObjectId id{};
  std::memcpy(id.data(), s.data(), std::min(s.size(), id.size()));
  return id;
}

RankIndex::Fields RankIndex::ToFields(const RowState& row) {
  Fields f;
  f.id = ToId(row.objectId);
  for (size_t i = 0; i < kMaxKeys; ++i) {
    if (i < row.keys.size() && std::holds_alternative<std::int64_t>(row.keys[i])) {
      f.keys[i] = std::get<std::int64_t>(row.keys[i]);
    } else if (i < row.keys.size()) {
      f.nullKeys = static_cast<std::uint8_t>(f.nullKeys | (1u << i));
    }
  }
  f.filterNull = !std::holds_alternative<bool>(row.filter);
  f.filter = !f.filterNull && std::get<bool>(row.filter);
  f.levelNull = !std::holds_alternative<std::int64_t>(row.level);
  f.level = f.levelNull ? 0 : std::get<std::int64_t>(row.level);
  return f;
}

std::uint32_t RankIndex::PartForLocked(std::int64_t level) {
  // Nearly every row sits at one level: skip the map for a repeat.
  if (mLastPart < mParts.size() && mParts[mLastPart]->Level() == level) return mLastPart;
  auto [it, added] = mLevels.try_emplace(level, static_cast<std::uint32_t>(mParts.size()));
  if (added) mParts.push_back(std::make_unique<Part>(level, mBlockSize));
  mLastPart = it->second;
  return it->second;
}

bool RankIndex::MakeEntryLocked(const Fields& row, Entry& e) {
  // Rows SQL's "filter = value AND level <= L" can never match stay out of the index.
  if (row.filterNull || row.filter != mDef.filterValue || row.levelNull) return false;
  e.id = row.id;
  bool irregular = false;
  for (size_t i = 0; i < kMaxKeys; ++i) {
    e.k[i] = 0;
    if (i < mDef.keys.size()) {
      if (row.nullKeys & (1u << i)) {
        irregular = true;
      } else {
        e.k[i] = row.keys[i];
      }
    }
  }
  e.part = irregular ? kIrregular : PartForLocked(row.level);
  return true;
}

void RankIndex::RemoveLocked(const ObjectId& id) {
  auto it = mIds.find(id);
  if (it == mIds.end()) return;
  std::uint32_t slot = *it;
  Entry& e = mSlab[slot];
  if (e.part == kIrregular) {
    --mIrregular;
  } else if (!mParts[e.part]->Erase(mSlab, slot)) {
    // A slot missing from its partition would mean the structure broke: SQL answers instead.
    mStale = true;
  }
  mIds.erase(it);
  e.part = kFree;
  mFreeSlots.push_back(slot);
}

void RankIndex::PutLocked(const Fields& row) {
  RemoveLocked(row.id);
  Entry e{};
  if (!MakeEntryLocked(row, e)) return;
  e.seq = 0;
  std::uint32_t slot;
  if (!mFreeSlots.empty()) {
    slot = mFreeSlots.back();
    mFreeSlots.pop_back();
    mSlab[slot] = e;
  } else {
    slot = static_cast<std::uint32_t>(mSlab.size());
    mSlab.push_back(e);
  }
  mIds.insert(slot);
  if (e.part == kIrregular) {
    ++mIrregular;
  } else {
    mParts[e.part]->Insert(mSlab, slot);
  }
}

void RankIndex::StageLocked(const Fields& row) {
  Entry e{};  // a row left out still sorts, by zero keys
  if (!MakeEntryLocked(row, e)) {
    // Not visible now, but it may replace an earlier staged state of the same row.
    e.id = row.id;
    e.part = kFree;
  }
  e.seq = static_cast<std::uint32_t>(mSlab.size());
  mSlab.push_back(e);
}

void RankIndex::Clear() {
  std::unique_lock lock(mMutex);
  mStale = true;
  mStaging = true;
  mStaleAtReady = false;
  mPending.clear();
  mIds.clear();
  Slab().swap(mSlab);
  std::vector<std::uint32_t>().swap(mFreeSlots);
  mParts.clear();
  mLevels.clear();
  mIrregular = 0;
}

void RankIndex::AddRows(const std::vector<RowState>& rows) {
  std::unique_lock lock(mMutex);
  for (const auto& row : rows) {
    if (mStaging) {
      StageLocked(ToFields(row));
    } else {
      PutLocked(ToFields(row));
    }
  }
}

void RankIndex::AddRows(const std::vector<Fields>& rows) {
  std::unique_lock lock(mMutex);
  for (const auto& row : rows) {
    if (mStaging) {
      StageLocked(row);
    } else {
      PutLocked(row);
    }
  }
}

void RankIndex::Ready() {
  std::unique_lock lock(mMutex);
  if (mStaging) {
    // One sort puts each partition's rows together in index order (kIrregular and kFree last),
    // so every partition loads from a run of consecutive slots. pdqsort, because scans hand
    // the rows over in patterns (insertion order; nearly sorted with the partitions interleaved
    // when read through a covering index) on which std::sort's median of three can degrade: at
    // 10,000,000 nearly sorted rows 524 million comparisons against 255, 4.6 s against 1.4 s.
    boost::sort::pdqsort(mSlab.begin(), mSlab.end(), [](const Entry& a, const Entry& b) {
      if (a.part != b.part) return a.part < b.part;
      return Earlier(a, b);
    });
    mIds.reserve(mSlab.size());
    mIrregular = 0;
    const auto n = static_cast<std::uint32_t>(mSlab.size());
    // Ids: a row staged more than once keeps its latest state; the others become free slots.
    for (std::uint32_t s = 0; s < n; ++s) {
      // The probe positions are random: fetch them a few rows ahead.
      if (s + 8 < n) mIds.prefetch(s + 8);
      auto [it, added] = mIds.insert(s);
      if (!added) {
        std::uint32_t other = *it;
        std::uint32_t loser = mSlab[other].seq < mSlab[s].seq ? other : s;
        if (loser == other) {
          mIds.erase(it);
          mIds.insert(s);
        }
        mSlab[loser].part = kFree;
        mFreeSlots.push_back(loser);
      }
    }
    for (std::uint32_t s = 0; s < n;) {
      std::uint32_t part = mSlab[s].part;
      std::uint32_t end = s;
      while (end < n && mSlab[end].part == part) ++end;
      if (part == kIrregular) mIrregular += end - s;
      if (part < kIrregular) mParts[part]->Load(mSlab, s, end);
      s = end;
    }
    // Rows staged as not visible (filtered out, or the latest state of a row deleted; sorted
    // last) leave only their slot behind.
    for (std::uint32_t s = n; s > 0 && mSlab[s - 1].part == kFree; --s) {
      auto it = mIds.find(s - 1);
      if (it != mIds.end() && *it == s - 1) {
        mIds.erase(it);
        mFreeSlots.push_back(s - 1);
      }
    }
    mStaging = false;
    for (auto& [id, fields] : mPending) {
      if (fields) {
        PutLocked(*fields);
      } else {
        RemoveLocked(id);
      }
    }
    mPending.clear();
  }
  mStale = mStaleAtReady;
  mStaleAtReady = false;
}

void RankIndex::Apply(const std::string& objectId, const std::optional<RowState>& state) {
  std::unique_lock lock(mMutex);
  std::optional<Fields> fields;
  if (state) {
    fields = ToFields(*state);
    fields->id = ToId(objectId);
  }
  if (mStaging) {
    mPending.emplace_back(ToId(objectId), fields);
  } else if (fields) {
    PutLocked(*fields);
  } else {
    RemoveLocked(ToId(objectId));
  }
}

bool RankIndex::Usable() const {
  std::shared_lock lock(mMutex);
  return !mStale && mIrregular == 0;
}

void RankIndex::MarkStale() {
  std::unique_lock lock(mMutex);
  mStale = true;
  if (mStaging) mStaleAtReady = true;
}

bool RankIndex::Stale() const {
  std::shared_lock lock(mMutex);
  return mStale;
}

size_t RankIndex::Size() const {
  std::shared_lock lock(mMutex);
  return mIds.size();
}

std::vector<const RankIndex::Part*> RankIndex::PartsLocked(std::int64_t maxLevel) const {
  std::vector<const Part*> parts;
  if (mStaging) return parts;
  for (auto it = mLevels.begin(); it != mLevels.end() && it->first <= maxLevel; ++it) {
    const Part* p = mParts[it->second].get();
    if (p->Size() > 0) parts.push_back(p);
  }
  return parts;
}

std::int64_t RankIndex::Count(std::int64_t maxLevel, std::optional<std::int64_t> above) const {
  std::shared_lock lock(mMutex);
  std::int64_t n = 0;
  for (const Part* p : PartsLocked(maxLevel)) {
    n += static_cast<std::int64_t>(above ? p->CountBefore(mSlab, [&](const Entry& e) { return e.k[0] > *above; })
                                         : p->Size());
  }
  return n;
}

std::vector<std::string> RankIndex::Page(std::int64_t maxLevel, std::int64_t skip, int limit) const {
  std::shared_lock lock(mMutex);
  auto parts = PartsLocked(maxLevel);
  std::vector<std::string> ids;
  if (parts.empty() || limit <= 0 || skip < 0) return ids;
  const size_t k = parts.size();
  size_t total = 0;
  for (const Part* p : parts) total += p->Size();
  if (static_cast<std::uint64_t>(skip) >= total) return ids;
  const auto target = static_cast<size_t>(skip);

  // The row of overall rank `skip` sits in one partition at position c[t], with c[t] rows of
  // every other partition t before it and the c[t] summing to skip. Each probe (the middle of
  // the widest window [lo, hi)) narrows every partition's window at once.
  std::vector<size_t> lo(k, 0), hi(k);
  for (size_t t = 0; t < k; ++t) hi[t] = parts[t]->Size();
  if (k > 1) {
    std::vector<size_t> r(k);
    for (;;) {
      size_t w = 0;
      for (size_t t = 1; t < k; ++t) {
        if (hi[t] - lo[t] > hi[w] - lo[w]) w = t;
      }
      if (hi[w] == lo[w]) break;
      size_t mid = lo[w] + (hi[w] - lo[w]) / 2;
      const Entry& probe = mSlab[parts[w]->Select(mid)];
      size_t rank = 0;
      for (size_t t = 0; t < k; ++t) {
        r[t] = t == w ? mid : parts[t]->RankOf(mSlab, probe);
        rank += r[t];
      }
      if (rank == target) {
        lo = r;
        break;
      }
      for (size_t t = 0; t < k; ++t) {
        if (rank < target) {
          lo[t] = std::max(lo[t], t == w ? mid + 1 : r[t]);
        } else {
          hi[t] = std::min(hi[t], r[t]);
        }
      }
    }
  } else {
    lo[0] = target;
  }

  // Merge the partitions from there on: lo[t] is where each one continues.
  std::vector<std::pair<size_t, size_t>> pos(k);
  std::vector<bool> live(k);
  for (size_t t = 0; t < k; ++t) {
    live[t] = lo[t] < parts[t]->Size();
    if (live[t]) pos[t] = parts[t]->Locate(lo[t]);
  }
  ids.reserve(static_cast<size_t>(limit));
  while (static_cast<int>(ids.size()) < limit) {
    size_t best = k;
    for (size_t t = 0; t < k; ++t) {
      if (!live[t]) continue;
      if (best == k || Earlier(mSlab[parts[t]->At(pos[t])], mSlab[parts[best]->At(pos[best])])) best = t;
    }
    if (best == k) break;
    const Entry& e = mSlab[parts[best]->At(pos[best])];
    size_t len = 0;
    while (len < e.id.size() && e.id[len] != '\0') ++len;
    ids.emplace_back(e.id.data(), len);
    live[best] = parts[best]->Next(pos[best]);
  }
  return ids;
}

std::string RankIndex::CheckInvariants() const {
  std::shared_lock lock(mMutex);
  if (mStaging) return "";
  size_t inParts = 0, irregular = 0, used = 0;
  for (size_t s = 0; s < mSlab.size(); ++s) {
    const Entry& e = mSlab[s];
    if (e.part == kFree) continue;
    ++used;
    if (e.part == kIrregular) ++irregular;
    auto it = mIds.find(e.id);
    if (it == mIds.end() || *it != s) return "id set misses slot " + std::to_string(s);
  }
  if (used != mIds.size()) return "id set holds freed slots";
  if (used + mFreeSlots.size() != mSlab.size()) return "free list";
  if (irregular != mIrregular) return "irregular count";
  for (size_t p = 0; p < mParts.size(); ++p) {
    std::string why = mParts[p]->Check(mSlab, static_cast<std::uint32_t>(p));
    if (!why.empty()) return "partition " + std::to_string(mParts[p]->Level()) + ": " + why;
    inParts += mParts[p]->Size();
  }
  if (inParts + irregular != used) return "rows outside any partition";
  return "";
}

}  // namespace cmstore
