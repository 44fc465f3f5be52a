/*
 * Loads, saves and deletes the store identity as a small JSON file. Exceptions derived from
 * std::exception are logged here and not passed on, so a disk problem does not stop the caller.
 */
#include "ranking/StoreCredentialFile.h"

#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"

#include <nlohmann/json.hpp>

#include <utility>

StoreCredentialFile::StoreCredentialFile(engine::FileSystem& fs, std::string path) : mFs(fs), mPath(std::move(path)) {}

std::optional<datastore::Credentials> StoreCredentialFile::Load() {
    try {
        // A missing file is the normal state before the first registration, so it is not logged.
        if (!mFs.Exists(mPath)) return std::nullopt;
        std::vector<uint8_t> bytes = mFs.ReadFile(mPath, 4096);
        nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        // Both fields must be present as strings; half an identity counts as none.
        if (j.is_object() && j.contains("installationId") && j["installationId"].is_string() && j.contains("secret") &&
            j["secret"].is_string()) {
            return datastore::Credentials{j["installationId"].get<std::string>(), j["secret"].get<std::string>()};
        }
        engine::Log::Write("store identity file is unreadable, registering again: " + mPath);
    } catch (const std::exception& e) {
        engine::Log::Write(std::string("store identity file could not be read: ") + e.what());
    }
    return std::nullopt;
}

void StoreCredentialFile::Save(const std::optional<datastore::Credentials>& credentials) {
    try {
        // An empty optional means the identity is to be forgotten, so the file is removed.
        if (!credentials) {
            if (mFs.Exists(mPath)) mFs.Remove(mPath);
            return;
        }
        nlohmann::json j = {{"installationId", credentials->installationId}, {"secret", credentials->secret}};
        std::string text = j.dump();
        // The span only points into text, which therefore has to live until the write returns.
        mFs.WriteFileDurable(mPath, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    } catch (const std::exception& e) {
        engine::Log::Write(std::string("store identity file could not be written: ") + e.what());
    }
}
