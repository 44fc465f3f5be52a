#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "audio/SoundId.h"
#include "data/ArmorId.h"
#include "data/WeaponId.h"

// The one persistent record of the player. Fields are public: many parts of the game read and
// change them directly; the methods hold the rules that more than one caller relies on.
// The declaration order of the fields is the order of the members in the save file.
// Nothing here writes to disk; Global decides when the record is saved.
class SystemSaveData {
public:
    static constexpr int MAX_INT_VALUE = 999999999;     // cap of coins, wrap of the run counter
    static constexpr int AD_INTERSTITIAL_INTERVAL = 3;  // runs between interstitials without ad guards
    static constexpr int MAX_MAGMA_GUARD_NUM = 10;
    static constexpr int MAX_AD_GUARD_NUM = 2;
    static constexpr int DEFAULT_BGM_VOLUME = 50;
    static constexpr int DEFAULT_SE_VOLUME = 50;
    static constexpr int DEFAULT_FLASH_TIME = 75;
    static constexpr int DEFAULT_FLASH_BRIGHTNESS = 75;
    static constexpr int UNLOCK_FLG_NUM = 37;  // WeaponId::NUM == ArmorId::NUM

    int mNcmbUuid1 = 0;        // 0 while the player has no ranking row
    int mNcmbUuid2 = 0;        // made from the UTC clock by InitSystemSaveData
    int mPenaltyLevel = 0;
    int mLanguage = 0;         // 0 system language, 1 English, 2 Japanese
    std::string mPlayerName;
    int mTotalPlayTime = 0;    // seconds, all scenes together
    int mTotalPlayNum = 0;     // runs started
    int mBgmVolume = DEFAULT_BGM_VOLUME;  // percent
    int mSeVolume = DEFAULT_SE_VOLUME;    // percent
    int mBestScore = 0;
    int mSentScore = 0;
    int mInputTypeIndex = 0;   // 0..17
    int mFlashTime = DEFAULT_FLASH_TIME;              // hundredths of a second
    int mFlashBrightness = DEFAULT_FLASH_BRIGHTNESS;  // percent
    int mSkinWeaponId = WeaponId::BRONZESWORD;
    int mSkinArmorId = ArmorId::BRONZEARMOR;
    int mNewWeaponId = WeaponId::ZERO;
    int mNewArmorId = ArmorId::ZERO;
    int mCoinNum = 0;
    int mTotalCoinNum = 0;
    // Entry i belongs to skin id i. Absent or short in records read from older files; every
    // method that touches one first brings it to UNLOCK_FLG_NUM entries.
    std::optional<std::vector<bool>> mWeaponUnlockFlgArray;
    std::optional<std::vector<bool>> mArmorUnlockFlgArray;
    int mBgmIndex = 0;         // run music chosen in the shop, 0..3
    int mBgmPlusNum = 0;       // extra run music bought, 0..3
    int mMagmaGuardNum = 0;    // 0..MAX_MAGMA_GUARD_NUM
    int mAdGuardNum = 0;       // 0..MAX_AD_GUARD_NUM
    bool mReviewRequestFlg = false;

    // Every field to its default, mNcmbUuid2 from the current UTC hour.
    void InitSystemSaveData();
    void InitSystemSaveData(std::chrono::system_clock::time_point utcNow);
    // 1YYYMMDDHH from a UTC time: a 1, the last three digits of the year, month, day, hour.
    static int CalcNcmbUuid2(std::chrono::system_clock::time_point utcNow);

    // One more run; wraps to 0 past MAX_INT_VALUE.
    void AddTotalPlayNum();
    // True when an interstitial is due: the run count is a multiple of the interval.
    bool IsShowAdPlayNum() const;
    // Runs left until the next interstitial, 1..interval.
    int CalcRestPlayNumForAd() const;
    // Stores the ad guards and drops the run count to the start of a full new interval.
    void SetAdGuardNum(int num);
    // 3 + mAdGuardNum runs; never below 1 so that a damaged record cannot divide by zero.
    int CalcAdInterval() const;

    bool UpdateBestScore(int score);

    void SetSkinWeaponId(WeaponId::ID id);
    WeaponId::ID GetSkinWeaponId() const;
    void SetSkinArmorId(ArmorId::ID id);
    ArmorId::ID GetSkinArmorId() const;
    void SetNewWeaponId(WeaponId::ID id);
    WeaponId::ID GetNewWeaponId() const;
    void SetNewArmorId(ArmorId::ID id);
    ArmorId::ID GetNewArmorId() const;

    // True when the ranking row with these ids is the player's own.
    bool CheckUuid(int uuid1, int uuid2) const;

    // Adds to the coins owned and to the coins ever earned, each capped at MAX_INT_VALUE.
    void AddCoin(int num);
    // Spends num coins when the player has them.
    bool UseCoin(int num);

    // Owned weapon skins: true entries 1..36.
    int CalcHasWeaponNum();
    bool IsUnlockWeapon(WeaponId::ID id);
    void SetWeaponUnlockFlg(WeaponId::ID id, bool flg);
    int CalcHasArmorNum();
    bool IsUnlockArmor(ArmorId::ID id);
    void SetArmorUnlockFlg(ArmorId::ID id, bool flg);

    // The run music chosen in the shop: BGM_BATTLE2..4 for 1..3, BGM_BATTLE for anything else.
    SoundId::ID GetBgmId() const;

private:
    void CheckWeaponUnlockFlgArray();
    void CheckArmorUnlockFlgArray();
};
