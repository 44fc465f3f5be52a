/*
 * Animates the hero from a ratio that falls from 1 to 0. SetAction picks the action and puts the
 * parts back to neutral; SubUpdateObj then works out offset, scale, rotation and tint for the
 * given ratio and writes them through small setters that skip null parts. As the ratio runs
 * downward, the first branch of a case is the start of the motion, and a term such as r - 0.75
 * shrinks to 0 as time passes.
 */
#include "world/UnitHero.h"

#include <cmath>
#include <numbers>

#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "engine/render/Image.h"
#include "text/UnitSpriteMaster.h"
#include "world/GameConst.h"

namespace {
constexpr float PI = std::numbers::pi_v<float>;
}

void UnitHero::SubInitObj() { SetAction(ZERO); }

void UnitHero::SetWeaponSkin(int id) {
    if (IMG_WEAPON != nullptr) IMG_WEAPON->SetSprite(UnitSpriteMaster::GetWeaponSprite(id));
}

void UnitHero::SetArmorSkin(int id) {
    if (IMG_ARMOR != nullptr) IMG_ARMOR->SetSprite(UnitSpriteMaster::GetArmorSprite(id));
}

// Most branches set only the parts they move, so the reset has to come before the first frame.
// Without it the red of DEATH_MAGMA or the 90 degrees of a fall would carry over into the next
// action.
void UnitHero::SetAction(ACTION act) {
    mAction = act;
    SetRotation(0.0f);
    SetMove(0.0f, 0.0f);
    SetScale(1.0f, 1.0f);
    SetTint(1.0f, 1.0f, 1.0f, 1.0f);
    SubUpdateObj(1.0f);
}

void UnitHero::RemapReferences(const engine::ReferenceMap& map) {
    BaseObj::RemapReferences(map);
    map.Ref(MOVE_GROUP);
    map.Ref(BODY_ROTATER);
    map.Ref(ARMOR_OFFSET);
    map.Ref(IMG_WEAPON);
    map.Ref(IMG_ARMOR);
}

void UnitHero::SetMove(float x, float y) {
    if (MOVE_GROUP != nullptr) MOVE_GROUP->SetLocalPosition(x, y);
}

void UnitHero::SetScale(float sx, float sy) {
    if (ARMOR_OFFSET != nullptr) ARMOR_OFFSET->SetLocalScale(sx, sy);
}

void UnitHero::SetRotation(float degrees) {
    if (BODY_ROTATER != nullptr) BODY_ROTATER->SetLocalRotation(degrees);
}

void UnitHero::SetTint(float r, float g, float b, float a) {
    const engine::Color c{r, g, b, a};
    if (IMG_WEAPON != nullptr) IMG_WEAPON->SetColor(c);
    if (IMG_ARMOR != nullptr) IMG_ARMOR->SetColor(c);
}

// The first 0.3 of an attack that does not pass: in against the monster and bounced back
// in a hop. False once that part is over.
bool UnitHero::BounceOffFront(float r) {
    // Out to x = 4 by ratio 0.9, then back to 0 by 0.7.
    if (r > 0.9f) {
        SetMove((1.0f - (r - 0.9f) / 0.1f) * 4.0f, 0.0f);
    } else if (r > 0.7f) {
        const float p = (r - 0.7f) / 0.2f;
        SetMove(4.0f * p, HOP_HEIGHT * std::sin(PI * p));
    } else {
        return false;
    }
    SetScale(1.0f, 1.0f);
    return true;
}

// Widens by as much as it flattens: a = 0.1 at phi = pi / 2 gives 1.1 by 0.9. A negative sine does
// the reverse.
void UnitHero::Squash(float a, float phi) {
    const float s = a * std::sin(phi);
    SetScale(1.0f + s, 1.0f - s);
}

void UnitHero::Rest() {
    SetMove(0.0f, 0.0f);
    SetScale(1.0f, 1.0f);
}

