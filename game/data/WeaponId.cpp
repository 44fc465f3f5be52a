/*
 * Keeps the fixed per-weapon data in two tables, display names and disfavoured monsters, and
 * answers lookups on them. Both tables are indexed directly by the weapon id, so their row order
 * must follow the enum exactly. The two lookups test the id's range before indexing and return a
 * fallback value for a bad one. The weapon count and the random draw both leave out entry ZERO,
 * which stands for no real weapon.
 */
#include "data/WeaponId.h"

#include "world/RandomManager.h"

namespace {

struct NameRow {
    const char* eng;
    const char* jpn;
};

// Row n belongs to id n, so a new weapon needs its row at the same position as its enum value. An
// extra row fails to compile, but a missing one leaves null pointers at the end, and GetName would
// then build a std::string from null.
constexpr NameRow kNames[WeaponId::NUM] = {
    {"-", "ー"},
    {"BRONZE SWORD", "ブロンズソード"},
    {"LONG SPEAR", "ロングスピア"},
    {"IRON HAMMER", "アイアンハンマー"},
    {"RAPIER", "レイピア"},
    {"KITCHEN KNIFE", "包丁"},
    {"EXCALIBUR", "エクスカリバー"},
    {"BUSTER SWORD", "バスターソード"},
    {"SAW", "ノコギリ"},
    {"CANDY", "キャンディ"},
    {"AXE", "アックス"},
    {"DEATH SCYTHE", "デスサイズ"},
    {"PICKEL", "ツルハシ"},
    {"MEAT", "骨付き肉"},
    {"BRANCH", "木の枝"},
    {"CARROT", "ニンジン"},
    {"PARTIZAN", "パルチザン"},
    {"HALBERT", "ハルバート"},
    {"FROZEN FISH", "冷凍サンマ"},
    {"CROSS", "クロス"},
    {"PICO HAMMER", "ピコピコハンマー"},
    {"FIRE ROD", "ファイアロッド"},
    {"AQUA ROD", "アクアロッド"},
    {"LEAF ROD", "リーフロッド"},
    {"HOLY ROD", "ホーリーロッド"},
    {"BONE ROD", "ボーンロッド"},
    {"STUPA", "卒塔婆"},
    {"DEVIL CANE", "デビルステッキ"},
    {"CARD", "トランプ"},
    {"LEEK", "ネギ"},
    {"BOUQUET", "ブーケ"},
    {"EYE BALL", "目玉"},
    {"ANCIENT SWORD", "古代の剣"},
    {"LOVE STICK", "ラブスティック"},
    {"LONGINUS", "ロンギヌフの槍"},
    {"MARACAS", "マラカス"},
    {"DUCK", "アヒルさん"},
};

} // namespace

// The trailing comments name the weapon of each row; the compiler checks only that there are not
// too many rows, not their order.
const MonsterId::ID WeaponId::HATE_MONSTER_ARRAY[WeaponId::NUM] = {
    MonsterId::ZERO,        // ZERO
    MonsterId::SLIME,       // BRONZESWORD
    MonsterId::BAT,         // LONGSPEAR
    MonsterId::NEEDLE_UP,   // IRONHAMMER
    MonsterId::CACTUS,      // RAPIER
    MonsterId::BAT,         // KITCHENKNIFE
    MonsterId::GLOOM,       // EXCALIBUR
    MonsterId::NEEDLE_UP,   // BUSTERSWORD
    MonsterId::CACTUS,      // SAW
    MonsterId::DRILLSLIME,  // CANDY
    MonsterId::COPTER,      // AXE
    MonsterId::JELLY,       // DEATHSCYTHE
    MonsterId::MUDEYE,      // PICKEL
    MonsterId::FLAME,       // MEAT
    MonsterId::MUDEYE,      // BRANCH
    MonsterId::MOLER,       // CARROT
    MonsterId::NEEDLE_DOWN, // PARTIZAN
    MonsterId::CACTUS,      // HALBERT
    MonsterId::JELLY,       // FROZENFISH
    MonsterId::GHOST,       // CROSS
    MonsterId::MOLER,       // PICOHAMMER
    MonsterId::FLAME,       // FIREROD
    MonsterId::SLIME,       // AQUAROD
    MonsterId::MANEATER,    // LEAFROD
    MonsterId::GLOOM,       // HOLYROD
    MonsterId::NEEDLE_DOWN, // BONEROD
    MonsterId::GHOST,       // STUPA
    MonsterId::GHOST,       // DEVILCANE
    MonsterId::SLIME,       // CARD
    MonsterId::MANEATER,    // LEEK
    MonsterId::MUSH,        // BOUQUET
    MonsterId::DRILLSLIME,  // EYEBALL
    MonsterId::FLAME,       // ANCIENTSWORD
    MonsterId::MUSH,        // LOVESTICK
    MonsterId::GLOOM,       // LONGINUS
    MonsterId::COPTER,      // MARACAS
    MonsterId::BAT,         // DUCK
};

std::string WeaponId::GetName(ID id, bool eng)
{
    // An enum variable can hold a number outside its enumerators, for instance after a cast from a
    // stored integer, so both ends are tested.
    if (id < ZERO || id >= NUM) {
        return "???";
    }
    return eng ? kNames[id].eng : kNames[id].jpn;
}

int WeaponId::GetWeaponNum()
{
    // NUM counts ZERO as well, so 37 entries give 36 weapons.
    return NUM - 1;
}

MonsterId::ID WeaponId::GetHateMonster(ID id)
{
    if (id < ZERO || id >= NUM) {
        return MonsterId::ZERO;
    }
    return HATE_MONSTER_ARRAY[id];
}

WeaponId::ID WeaponId::GetRandomWeapon()
{
    // Starting at BRONZESWORD keeps ZERO out of the draw. NUM serves as an exclusive upper bound,
    // which makes DUCK (36) the highest result.
    return static_cast<ID>(RandomManager::Instance().GetIntRand(BRONZESWORD, NUM));
}
