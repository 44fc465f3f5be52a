#pragma once

#include <memory>
#include <optional>
#include <string>

#include "data/ShareData.h"
#include "data/SystemSaveData.h"
#include "ranking/RankingSaveData.h"

namespace engine {
class FileSystem;
}

// The process-wide store: the text language, the six save-file paths, and the owner of the
// player record, the two ranking caches and the share data. Created and loaded on first use
// (each record from its main file, else its backup, else fresh defaults); lives until the
// process ends. Every other part reaches the records through it and changes them in place.
//
// Saving never raises anything to the caller: every failure is caught here and written in full
// to the debug log. A save writes the new file next to the old one first, so a crash at any
// moment leaves a loadable main file or a loadable backup.
class Global {
public:
    // The persistent data directory followed by "/cindermount{0}_{1}{2}.bytes"; built on first use.
    static std::string SAVE_PATH_FMT;
    // Larger files are damage (ours are well under 1 KiB); never read them into memory.
    static constexpr size_t MAX_SAVE_FILE_BYTES = 1u << 20;

    static Global& Instance();
    // Forgets the instance and the paths; the next Instance() creates and loads a new one.
    static void ResetInstance();

    // The file system under every load and save, for tests; set before the first Instance().
    // nullptr (the default) is the host's.
    static void SetFileSystem(engine::FileSystem* fileSystem);

    bool IsDebug() const { return mDebugFlg; }
    // Debug mode stays off in every build: whatever flg is, false is stored.
    void SetDebugFlg(bool flg);
    bool IsEnglish() const { return mEnglishFlg; }
    void SetEnglishFlg(bool flg) { mEnglishFlg = flg; }

    ShareData& GetShareData() { return mShareData; }
    SystemSaveData& GetSystemSD() { return mSystemSaveData; }
    RankingSaveData& GetRankingTop10SD() { return mRankingTop10SaveData; }
    RankingSaveData& GetRankingAroundSD() { return mRankingAroundSaveData; }

    // Write the record to its main file; the previous main file becomes the backup.
    void SaveSystemSD();
    void SaveRankingTop10SD();
    void SaveRankingAroundSD();

    // Deletes all six files and re-initialises the in-memory player record (name "").
    // The ranking caches, the share data, the language and the volumes keep their values.
    void DeleteAllSaveData();

    bool mDebugFlg = false;
    bool mEnglishFlg = true;
    std::string mSystemSavePath;
    std::string mSystemSaveBkPath;
    std::string mRankingTop10SavePath;
    std::string mRankingTop10SaveBkPath;
    std::string mRankingAroundSavePath;
    std::string mRankingAroundSaveBkPath;
    ShareData mShareData;
    SystemSaveData mSystemSaveData;
    RankingSaveData mRankingTop10SaveData;
    RankingSaveData mRankingAroundSaveData;

    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;
    ~Global();

private:
    Global();

    // The record in the file, or nothing when it is missing (silently) or unreadable (logged).
    template <class Record>
    std::optional<Record> LoadSaveData(const std::string& filePath);
    // Writes the record to filePath, keeping the previous good file as bkPath. True when the new
    // file is in place.
    template <class Record>
    bool SaveSaveData(const std::string& filePath, const std::string& bkPath, const Record& record);
    // Deletes the file if it exists; failures are logged.
    void DeleteSaveData(const std::string& filePath);

    static std::unique_ptr<Global> mInstance;
};
