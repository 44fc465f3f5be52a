/*
 * Answers questions about monster kinds from one constant table and a few rule functions, without
 * keeping any state. Names, picture cells and intervals are read by using the ID as the row index,
 * after a range check that supplies a fallback for other values. The placement rules are separate:
 * one looks at the previous step's monster, the other at the step number, and a kind suits a step
 * only if both accept it.
 */
#include "world/MonsterId.h"

namespace {

// Rows are matched to IDs by position alone, so a new ID needs its row at the same index. A row
// left out at the end would be zero-filled, with null names.
struct MonsterRow {
    const char* eng;
    const char* jpn;
    int picIndex;
    int interval;
};

// Indexed by MonsterId::ID, 0..22.
constexpr MonsterRow kMonsters[MonsterId::NUM] = {
    {"???", "???", 0, 1},                              // ZERO
    {"Magma", "マグマ", 7, 2},                          // MAGMA
    {"Coin", "コイン", 17, 1},                          // COIN
    {"Coin effect", "コインエフェクト", 17, 1},          // COIN_EFFECT
    {"Unknown", "正体不明", 6, 1},                      // UNKNOWN
    {"Side needle", "壁針", 9, 1},                      // NEEDLE_SIDE
    {"Floor needle", "床針", 9, 4},                     // NEEDLE_UP
    {"Ceiling needle", "天井針", 9, 5},                 // NEEDLE_DOWN
    {"Slime", "スライム", 2, 1},                        // SLIME
    {"Plant", "葉っぱ", 50, 1},                         // PLANT
    {"Flame", "フレイム", 47, 6},                       // FLAME
    {"Cactus", "サボティ", 41, 2},                      // CACTUS
    {"Mush", "キノッピ", 25, 7},                        // MUSH
    {"Bat", "バット", 38, 3},                           // BAT
    {"Moler", "モグタン", 19, 9},                       // MOLER
    {"Ghost", "ゴースト", 15, 4},                       // GHOST
    {"Gloom", "グルーム", 44, 7},                       // GLOOM
    {"Mud eye", "マッドアイ", 30, 7},                   // MUDEYE
    {"Man eater", "マンイーター", 50, 5},               // MANEATER
    {"Drill slime", "ドリルスライム", 57, 6},           // DRILLSLIME
    {"Jelly", "ジェリー", 76, 3},                       // JELLY
    {"Mimic", "ミミック", 95, 5},                       // MIMIC
    {"Copter", "コプター", 114, 4},                     // COPTER
};

bool IsInTable(MonsterId::ID id)
{
    // ZERO has a row but counts as outside, so it gets the callers' fallback values.
    return id >= MonsterId::MAGMA && id <= MonsterId::COPTER;
}

// Bit n allows value base + n after the given previous monster; values outside the mask's
// span are allowed.
bool IsAllowedByMask(MonsterId::ID id, int base, unsigned mask)
{
    // With base 7 and mask 13862, GHOST (15) gives bit 8, which is clear, so it is refused; MUSH
    // (12) gives bit 5, which is set, so it is allowed.
    const int bit = static_cast<int>(id) - base;
    if (bit < 0 || bit > 15) {
        return true;
    }
    return ((mask >> bit) & 1u) != 0;
}

} // namespace

std::string MonsterId::GetName(ID id, bool eng)
{
    if (!IsInTable(id)) {
        return "???";
    }
    return eng ? kMonsters[id].eng : kMonsters[id].jpn;
}

std::string MonsterId::GetDeathStr(ID id, bool eng)
{
    switch (id) {
    case MAGMA: return eng ? "Burned by magma" : "マグマで焼けた";
    case NEEDLE_SIDE: return eng ? "Skewering with a needle" : "壁の針に突っ込んだ";
    case NEEDLE_UP: return eng ? "Skewering with a needle" : "床の針を踏んだ";
    case NEEDLE_DOWN: return eng ? "Skewering with a needle" : "天井の針で串刺しになった";
    case FLAME: return eng ? "Flame surprise" : "フレイムの不意打ちを受けた";
    case CACTUS: return eng ? "Cactus needle" : "サボティのトゲが刺さった";
    case MUSH: return eng ? "Mushroom spore" : "キノッピの胞子で苦しくなった";
    case BAT: return eng ? "Bat clash" : "バットが顔面にぶつかった";
    case MOLER: return eng ? "Mole horn" : "モグタンのツノが刺さった";
    case GHOST: return eng ? "Ghost surprise" : "ゴーストにビックリした";
    case GLOOM: return eng ? "Gloom darkness" : "グルームの闇に呑まれた";
    case MUDEYE: return eng ? "Mud eye collision" : "マッドアイにつまづいた";
    case MANEATER: return eng ? "Man eater tooth" : "マンイーターに噛まれた";
    case DRILLSLIME: return eng ? "Slime drill" : "スライムドリルに貫かれた";
    case JELLY: return eng ? "Jelly needle" : "ジェリーの針に飛び込んだ";
    case MIMIC: return eng ? "Mimic panic" : "ミミックに腰を抜かした";
    case COPTER: return eng ? "Copter clash" : "コプターとごっつん";
    default: return eng ? "Damage" : "やられた";
    }
}

int MonsterId::GetBasePicIndex(ID id)
{
    return IsInTable(id) ? kMonsters[id].picIndex : 0;
}

int MonsterId::GetActionInterval(ID id)
{
    return IsInTable(id) ? kMonsters[id].interval : 1;
}

bool MonsterId::IsAbleChangeCoin(ID id)
{
    switch (id) {
    case ZERO:
    case NEEDLE_SIDE:
    case NEEDLE_UP:
    case NEEDLE_DOWN:
        return false;
    // Everything not listed may change, including COIN, COIN_EFFECT and values outside the enum.
    default:
        return true;
    }
}

// The rule has a direction: COPTER may not follow BAT, but BAT may follow COPTER. The first
// matching previous kind decides, so the order of the checks matters.
bool MonsterId::IsAblePutNear(ID id, ID prevId)
{
    // This has to come before the masks, because both would let their own needle repeat: NEEDLE_UP
    // lies below its mask's base, and NEEDLE_DOWN has its bit set. Kinds not listed here go on to
    // the rules below.
    if (id == prevId) {
        switch (id) {
        case NEEDLE_UP:
        case NEEDLE_DOWN:
        case MUSH:
        case BAT:
        case GLOOM:
        case MIMIC:
        case COPTER:
            return false;
        default:
            break;
        }
    }
    if (prevId == NEEDLE_UP) {
        // Allows SLIME, PLANT, MUSH, GLOOM, MUDEYE, DRILLSLIME, JELLY among 7..22.
        return IsAllowedByMask(id, 7, 13862u);
    }
    if (prevId == COPTER) {
        return id != CACTUS;
    }
    if (prevId == NEEDLE_DOWN) {
        // Refuses NEEDLE_UP, MOLER, MIMIC among 6..21.
        return IsAllowedByMask(id, 6, 32510u);
    }
    // COPTER (22) after NEEDLE_DOWN never gets here; it would be bit 16, past the mask's span, and
    // is allowed above.
    return !(prevId == BAT && id == COPTER);
}

bool MonsterId::IsAblePutPosition(ID id, int stepNum)
{
    // Steps count from 0, so this is the ninth of the ten; the other steps take any kind.
    if (stepNum != 8) {
        return true;
    }
    switch (id) {
    case NEEDLE_DOWN:
    case BAT:
    case JELLY:
    case COPTER:
        return false;
    default:
        return true;
    }
}
