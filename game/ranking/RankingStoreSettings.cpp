/*
 * Works out the store's address and application key in layers: a built-in local address, then the
 * settings file, then the environment, each overriding the one before. Load gathers the inputs and
 * Parse merges and checks them; an empty result means the online ranking is off.
 */
#include "ranking/RankingStoreSettings.h"

#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/render/Resources.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

std::optional<datastore::StoreConfig> RankingStoreSettings::Parse(const std::string& settingsJson,
                                                                  const char* envEndpoint, const char* envAppKey) {
    datastore::StoreConfig config;
    config.endpoint = "http://127.0.0.1:8750";
    if (!settingsJson.empty()) {
        // With exceptions turned off, malformed text gives a discarded value, which is not an
        // object and so fails the next check. Environment values do not rescue a broken file.
        nlohmann::json j = nlohmann::json::parse(settingsJson, nullptr, false);
        if (!j.is_object()) {
            engine::Log::Write("ranking store settings are not a JSON object; the online ranking is off");
            return std::nullopt;
        }
        // A value of the wrong type is ignored and leaves the earlier setting in place.
        if (j.contains("endpoint") && j["endpoint"].is_string()) config.endpoint = j["endpoint"].get<std::string>();
        if (j.contains("appKey") && j["appKey"].is_string()) config.appKey = j["appKey"].get<std::string>();
    }
    // A variable that is set but empty counts as not set.
    if (envEndpoint != nullptr && *envEndpoint != '\0') config.endpoint = envEndpoint;
    if (envAppKey != nullptr && *envAppKey != '\0') config.appKey = envAppKey;
    if (config.appKey.empty()) {
        engine::Log::Write("no application key for the ranking store; the online ranking is off");
        return std::nullopt;
    }
    if (config.endpoint.rfind("http://", 0) != 0 && config.endpoint.rfind("https://", 0) != 0) {
        engine::Log::Write("the ranking store address must start with http:// or https://; the online ranking is off");
        return std::nullopt;
    }
    return config;
}

std::optional<datastore::StoreConfig> RankingStoreSettings::Load() {
    std::string text;
    const std::string path = engine::Resources::Root() + "/" + SETTINGS_PATH;
    try {
        engine::FileSystem& fs = engine::FileSystem::Host();
        if (fs.Exists(path)) {
            std::vector<uint8_t> bytes = fs.ReadFile(path, 16 * 1024);
            text.assign(bytes.begin(), bytes.end());
        }
    } catch (const std::exception& e) {
        // After a failed read, text is still empty, so Parse carries on with the defaults and the
        // environment.
        engine::Log::Write(std::string("ranking store settings could not be read: ") + e.what());
    }
    return Parse(text, std::getenv("CM_STORE_ENDPOINT"), std::getenv("CM_STORE_APP_KEY"));
}
