// Runs of the tower in the real binary, headless on the fixed clock with a fixed seed, checked
// through the --dump-state lines. The tower a seed draws comes from the game's own lottery, so
// each case first looks at the floors it is given (the state lines show the hero's floor) and
// plans its taps from the monsters' turn tables; a seed that cannot show the case is skipped for
// the next one.
#include <gtest/gtest.h>

#include "../support/ProcessTest.h"

#include <array>
#include <cstdint>
#include <iomanip>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "world/GameCalcUtil.h"
#include "world/MonsterId.h"
#include "world/UnitMonster.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr double kFirstTap = 1.0;  // on the title, before its first demo beat (1.4 s)
constexpr double kTapGap = 0.35;   // a calm rhythm: 0.7 s actions

// Seeds to try: the one known to show the case first, then the others up to `last`, so a change
// of the lottery costs time but not the case.
std::vector<int> Seeds(int known, int last) {
    std::vector<int> out{known};
    for (int s = 1; s <= last; ++s) {
        if (s != known) out.push_back(s);
    }
    return out;
}

enum class Mv { F, B, H };

struct Tap {
    double at;
    Mv mv;
    int floor;  // the hero's floor when the tap lands: front is screen right on odd floors
};

std::string KeyOf(const Tap& t) {
    if (t.mv == Mv::H) return "up";
    const bool frontLeft = GameCalcUtil::IsLeftDirFloor(t.floor);
    const bool left = t.mv == Mv::F ? frontLeft : !frontLeft;
    return left ? "left" : "right";
}

std::string ScriptOf(const std::vector<Tap>& taps) {
    std::ostringstream s;
    s.precision(6);
    s << std::fixed;
    for (const Tap& t : taps) s << "AT " << t.at << " key " << KeyOf(t) << "\n";
    return s.str();
}

struct GameRun {
    int exitCode = -1;
    std::string log;
    std::string out;
    std::vector<json> lines;  // the world's state lines, in order
};

// The main scene with a fresh record, a seed and a script, for `seconds` of game time. The window
// is one pixel per canvas unit: the run does not depend on it, and drawing is most of a frame.
GameRun PlayMain(const fs::path& dir, int seed, const std::string& script, double seconds, bool headless = true,
             const std::string& launcher = "") {
    static int serial = 0;
    const fs::path scriptFile = dir / ("script" + std::to_string(++serial) + ".txt");
    std::ofstream(scriptFile) << script;
    const fs::path data = dir / ("data" + std::to_string(serial));
    const auto frames = static_cast<long>(seconds * 60.0) + 1;
    const std::string cmd = launcher + " '" + Env("CM_BINARY_DIR") + "/bin/cindermount' " +
                            (headless ? "--headless " : "") + "--scene MainScene --dump-state --fixed-step 0.0166666667 --window 144x256" +
                            " --seed " + std::to_string(seed) + " --frames " + std::to_string(frames) + " --data-dir '" +
                            data.string() + "' --script '" + scriptFile.string() + "' 2>'" + (dir / "log.txt").string() +
                            "' >'" + (dir / "out.txt").string() + "'";
    GameRun r;
    const int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.log = Slurp(dir / "log.txt");
    r.out = Slurp(dir / "out.txt");
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() != '{') continue;
        json j = json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.contains("monsters")) r.lines.push_back(std::move(j));
    }
    return r;
}

MonsterId::ID IdOf(const std::string& name) {
    static const char* const names[] = {"ZERO",      "MAGMA",       "COIN",  "COIN_EFFECT", "UNKNOWN", "NEEDLE_SIDE",
                                        "NEEDLE_UP", "NEEDLE_DOWN", "SLIME", "PLANT",       "FLAME",   "CACTUS",
                                        "MUSH",      "BAT",         "MOLER", "GHOST",       "GLOOM",   "MUDEYE",
                                        "MANEATER",  "DRILLSLIME",  "JELLY", "MIMIC",       "COPTER"};
    for (int i = 0; i < MonsterId::NUM; ++i) {
        if (name == names[i]) return static_cast<MonsterId::ID>(i);
    }
    return MonsterId::ZERO;
}

