/*
 * Keeps what stands on a step: its kind, hit points, turn in a repeating cycle, and picture.
 * InitMonster fills the object for a kind, UpdateActionTurn moves the cycle on, and GetStateOf
 * looks up what a kind is on a turn. SubUpdateObj draws a frame through ActionUpdateProcess from
 * kind, turn, damage flag and a ratio falling from 1 to 0; at 0 it turns a monster without hit
 * points into an empty step. The lookup table and the drawing are both keyed by the turn, so a
 * change to a cycle belongs in both.
 */
#include "world/UnitMonster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "engine/render/Image.h"
#include "text/UnitSpriteMaster.h"
#include "world/RandomManager.h"

namespace {

constexpr float PI = std::numbers::pi_v<float>;

using S = UnitMonster::STATE;
// One-letter names let a table row read as the cycle itself: A, T, T, T is one attack turn
// followed by three passable ones.
constexpr S L = UnitMonster::STAND_LIGHT;
constexpr S H = UnitMonster::STAND_HEAVY;
constexpr S G = UnitMonster::STAND_GUARD;
constexpr S C = UnitMonster::STAND_COIN;
constexpr S A = UnitMonster::ATTACK;
constexpr S T = UnitMonster::THROUGH;

// What each kind is on each turn of its cycle; kinds not listed are passable on every turn.
struct TurnRow {
    MonsterId::ID id;
    // Number of valid entries in states, at most 9. The entries after it are zero-filled by the
    // language, and GetStateOf uses the count to keep from reading them as turns.
    int count;
    S states[9];
};
constexpr TurnRow TURN_TABLE[] = {
    {MonsterId::NEEDLE_SIDE, 1, {A}},
    {MonsterId::NEEDLE_UP, 4, {A, T, T, T}},
    {MonsterId::NEEDLE_DOWN, 5, {A, T, T, T, T}},
    {MonsterId::SLIME, 1, {H}},
    {MonsterId::PLANT, 1, {L}},
    {MonsterId::FLAME, 6, {L, L, T, T, T, A}},
    {MonsterId::CACTUS, 2, {A, H}},
    {MonsterId::MUSH, 7, {A, H, H, H, H, H, H}},
    {MonsterId::BAT, 3, {T, A, H}},
    {MonsterId::MOLER, 9, {A, H, T, T, T, A, T, T, T}},
    {MonsterId::GHOST, 4, {A, L, T, T}},
    {MonsterId::GLOOM, 7, {A, H, G, G, G, T, T}},
    {MonsterId::MUDEYE, 7, {T, A, H, H, T, T, T}},
    {MonsterId::MANEATER, 5, {L, L, L, L, A}},
    {MonsterId::DRILLSLIME, 6, {H, T, A, H, H, H}},
    {MonsterId::JELLY, 3, {H, A, L}},
    {MonsterId::MIMIC, 5, {A, H, C, C, C}},
    {MonsterId::COPTER, 4, {A, H, T, T}},
};

// Pose by ratio for a falling ladder of thresholds: the first (threshold, pose) whose threshold
// r lies above wins, else the last pose.
struct Step {
    // Exclusive bound: a ratio equal to it falls through to the next entry.
    float above;
    int pose;
};
template <size_t N>
int PoseByRatio(float r, const Step (&steps)[N], int last) {
    // The thresholds have to descend, since the first match wins. With {0.95, 1}, {0.9, 2}, {0.85,
    // 4} a ratio of 0.92 fails the first test, passes the second and gives pose 2.
    for (const Step& s : steps) {
        if (r > s.above) return s.pose;
    }
    return last;
}

} // namespace

// An unlisted kind, a negative turn and a turn past the end of the row all count as passable, so a
// caller needs no range check of its own.
UnitMonster::STATE UnitMonster::GetStateOf(MonsterId::ID id, int turn) {
    for (const TurnRow& row : TURN_TABLE) {
        if (row.id != id) continue;
        if (turn < 0 || turn >= row.count) return THROUGH;
        return row.states[turn];
    }
    return THROUGH;
}

