/*
 * Lays out one top and one bottom group at scene start and otherwise only reacts to its button;
 * the per-frame hook is empty.
 */
#include "scene/SampleSceneManager.h"

#include "audio/AudioManager.h"
#include "engine/core/ReferenceMap.h"
#include "scene/CheckAspect.h"
#include "world/RandomManager.h"

void SampleSceneManager::SubStart() { ApplyLongPhoneLayout({TOP_GROUP}, {BOTTOM_GROUP}); }

void SampleSceneManager::SubUpdate(float /*deltaTime*/) {}

void SampleSceneManager::BtnAction() {
    // A roll from 0 to 1: 0.49 plays the OK sound, while 0.5 itself already falls on the NG side.
    const bool ok = RandomManager::Instance().GetFloatRand(0.0f, 1.0f) < 0.5f;
    AudioManager::Instance().PlayOneShotSe(ok ? SoundId::SE_OK : SoundId::SE_NG);
}

void SampleSceneManager::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(TOP_GROUP);
    map.Ref(BOTTOM_GROUP);
}