// The base floor as a state line shows it, played forward by the monsters' own tables.
struct Sim {
    struct Mon {
        MonsterId::ID id = MonsterId::ZERO;
        int turn = 0;
        int hp = 1;
    };
    std::array<Mon, 10> m;
    int floor = 1;
    int step = 0;
    bool dead = false;
    bool up = false;
    std::string what;  // the last move's outcome: step, slash, bounce, hop, up, death

    static Sim FromLine(const json& line) {
        Sim s;
        s.floor = line["floor"];
        s.step = line["step"];
        const auto& ms = line["monsters"];
        for (size_t k = 0; k < 10 && k < ms.size(); ++k) {
            s.m[k].id = IdOf(ms[k]["id"]);
            s.m[k].turn = ms[k]["turn"];
            s.m[k].hp = ms[k]["hp"];
        }
        return s;
    }
    UnitMonster::STATE At(int k) const {
        if (k < 0 || k > 9 || m[k].id == MonsterId::ZERO) return UnitMonster::THROUGH;
        return UnitMonster::GetStateOf(m[k].id, m[k].turn);
    }
    // What a move does first: the slain are gone, then every monster takes a turn.
    void Advance() {
        for (Mon& x : m) {
            if (x.hp <= 0) x = Mon{};
            x.turn = (x.turn + 1) % MonsterId::GetActionInterval(x.id);
        }
    }
    void Do(Mv mv) {
        Advance();
        using S = UnitMonster;
        if (mv == Mv::H) {
            if (step == 8) {
                up = true;
                what = "up";
            } else if (At(step) == S::ATTACK) {
                dead = true;
                what = "death";
            } else {
                what = "hop";
            }
            return;
        }
        const bool front = mv == Mv::F;
        const int t = front ? std::min(step + 1, 9) : std::max(step - 1, 0);
        const S::STATE c = At(t);
        if (c == S::ATTACK || (!front && (c == S::STAND_LIGHT || c == S::STAND_HEAVY || c == S::STAND_GUARD))) {
            dead = true;
            what = "death";
        } else if (c == S::STAND_LIGHT) {
            m[t].hp -= 1;
            step = t;
            what = "slash";
        } else if (c == S::THROUGH) {
            what = t != step ? "step" : "hop";
            step = t;
        } else {
            if (c == S::STAND_HEAVY) m[t].hp -= 1;
            dead = At(step) == S::ATTACK;
            what = dead ? "death" : "bounce";
        }
    }
};

bool Survives(const Sim& s, int depth) {
    if (s.dead) return false;
    if (s.up || depth == 0) return true;
    for (Mv mv : {Mv::F, Mv::H, Mv::B}) {
        Sim c = s;
        c.Do(mv);
        if (Survives(c, depth - 1)) return true;
    }
    return false;
}

// The next safe move on the way up: forward where it can be done, else waiting in place.
std::optional<Mv> SafeMove(const Sim& s) {
    for (Mv mv : {Mv::F, Mv::H, Mv::B}) {
        Sim c = s;
        c.Do(mv);
        if (Survives(c, 3)) return mv;
    }
    return std::nullopt;
}

// A plan under way: the taps so far and the floor as it will stand after them.
struct Plan {
    std::vector<Tap> taps;
    Sim sim;
    double next = kFirstTap;

    void Add(Mv mv) {
        taps.push_back({next, mv, sim.floor});
        sim.Do(mv);
        next += kTapGap;
    }
    // Safe moves until `stop` says so (checked before each move) or the hero leaves the floor.
    bool WalkUntil(const std::function<bool(const Sim&)>& stop, int maxMoves = 40) {
        for (int i = 0; i < maxMoves && !sim.up; ++i) {
            if (stop(sim)) return true;
            const auto mv = SafeMove(sim);
            if (!mv) return false;
            Add(*mv);
        }
        return stop(sim);
    }
    bool ClimbFloor() {
        return WalkUntil([](const Sim&) { return false; }) || sim.up;
    }
    double End() const { return next + 1.0; }
};

class WorldRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cm_world_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        static const bool hasMainScene = [this] {
            const GameRun r = PlayMain(dir, 1, "", 0.02);
            return r.log.find("no scene named 'MainScene'") == std::string::npos;
        }();
        if (!hasMainScene) GTEST_SKIP() << "this build of the game does not register MainScene yet";
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    // The title of a seed: its first state line in TITLE_MAIN shows floor 1 as the first tap finds it.
    std::optional<Plan> Title(int seed) {
        const GameRun r = PlayMain(dir, seed, "", 0.9);
        if (r.exitCode != 0) {
            ADD_FAILURE() << r.log;
            return std::nullopt;
        }
        for (const json& j : r.lines) {
            if (j["state"] == "TITLE_MAIN") {
                Plan p;
                p.sim = Sim::FromLine(j);
                return p;
            }
        }
        ADD_FAILURE() << "no TITLE_MAIN line:\n" << r.out;
        return std::nullopt;
    }

    // Plays the plan's taps so far and continues it from the floor the hero has reached.
    bool Reach(int seed, Plan& p) {
        const GameRun r = PlayMain(dir, seed, ScriptOf(p.taps), p.next + 0.05);
        if (r.exitCode != 0 || r.lines.empty()) return false;
        const json& last = r.lines.back();
        if (last["state"] != "GAME_MAIN" && last["state"] != "GAME_START") return false;
        const Sim seen = Sim::FromLine(last);
        p.sim = seen;
        return true;
    }

    // The plan that brings the hero to the start of `floor` for a seed.
    std::optional<Plan> ToFloor(int seed, int floor) {
        auto p = Title(seed);
        if (!p) return std::nullopt;
        while (p->sim.floor < floor) {
            if (!p->ClimbFloor() || !p->sim.up) return std::nullopt;
            if (!Reach(seed, *p)) return std::nullopt;
        }
        return p;
    }

    GameRun Play(int seed, const Plan& p, double extra = 1.0) {
        GameRun r = PlayMain(dir, seed, ScriptOf(p.taps), p.End() + extra);
        EXPECT_EQ(r.exitCode, 0) << r.log;
        return r;
    }

    // The line the n-th move (counted from 1) wrote.
    static const json* MoveLine(const GameRun& r, int n) {
        for (const json& j : r.lines) {
            if (j["event"] == "move" && j["moves"] == n) return &j;
        }
        return nullptr;
    }

    fs::path dir;
};

} // namespace

// ---- the cases ----

TEST_F(WorldRun, TheFirstStepScoresEleven) {
    Plan p;
    p.sim.floor = 1;
    p.taps.push_back({kFirstTap, Mv::F, 1});
    p.next = kFirstTap + kTapGap;
    const GameRun r = Play(1, p);
    const json* m = MoveLine(r, 1);
    ASSERT_NE(m, nullptr) << r.out;
    EXPECT_EQ((*m)["state"], "TITLE_MAIN");
    EXPECT_EQ((*m)["floor"], 1);
    EXPECT_EQ((*m)["step"], 1);
    EXPECT_EQ((*m)["score"], 11);
    EXPECT_EQ((*m)["action"], "STEP_FRONT");
    // The next frame starts the run.
    bool started = false;
    for (const json& j : r.lines) started = started || j["state"] == "GAME_START";
    EXPECT_TRUE(started) << r.out;
}

TEST_F(WorldRun, ASlashThroughAPlant) {
    for (int seed : Seeds(1, 20)) {
        auto p = Title(seed);
        ASSERT_TRUE(p);
        int plantStep = -1;
        const bool found = p->WalkUntil([&](const Sim& s) {
            Sim c = s;
            c.Do(Mv::F);
            if (c.what == "slash" && s.m[static_cast<size_t>(s.step + 1)].id == MonsterId::PLANT) {
                plantStep = s.step + 1;
                return true;
            }
            return false;
        });
        if (!found) continue;
        p->Add(Mv::F);  // the slash
        p->Add(Mv::H);  // one more move: the plant is gone by then
        const GameRun r = Play(seed, *p);
        const int n = static_cast<int>(p->taps.size());
        const json* slash = MoveLine(r, n - 1);
        const json* after = MoveLine(r, n);
        ASSERT_TRUE(slash && after) << r.out;
        EXPECT_EQ((*slash)["action"], "ATTACK_THROUGH");
        EXPECT_EQ((*slash)["step"], plantStep);
        EXPECT_EQ((*slash)["monsters"][plantStep]["id"], "PLANT");
        EXPECT_EQ((*slash)["monsters"][plantStep]["hp"], 0);
        EXPECT_EQ((*after)["monsters"][plantStep]["id"], "ZERO");
        EXPECT_EQ((*after)["state"], "GAME_MAIN");
        return;
    }
    FAIL() << "no seed of 1..20 puts a plant in reach";
}

