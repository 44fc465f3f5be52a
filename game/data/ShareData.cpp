/*
 * Keeps state shared in memory and converts the saved flash percentages to the units used at run
 * time. Floor times gather in the play log through SetPlayLog; CreateGhostTimeMap then makes them
 * the ghost that GetGhostPassTime reads.
 */
#include "data/ShareData.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"

namespace {

// Shortest text that reads back as the same float ("1.5", "0.33333334").
std::string FloatText(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // to_chars writes no terminator, so the end pointer bounds the text.
    return std::string(buffer, result.ptr);
}

} // namespace

ShareData::ShareData()
{
    InitShareData();
}

void ShareData::InitShareData()
{
    mRankingDataDownloadReserveFlg = false;
    mRankingDataDownloadFinishFlg = false;
    mFlashTime = 0.5f;
    mFlashBrightness = 0.5f;
    mFavariteMonsterId = MonsterId::PLANT;
    mHateMonsterId = MonsterId::ZERO;
    mGhostTimeMap.clear();
    mPlayLogMap.clear();
}

void ShareData::SetFlashSetting(int timeValue, int brightnessValue)
{
    // A stored 75 becomes 0.75; until this is called the value is 0.5.
    mFlashTime = static_cast<float>(timeValue) / 100.0f;
    mFlashBrightness = static_cast<float>(brightnessValue) / 100.0f;
}

void ShareData::ResetPlayLogMap()
{
    mPlayLogMap.clear();
}

void ShareData::SetPlayLog(int floorNum, float time)
{
    engine::Log::Write("varek log : " + std::to_string(floorNum) + " : " + FloatText(time));
    mPlayLogMap[floorNum] = time;
}

void ShareData::CreateGhostTimeMap()
{
    // The swap copies nothing. Call ResetPlayLogMap before logging a new run, or the former
    // ghost's floors remain in it.
    mGhostTimeMap.swap(mPlayLogMap);
}

float ShareData::GetGhostPassTime(int floorNum) const
{
    const auto it = mGhostTimeMap.find(floorNum);
    return it == mGhostTimeMap.end() ? 0.0f : it->second;
}