void UnitHero::SubUpdateObj(float r) {
    const float block = GameConst::BLOCK_SIZE;
    // The landing shared by the hop and the steps.
    auto land = [this](float rr) {
        // The phase falls from pi at 0.75 to 0 at 0.5, one squash that begins and ends at scale 1.
        if (rr > 0.5f) {
            SetMove(0.0f, 0.0f);
            Squash(PUNIN_SCALE, 4.0f * PI * (rr - 0.5f));
        } else {
            Rest();
        }
    };

    switch (mAction) {
    case HOP:
        if (r > 0.75f) {
            // Half a sine wave in the first quarter: 0 at ratio 1, the full 2 units at 0.875, 0
            // again at 0.75.
            SetMove(0.0f, HOP_HEIGHT * std::sin(4.0f * PI * (r - 0.75f)));
            SetScale(1.0f, 1.0f);
        } else {
            land(r);
        }
        break;

    case STEP_FRONT:
    case STEP_BACK:
        if (r > 0.75f) {
            // The unit already stands on the new step: the body starts on the old one.
            const float d = 4.0f * (r - 0.75f);
            const float x = mAction == STEP_FRONT ? -block * d : block * d;
            SetMove(x, HOP_HEIGHT * std::sin(PI * d));
            SetScale(1.0f, 1.0f);
        } else {
            land(r);
        }
        break;

    // Four quarters: a hop that starts two blocks below, a landing one block below, the climb to 0
    // and a landing there.
    case GO_NEXT_FLOOR:
        if (r > 0.75f) {
            // From the old floor (one floor below) up onto its far step, still facing back.
            const float d = 4.0f * (r - 0.75f);
            SetMove(0.0f, -block * d - block + HOP_HEIGHT * std::sin(PI * d));
            SetScale(-1.0f, 1.0f);
        } else if (r > 0.5f) {
            // The width is negative here, so the widening is subtracted: k = 0.1 gives -1.1 by
            // 0.9. Adding it would make him narrower.
            const float k = PUNIN_SCALE * std::sin(4.0f * PI * (r - 0.5f));
            SetMove(0.0f, -block);
            SetScale(-1.0f - k, 1.0f - k);
        } else if (r > 0.25f) {
            // Turning round while climbing onto the new floor.
            const float q = 4.0f * (r - 0.25f);
            SetMove(0.0f, HOP_HEIGHT * std::sin(PI * q) - block * q);
            // q falls from 1 to 0 and takes the width from -1 through 0 to 1.
            SetScale(1.0f - 2.0f * q, 1.0f);
        } else {
            SetMove(0.0f, 0.0f);
            Squash(PUNIN_SCALE, 4.0f * PI * r);
        }
        break;

    case DEATH_FRONT:
    case DEATH_BACK:
    case DEATH_HOP: {
        // A fall backward tips the other way and ends mirrored, so one sign serves both the angle
        // and the final width.
        const float sigma = mAction == DEATH_BACK ? -1.0f : 1.0f;
        if (r > 0.8f) {
            const float q = 1.0f - (r - 0.8f) / 0.2f;
            float x = 0.0f;
            if (mAction == DEATH_FRONT) x = 7.2f * q;
            if (mAction == DEATH_BACK) x = -7.2f * q;
            SetMove(x, HOP_HEIGHT * std::sin(PI / 2.0f * q));
            SetScale(1.0f, 1.0f);
        } else if (r > 0.5f) {
            const float q = (r - 0.5f) / 0.3f;
            float x = 2.0f + 7.2f * q;
            if (mAction == DEATH_BACK) x = -2.0f - 7.2f * q;
            // The front fall shifted back by one block. The resting place below is the literal
            // -10, which equals 2 - block only for a block of 12 units, so the two have to change
            // together.
            if (mAction == DEATH_HOP) x = 2.0f + 7.2f * q - block;
            SetMove(x, HOP_HEIGHT * std::sin(PI / 2.0f * q));
            SetRotation((1.0f - q) * 90.0f * sigma);
            // Walking back into a monster turns the hero round as he falls.
            SetScale(mAction == DEATH_BACK ? 2.0f * q - 1.0f : 1.0f, 1.0f);
        } else {
            float x = 2.0f;
            if (mAction == DEATH_BACK) x = -2.0f;
            if (mAction == DEATH_HOP) x = -10.0f;
            SetMove(x, 0.0f);
            SetScale(sigma, 1.0f);
            SetRotation(90.0f * sigma);
        }
        break;
    }

    case DEATH_ATTACK:
        if (BounceOffFront(r)) break;
        if (r > 0.45f) {
            const float q = 4.0f * (r - 0.45f);
            // q falls from 1 to 0: x goes from -2.8 to -10 while he drops 2 units and tips to 90
            // degrees.
            SetMove(7.2f * q - 10.0f, HOP_HEIGHT * std::sin(PI / 2.0f * q));
            SetRotation((1.0f - q) * 90.0f);
            SetScale(1.0f, 1.0f);
        } else {
            SetMove(-10.0f, 0.0f);
            SetRotation(90.0f);
            SetScale(1.0f, 1.0f);
        }
        break;

    case DEATH_MAGMA:
        if (r > 0.5f) {
            // Turning red, then a red shape fading out.
            const float k = 2.0f * (r - 0.5f);
            // k falls from 1 to 0 and takes green and blue with it; after that only the alpha
            // changes.
            SetTint(1.0f, k, k, 1.0f);
            SetMove(0.0f, HOP_HEIGHT * std::sin(PI * k));
        } else {
            SetTint(1.0f, 0.0f, 0.0f, 2.0f * r);
        }
        break;

    case ATTACK_THROUGH:
        if (r > 0.9f) {
            // Dash from the previous step through the slain monster.
            const float a = (r - 0.9f) / 0.1f;
            // Runs from -block to 4 - block, and the next part from -8 to 0. The two meet when a
            // block is 12 units.
            SetMove((1.0f - a) * 4.0f - block, HOP_HEIGHT * std::sin(PI * a));
            SetRotation(-20.0f * (1.0f - a));
        } else if (r > 0.7f) {
            const float p = (r - 0.7f) / 0.2f;
            SetMove(-8.0f * p, HOP_HEIGHT * std::sin(PI * p));
            SetRotation(-20.0f * p);
        } else if (r > 0.5f) {
            SetMove(0.0f, 0.0f);
            SetRotation(0.0f);
            Squash(PUNIN_SCALE, PI * (r - 0.5f) / 0.2f);
        } else {
            SetMove(0.0f, 0.0f);
            SetRotation(0.0f);
            SetScale(1.0f, 1.0f);
        }
        break;

    case ATTACK_REFLECT:
        if (BounceOffFront(r)) break;
        if (r > 0.45f) {
            SetMove(0.0f, 0.0f);
            // The bounce ends at 0.7, so the phase starts at 4 * pi * 0.25 = pi and falls to 0:
            // one squash.
            Squash(PUNIN_SCALE, 4.0f * PI * (r - 0.45f));
        } else {
            Rest();
        }
        break;

    case ZERO:
    default: break;
    }
}