TEST_F(WorldRun, AHeavySlimeOfThreeHitsTakesThreeBumps) {
    for (int seed : Seeds(1, 60)) {
        auto p = Title(seed);
        ASSERT_TRUE(p);
        int slimeStep = -1;
        const bool found = p->WalkUntil([&](const Sim& s) {
            const auto& next = s.m[static_cast<size_t>(std::min(s.step + 1, 9))];
            if (next.id == MonsterId::SLIME && next.hp == 3) {
                slimeStep = s.step + 1;
                return true;
            }
            return false;
        });
        if (!found) continue;
        const int before = static_cast<int>(p->taps.size());
        for (int i = 0; i < 4; ++i) p->Add(Mv::F);  // three bumps, then the step onto its place
        if (p->sim.dead || p->sim.step != slimeStep) continue;
        const GameRun r = Play(seed, *p);
        for (int hit = 1; hit <= 3; ++hit) {
            const json* m = MoveLine(r, before + hit);
            ASSERT_NE(m, nullptr) << r.out;
            EXPECT_EQ((*m)["action"], "ATTACK_REFLECT") << hit;
            EXPECT_EQ((*m)["step"], slimeStep - 1);
            EXPECT_EQ((*m)["monsters"][slimeStep]["id"], "SLIME");
            EXPECT_EQ((*m)["monsters"][slimeStep]["hp"], 3 - hit);
        }
        const json* through = MoveLine(r, before + 4);
        ASSERT_NE(through, nullptr);
        EXPECT_EQ((*through)["monsters"][slimeStep]["id"], "ZERO");
        EXPECT_EQ((*through)["step"], slimeStep);
        EXPECT_EQ((*through)["action"], "STEP_FRONT");
        return;
    }
    FAIL() << "no seed of 1..60 puts a three-hit slime in reach";
}

TEST_F(WorldRun, TheSideNeedleAtStepNineAndAFatalMoveOfNineTenths) {
    for (int seed : Seeds(1, 20)) {
        auto p = Title(seed);
        ASSERT_TRUE(p);
        if (!p->WalkUntil([](const Sim& s) { return s.step == 8; })) continue;
        // A quick last tap: a fatal move still animates for 0.9 s.
        p->next -= kTapGap - 0.1;
        p->Add(Mv::F);
        const GameRun r = Play(seed, *p, 2.0);
        const json* m = MoveLine(r, static_cast<int>(p->taps.size()));
        ASSERT_NE(m, nullptr) << r.out;
        EXPECT_EQ((*m)["state"], "GAME_DAMAGE");
        EXPECT_EQ((*m)["action"], "DEATH_FRONT");
        EXPECT_EQ((*m)["attacker"], "NEEDLE_SIDE");
        EXPECT_EQ((*m)["lastMoveDir"], 1);
        EXPECT_EQ((*m)["score"], 19);
        EXPECT_EQ((*m)["step"], 8);
        EXPECT_NEAR((*m)["actionTime"].get<double>(), 0.9, 1e-6);
        // ...and the run goes on to its result.
        EXPECT_EQ(r.lines.back()["state"], "RESULT_MAIN") << r.out;
        return;
    }
    FAIL() << "no seed of 1..20 lets the hero reach step 8";
}