void UnitMonster::InitMonster(MonsterId::ID id) {
    mMonsterId = id;
    // Has to be set before ChangePose below, which adds the pose to this base to find the sprite.
    mBasePicIndex = MonsterId::GetBasePicIndex(id);
    mHp = 1;
    mDamageFlg = false;
    // A random starting turn keeps monsters of the same kind from moving in step. The upper bound
    // is exclusive, so the turn is a valid one for the interval.
    mActionTurn = RandomManager::Instance().GetIntRand(0, MonsterId::GetActionInterval(id));

    int pose = 0;
    float rotation = 0.0f;
    switch (id) {
    case MonsterId::NEEDLE_SIDE: rotation = -90.0f; break;
    case MonsterId::NEEDLE_DOWN: rotation = 180.0f; break;
    case MonsterId::SLIME: {
        // 1, 2 or 3 hit points with chances 0.6, 0.3, 0.1; the size shows which.
        const int n = RandomManager::Instance().GetIntRand(0, 10);
        if (n <= 5) {
            mHp = 1;
            pose = 0;
        } else if (n <= 8) {
            mHp = 2;
            pose = 1;
        } else {
            mHp = 3;
            pose = 2;
        }
        break;
    }
    case MonsterId::COPTER: mHp = 2; break;
    default: break;
    }

    // Forced, because the pose number may be the same as before while the base picture has
    // changed; the usual shortcut would leave the old kind on screen.
    ChangePose(pose, true);
    if (IMG_BODY != nullptr) {
        // The object is reused from kind to kind, so offset, scale and opacity left by the last
        // animation, such as the 0 at the end of a fade, are put back here.
        engine::Node* body = IMG_BODY->GetNode();
        body->SetLocalPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
        body->SetLocalScale(1.0f, 1.0f);
        IMG_BODY->SetOpacity(1.0f);
        // An empty step draws nothing (picture 0 of the sheet is the "unknown" mark).
        body->SetActive(id != MonsterId::ZERO);
    }
    if (BODY_ROTATER != nullptr) BODY_ROTATER->SetLocalRotation(rotation);
}

// Wraps to 0 at the interval: with an interval of 4 the turns run 0, 1, 2, 3, 0. With an interval
// of 1 the turn stays 0.
void UnitMonster::UpdateActionTurn() {
    mActionTurn += 1;
    if (mActionTurn >= MonsterId::GetActionInterval(mMonsterId)) mActionTurn = 0;
}

// Records the hit and nothing more. The kind stays until the ratio reaches 0, which gives the
// damage animation time to play; the floor at 0 lets that animation test for mHp == 0.
void UnitMonster::AddDamage(int damage) {
    mDamageFlg = true;
    mHp = std::max(0, mHp - damage);
}

void UnitMonster::SubUpdateObj(float actionRatio) {
    // Has to run before the clean-up: the last frame still needs the damage flag, and COIN_EFFECT
    // sets its hit points to 0 in this call so that the lines below remove it at once.
    ActionUpdateProcess(actionRatio);
    if (actionRatio <= 0.0f) {
        mDamageFlg = false;
        // InitMonster sets the hit points back to 1, so further calls at ratio 0 do not enter this
        // branch again.
        if (mHp <= 0) InitMonster(MonsterId::ZERO);
    }
}

void UnitMonster::RemapReferences(const engine::ReferenceMap& map) {
    BaseObj::RemapReferences(map);
    map.Ref(BODY_ROTATER);
    map.Ref(IMG_BODY);
}

void UnitMonster::ChangePose(int poseIndex, bool init) {
    // Animations ask for their pose on each frame; the sprite is looked up and set only when the
    // pose differs.
    if (!init && poseIndex == mPoseIndex) return;
    mPoseIndex = poseIndex;
    if (IMG_BODY != nullptr) IMG_BODY->SetSprite(UnitSpriteMaster::GetMonsterSprite(mBasePicIndex + poseIndex));
}

void UnitMonster::SetBodyScale(float sx, float sy) {
    if (IMG_BODY != nullptr) IMG_BODY->GetNode()->SetLocalScale(sx, sy);
}

void UnitMonster::SetBodyY(float y) {
    if (IMG_BODY != nullptr) IMG_BODY->GetNode()->SetLocalPositionY(y);
}

