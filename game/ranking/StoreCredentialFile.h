#pragma once

#include "datastore/DataStore.h"

#include <string>

namespace engine {
class FileSystem;
}

// Keeps the installation's store identity in a file of its own in the persistent data
// directory, apart from the save files whose format is fixed. Written durably; unreadable or
// damaged content counts as no identity, so the installation registers again.
class StoreCredentialFile final : public datastore::CredentialStore {
public:
    static constexpr const char* FILE_NAME = "cindermount_store_installation.json";

    StoreCredentialFile(engine::FileSystem& fs, std::string path);

    std::optional<datastore::Credentials> Load() override;
    void Save(const std::optional<datastore::Credentials>& credentials) override;

private:
    engine::FileSystem& mFs;
    std::string mPath;
};