TEST_F(WorldRun, AHopFromStepEightGoesUpUnderAnAttackingMonster) {
    // Floor 3 may hold a needle that comes up from the floor on step 8.
    for (int seed : Seeds(3, 40)) {
        auto p = ToFloor(seed, 3);
        if (!p) continue;
        if (p->sim.m[8].id != MonsterId::NEEDLE_UP) continue;
        // Arrive on step 8 while the needle is down, and hop just as it thrusts.
        const bool ready = p->WalkUntil([](const Sim& s) {
            if (s.step != 7) return false;
            Sim c = s;
            c.Do(Mv::F);
            if (c.dead || c.step != 8) return false;
            c.Advance();
            return c.At(8) == UnitMonster::ATTACK;
        });
        if (!ready) continue;
        p->Add(Mv::F);
        p->Add(Mv::H);
        if (!p->sim.up) continue;
        const GameRun r = Play(seed, *p);
        const int n = static_cast<int>(p->taps.size());
        const json* onEight = MoveLine(r, n - 1);
        const json* hop = MoveLine(r, n);
        ASSERT_TRUE(onEight && hop) << r.out;
        EXPECT_EQ((*onEight)["floor"], 3);
        EXPECT_EQ((*onEight)["step"], 8);
        const int turn = (*onEight)["monsters"][8]["turn"];
        EXPECT_EQ(UnitMonster::GetStateOf(MonsterId::NEEDLE_UP, (turn + 1) % 4), UnitMonster::ATTACK);
        EXPECT_EQ((*hop)["action"], "GO_NEXT_FLOOR");
        EXPECT_EQ((*hop)["floor"], 4);
        EXPECT_EQ((*hop)["step"], 0);
        EXPECT_EQ((*hop)["state"], "GAME_MAIN");
        EXPECT_EQ((*hop)["score"], 40);
        return;
    }
    FAIL() << "no seed of 1..40 puts a floor needle on step 8 of floor 3";
}

TEST_F(WorldRun, WalkingBackIntoAMonsterKillsWithDeathBack) {
    // Floor 2 has floor needles: pass one while it is down, then step back as it thrusts.
    for (int seed : Seeds(2, 40)) {
        auto p = ToFloor(seed, 2);
        if (!p) continue;
        const bool ready = p->WalkUntil([](const Sim& s) {
            if (s.step < 1 || s.m[static_cast<size_t>(s.step - 1)].id != MonsterId::NEEDLE_DOWN) return false;
            Sim c = s;
            c.Advance();
            return c.At(s.step - 1) == UnitMonster::ATTACK;
        });
        if (!ready || p->sim.up) continue;
        p->Add(Mv::B);
        if (!p->sim.dead) continue;
        const GameRun r = Play(seed, *p);
        const json* m = MoveLine(r, static_cast<int>(p->taps.size()));
        ASSERT_NE(m, nullptr) << r.out;
        EXPECT_EQ((*m)["state"], "GAME_DAMAGE");
        EXPECT_EQ((*m)["action"], "DEATH_BACK");
        EXPECT_EQ((*m)["attacker"], "NEEDLE_DOWN");
        EXPECT_EQ((*m)["lastMoveDir"], -1);
        EXPECT_EQ((*m)["floor"], 2);
        return;
    }
    FAIL() << "no seed of 1..40 lets the hero pass a floor needle on floor 2";
}

TEST_F(WorldRun, StandingStillTheMagmaBurnsTheHeroTenSecondsIn) {
    Plan p;
    p.sim.floor = 1;
    p.taps = {{kFirstTap, Mv::F, 1}, {kFirstTap + 0.5, Mv::B, 1}};  // start the run, then stand on step 0
    const GameRun r = PlayMain(dir, 1, ScriptOf(p.taps), 14.0);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    const json* death = nullptr;
    for (const json& j : r.lines) {
        if (j["state"] == "GAME_DAMAGE") {
            death = &j;
            break;
        }
    }
    ASSERT_NE(death, nullptr) << r.out;
    EXPECT_EQ((*death)["attacker"], "MAGMA");
    EXPECT_EQ((*death)["action"], "DEATH_MAGMA");
    EXPECT_EQ((*death)["step"], 0);
    EXPECT_NEAR((*death)["playTime"].get<double>(), 10.0, 0.05);
    EXPECT_NEAR((*death)["magma"].get<double>(), 10.5, 0.03);
}

