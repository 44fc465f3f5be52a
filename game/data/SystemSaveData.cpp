/*
 * Holds the rules for changing the player's record: reset, run counting and ad timing, coins, and
 * skin ownership. The run count and the ad guards together decide when an ad is due, so
 * SetAdGuardNum adjusts both. Skin methods first bring their flag array to full size and then
 * check the id, which lets them work on records loaded with short or absent arrays. Counters are
 * computed in 64 bits where the sum could pass the int range.
 */
#include "data/SystemSaveData.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"

namespace {

// Only the upper end is limited: 999999990 + 20 gives 999999999.
int CapAdd(int value, int num)
{
    // In 64 bits so that a large num cannot overflow before the cap applies.
    const int64_t sum = static_cast<int64_t>(value) + num;
    return sum < SystemSaveData::MAX_INT_VALUE ? static_cast<int>(sum) : SystemSaveData::MAX_INT_VALUE;
}

// Afterwards the array exists and has at least UNLOCK_FLG_NUM entries. A longer one is left as it
// is, so no ownership is cut off.
void BringToSize(std::optional<std::vector<bool>>& flags)
{
    if (!flags) {
        flags.emplace(SystemSaveData::UNLOCK_FLG_NUM, false);
        return;
    }
    if (flags->size() < static_cast<size_t>(SystemSaveData::UNLOCK_FLG_NUM)) {
        // Older files hold fewer skins: keep what they own, the new skins start locked.
        flags->resize(SystemSaveData::UNLOCK_FLG_NUM, false);
    }
}

// Needs an array already sized by BringToSize, since it indexes up to UNLOCK_FLG_NUM - 1. Entry 0
// is not counted even when true.
int CountOwned(const std::vector<bool>& flags)
{
    int count = 0;
    for (int i = 1; i < SystemSaveData::UNLOCK_FLG_NUM; ++i) {
        if (flags[static_cast<size_t>(i)]) {
            ++count;
        }
    }
    return count;
}

// Logs a bad id, so callers just return false or skip the write.
bool IsIndexIn(const std::vector<bool>& flags, int id, const char* what)
{
    if (id >= 0 && static_cast<size_t>(id) < flags.size()) {
        return true;
    }
    engine::Log::Write(std::string("SystemSaveData: ") + what + " id out of range: " + std::to_string(id));
    return false;
}

} // namespace

int SystemSaveData::CalcNcmbUuid2(std::chrono::system_clock::time_point utcNow)
{
    using namespace std::chrono;
    // floor rounds towards the past, so the hour stays in 0..23 even for times before 1970.
    const auto dayPoint = floor<days>(utcNow);
    const year_month_day ymd{dayPoint};
    const auto hour = duration_cast<hours>(utcNow - dayPoint).count();
    const int y = static_cast<int>(ymd.year());
    // The second modulo keeps a negative year in 0..999.
    const int yearPart = ((y % 1000) + 1000) % 1000;
    const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
    const int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
    // 5 March 2024, 14:xx UTC gives 1024030514. The largest possible result starts with 1999 and
    // so fits an int.
    return 1000000000 + yearPart * 1000000 + (m % 100) * 10000 + (d % 100) * 100 + static_cast<int>(hour % 100);
}

void SystemSaveData::InitSystemSaveData()
{
    InitSystemSaveData(std::chrono::system_clock::now());
}

void SystemSaveData::InitSystemSaveData(std::chrono::system_clock::time_point utcNow)
{
    mNcmbUuid1 = 0;
    mNcmbUuid2 = CalcNcmbUuid2(utcNow);
    mLanguage = 0;
    mPenaltyLevel = 0;
    mTotalPlayTime = 0;
    mTotalPlayNum = 0;
    mBestScore = 0;
    mSentScore = 0;
    mInputTypeIndex = 0;
    mCoinNum = 0;
    mTotalCoinNum = 0;
    mNewWeaponId = WeaponId::ZERO;
    mNewArmorId = ArmorId::ZERO;
    mBgmVolume = DEFAULT_BGM_VOLUME;
    mSeVolume = DEFAULT_SE_VOLUME;
    mFlashTime = DEFAULT_FLASH_TIME;
    mFlashBrightness = DEFAULT_FLASH_BRIGHTNESS;
    mSkinWeaponId = WeaponId::BRONZESWORD;
    mSkinArmorId = ArmorId::BRONZEARMOR;
    mPlayerName.clear();

    // Without the reset, BringToSize would keep the old array and earlier unlocks would survive.
    // After it, the setter builds an all-locked array and opens the starting skin.
    mWeaponUnlockFlgArray.reset();
    SetWeaponUnlockFlg(WeaponId::BRONZESWORD, true);
    mArmorUnlockFlgArray.reset();
    SetArmorUnlockFlg(ArmorId::BRONZEARMOR, true);

    mBgmIndex = 0;
    mBgmPlusNum = 0;
    mMagmaGuardNum = 0;
    mAdGuardNum = 0;
    mReviewRequestFlg = false;
}

void SystemSaveData::AddTotalPlayNum()
{
    const int64_t next = static_cast<int64_t>(mTotalPlayNum) + 1;
    mTotalPlayNum = next > MAX_INT_VALUE ? 0 : static_cast<int>(next);
}

int SystemSaveData::CalcAdInterval() const
{
    // Two ad guards give an interval of 5.
    return std::max(1, AD_INTERSTITIAL_INTERVAL + mAdGuardNum);
}

