/*
 * Turns presses and drags along a node's local x axis into a value from 0 to 1 and places a handle
 * and fill to match. Pointer code converts to a local x and goes through SetFromLocalX to Set,
 * which stores the value, updates the visuals and then runs the handlers. A press records the
 * starting value, so that OnPointerUp can restore it after a cancelled drag.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "engine/render/Image.h"

namespace engine {

Slider::Slider(const Slider& other)
    : Component(other),
      IPointerHandler(other),
      IValueControl(other),
      mHandlers(other.mHandlers),
      mValue(other.mValue),
      mLength(other.mLength),
      mHandle(other.mHandle),
      mFill(other.mFill),
      mInteractable(other.mInteractable) {}

Slider::~Slider() = default;

void Slider::AddOnValueChanged(Handler handler) {
    if (handler) mHandlers.push_back(std::move(handler));
}

void Slider::SetOnValueChanged(Handler handler) {
    mHandlers.clear();
    AddOnValueChanged(std::move(handler));
}

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float value, bool notify) {
    if (!(value >= 0.0f)) value = 0.0f;  // NaN too
    value = std::min(value, 1.0f);
    if (value == mValue) return;
    mValue = value;
    UpdateVisuals();
    if (!notify) return;
    // Iterates over a copy, since a handler may add or replace handlers. Each call reads mValue
    // afresh, so later handlers see a value set by an earlier one.
    const std::vector<Handler> handlers = mHandlers;
    for (const Handler& h : handlers) h(mValue);
}

void Slider::SetLength(float length) {
    mLength = std::max(0.0f, length);
    UpdateVisuals();
}

void Slider::SetHandle(Node* handle) {
    mHandle = handle;
    UpdateVisuals();
}

void Slider::SetFill(Image* fill) {
    mFill = fill;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    // Length 64 and value 0.75 put the handle at -32 + 48 = 16; SetFromLocalX is the inverse.
    const float x = -mLength * 0.5f + mValue * mLength;
    if (mHandle != nullptr) mHandle->SetLocalPositionX(x);
    if (mFill != nullptr) {
        Vec2 size = mFill->GetSize();
        mFill->SetPivot(Vec2{0.0f, mFill->GetPivot().y});
        mFill->SetSize(mValue * mLength, size.y);
        // A fill on the slider's own node is not moved, as that would shift the whole slider.
        if (Node* n = mFill->GetNode(); n != nullptr && n != GetNode()) n->SetLocalPositionX(-mLength * 0.5f);
    }
}

float Slider::LocalX(const PointerEvent& e) const {
    return GetNode()->InverseTransformPoint(e.position).x;
}

void Slider::SetFromLocalX(float x) {
    if (mLength <= 0.0f) return;
    SetValue((x + mLength * 0.5f) / mLength);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    if (!mInteractable || GetNode() == nullptr) return;
    mPressed = true;
    mDirectionKnown = false;
    // Saved before the track jump below changes mValue.
    mValueAtPress = mValue;
    const float x = LocalX(e);
    const bool onHandle = mHandle != nullptr && e.hit != nullptr && e.hit->IsChildOf(mHandle);
    const float handleX = -mLength * 0.5f + mValue * mLength;
    // Keeps the handle from jumping to the pointer: touched at x 19 with the handle at 16, it
    // stays 3 units behind during the drag.
    mGrabOffset = onHandle ? x - handleX : 0.0f;
    if (!onHandle) SetFromLocalX(x);
}

bool Slider::OnPointerDrag(const PointerEvent& e) {
    if (!mPressed) return false;
    SetFromLocalX(LocalX(e) - mGrabOffset);
    if (!mDirectionKnown) {
        // Split the movement along and across the slider's own axis (it may be turned).
        const Vec2 d = e.position - e.pressPosition;
        const Affine& m = GetNode()->GetWorldMatrix();
        const float axisLen = std::hypot(m.a, m.b);
        const Vec2 axis = axisLen > 0.0f ? Vec2{m.a / axisLen, m.b / axisLen} : Vec2{1.0f, 0.0f};
        // On an unturned slider a movement of (3, 10) is 3 along and 10 across, so it is offered
        // upward; (6, 2) passes the slop along the axis and settles the direction for the rest of
        // the press.
        const float along = std::fabs(d.x * axis.x + d.y * axis.y);
        const float across = std::fabs(d.x * axis.y - d.y * axis.x);
        // Mostly across: offer it to a scroll view (if one takes it, the press is undone).
        if (across > kDragSlop && across > along) return false;
        if (along > kDragSlop) mDirectionKnown = true;
    }
    return true;
}

void Slider::OnPointerUp(const PointerEvent& e) {
    if (!mPressed) return;
    mPressed = false;
    // The drag went to a scroll view: the press was not meant for the slider.
    if (e.cancelled) SetValue(mValueAtPress);
}

void Slider::RemapReferences(const ReferenceMap& map) {
    map.Ref(mHandle);
    map.Ref(mFill);
}

} // namespace engine
