/*
 * Builds the save paths, loads three records into memory and writes them back by way of a temp
 * file and a backup. The constructor's order matters: paths come first, then the player record,
 * then the language, volumes, flash and monster settings taken from it, and last the two rankings.
 * Callers edit the records in place, and those edits reach the disk only through the save calls.
 * Loads, saves and deletions all go through one replaceable file system.
 */
#include "data/Global.h"

#include <exception>
#include <utility>
#include <vector>

#include "audio/AudioManager.h"
#include "data/ArmorId.h"
#include "data/SaveDataCodec.h"
#include "data/WeaponId.h"
#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/PersistentDataPath.h"
#include "engine/platform/Platform.h"

std::string Global::SAVE_PATH_FMT;
std::unique_ptr<Global> Global::mInstance;

namespace {

// Not owned: it must outlive every load and save made through it. ResetInstance leaves it set.
engine::FileSystem* gFileSystem = nullptr;

engine::FileSystem& Files() {
    return gFileSystem != nullptr ? *gFileSystem : engine::FileSystem::Host();
}

// Fills {0}, {1} and {2} in the file-name part only, so a data directory with braces in its
// name stays as it is.
std::string FormatSavePath(const std::string& fmt, const std::string& a0, const std::string& a1, const std::string& a2) {
    // With "/d{0}/cindermount{0}_{1}{2}.bytes" and the arguments "", "system" and "_bk" this gives
    // "/d{0}/cindermount_system_bk.bytes". Without a slash the whole string counts as the file
    // name.
    const size_t slash = fmt.find_last_of('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::string out = fmt.substr(0, start);
    for (size_t i = start; i < fmt.size(); ++i) {
        // The length test keeps the look-ahead inside the string. Anything else in braces, such as
        // {3}, is copied unchanged.
        if (fmt[i] == '{' && i + 2 < fmt.size() && fmt[i + 2] == '}' && fmt[i + 1] >= '0' && fmt[i + 1] <= '2') {
            out += fmt[i + 1] == '0' ? a0 : fmt[i + 1] == '1' ? a1 : a2;
            // Together with the loop's own step this passes the three characters of the
            // placeholder.
            i += 2;
        } else {
            out += fmt[i];
        }
    }
    return out;
}

} // namespace

Global& Global::Instance() {
    // mInstance is set only once the constructor has returned, so nothing the constructor calls
    // may use Instance(): that would start a second construction, and so on without end.
    if (!mInstance) mInstance.reset(new Global());
    return *mInstance;
}

// Edits not yet saved are lost, and references taken from the old instance's getters become
// invalid.
void Global::ResetInstance() {
    mInstance.reset();
    SAVE_PATH_FMT.clear();
}

void Global::SetFileSystem(engine::FileSystem* fileSystem) {
    gFileSystem = fileSystem;
}

Global::~Global() = default;

Global::Global() {
    mDebugFlg = false;
    // Only a default: a stored mLanguage of 1 or 2 replaces it below, and any other value keeps
    // it.
    mEnglishFlg = !engine::Platform::IsJapanese();

    // A format assigned before the first Instance() is kept, which lets the files go elsewhere.
    // ResetInstance clears it, so assign it after a reset.
    if (SAVE_PATH_FMT.empty()) SAVE_PATH_FMT = engine::GetPersistentDataPath() + "/cindermount{0}_{1}{2}.bytes";
    mSystemSavePath = FormatSavePath(SAVE_PATH_FMT, "", "system", "");
    mSystemSaveBkPath = FormatSavePath(SAVE_PATH_FMT, "", "system", "_bk");
    mRankingTop10SavePath = FormatSavePath(SAVE_PATH_FMT, "", "top10", "");
    mRankingTop10SaveBkPath = FormatSavePath(SAVE_PATH_FMT, "", "top10", "_bk");
    mRankingAroundSavePath = FormatSavePath(SAVE_PATH_FMT, "", "around", "");
    mRankingAroundSaveBkPath = FormatSavePath(SAVE_PATH_FMT, "", "around", "_bk");

    // mShareData was created with its defaults.

    if (auto loaded = LoadSaveData<SystemSaveData>(mSystemSavePath)) {
        // The backup is tried when the main file is missing as well as when it cannot be decoded.
        mSystemSaveData = std::move(*loaded);
    } else if (auto backup = LoadSaveData<SystemSaveData>(mSystemSaveBkPath)) {
        mSystemSaveData = std::move(*backup);
    } else {
        mSystemSaveData.InitSystemSaveData();
        mSystemSaveData.mPlayerName = "";
    }

    if (mSystemSaveData.mLanguage == 1) mEnglishFlg = true;
    if (mSystemSaveData.mLanguage == 2) mEnglishFlg = false;

    // The record holds percentages and the audio manager takes gains, so 50 becomes 0.5. This call
    // also creates the audio manager if there is none yet, so a scene tree of one's own must be
    // set earlier.
    AudioManager::Instance().SetSeVolume(static_cast<float>(mSystemSaveData.mSeVolume) / 100.0f);
    AudioManager::Instance().SetBgmVolume(static_cast<float>(mSystemSaveData.mBgmVolume) / 100.0f);

    mShareData.SetFlashSetting(mSystemSaveData.mFlashTime, mSystemSaveData.mFlashBrightness);
    // Worked out once from the loaded skins; changing the skin ids in the record later does not
    // update these two by itself.
    mShareData.mHateMonsterId = WeaponId::GetHateMonster(static_cast<WeaponId::ID>(mSystemSaveData.mSkinWeaponId));
    mShareData.mFavariteMonsterId = ArmorId::GetFavoriteMonster(static_cast<ArmorId::ID>(mSystemSaveData.mSkinArmorId));

    if (auto loaded = LoadSaveData<RankingSaveData>(mRankingTop10SavePath)) {
        mRankingTop10SaveData = std::move(*loaded);
    } else if (auto backup = LoadSaveData<RankingSaveData>(mRankingTop10SaveBkPath)) {
        mRankingTop10SaveData = std::move(*backup);
    } else {
        mRankingTop10SaveData.InitRankingSaveData(10);
    }

    if (auto loaded = LoadSaveData<RankingSaveData>(mRankingAroundSavePath)) {
        mRankingAroundSaveData = std::move(*loaded);
    } else if (auto backup = LoadSaveData<RankingSaveData>(mRankingAroundSaveBkPath)) {
        mRankingAroundSaveData = std::move(*backup);
    } else {
        mRankingAroundSaveData.InitRankingSaveData(30);
    }
}

void Global::SetDebugFlg(bool /*flg*/) {
    mDebugFlg = false;
}

void Global::SaveSystemSD() {
    // The result is dropped, so a failed save shows only in the log.
    SaveSaveData(mSystemSavePath, mSystemSaveBkPath, mSystemSaveData);
}

void Global::SaveRankingTop10SD() {
    SaveSaveData(mRankingTop10SavePath, mRankingTop10SaveBkPath, mRankingTop10SaveData);
}

void Global::SaveRankingAroundSD() {
    SaveSaveData(mRankingAroundSavePath, mRankingAroundSaveBkPath, mRankingAroundSaveData);
}

void Global::DeleteAllSaveData() {
    DeleteSaveData(mSystemSavePath);
    DeleteSaveData(mSystemSaveBkPath);
    // A save cut off by a crash can leave its temp file behind, so that goes too.
    DeleteSaveData(engine::FileSystem::TempPathFor(mSystemSavePath));
    mSystemSaveData.InitSystemSaveData();
    mSystemSaveData.mPlayerName = "";
    DeleteSaveData(mRankingTop10SavePath);
    DeleteSaveData(mRankingTop10SaveBkPath);
    DeleteSaveData(engine::FileSystem::TempPathFor(mRankingTop10SavePath));
    DeleteSaveData(mRankingAroundSavePath);
    DeleteSaveData(mRankingAroundSaveBkPath);
    DeleteSaveData(engine::FileSystem::TempPathFor(mRankingAroundSavePath));
}

template <class Record>
std::optional<Record> Global::LoadSaveData(const std::string& filePath) {
    try {
        engine::FileSystem& fs = Files();
        if (!fs.Exists(filePath)) return std::nullopt;  // first start: nothing to say
        const std::vector<uint8_t> bytes = fs.ReadFile(filePath, MAX_SAVE_FILE_BYTES);
        // Decoding into a local record means that a failure halfway throws the partial data away
        // and leaves the caller's record as it was.
        Record record;
        SaveDataCodec::Decode(bytes, record);
        return record;
    } catch (const std::exception& e) {
        engine::Log::Write("Global: cannot load " + filePath + ": " + e.what());
    } catch (...) {
        engine::Log::Write("Global: cannot load " + filePath + ": unknown error");
    }
    return std::nullopt;
}

template <class Record>
bool Global::SaveSaveData(const std::string& filePath, const std::string& bkPath, const Record& record) {
    engine::FileSystem& fs = Files();
    const std::string temp = engine::FileSystem::TempPathFor(filePath);
    const std::string dir = engine::FileSystem::DirectoryOf(filePath);
    try {
        const std::vector<uint8_t> bytes = SaveDataCodec::Encode(record);
        fs.CreateDirectories(dir);
        // The new content is complete and on disk before anything of the old is touched.
        fs.WriteFileSynced(temp, bytes);
        // Only a good main file may replace the backup: after a damaged main file was loaded
        // from its backup, that backup is still the last good version.
        if (fs.Exists(filePath) && LoadSaveData<Record>(filePath)) fs.Rename(filePath, bkPath);
        // If the process dies just before this rename, the main file may already be gone, but then
        // it has become the backup, which the constructor loads instead.
        fs.Rename(temp, filePath);
        // A rename changes the directory, not the file's content, so the directory is synced as
        // well to make it last through a power cut.
        fs.SyncDirectory(dir);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Write("Global: cannot save " + filePath + ": " + e.what());
    } catch (...) {
        engine::Log::Write("Global: cannot save " + filePath + ": unknown error");
    }
    // Leave no half-written temp file behind (best effort: the disk may be gone).
    try {
        // The failure may have come before the temp file was written or after it was renamed away,
        // hence the test.
        if (fs.Exists(temp)) fs.Remove(temp);
    } catch (const std::exception& e) {
        engine::Log::Write("Global: cannot remove " + temp + ": " + e.what());
    }
    return false;
}

void Global::DeleteSaveData(const std::string& filePath) {
    // Each deletion catches its own errors, so one file that cannot be removed does not keep
    // DeleteAllSaveData from the others.
    try {
        engine::FileSystem& fs = Files();
        if (fs.Exists(filePath)) fs.Remove(filePath);
    } catch (const std::exception& e) {
        engine::Log::Write("Global: cannot delete " + filePath + ": " + e.what());
    }
}
