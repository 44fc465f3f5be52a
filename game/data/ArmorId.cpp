/*
 * Answers questions about an armour id from two tables indexed by that id: one holds the display
 * names in two languages, the other the monster tied to the skin. Only the position links a row to
 * its id, so both tables must keep the enum's order and length. The lookups test the range first
 * and return a fallback for a number outside it.
 */
#include "data/ArmorId.h"

#include "world/RandomManager.h"

namespace {

struct NameRow {
    const char* eng;
    const char* jpn;
};

// Row 9 is CAT EAR because CATEAR is 9. A missing row would leave null pointers in the last one,
// and a std::string must not be built from null.
constexpr NameRow kNames[ArmorId::NUM] = {
    {"-", "ー"},
    {"BRONZE ARMOR", "ブロンズアーマー"},
    {"PLAIN CLOTH", "村人の服"},
    {"THIEF ROBE", "盗賊服"},
    {"FIGHTER SUIT", "ファイタースーツ"},
    {"IDOL DRESS", "アイドルドレス"},
    {"MAGIC ROBE", "マジックローブ"},
    {"DRAGON SUIT", "ドラゴンスーツ"},
    {"PRIEST ROBE", "僧侶服"},
    {"CAT EAR", "猫耳"},
    {"NINJA ROBE", "忍び衣"},
    {"MONK PANTS", "モンクパンツ"},
    {"VAMPIRE CAPE", "ドラキュラマント"},
    {"SAMURAI ROBE", "侍服"},
    {"DWARF ARMOR", "ドワーフアーマー"},
    {"KAPPA SUIT", "カッパスーツ"},
    {"PARTY DRESS", "パーティドレス"},
    {"BLACK COAT", "ブラックコート"},
    {"TREASURE HAT", "探検服"},
    {"CLOWN ROBE", "道化師の服"},
    {"FENG SHUI ROBE", "風水ローブ"},
    {"TWIN TAIL", "ツインテール"},
    {"IRON ARMOR", "アイアンアーマー"},
    {"DEVIL SUIT", "デビルスーツ"},
    {"LEAF PANTS", "葉っぱ"},
    {"ANIMAL PANTS", "アニマルパンツ"},
    {"SQUID DRESS", "ゲソドレス"},
    {"ROBOT ARMOR", "ロボットアーマー"},
    {"MOLE SUIT", "モグメット"},
    {"PIRATE CLOTH", "海賊服"},
    {"MERMAID FIN", "マーメイドフィン"},
    {"CHONMAGE", "チョンマゲ"},
    {"HORN DRESS", "ツノドレス"},
    {"TARAKO", "タラコ"},
    {"GHOST ROBE", "白装束"},
    {"AFRO", "アフロ"},
    {"BUNNY DRESS", "うさ耳バンド"},
};

} // namespace

// Skins may share a monster (BAT stands for both DRAGONSUIT and VAMPIRECAPE), so a monster does
// not lead back to a single skin.
const MonsterId::ID ArmorId::FAVORITE_MONSTER_ARRAY[ArmorId::NUM] = {
    MonsterId::ZERO,        // ZERO
    MonsterId::SLIME,       // BRONZEARMOR
    MonsterId::MUDEYE,      // PLAINCLOTH
    MonsterId::MANEATER,    // THIEFROBE
    MonsterId::NEEDLE_UP,   // FIGHTERSUIT
    MonsterId::MUSH,        // IDOLDRESS
    MonsterId::FLAME,       // MAGICROBE
    MonsterId::BAT,         // DRAGONSUIT
    MonsterId::GHOST,       // PRIESTROBE
    MonsterId::MUSH,        // CATEAR
    MonsterId::NEEDLE_DOWN, // NINJAROBE
    MonsterId::MOLER,       // MONKPANTS
    MonsterId::BAT,         // VAMPIRECAPE
    MonsterId::NEEDLE_DOWN, // SAMURAIROBE
    MonsterId::MUDEYE,      // DWARFARMOR
    MonsterId::MUDEYE,      // KAPPASUIT
    MonsterId::DRILLSLIME,  // PARTYDRESS
    MonsterId::GLOOM,       // BLACKCOAT
    MonsterId::CACTUS,      // TREASUREHAT
    MonsterId::FLAME,       // CLOWNROBE
    MonsterId::SLIME,       // FENGSHUIROBE
    MonsterId::FLAME,       // TWINTAIL
    MonsterId::COPTER,      // IRONARMOR
    MonsterId::JELLY,       // DEVILSUIT
    MonsterId::CACTUS,      // LEAFPANTS
    MonsterId::MOLER,       // ANIMALPANTS
    MonsterId::DRILLSLIME,  // SQUIDDRESS
    MonsterId::COPTER,      // ROBOTARMOR
    MonsterId::MOLER,       // MOLESUIT
    MonsterId::MANEATER,    // PIRATECLOTH
    MonsterId::SLIME,       // MERMAIDFIN
    MonsterId::CACTUS,      // CHONMAGE
    MonsterId::NEEDLE_UP,   // HORNDRESS
    MonsterId::JELLY,       // TARAKO
    MonsterId::GHOST,       // GHOSTROBE
    MonsterId::GLOOM,       // AFRO
    MonsterId::MUSH,        // BUNNYDRESS
};

std::string ArmorId::GetName(ID id, bool eng)
{
    if (id < ZERO || id >= NUM) {
        return "???";
    }
    return eng ? kNames[id].eng : kNames[id].jpn;
}

int ArmorId::GetArmorNum()
{
    // NUM also counts ZERO, so this is 37 - 1 = 36, which is the highest valid id as well.
    return NUM - 1;
}

MonsterId::ID ArmorId::GetFavoriteMonster(ID id)
{
    // Global casts the skin number of a loaded record straight to an ID, so the range has to be
    // tested before indexing.
    if (id < ZERO || id >= NUM) {
        return MonsterId::ZERO;
    }
    return FAVORITE_MONSTER_ARRAY[id];
}

ArmorId::ID ArmorId::GetRandomArmor()
{
    // The upper bound is exclusive: the arguments 1 and 37 give 1..36, so neither ZERO nor NUM
    // comes out.
    return static_cast<ID>(RandomManager::Instance().GetIntRand(BRONZEARMOR, NUM));
}
