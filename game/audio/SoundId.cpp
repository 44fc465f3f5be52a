/*
 * Turns a sound number into its clip path by indexing a table, after a range check.
 */
#include "audio/SoundId.h"

#include <array>

namespace {

// Position is the only link to the enum: entry 13 is the clip of BGM_TITLE. A missing row would
// leave a null pointer at the end.
constexpr std::array<const char*, SoundId::NUM> kPaths = {
    "",
    "Sounds/se_quenbright_system23",
    "Sounds/pp_off_off",
    "Sounds/se_quenbright_system42",
    "Sounds/pp_other_pyoko",
    "Sounds/pp_hit_normal2",
    "Sounds/se_quenbright_retro22",
    "Sounds/pp_hit_normal3",
    "Sounds/se_quenbright_retro12",
    "Sounds/pp_item_get_small_treasure",
    "Sounds/pp_hit_normal",
    "Sounds/pp_trap_fall",
    "Sounds/pp_battle_enemy_destroy",
    "Sounds/8bit-Field01",
    "Sounds/8bit-act05_stage02",
    "Sounds/8bit-STAGE1",
    "Sounds/8bit-Battle01",
    "Sounds/8bit-Battle02",
    "Sounds/8bit-ME_INN",
    "Sounds/ME013-090610-get01-wav",
};

} // namespace

std::string SoundId::GetResourcePath(ID id) {
    const int i = static_cast<int>(id);
    // NUM doubles as "no music", so it must not reach the index.
    if (i <= SE_ZERO || i >= NUM) return {};
    return kPaths[static_cast<size_t>(i)];
}
