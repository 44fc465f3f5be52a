#pragma once

#include <functional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/input/IPointerHandler.h"

namespace engine {

class Image;
class ReferenceMap;

// A pressable button.
//
// Hit area: whatever raycast target the pointer router finds on the button's node or below it
// (normally the Image on the same node), hit-tested through rotation, scale and mirroring of the
// last drawn frame. Only the top-most raycast target under the pointer is asked, so a button
// covered by another button or by a raycast image gets nothing; non-raycast images and labels let
// the press through.
//
// Click: the handlers run when the pointer is released over the button after going down on it
// (sliding off before the release cancels, as on phones). A drag that goes further than
// kDragSlop canvas units from the press is offered to the handlers above (a scroll view), which
// cancels the click. A button that is not interactable swallows presses without reacting.
//
// Look: while held and over the button, the target image's colour is multiplied by the pressed
// tint; when not interactable, by the disabled tint. The button puts the image's own colour back
// afterwards unless something else changed it in the meantime (a fade wins).
class Button : public Component, public IPointerHandler {
public:
    static constexpr float kDragSlop = 4.0f;  // canvas units
    static constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    static constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    using Handler = std::function<void()>;

    Button() = default;
    Button(const Button& other);
    ~Button() override;

    // Adds a handler called on every click, after the ones added before.
    void AddOnClick(Handler handler);
    // Replaces every handler with this one (null clears).
    void SetOnClick(Handler handler);
    void ClearOnClick();

    void SetInteractable(bool interactable);
    bool IsInteractable() const { return mInteractable; }

    // The image that shows the pressed and disabled looks; the Image on the same node by default.
    void SetTargetGraphic(Image* image);
    Image* GetTargetGraphic() const;

    bool IsPressed() const { return mPressed; }

    // Runs the click handlers as a click would (when interactable); for code and automation.
    void Click();

    void OnPointerDown(const PointerEvent& e) override;
    bool OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

    void RemapReferences(const ReferenceMap& map) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool IsOverMe(const PointerEvent& e) const;
    void ApplyLook(bool held);
    void RestoreLook();

    std::vector<Handler> mHandlers;
    Image* mTarget = nullptr;
    bool mTargetSet = false;
    bool mInteractable = true;
    bool mPressed = false;   // pointer went down on the button and is not yet released
    bool mHeldLook = false;  // showing the pressed tint
    // The tint currently applied: the image colour before it and the colour it produced.
    bool mTinted = false;
    Color mBaseColor;
    Color mTintedColor;
};

} // namespace engine
