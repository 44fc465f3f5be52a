/*
 * Connects the ranking client to its store at start-up and then drains that client's finished
 * requests on every Update.
 */
#include "ranking/RankingClientPump.h"

#include "datastore/DataStore.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/io/FileSystem.h"
#include "engine/io/PersistentDataPath.h"
#include "ranking/MyNCMBManager.h"
#include "ranking/RankingStoreSettings.h"
#include "ranking/StoreCredentialFile.h"

#include <memory>

void RankingClientPump::Update(float /*deltaTime*/) { MyNCMBManager::Instance().UpdateMyNCMBManager(); }

void RankingClientPump::Install() {
    if (auto config = RankingStoreSettings::Load()) {
        // Static because the store is handed a plain pointer to it and goes on using it after
        // Install returns.
        static StoreCredentialFile credentials(engine::FileSystem::Host(),
                                               engine::GetPersistentDataPath() + "/" + StoreCredentialFile::FILE_NAME);
        MyNCMBManager::Instance().SetDataStore(std::make_shared<datastore::DataStore>(*config, &credentials));
    }
    engine::App* app = engine::App::Get();
    // Without an App there is no tree to hold the pump, so no node is created.
    if (app == nullptr) return;
    engine::Node* node = app->Tree().CreateNode("RankingClient");
    node->AddComponent<RankingClientPump>();
    node->DontDestroyOnLoad();
}
