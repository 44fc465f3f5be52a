#pragma once

// The built sheets as the resources of a game test, with every sprite catalogue loaded afresh.

#include "engine/render/Resources.h"
#include "text/OtherSpriteMaster.h"
#include "text/UnitSpriteMaster.h"

// Points the engine and the catalogues at a resource folder, with nothing cached.
inline void UseResources(const char* root) {
    OtherSpriteMaster::ResetForTesting();
    UnitSpriteMaster::ResetForTesting();
    engine::Resources::Clear();
    engine::Resources::SetRoot(root);
}
