#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/IPointerHandler.h"
#include "engine/input/IValueControl.h"

namespace engine {

class Image;
class Node;
class ReferenceMap;

// A horizontal slider with a value from 0 (left) to 1 (right).
//
// Geometry: the handle travels along the slider node's local x axis from -Length/2 to +Length/2
// (y of the handle is kept). The handle is any node (usually a child with an Image); an optional
// fill image grows from the left end to the handle (its pivot is set to the left edge). The hit
// area is every raycast target on the slider's node or below it: normally the track image on the
// node itself and the handle image. Rotation, scale and mirroring of the node are respected.
//
// Input: pressing on the track jumps the handle to the pointer; pressing on the handle grabs it
// where it was touched. Dragging moves it; the value follows the pointer's x, clamped to 0..1.
// A drag that starts clearly across the slider (beyond kDragSlop canvas units) is handed to a scroll view
// above, and the value taken at the press is put back.
//
// Handlers: the value-changed handlers run whenever the value changes through the user (press,
// drag, SetValueByUser) or SetValue; SetValueWithoutNotify changes it silently. They get the new
// value 0..1 and do not run when the value stays the same.
class Slider : public Component, public IPointerHandler, public IValueControl {
public:
    static constexpr float kDragSlop = 4.0f;  // canvas units

    using Handler = std::function<void(float)>;

    Slider() = default;
    Slider(const Slider& other);
    ~Slider() override;

    float GetValue() const { return mValue; }
    // Clamps to 0..1 (NaN counts as 0) and runs the handlers when the value changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void SetValueByUser(float value) override { SetValue(value); }

    void AddOnValueChanged(Handler handler);
    void SetOnValueChanged(Handler handler);  // replaces every handler; null clears

    void SetInteractable(bool interactable) { mInteractable = interactable; }
    bool IsInteractable() const { return mInteractable; }

    // Handle travel in local units (default 64).
    void SetLength(float length);
    float GetLength() const { return mLength; }
    void SetHandle(Node* handle);
    Node* GetHandle() const { return mHandle; }
    void SetFill(Image* fill);
    Image* GetFill() const { return mFill; }

    void OnPointerDown(const PointerEvent& e) override;
    bool OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

    void RemapReferences(const ReferenceMap& map) override;

protected:
    void OnEnable() override { UpdateVisuals(); }

private:
    float LocalX(const PointerEvent& e) const;
    void SetFromLocalX(float x);
    void Set(float value, bool notify);
    void UpdateVisuals();

    std::vector<Handler> mHandlers;
    float mValue = 0.0f;
    float mLength = 64.0f;
    Node* mHandle = nullptr;
    Image* mFill = nullptr;
    bool mInteractable = true;

    bool mPressed = false;
    bool mDirectionKnown = false;  // the drag has shown whether it is horizontal
    float mGrabOffset = 0.0f;      // pointer x minus handle x when the handle was grabbed
    float mValueAtPress = 0.0f;
};

} // namespace engine