TEST_F(WorldRun, TheTappingRhythmSetsTheActionLength) {
    // Hops on step 1 of floor 1, which is always empty.
    struct Beat {
        double gap;
        double action;
    };
    const std::vector<Beat> beats = {{0.1, 0.3}, {0.2, 0.4}, {0.3, 0.6}, {1.0, 0.9}};
    Plan p;
    p.sim.floor = 1;
    double t = kFirstTap;
    p.taps.push_back({t, Mv::F, 1});
    t += 1.0;
    p.taps.push_back({t, Mv::H, 1});
    for (const Beat& b : beats) {
        t += b.gap;
        p.taps.push_back({t, Mv::H, 1});
    }
    const GameRun r = PlayMain(dir, 1, ScriptOf(p.taps), t + 0.5);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    for (size_t i = 0; i < beats.size(); ++i) {
        const json* m = MoveLine(r, static_cast<int>(i) + 3);
        ASSERT_NE(m, nullptr) << r.out;
        EXPECT_EQ((*m)["action"], "HOP");
        // The fixed clock puts taps on whole frames: within one frame either way.
        EXPECT_NEAR((*m)["actionTime"].get<double>(), beats[i].action, 2.0 / 60.0 + 1e-6) << beats[i].gap;
    }
}

// ---- the seeded replay ----

// A fixed script of 300 taps, ten a second: the arrow keys, the hop key and touches where the retry button
// stands on the result screen (elsewhere in the run the same point is a touch area), drawn by a
// fixed generator of the test's own.
std::string ReplayScript() {
    std::uint32_t x = 20261223u;
    std::ostringstream s;
    s << std::fixed << std::setprecision(3);
    for (int i = 0; i < 300; ++i) {
        x = x * 1664525u + 1013904223u;
        const std::uint32_t r = (x >> 16) % 100;
        s << "AT " << 1.0 + 0.1 * i << " ";
        if (r < 40) {
            s << "key right\n";
        } else if (r < 60) {
            s << "key left\n";
        } else if (r < 85) {
            s << "key up\n";
        } else {
            s << "touch 42 -76\n";
        }
    }
    return s.str();
}

std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

TEST_F(WorldRun, ASeededReplayEndsInTheSameStateEveryTimeHeadlessAndWindowed) {
    const std::string script = ReplayScript();
    const double seconds = 1.0 + 0.1 * 300 + 1.0;  // a windowed run keeps to real time
    const GameRun a = PlayMain(dir, 7, script, seconds);
    ASSERT_EQ(a.exitCode, 0) << a.log;
    ASSERT_FALSE(a.lines.empty());
    // The script really plays: many moves, deaths and retries.
    int retries = 0;
    for (const json& j : a.lines) retries += j["state"] == "RETRY" ? 1 : 0;
    EXPECT_GE(a.lines.back()["moves"].get<int>(), 100) << a.out;
    EXPECT_GE(retries, 2) << a.out;

    const GameRun b = PlayMain(dir, 7, script, seconds);
    ASSERT_EQ(b.exitCode, 0) << b.log;
    EXPECT_EQ(Fnv1a(b.out), Fnv1a(a.out));
    EXPECT_EQ(b.lines.back().dump(), a.lines.back().dump());

    // Another seed draws another tower, so the hash does see the game.
    const GameRun other = PlayMain(dir, 8, script, seconds);
    EXPECT_NE(Fnv1a(other.out), Fnv1a(a.out));

    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const GameRun w = PlayMain(dir, 7, script, seconds, false,
                               "env -u SDL_VIDEODRIVER SDL_RENDER_DRIVER=software ASAN_OPTIONS=detect_leaks=0 "
                               "xvfb-run -a -s '-screen 0 800x900x24'");
    ASSERT_EQ(w.exitCode, 0) << w.log;
    EXPECT_EQ(Fnv1a(w.out), Fnv1a(a.out)) << "the windowed run differs";
}
