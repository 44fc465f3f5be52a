#include "engine/ui/Button.h"

#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "engine/render/Image.h"

namespace engine {

namespace {

Color Multiply(Color a, Color b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

} // namespace

// A clone keeps the handlers and settings but not a press in progress. It takes over the record of
// the tint too, because the cloned image carries the tinted colour and must get its own back.
Button::Button(const Button& other)
    : Component(other),
      IPointerHandler(other),
      mHandlers(other.mHandlers),
      mTarget(other.mTarget),
      mTargetSet(other.mTargetSet),
      mInteractable(other.mInteractable),
      mTinted(other.mTinted),
      mBaseColor(other.mBaseColor),
      mTintedColor(other.mTintedColor) {}

Button::~Button() = default;

void Button::AddOnClick(Handler handler) {
    if (handler) mHandlers.push_back(std::move(handler));
}

void Button::SetOnClick(Handler handler) {
    mHandlers.clear();
    AddOnClick(std::move(handler));
}

void Button::ClearOnClick() { mHandlers.clear(); }

void Button::SetTargetGraphic(Image* image) {
    RestoreLook();
    mTarget = image;
    mTargetSet = true;
    ApplyLook(mHeldLook);
}

Image* Button::GetTargetGraphic() const {
    if (mTargetSet) return mTarget;
    return GetComponent<Image>();
}

void Button::SetInteractable(bool interactable) {
    if (interactable == mInteractable) return;
    mInteractable = interactable;
    if (!interactable) {
        mPressed = false;
        mHeldLook = false;
    }
    ApplyLook(mHeldLook);
}

void Button::Click() {
    if (!mInteractable || !IsActiveAndEnabled()) return;
    // Copy first: a handler may change the button's handlers (or destroy the board it sits on).
    const std::vector<Handler> handlers = mHandlers;
    for (const Handler& h : handlers) h();
}

bool Button::IsOverMe(const PointerEvent& e) const {
    const Node* node = GetNode();
    return node != nullptr && e.hit != nullptr && e.hit->IsChildOf(node);
}

void Button::OnPointerDown(const PointerEvent& /*e*/) {
    if (!mInteractable) return;
    mPressed = true;
    ApplyLook(true);
}

bool Button::OnPointerDrag(const PointerEvent& e) {
    if (!mPressed) return false;
    ApplyLook(IsOverMe(e));
    // Small jitter stays a tap; a real drag goes to whoever above wants it.
    return (e.position - e.pressPosition).Length() <= kDragSlop;
}

void Button::OnPointerUp(const PointerEvent& e) {
    const bool wasPressed = mPressed;
    mPressed = false;
    ApplyLook(false);
    if (wasPressed && !e.cancelled && e.overPressTarget) Click();
}

void Button::OnEnable() { ApplyLook(false); }

void Button::OnDisable() {
    mPressed = false;
    mHeldLook = false;
    RestoreLook();
}

void Button::RestoreLook() {
    if (!mTinted) return;
    mTinted = false;
    Image* img = GetTargetGraphic();
    // Someone else set the colour while tinted (a fade): theirs stays.
    if (img != nullptr && img->GetColor() == mTintedColor) img->SetColor(mBaseColor);
}

void Button::ApplyLook(bool held) {
    mHeldLook = held && mInteractable;
    RestoreLook();
    Image* img = GetTargetGraphic();
    if (img == nullptr) return;
    Color tint = Color::White();
    if (!mInteractable) {
        tint = kDisabledTint;
    } else if (mHeldLook) {
        tint = kPressedTint;
    } else {
        return;
    }
    mBaseColor = img->GetColor();
    mTintedColor = Multiply(mBaseColor, tint);
    img->SetColor(mTintedColor);
    mTinted = true;
}

void Button::RemapReferences(const ReferenceMap& map) { map.Ref(mTarget); }

} // namespace engine
