/*
 * Checks the random source that the game draws from. The generator is a single shared instance and
 * the seed option is process-wide, so the fixture clears both around each test. Integer ranges
 * leave out their upper bound while float and long draws are checked against both bounds. A seeded
 * draw repeats for its seed and marks the generator for reseeding, so the next plain draw takes a
 * new seed made of a base, either the clock or a fixed option, plus a counter. The later tests
 * rest on that formula to replay sessions.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "engine/core/App.h"
#include "world/RandomManager.h"

namespace {

class RandomManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The option must be cleared separately because it outlives ResetInstance; Sequence()
        // below relies on exactly that.
        RandomManager::SetSeedOption(std::nullopt);
        RandomManager::ResetInstance();
    }
    void TearDown() override
    {
        RandomManager::SetSeedOption(std::nullopt);
        RandomManager::ResetInstance();
    }
};

TEST_F(RandomManagerTest, IntegerDrawsExcludeTheUpperBound)
{
    auto& random = RandomManager::Instance();
    struct Case {
        int min;
        int max;
    };
    const Case cases[] = {{31, 55}, {0, 3}, {1, 37}, {-5, 5}, {0, 1}};
    for (const auto& c : cases) {
        std::set<int> seen;
        // The widest range here has 36 values, so 5000 draws miss one with negligible chance even
        // though the seed comes from the clock.
        for (int i = 0; i < 5000; ++i) {
            const int v = random.GetIntRand(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.max - c.min)) << c.min << ".." << c.max;
    }
    // An empty range gives its lower bound.
    EXPECT_EQ(random.GetIntRand(4, 4), 4);
    EXPECT_EQ(random.GetIntRand(9, 2), 9);
    // The full int span does not overflow.
    for (int i = 0; i < 100; ++i) {
        // max - min is 4294967295, too big for a 32-bit int. The result isn't checked: the call
        // just has to get through.
        random.GetIntRand(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    }
}

TEST_F(RandomManagerTest, FloatDrawsStayInsideBothBoundsAndReachThem)
{
    auto& random = RandomManager::Instance();
    for (int i = 0; i < 20000; ++i) {
        const float u = random.GetRand();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        const float f = random.GetFloatRand(0.1f, 0.3f);
        ASSERT_GE(f, 0.1f);
        ASSERT_LE(f, 0.3f);
        const long l = random.GetLongRand(-3, 3);
        ASSERT_GE(l, -3);
        ASSERT_LE(l, 3);
    }
    // Seed 68341133 makes the first output's top 24 bits all zero: the lower bound exactly.
    EXPECT_EQ(random.GetRandBySeed(68341133), 0.0f);
    EXPECT_EQ(random.GetFloatRandBySeed(2.5f, 7.25f, 68341133), 2.5f);
    EXPECT_EQ(random.GetFloatRandBySeed(-1.0f, 1.0f, 68341133), -1.0f);
    // Seed -2120240252 makes them all ones: the upper bound exactly.
    EXPECT_EQ(random.GetRandBySeed(-2120240252), 1.0f);
    // In float, min + (max - min) can round to a neighbour of max, so these are equality checks
    // rather than near ones.
    EXPECT_EQ(random.GetFloatRandBySeed(2.5f, 7.25f, -2120240252), 7.25f);
    EXPECT_EQ(random.GetFloatRandBySeed(0.1f, 0.3f, -2120240252), 0.3f);
}

TEST_F(RandomManagerTest, SeededDrawsRepeatAndHandTheNextPlainDrawBackToTheClock)
{
    auto& random = RandomManager::Instance();
    EXPECT_TRUE(random.mSeedResetFlg) << "unseeded until the first draw";

    random.GetRand();
    EXPECT_FALSE(random.mSeedResetFlg);
    EXPECT_EQ(random.mSeedOpt, 1);
    random.GetIntRand(0, 10);
    EXPECT_EQ(random.mSeedOpt, 1) << "plain draws do not reseed";

    const float a = random.GetRandBySeed(1234);
    EXPECT_TRUE(random.mSeedResetFlg);
    EXPECT_EQ(random.GetRandBySeed(1234), a);
    // Each call reseeds before it draws, so the order in which the two arguments are evaluated
    // does not matter.
    EXPECT_EQ(random.GetIntRandBySeed(0, 1000000, 99), random.GetIntRandBySeed(0, 1000000, 99));
    EXPECT_EQ(random.GetFloatRandBySeed(-2.0f, 2.0f, -7), random.GetFloatRandBySeed(-2.0f, 2.0f, -7));
    EXPECT_NE(random.GetIntRandBySeed(0, 1000000, 1), random.GetIntRandBySeed(0, 1000000, 2));

    random.GetRand();
    EXPECT_FALSE(random.mSeedResetFlg);
    EXPECT_EQ(random.mSeedOpt, 2) << "the plain draw after a seeded one seeds from the clock again";
}

TEST_F(RandomManagerTest, SeedCounterWrapsBeforeTenThousand)
{
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {9998, 9999}, {9999, 0}};
    for (const auto& [before, after] : cases) {
        // A fresh instance has its reset flag up again; without that CheckSeed would leave the
        // counter alone.
        RandomManager::ResetInstance();
        auto& random = RandomManager::Instance();
        random.mSeedOpt = before;
        random.CheckSeed();
        EXPECT_EQ(random.mSeedOpt, after) << before;
        EXPECT_FALSE(random.mSeedResetFlg);
        random.CheckSeed();
        EXPECT_EQ(random.mSeedOpt, after) << "a seeded generator is left alone";
    }
}

TEST_F(RandomManagerTest, ClockSeedFormula)
{
    struct Case {
        int yday;  // tm_yday, 0-based
        int hour;
        int minute;
        int second;
        int opt;
        int seed;
    };
    // The seed is (yday + 1) * 86400 + seconds of the day + counter. The third row gives 2764800 +
    // 50400 + 300 + 9 + 7 = 2815516; the last gives 31718798, well inside int.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 86400},
        {0, 0, 0, 0, 1, 86401},
        {31, 14, 5, 9, 7, 32 * 86400 + 14 * 3600 + 5 * 60 + 9 + 7},
        {365, 23, 59, 59, 9999, 366 * 86400 + 23 * 3600 + 59 * 60 + 59 + 9999},
    };
    for (const auto& c : cases) {
        std::tm t{};
        t.tm_yday = c.yday;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        EXPECT_EQ(RandomManager::CalcClockSeed(t, c.opt), c.seed);
    }
}

// Returns 16 values from two seedings: eight with the counter at 1, then eight with it at 2. With
// option 4242 the seeds are 4243 and 4244.
std::vector<int> Sequence()
{
    RandomManager::ResetInstance();
    auto& random = RandomManager::Instance();
    std::vector<int> values;
    for (int i = 0; i < 8; ++i) {
        values.push_back(random.GetIntRand(0, 1 << 30));
    }
    random.GetRandBySeed(5);  // the next plain draw seeds again, with the counter advanced
    for (int i = 0; i < 8; ++i) {
        values.push_back(random.GetIntRand(0, 1 << 30));
    }
    return values;
}

TEST_F(RandomManagerTest, FixedSeedOptionReplaysASession)
{
    RandomManager::SetSeedOption(4242);
    const auto first = Sequence();
    EXPECT_EQ(Sequence(), first);

    // The fixed value takes the clock's place: seed = option + counter.
    RandomManager::ResetInstance();
    const float plain = RandomManager::Instance().GetRand();
    RandomManager::ResetInstance();
    EXPECT_EQ(RandomManager::Instance().GetRandBySeed(4242 + 1), plain);

    RandomManager::SetSeedOption(4243);
    EXPECT_NE(Sequence(), first);
}

TEST_F(RandomManagerTest, TheAppsSeedFlagFixesTheSourceUnlessAnOptionIsSetHere)
{
    RandomManager::SetSeedOption(4242);
    const auto fixed = Sequence();
    // The option has to go first, since it would hide the app's seed.
    RandomManager::SetSeedOption(std::nullopt);
    {
        engine::AppOptions options;
        options.seed = 4242;
        const engine::App app(options);  // never started: only its options are read
        EXPECT_EQ(RandomManager::GetSeedOption(), 4242);
        EXPECT_EQ(Sequence(), fixed);

        RandomManager::SetSeedOption(77);
        EXPECT_EQ(RandomManager::GetSeedOption(), 77);
        EXPECT_NE(Sequence(), fixed);
        // Cleared while the app still lives, so the check after the block shows that the app's
        // seed went away with the app.
        RandomManager::SetSeedOption(std::nullopt);
    }
    EXPECT_EQ(RandomManager::GetSeedOption(), std::nullopt) << "no app, no option: the clock";
}

TEST_F(RandomManagerTest, SeededValuesArePinned)
{
    // Outputs of the standard mt19937 worked out independently of this code. A replay (--seed)
    // depends on draws mapping to the same values on every build.
    auto& random = RandomManager::Instance();
    EXPECT_EQ(random.GetRandBySeed(777), 2561272.0f / 16777215.0f);
    // The float for this seed is about 0.153, so scaling it would give 15. Integer draws therefore
    // have their own mapping, which must stay as stable as the float one.
    EXPECT_EQ(random.GetIntRandBySeed(0, 100, 777), 35);
    EXPECT_EQ(random.GetIntRandBySeed(-1000000, 1000000, -3), 407651);
}

TEST_F(RandomManagerTest, IntegerDrawsAreUnbiased)
{
    // A fixed seed keeps this statistical check from failing by chance.
    RandomManager::SetSeedOption(1);
    auto& random = RandomManager::Instance();
    std::map<int, int> hits;
    const int n = 60000;
    for (int i = 0; i < n; ++i) {
        ++hits[random.GetIntRand(0, 6)];
    }
    // Each value is due 10000 hits and may be off by 600. A value that never came up has no entry
    // here, but its share would push the others to about 0.2 and fail them.
    for (const auto& [value, count] : hits) {
        EXPECT_NEAR(count / static_cast<double>(n), 1.0 / 6, 0.01) << value;
    }
}

} // namespace
