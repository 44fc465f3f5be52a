/*
 * Supplies random numbers from one shared engine in two ways. Ordinary draws call CheckSeed first
 * and then continue the engine's sequence; the BySeed draws reseed the same engine with the
 * caller's number, so equal arguments give equal results. Since that leaves the engine on a
 * predictable sequence, they also raise mSeedResetFlg, which makes the next ordinary draw reseed
 * from the clock or the fixed option.
 */
#include "world/RandomManager.h"

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/App.h"

namespace {

std::unique_ptr<RandomManager>& InstanceSlot()
{
    static std::unique_ptr<RandomManager> instance;
    return instance;
}

std::optional<int>& SeedOptionSlot()
{
    static std::optional<int> seedOption;
    return seedOption;
}

} // namespace

RandomManager& RandomManager::Instance()
{
    auto& slot = InstanceSlot();
    if (!slot) {
        slot.reset(new RandomManager());
    }
    return *slot;
}

void RandomManager::ResetInstance()
{
    // References taken from Instance() dangle after this; the next call builds a new object. The
    // seed option has its own slot and survives.
    InstanceSlot().reset();
}

void RandomManager::SetSeedOption(std::optional<int> seed)
{
    SeedOptionSlot() = seed;
}

std::optional<int> RandomManager::GetSeedOption()
{
    // An explicit option (tests, tools) wins over the running app's --seed flag.
    if (SeedOptionSlot()) {
        return SeedOptionSlot();
    }
    return engine::App::SeedOption();
}

// January 1st at 00:01:05 with seedOpt 0 gives 86400 + 60 + 5 = 86465. The year is not part of the
// sum, so the largest values stay far below int's limit.
int RandomManager::CalcClockSeed(const std::tm& localTime, int seedOpt)
{
    // tm_yday counts from 0; the seed counts days from 1.
    return (localTime.tm_yday + 1) * 86400 + localTime.tm_hour * 3600 + localTime.tm_min * 60 +
           localTime.tm_sec + seedOpt;
}

int RandomManager::CalcSeed(int seedOpt)
{
    if (const auto fixed = GetSeedOption()) {
        // Wraps like two's complement instead of overflowing on extreme --seed values.
        return static_cast<int>(static_cast<uint32_t>(*fixed) + static_cast<uint32_t>(seedOpt));
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CalcClockSeed(local, seedOpt);
}

void RandomManager::CheckSeed()
{
    if (!mSeedResetFlg) {
        return;
    }
    // The counter changes the seed even when two reseeds fall within the same second or the option
    // is fixed.
    mSeedOpt += 1;
    if (mSeedOpt >= SEED_OPT_WRAP) {
        mSeedOpt = 0;
    }
    Seed(CalcSeed(mSeedOpt));
    mSeedResetFlg = false;
}

void RandomManager::Seed(int seed)
{
    mEngine.seed(static_cast<std::mt19937::result_type>(static_cast<uint32_t>(seed)));
}

float RandomManager::DrawUnit()
{
    // 24 bits fit a float exactly, and dividing by the largest value makes both 0 and 1 possible
    // results.
    constexpr uint32_t kMax = (1u << 24) - 1;
    const uint32_t bits = static_cast<uint32_t>(mEngine()) >> 8;
    return static_cast<float>(bits) / static_cast<float>(kMax);
}

// max is exclusive, and an empty or reversed range returns min without using up a draw.
int RandomManager::DrawInt(int min, int max)
{
    if (max <= min) {
        return min;
    }
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // Largest multiple of range that fits in 2^32: draws at or above it are thrown away.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % range);
    uint64_t u = 0;
    do {
        u = static_cast<uint32_t>(mEngine());
    } while (u >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(u % range));
}

float RandomManager::GetRand()
{
    CheckSeed();
    return DrawUnit();
}

int RandomManager::GetIntRand(int min, int max)
{
    CheckSeed();
    return DrawInt(min, max);
}

long RandomManager::GetLongRand(long min, long max)
{
    CheckSeed();
    // Going through float means wide ranges cannot yield every long, and unlike GetIntRand the
    // result can be max itself.
    const float value = std::lerp(static_cast<float>(min), static_cast<float>(max), DrawUnit());
    // A float near the ends of long's range may round past it; converting that would be undefined.
    constexpr float kLimit = 9.2233720e18f;
    if (value >= kLimit) {
        return std::numeric_limits<long>::max();
    }
    if (value <= -kLimit) {
        return std::numeric_limits<long>::min();
    }
    return static_cast<long>(value);
}

float RandomManager::GetFloatRand(float min, float max)
{
    CheckSeed();
    return std::lerp(min, max, DrawUnit());
}

float RandomManager::GetRandBySeed(int seed)
{
    Seed(seed);
    mSeedResetFlg = true;
    return DrawUnit();
}

int RandomManager::GetIntRandBySeed(int min, int max, int seed)
{
    Seed(seed);
    mSeedResetFlg = true;
    return DrawInt(min, max);
}

float RandomManager::GetFloatRandBySeed(float min, float max, int seed)
{
    Seed(seed);
    mSeedResetFlg = true;
    return std::lerp(min, max, DrawUnit());
}
