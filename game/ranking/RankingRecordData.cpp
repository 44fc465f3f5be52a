/*
 * Holds one ranking row and packs a run's details into a single ten-digit decimal number.
 * CreatePlayerInfo gives each value its own digit positions, and the getters divide and take
 * remainders at the same positions, so both sides must change together.
 */
#include "ranking/RankingRecordData.h"

namespace {

constexpr int32_t kMaxSkinId = 36;     // highest weapon / armour id
constexpr int32_t kMaxMonsterId = 22;  // highest monster id

// Non-negative remainder: a negative id must not borrow from the neighbouring digits.
int32_t Digits(int32_t value, int32_t modulus)
{
    // For -3 and modulus 100: the remainder is -3, adding 100 gives 97, and the last remainder
    // keeps 97.
    return ((value % modulus) + modulus) % modulus;
}

// Ids beyond the catalogue become 0, so a row from elsewhere cannot yield an id above the known
// maximum.
int32_t ZeroAbove(int32_t value, int32_t maxValue)
{
    return value > maxValue ? 0 : value;
}

} // namespace

int32_t RankingRecordData::CreatePlayerInfo(int32_t weaponId, int32_t armorId, int32_t monsterId,
                                            int32_t magmaGuardNum, int32_t inputTypeIndex)
{
    // Weapon 12, armour 5, monster 7, 15 guards and input 3 give 1120507903, the guards being
    // capped at 9. The largest possible result, 1999999999, still fits int32_t.
    const int32_t guardDigit = magmaGuardNum < 10 ? Digits(magmaGuardNum, 10) : 9;
    return PLAYER_INFO_BASE + Digits(weaponId, 100) * 10000000 + Digits(armorId, 100) * 100000 +
           Digits(monsterId, 100) * 1000 + guardDigit * 100 + Digits(inputTypeIndex, 100);
}

void RankingRecordData::InitRankingRecordData(int32_t uuid1, int32_t uuid2, int32_t rank,
                                              const std::string& name, int32_t score, int32_t time,
                                              int32_t coin, int32_t playerInfo)
{
    mUuid1 = uuid1;
    mUuid2 = uuid2;
    mRank = rank;
    mName = name;
    mScore = score;
    mTime = time;
    mCoin = coin;
    mPlayerInfo = playerInfo;
}

int32_t RankingRecordData::GetWeaponId(int32_t playerInfo)
{
    // For 1120507903 the division leaves 112, and the remainder by 100 drops the leading 1 to give
    // 12.
    return ZeroAbove(Digits(playerInfo / 10000000, 100), kMaxSkinId);
}

int32_t RankingRecordData::GetArmorId(int32_t playerInfo)
{
    return ZeroAbove(Digits(playerInfo / 100000, 100), kMaxSkinId);
}

int32_t RankingRecordData::GetMonsterId(int32_t playerInfo)
{
    return ZeroAbove(Digits(playerInfo / 1000, 100), kMaxMonsterId);
}

int32_t RankingRecordData::GetMagmaGuardNum(int32_t playerInfo)
{
    // A 9 here stands for nine or more, since packing caps the count.
    return Digits(playerInfo / 100, 10);
}

int32_t RankingRecordData::GetInputTypeIndex(int32_t playerInfo)
{
    return Digits(playerInfo, 100);
}

int32_t RankingRecordData::GetWeaponId() const { return GetWeaponId(mPlayerInfo); }
int32_t RankingRecordData::GetArmorId() const { return GetArmorId(mPlayerInfo); }
int32_t RankingRecordData::GetMonsterId() const { return GetMonsterId(mPlayerInfo); }
int32_t RankingRecordData::GetMagmaGuardNum() const { return GetMagmaGuardNum(mPlayerInfo); }
int32_t RankingRecordData::GetInputTypeIndex() const { return GetInputTypeIndex(mPlayerInfo); }
