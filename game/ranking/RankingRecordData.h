#pragma once

#include <cstdint>
#include <string>

// One row of the online ranking as the game sees it. Never written to disk by itself.
class RankingRecordData {
public:
    static constexpr int32_t PLAYER_INFO_BASE = 1000000000;  // leading 1 of the ten digits

    int32_t mUuid1 = 0;  // 0: no record
    int32_t mUuid2 = 0;
    int32_t mRank = 0;   // 1-based
    std::string mName;
    int32_t mScore = 0;  // floor * 10 + step
    int32_t mTime = 0;   // whole seconds
    int32_t mCoin = 0;
    int32_t mPlayerInfo = PLAYER_INFO_BASE;

    // Packs the looks and play of a run into ten decimal digits: 1 WW AA MM G II
    // (weapon, armour, killer monster, magma guards saturating at 9, input pattern).
    static int32_t CreatePlayerInfo(int32_t weaponId, int32_t armorId, int32_t monsterId,
                                    int32_t magmaGuardNum, int32_t inputTypeIndex);

    void InitRankingRecordData(int32_t uuid1, int32_t uuid2, int32_t rank, const std::string& name,
                               int32_t score, int32_t time, int32_t coin, int32_t playerInfo);

    // Unpacking; an id beyond the catalogue reads back as 0 (no look, no monster).
    int32_t GetWeaponId() const;
    int32_t GetArmorId() const;
    int32_t GetMonsterId() const;
    int32_t GetMagmaGuardNum() const;
    int32_t GetInputTypeIndex() const;

    static int32_t GetWeaponId(int32_t playerInfo);
    static int32_t GetArmorId(int32_t playerInfo);
    static int32_t GetMonsterId(int32_t playerInfo);
    static int32_t GetMagmaGuardNum(int32_t playerInfo);
    static int32_t GetInputTypeIndex(int32_t playerInfo);
};