void UnitMonster::SetBodyPos(float x, float y) {
    if (IMG_BODY != nullptr) IMG_BODY->GetNode()->SetLocalPosition(x, y);
}

void UnitMonster::SetBodyOpacity(float a) {
    // The clamp is part of the animations: some fade formulas run past the ends on purpose. The
    // GLOOM one gives 1.125 at ratio 0.55, which becomes 1.
    if (IMG_BODY != nullptr) IMG_BODY->SetOpacity(std::clamp(a, 0.0f, 1.0f));
}

void UnitMonster::Squash(float a, float phi) {
    const float s = a * std::sin(phi);
    SetBodyScale(1.0f + s, 1.0f - s);
}

void UnitMonster::Stretch(float a, float phi) {
    const float s = a * std::sin(phi);
    SetBodyScale(1.0f - s, 1.0f + s);
}

// Swells to 1.2 in the first quarter, fades from 1 to 0 over the next half and stays invisible for
// the rest. It does not look at the hit points, so a kind that can survive a hit has to check them
// before calling it.
void UnitMonster::DamageActionUpdateProcess(float r, int damagePicNo) {
    if (r > 0.75f) {
        ChangePose(damagePicNo, false);
        const float s = 1.0f + 0.2f * std::sin(PI / 2.0f * (1.0f - 4.0f * (r - 0.75f)));
        SetBodyScale(s, s);
    } else if (r > 0.25f) {
        SetBodyScale(1.2f, 1.2f);
        SetBodyOpacity(2.0f * (r - 0.25f));
    } else {
        SetBodyOpacity(0.0f);
    }
}