bool SystemSaveData::IsShowAdPlayNum() const
{
    // A count of 0 is a multiple too, so this is true before the first run is counted.
    return mTotalPlayNum % CalcAdInterval() == 0;
}

int SystemSaveData::CalcRestPlayNumForAd() const
{
    const int interval = CalcAdInterval();
    // A non-negative remainder keeps the answer in 1..interval even for a damaged count.
    const int rest = ((mTotalPlayNum % interval) + interval) % interval;
    // With interval 3, a count of 7 leaves 2 runs, and a count of 6 leaves 3 rather than 0.
    return interval - rest;
}

void SystemSaveData::SetAdGuardNum(int num)
{
    // Stored first because CalcAdInterval reads it; the count must be aligned to the new interval.
    // With 7 runs and num 1 the interval is 4 and the count drops to 4, leaving 4 runs to go.
    mAdGuardNum = num;
    const int interval = CalcAdInterval();
    mTotalPlayNum -= ((mTotalPlayNum % interval) + interval) % interval;
}

bool SystemSaveData::UpdateBestScore(int score)
{
    // An equal score is not a new best. mSentScore is left to the caller.
    if (score > mBestScore) {
        mBestScore = score;
        return true;
    }
    return false;
}

void SystemSaveData::SetSkinWeaponId(WeaponId::ID id) { mSkinWeaponId = id; }
// The skin ids are kept as int, the form the save table can store, and cast back on reading.
WeaponId::ID SystemSaveData::GetSkinWeaponId() const { return static_cast<WeaponId::ID>(mSkinWeaponId); }
void SystemSaveData::SetSkinArmorId(ArmorId::ID id) { mSkinArmorId = id; }
ArmorId::ID SystemSaveData::GetSkinArmorId() const { return static_cast<ArmorId::ID>(mSkinArmorId); }
void SystemSaveData::SetNewWeaponId(WeaponId::ID id) { mNewWeaponId = id; }
WeaponId::ID SystemSaveData::GetNewWeaponId() const { return static_cast<WeaponId::ID>(mNewWeaponId); }
void SystemSaveData::SetNewArmorId(ArmorId::ID id) { mNewArmorId = id; }
ArmorId::ID SystemSaveData::GetNewArmorId() const { return static_cast<ArmorId::ID>(mNewArmorId); }

bool SystemSaveData::CheckUuid(int uuid1, int uuid2) const
{
    return uuid1 == mNcmbUuid1 && uuid2 == mNcmbUuid2;
}

void SystemSaveData::AddCoin(int num)
{
    // The two caps apply separately, so the lifetime total can stand at its limit while the
    // balance still grows.
    mCoinNum = CapAdd(mCoinNum, num);
    mTotalCoinNum = CapAdd(mTotalCoinNum, num);
}

bool SystemSaveData::UseCoin(int num)
{
    // Spending the exact balance is allowed. On failure nothing changes, and the lifetime total is
    // never reduced.
    if (mCoinNum >= num) {
        mCoinNum -= num;
        return true;
    }
    return false;
}

void SystemSaveData::CheckWeaponUnlockFlgArray() { BringToSize(mWeaponUnlockFlgArray); }
void SystemSaveData::CheckArmorUnlockFlgArray() { BringToSize(mArmorUnlockFlgArray); }

// Not const, because counting may create or extend the flag array; the same holds for the other
// ownership queries.
int SystemSaveData::CalcHasWeaponNum()
{
    CheckWeaponUnlockFlgArray();
    return CountOwned(*mWeaponUnlockFlgArray);
}

bool SystemSaveData::IsUnlockWeapon(WeaponId::ID id)
{
    CheckWeaponUnlockFlgArray();
    if (!IsIndexIn(*mWeaponUnlockFlgArray, id, "weapon")) {
        return false;
    }
    return (*mWeaponUnlockFlgArray)[static_cast<size_t>(id)];
}

void SystemSaveData::SetWeaponUnlockFlg(WeaponId::ID id, bool flg)
{
    // Sizing comes before the id check, so an id that is new since the file was written is
    // accepted. An id outside the array is logged and the call has no other effect.
    CheckWeaponUnlockFlgArray();
    if (IsIndexIn(*mWeaponUnlockFlgArray, id, "weapon")) {
        (*mWeaponUnlockFlgArray)[static_cast<size_t>(id)] = flg;
    }
}

int SystemSaveData::CalcHasArmorNum()
{
    CheckArmorUnlockFlgArray();
    return CountOwned(*mArmorUnlockFlgArray);
}

bool SystemSaveData::IsUnlockArmor(ArmorId::ID id)
{
    CheckArmorUnlockFlgArray();
    if (!IsIndexIn(*mArmorUnlockFlgArray, id, "armor")) {
        return false;
    }
    return (*mArmorUnlockFlgArray)[static_cast<size_t>(id)];
}

void SystemSaveData::SetArmorUnlockFlg(ArmorId::ID id, bool flg)
{
    CheckArmorUnlockFlgArray();
    if (IsIndexIn(*mArmorUnlockFlgArray, id, "armor")) {
        (*mArmorUnlockFlgArray)[static_cast<size_t>(id)] = flg;
    }
}

SoundId::ID SystemSaveData::GetBgmId() const
{
    // Uses the chosen index alone and does not compare it with mBgmPlusNum.
    switch (mBgmIndex) {
    case 1: return SoundId::BGM_BATTLE2;
    case 2: return SoundId::BGM_BATTLE3;
    case 3: return SoundId::BGM_BATTLE4;
    default: return SoundId::BGM_BATTLE;
    }
}
