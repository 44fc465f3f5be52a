/*
 * Shows the picture of one input pattern and, when pressed, plays the OK sound and passes the
 * stored pattern index to the option board. Until InitInputPatternButton has run, that index is 0.
 */
#include "input/InputPatternButton.h"

#include "audio/AudioManager.h"
#include "engine/core/ReferenceMap.h"
#include "engine/render/Image.h"
#include "text/OtherSpriteMaster.h"
#include "ui/OptionBoard.h"

void InputPatternButton::InitInputPatternButton(int typeIndex) {
    mTypeIndex = typeIndex;
    if (auto* img = GetComponent<engine::Image>()) img->SetSprite(OtherSpriteMaster::GetInputPatternSprite(typeIndex));
}

void InputPatternButton::BtnAction() {
    AudioManager::Instance().PlayOneShotSe(SoundId::SE_OK);
    if (OPTION_BOARD != nullptr) OPTION_BOARD->ChangeInputType(mTypeIndex);
}

void InputPatternButton::RemapReferences(const engine::ReferenceMap& map) { map.Ref(OPTION_BOARD); }