void UnitMonster::ActionUpdateProcess(float r) {
    const int turn = mActionTurn;
    switch (mMonsterId) {
    case MonsterId::MAGMA:
        // The two pictures alternate with the turn. A turn that advances in the second half of the
        // action does not show until the ratio is back at 0.5 or more.
        if (r >= 0.5f) ChangePose(turn % 2, false);
        break;

    case MonsterId::COIN:
        if (r > 0.9f) {
            // Crouches to 1.2 by 0.8 before the jump that follows.
            Squash(0.2f, PI / 2.0f * (1.0f - (r - 0.9f) / 0.1f));
        } else if (r > 0.65f) {
            SetBodyPos(0.0f, 2.0f * std::sin(4.0f * PI * (r - 0.65f)));
            SetBodyScale(1.0f, 1.0f);
        } else if (r > 0.5f) {
            // A turn about the vertical axis.
            SetBodyPos(0.0f, 0.0f);
            // The cosine goes from -1 at 0.65 through 0 to 1 at 0.5, so the coin starts mirrored,
            // becomes a line and ends facing front.
            SetBodyScale(std::cos(PI * (r - 0.5f) / 0.15f), 1.0f);
        } else {
            SetBodyPos(0.0f, 0.0f);
            SetBodyScale(1.0f, 1.0f);
        }
        break;

    case MonsterId::COIN_EFFECT:
        if (r > 0.5f) {
            // Rises 8 units and returns: 0 at ratio 1, 8 at 0.75, 0 at 0.5. The width turns over
            // at the same time and passes 0 at the top.
            SetBodyPos(0.0f, 8.0f * std::sin(PI * (2.0f - 2.0f * r)));
            SetBodyScale(std::cos(2.0f * PI * (r - 0.5f)), 1.0f);
        } else if (r > 0.2f) {
            SetBodyPos(0.0f, 0.0f);
            SetBodyScale(1.0f, 1.0f);
        } else if (r > 0.0f) {
            SetBodyOpacity(r / 0.2f);
        } else {
            // Spent: gone when the action ends.
            SetBodyOpacity(0.0f);
            mHp = 0;
        }
        break;

    case MonsterId::NEEDLE_SIDE:
    case MonsterId::NEEDLE_UP:
    case MonsterId::NEEDLE_DOWN: {
        if (turn != 0) {
            const int last = MonsterId::GetActionInterval(mMonsterId) - 1;
            // Pose 1 is also the first pose of the thrust, so showing it on the last turn of the
            // cycle announces the attack of turn 0.
            ChangePose(turn == last ? 1 : 0, false);
            break;
        }
        // Out within the first 0.15 of the action, held at pose 5 down to ratio 0.6, then back in
        // one pose at a time.
        static constexpr Step THRUST[] = {{0.95f, 1}, {0.9f, 2}, {0.85f, 4}, {0.6f, 5}, {0.55f, 4}, {0.5f, 3}, {0.45f, 2}};
        // The side needle rests half out between its thrusts.
        const int rest = mMonsterId == MonsterId::NEEDLE_SIDE ? 1 : 0;
        ChangePose(PoseByRatio(r, THRUST, rest), false);
        break;
    }

    case MonsterId::SLIME:
        if (mDamageFlg) {
            if (r > 0.6f) {
                // The phase goes from 0 to 3 * pi: wide, tall, wide, and back at scale 1 by 0.6.
                Squash(0.2f, 3.0f * PI * (1.0f - (r - 0.6f) / 0.4f));
                if (mHp == 0) ChangePose(3, false);
            } else {
                SetBodyScale(1.0f, 1.0f);
                if (mHp == 0) {
                    SetBodyOpacity(r > 0.3f ? (r - 0.3f) / 0.3f : 0.0f);
                } else {
                    // Shrinks to the size of the hit points left.
                    if (r < 0.55f) ChangePose(mHp - 1, false);
                    if (r > 0.5f) {
                        const float s = 1.0f - 0.2f * std::sin(PI * (1.0f - (r - 0.5f) / 0.1f));
                        SetBodyScale(s, s);
                    }
                }
            }
        } else if (r > 0.6f) {
            // With one hit point the slime first grows tall and then wide; with more the order is
            // reversed. At ratio 0.9 the sine is -1, which gives 0.8 by 1.2 for m = 1 and 1.2 by
            // 0.8 for m = -1.
            const float m = mHp == 1 ? 1.0f : -1.0f;
            Squash(0.2f * m, 2.0f * PI * (r - 0.6f) / 0.4f);
        } else {
            SetBodyScale(1.0f, 1.0f);
        }
        break;

    case MonsterId::FLAME: {
        if (mDamageFlg) {
            DamageActionUpdateProcess(r, 2);
            break;
        }
        // The opacity follows the turn table: lit on turn 0, fading out in the first half of turn
        // 1, gone on the passable turns 2 to 4, and fading in during the attack on turn 5.
        if (turn == 0) {
            SetBodyOpacity(1.0f);
        } else if (turn == 1) {
            SetBodyOpacity(r > 0.5f ? 2.0f * (r - 0.5f) : 0.0f);
        } else if (turn <= 4) {
            SetBodyOpacity(0.0f);
        } else {
            SetBodyOpacity(r > 0.5f ? 2.0f - 2.0f * r : 1.0f);
        }
        auto flicker = [this](float rr) {
            if (rr > 0.7f) {
                ChangePose(1, false);
                Stretch(0.2f, PI * (1.0f - (rr - 0.7f) / 0.3f));
            } else if (rr > 0.4f) {
                ChangePose(0, false);
                Squash(0.2f, PI * (1.0f - (rr - 0.4f) / 0.3f));
            } else {
                ChangePose(0, false);
                SetBodyScale(1.0f, 1.0f);
            }
        };
        if (turn == 1) {
            // Shrinks away.
            if (r > 0.5f) {
                const float k = std::sin(PI * (r - 0.5f));
                SetBodyScale(k, 1.5f - 0.5f * k);
            } else {
                SetBodyScale(0.0f, 1.5f);
            }
        } else if (turn == 5) {
            // Bursts back.
            if (r > 0.7f) {
                const float k = std::sin(PI / 2.0f * (1.0f - (r - 0.7f) / 0.3f));
                SetBodyScale(k, 1.5f - 0.5f * k);
            } else if (r > 0.4f) {
                // The ratio is at most 0.7 here, so only the squashing part of the flicker and its
                // picture 0 are used.
                flicker(r);
            } else {
                SetBodyScale(1.0f, 1.0f);
            }
        } else {
            flicker(r);
        }
        break;
    }

    case MonsterId::CACTUS:
        if (mDamageFlg) {
            DamageActionUpdateProcess(r, 2);
        } else if (turn == 1) {
            ChangePose(0, false);
            if (r > 0.6f) {
                Stretch(0.1f, 2.0f * PI * (r - 0.6f) / 0.4f);
            } else {
                SetBodyScale(1.0f, 1.0f);
            }
        } else if (turn == 0) {
            if (r > 0.6f) {
                ChangePose(1, false);
                // The attack is a jump 2 units high, followed by one landing squash between 0.6
                // and 0.4.
                SetBodyPos(0.0f, 2.0f * std::sin(PI * (r - 0.6f) / 0.4f));
            } else {
                ChangePose(0, false);
                SetBodyPos(0.0f, 0.0f);
                if (r > 0.4f) {
                    Squash(0.2f, PI * (r - 0.4f) / 0.2f);
                } else {
                    SetBodyScale(1.0f, 1.0f);
                }
            }
        }
        break;

    case MonsterId::MUSH:
        if (mDamageFlg) {
            DamageActionUpdateProcess(r, 4);
        } else if (turn == 0) {
            if (r > 0.4f) {
                Stretch(0.2f, 2.0f * PI * (r - 0.4f) / 0.6f);
            } else {
                SetBodyScale(1.0f, 1.0f);
            }
            // Pose 0 holds until 0.8, poses 1 and 2 last 0.1 each, and pose 3 stays down to 0.4
            // before the body returns to pose 0.
            static constexpr Step SPORES[] = {{0.8f, 0}, {0.7f, 1}, {0.6f, 2}, {0.4f, 3}};
            ChangePose(PoseByRatio(r, SPORES, 0), false);
        } else {
            ChangePose(0, false);
            if (r > 0.7f) {
                Stretch(0.1f, 2.0f * PI * (r - 0.7f) / 0.3f);
            } else {
                SetBodyScale(1.0f, 1.0f);
            }
        }
        break;

    case MonsterId::BAT:
        if (mDamageFlg) {
            DamageActionUpdateProcess(r, 2);
            break;
        }
        // Flaps by the parity of the ratio in fifths: 0.9 gives 4 and pose 0, 0.7 gives 3 and pose
        // 1. The last fifth rests on pose 0.
        ChangePose(r > 0.2f ? static_cast<int>(5.0f * r) % 2 : 0, false);
        if (r > 0.6f) {
            float y = 9.0f;
            // Turn 1 swoops from 9 down to 0, passing 4.5 at ratio 0.8, and turn 2 climbs back.
            // Below 0.6 nothing is written, so the height stays where the last frame put it.
            if (turn == 1) {
                y = 9.0f * (r - 0.6f) / 0.4f;
            } else if (turn == 2) {
                y = 9.0f * (1.0f - (r - 0.6f) / 0.4f);
            }
            SetBodyPos(0.0f, y);
        }
        break;

    case MonsterId::MOLER: {
        if (mDamageFlg) {
            DamageActionUpdateProcess(r, 5);
            break;
        }
        static constexpr Step RISE[] = {{0.95f, 1}, {0.9f, 2}, {0.85f, 3}};
        static constexpr Step SINK[] = {{0.85f, 4}, {0.75f, 3}, {0.7f, 2}, {0.65f, 1}};
        static constexpr Step POKE[] = {{0.95f, 1}, {0.9f, 2}, {0.85f, 3}, {0.7f, 4}, {0.6f, 3}, {0.55f, 2}, {0.5f, 1}};
        int pose = 0;
        // Turn 0 comes up and stays on pose 4, from which turn 1 sinks again. Turn 5 rises and
        // sinks within one action. Turns 4 and 8 show pose 1 because an attack follows each of
        // them, on turn 5 and, after the wrap, on turn 0.
        switch (turn) {
        case 0: pose = PoseByRatio(r, RISE, 4); break;
        case 1: pose = PoseByRatio(r, SINK, 0); break;
        case 4: pose = 1; break;
        case 5: pose = PoseByRatio(r, POKE, 0); break;
        case 8: pose = 1; break;
        default: pose = 0; break;
        }
        ChangePose(pose, false);
        break;
    }

    case MonsterId::GHOST:
        if (mDamageFlg) {
            DamageActionUpdateProcess(r, 1);
        } else if (r <= 0.5f) {
            SetBodyOpacity(turn == 0 ? 1.0f : 0.0f);
            SetBodyScale(1.0f, 1.0f);
        } else {
            if (turn == 0) {
                // Fades in during the first half of the attack turn and out during the next one.
                // The other turns are the passable ones, and there it is invisible.
                SetBodyOpacity(2.0f - 2.0f * r);
            } else if (turn == 1) {
                SetBodyOpacity(2.0f * r - 1.0f);
            } else {
                SetBodyOpacity(0.0f);
            }
            const float m = turn % 2 == 0 ? 1.0f : -1.0f;
            Stretch(0.2f * m, 4.0f * PI * (r - 0.5f));
        }
        break;

    case MonsterId::GLOOM:
        if (mDamageFlg) {
            DamageActionUpdateProcess(r, 2);
            break;
        }
        ChangePose(turn == 0 && r <= 0.75f ? 0 : 1, false);
        if (turn == 0) {
            // Reaches full opacity at 0.6 and relies on the clamp from there to 0.5. The height
            // grows from 0 to 1 at the same time and is complete at 0.8.
            SetBodyOpacity(r > 0.5f ? 1.0f - (r - 0.6f) / 0.4f : 1.0f);
            if (r > 0.8f) {
                SetBodyScale(1.0f, 1.0f - (r - 0.8f) / 0.2f);
            } else if (r > 0.5f) {
                Stretch(0.2f, PI * (r - 0.5f) / 0.3f);
            } else {
                SetBodyScale(1.0f, 1.0f);
            }
        } else if (turn <= 3) {
            if (r > 0.6f) {
                Squash(0.2f, 2.0f * PI * (r - 0.6f) / 0.4f);
                // Dips to half opacity at ratio 0.8 and is back at 1 by 0.6.
                SetBodyOpacity(0.5f + 0.5f * (1.0f - std::sin(PI * (r - 0.6f) / 0.4f)));
            } else {
                SetBodyScale(1.0f, 1.0f);
                SetBodyOpacity(1.0f);
            }
        } else if (turn == 4) {
            // Fades to 0 by 0.6 and then goes negative, which the clamp cuts to 0. The body keeps
            // flattening until 0.5.
            SetBodyOpacity(r > 0.5f ? (r - 0.6f) / 0.4f : 0.0f);
            if (r > 0.7f) {
                Stretch(0.2f, PI * (r - 0.7f) / 0.3f);
            } else if (r > 0.5f) {
                SetBodyScale(1.0f, (r - 0.5f) / 0.2f);
            } else {
                SetBodyScale(1.0f, 0.0f);
            }
        }
        // Turns 5 and 6: it stays gone.
        break;

    case MonsterId::MUDEYE: {
        if (mDamageFlg) {
            DamageActionUpdateProcess(r, 5);
            break;
        }
        static constexpr Step RISE[] = {{0.8f, 1}, {0.7f, 2}, {0.6f, 3}};
        static constexpr Step SINK[] = {{0.8f, 4}, {0.7f, 3}, {0.6f, 2}, {0.5f, 1}};
        // Peeps out on turn 0, rises to attack on turn 1, stands on turn 2 and sinks on turn 3.
        // The later turns show pose 0 with a bump 1 unit high.
        if (turn == 0) {
            ChangePose(1, false);
            SetBodyY(r > 0.7f ? std::sin(PI / 2.0f * (r - 0.7f) / 0.3f) : 0.0f);
        } else if (turn == 1) {
            // Pose 4 is reached at 0.6, and the stretch below starts just there, as the last part
            // of the rise.
            ChangePose(PoseByRatio(r, RISE, 4), false);
            if (r <= 0.4f) {
                SetBodyScale(1.0f, 1.0f);
            } else if (r <= 0.6f) {
                Stretch(0.2f, PI * (r - 0.4f) / 0.2f);
            }
        } else if (turn == 2) {
            ChangePose(4, false);
            if (r > 0.7f) {
                Squash(0.2f, PI * (r - 0.7f) / 0.3f);
            } else {
                SetBodyScale(1.0f, 1.0f);
            }
        } else if (turn == 3) {
            ChangePose(PoseByRatio(r, SINK, 0), false);
            if (r > 0.7f) {
                Stretch(0.2f, PI * (r - 0.7f) / 0.3f);
            } else {
                SetBodyScale(1.0f, 1.0f);
            }
        } else {
            ChangePose(0, false);
            SetBodyY(r > 0.7f ? std::sin(PI * (r - 0.7f) / 0.3f) : 0.0f);
        }
        break;
    }

    case MonsterId::DRILLSLIME: {
        if (mDamageFlg) {
            DamageActionUpdateProcess(r, 7);
            break;
        }
        const float m = mHp == 1 ? 1.0f : -1.0f;
        if (turn == 0) {
            if (r > 0.4f) {
                Squash(0.2f * m, 2.0f * PI * (r - 0.4f) / 0.6f);
            } else {
                SetBodyScale(1.0f, 1.0f);
            }
            // Turn 0 ends on pose 2, turn 1 holds it, and the drill of turn 2 starts from it, so
            // these pose numbers have to stay in line across the three turns.
            static constexpr Step SINK[] = {{0.7f, 0}, {0.6f, 1}};
            ChangePose(PoseByRatio(r, SINK, 2), false);
        } else if (turn == 1) {
            ChangePose(2, false);
            if (r > 0.75f) {
                Squash(0.1f, 4.0f * PI * (r - 0.75f));
            } else {
                SetBodyScale(1.0f, 1.0f);
            }
        } else if (turn == 2) {
            if (r > 0.4f) {
                Squash(0.2f, 2.0f * PI * (r - 0.4f) / 0.6f);
            } else {
                SetBodyScale(1.0f, 1.0f);
            }
            static constexpr Step DRILL[] = {{0.95f, 2}, {0.9f, 3}, {0.85f, 4}, {0.6f, 5}, {0.55f, 6}};
            ChangePose(PoseByRatio(r, DRILL, 0), false);
        } else {
            ChangePose(0, false);
            if (r > 0.6f) {
                Squash(0.2f * m, 2.0f * PI * (r - 0.6f) / 0.4f);
            } else {
                SetBodyScale(1.0f, 1.0f);
            }
        }
        break;
    }

    case MonsterId::JELLY: {
        if (mDamageFlg) {
            DamageActionUpdateProcess(r, turn == 0 ? 4 : 5);
            break;
        }
        if (r > 0.75f) {
            const float s = 1.0f + 0.1f * std::sin(4.0f * PI * (r - 0.75f));
            SetBodyScale(s, s);
        } else if (r > 0.6f) {
            // A small jump.
            const float k = std::sin(PI * (r - 0.6f) / 0.15f);
            SetBodyScale(1.0f - 0.2f * k, 1.0f - 0.2f * k);
            // k is half a sine wave between 0.75 and 0.6: at the top the body is 1.25 units up and
            // 0.8 of its size.
            SetBodyY(1.25f * k);
        } else {
            SetBodyScale(1.0f, 1.0f);
            SetBodyY(0.0f);
        }
        // A row holds the poses for the start, the jump and the rest of a turn, and ends on the
        // pose the next row starts with: 0 to 3, 3 to 2, 2 to 0. Breaking that chain makes the
        // picture jump between turns.
        static constexpr int POSES[3][3] = {{0, 1, 3}, {3, 1, 2}, {2, 1, 0}};
        // There are three rows, so the turn is cut to 0..2 before it serves as an index.
        const int row = std::clamp(turn, 0, 2);
        ChangePose(POSES[row][r > 0.75f ? 0 : (r > 0.6f ? 1 : 2)], false);
        break;
    }

    case MonsterId::MIMIC: {
        if (mDamageFlg) {
            DamageActionUpdateProcess(r, 5);
            break;
        }
        // The bite ends on pose 4, where the closing of turn 1 begins. The remaining turns keep
        // pose 0, the one the closing ends on.
        static constexpr Step BITE[] = {{0.9f, 0}, {0.8f, 1}, {0.7f, 2}, {0.6f, 3}};
        static constexpr Step CLOSE[] = {{0.8f, 4}, {0.7f, 1}};
        int pose = 0;
        if (turn == 0) {
            pose = PoseByRatio(r, BITE, 4);
        } else if (turn == 1) {
            pose = PoseByRatio(r, CLOSE, 0);
        }
        ChangePose(pose, false);
        if (r > 0.7f) {
            Stretch(0.2f, PI * (r - 0.7f) / 0.3f);
        } else {
            SetBodyScale(1.0f, 1.0f);
        }
        break;
    }

    case MonsterId::COPTER: {
        // A hit that leaves a hit point does not play the damage animation; the normal flight goes
        // on with the other pair of pictures.
        if (mDamageFlg && mHp == 0) {
            DamageActionUpdateProcess(r, 4);
            break;
        }
        // Poses 0 and 1 are for two hit points, 2 and 3 for fewer. The parity of the ratio in
        // tenths picks within the pair: 0.95 gives 9 and the odd one, 0.85 gives 8 and the even
        // one.
        const int base = mHp >= 2 ? 0 : 2;
        ChangePose(base + (r > 0.4f ? static_cast<int>(10.0f * r) % 2 : 0), false);
        float y = 11.0f;
        if (turn == 0) {
            // Dive.
            if (r > 0.9f) {
                y = 11.0f;
            } else if (r > 0.7f) {
                // Falls from 11 at ratio 0.9 to 1 at 0.7, passing 6 at 0.8. Turn 1 runs the same
                // path upward.
                y = 1.0f + 10.0f * (r - 0.7f) / 0.2f;
            } else {
                y = 1.0f;
            }
        } else if (turn == 1) {
            // Climb.
            if (r > 0.9f) {
                y = 1.0f;
            } else if (r > 0.7f) {
                y = 1.0f + 10.0f * (1.0f - (r - 0.7f) / 0.2f);
            } else {
                y = 11.0f;
            }
        } else if (r > 0.8f && r <= 0.9f) {
            // On the passable turns it only bobs: from 11 down to 9 by 0.8 and up to 11 again by
            // 0.7.
            y = 11.0f - 2.0f * (1.0f - (r - 0.8f) / 0.1f);
        } else if (r > 0.7f && r <= 0.8f) {
            y = 11.0f - 20.0f * (r - 0.7f);
        }
        SetBodyY(y);
        break;
    }

    case MonsterId::UNKNOWN:
    case MonsterId::PLANT:
    case MonsterId::MANEATER:
        if (mDamageFlg) {
            // Thrown up and fading.
            if (r > 0.8f) {
                SetBodyPos(0.0f, 9.0f * std::sin(PI / 2.0f * (1.0f - (r - 0.8f) / 0.2f)));
            } else {
                SetBodyPos(0.0f, 9.0f);
                // The fade starts at 0.8, once the full 9 units are reached, and ends at 0.5.
                SetBodyOpacity(r > 0.5f ? (r - 0.5f) / 0.3f : 0.0f);
            }
        } else if (turn == 4) {
            if (r > 0.5f) {
                Stretch(0.2f, 4.0f * PI * (r - 0.5f));
            } else if (r > 0.3f) {
                Squash(0.2f, PI * (r - 0.3f) / 0.2f);
            } else {
                SetBodyScale(1.0f, 1.0f);
            }
            // Opens to pose 3 and closes through the same poses: 3 holds from 0.8 down to 0.5, and
            // pose 0 is back at 0.3.
            static constexpr Step BITE[] = {{0.9f, 1}, {0.8f, 2}, {0.5f, 3}, {0.4f, 2}, {0.3f, 1}};
            ChangePose(PoseByRatio(r, BITE, 0), false);
        } else if (turn == 3) {
            if (r > 0.6f) {
                Stretch(0.2f, 2.0f * PI * (r - 0.6f) / 0.4f);
                // Shows the first pose of the bite a turn early, as a warning before turn 4. A
                // kind whose turn stays below 3 gets only the swaying below.
                if (r < 0.8f) ChangePose(1, false);
            } else {
                ChangePose(1, false);
                SetBodyScale(1.0f, 1.0f);
            }
        } else {
            ChangePose(0, false);
            if (r > 0.6f) {
                Squash(0.2f, 2.0f * PI * (r - 0.6f) / 0.4f);
            } else {
                SetBodyScale(1.0f, 1.0f);
            }
        }
        break;

    default: break;
    }
}
