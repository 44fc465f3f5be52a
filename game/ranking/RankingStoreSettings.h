#pragma once

#include "datastore/StoreTypes.h"

#include <optional>
#include <string>

// Where the ranking's store is and the application key, supplied with the build in
// <resources>/Settings/store.json ({"endpoint": "...", "appKey": "..."}) and overridable by the
// environment (CM_STORE_ENDPOINT, CM_STORE_APP_KEY) so a local store can be pointed at.
// Without an application key the online ranking stays off and the game plays on without it.
class RankingStoreSettings {
public:
    static constexpr const char* SETTINGS_PATH = "Settings/store.json";

    // settingsJson: the file's text, or empty when there is none.
    static std::optional<datastore::StoreConfig> Parse(const std::string& settingsJson, const char* envEndpoint,
                                                       const char* envAppKey);
    // Reads the file under the resource root and the environment.
    static std::optional<datastore::StoreConfig> Load();
};
