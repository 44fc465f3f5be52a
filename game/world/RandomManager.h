#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <random>

// The game's one random source, a process-wide singleton.
//
// The generator is std::mt19937 (fully specified by the standard, so a seed gives the same
// sequence on every build). It is seeded from the local clock at the first draw; a seeded draw
// reseeds it with its own seed and leaves it to be reseeded from the clock at the next plain
// draw. With a fixed seed option (the --seed flag) the clock part of the seed is replaced by
// that value, so a whole session replays the same draws.
//
// How draws map to ranges (one 32-bit output u per draw unless said otherwise):
//  - GetRand: the top 24 bits of u divided by 2^24 - 1, so 0 and 1 are both reachable.
//  - GetIntRand(min, max): [min, max) by rejection sampling of u (no modulo bias);
//    max <= min gives min without drawing.
//  - GetFloatRand(min, max): std::lerp(min, max, GetRand()), so both bounds are exact.
//  - GetLongRand(min, max): a float in [min, max] as above, truncated toward zero.
class RandomManager {
public:
    static constexpr int SEED_OPT_WRAP = 10000;

    // Public so that tests can put the seeding into any state.
    bool mSeedResetFlg = true;  // seed from the clock before the next plain draw
    int mSeedOpt = 0;           // advanced by each clock seeding, added to the seed

    static RandomManager& Instance();
    // Forgets the instance; the next Instance() starts unseeded again. For tests.
    static void ResetInstance();

    // Fixes the clock part of every clock seeding. Without an option set here, the running
    // app's --seed flag (engine::App::SeedOption) applies; with neither, the clock.
    static void SetSeedOption(std::optional<int> seed);
    static std::optional<int> GetSeedOption();

    float GetRand();
    int GetIntRand(int min, int max);
    long GetLongRand(long min, long max);
    float GetFloatRand(float min, float max);

    float GetRandBySeed(int seed);
    int GetIntRandBySeed(int min, int max, int seed);
    float GetFloatRandBySeed(float min, float max, int seed);

    // Seeds the generator from the clock when mSeedResetFlg is set.
    void CheckSeed();

    // day of year (1..366) * 86400 + hour * 3600 + minute * 60 + second + seedOpt.
    static int CalcClockSeed(const std::tm& localTime, int seedOpt);
    // Seed of the next clock seeding for this counter value: the fixed option when set,
    // else the local time.
    static int CalcSeed(int seedOpt);

private:
    RandomManager() = default;

    void Seed(int seed);
    float DrawUnit();
    int DrawInt(int min, int max);

    std::mt19937 mEngine;
};
