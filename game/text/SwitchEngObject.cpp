/*
 * Activates one language variant and deactivates the other from a single read of the flag; either
 * pointer may be null.
 */
#include "text/SwitchEngObject.h"

#include "data/Global.h"
#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"

void SwitchEngObject::Start() {
    const bool english = Global::Instance().mEnglishFlg;
    if (ENG_OBJ != nullptr) ENG_OBJ->SetActive(english);
    if (JPN_OBJ != nullptr) JPN_OBJ->SetActive(!english);
}

void SwitchEngObject::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(ENG_OBJ);
    map.Ref(JPN_OBJ);
}
