#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/IPointerHandler.h"

namespace engine {

class Node;
class ReferenceMap;

// A vertical scroll view.
//
// Geometry: the viewport is a rectangle of `Size` local units centred on the scroll view's node;
// everything drawn by the node's children is clipped to it (the renderer's clip rectangle), and
// presses outside it do not reach the rows. The content is a node (normally a child) whose origin is
// its top edge; its rows go down to negative y, and its height is set with SetContentHeight. The
// view moves the content's local y only: at the top the content's origin sits on the viewport's top
// edge, scrolled by `offset` it sits `offset` higher. Offsets are clamped to
// 0..max(0, content height - viewport height): no overscroll.
//
// Normalized position: 1 shows the top of the content, 0 its bottom; a content no taller than the
// viewport always reads 1 and does not move.
//
// Input: a drag anywhere on a raycast target inside the view (the viewport's own image, a row, a
// button: buttons hand over drags longer than a few units) moves the content with the pointer;
// after the release the content glides on and slows down (deceleration like a phone list). The
// wheel scrolls kWheelStep units per step; positive steps (away from the user) go toward the top.
//
// Handlers: value-changed with the normalized position, whenever it changes.
class ScrollView : public Component, public IPointerHandler {
public:
    static constexpr float kWheelStep = 16.0f;        // local units per wheel step
    static constexpr float kDecelerationRate = 0.135f;  // share of the speed left after one second
    static constexpr float kStopSpeed = 1.0f;          // units per second below which gliding stops

    using Handler = std::function<void(float)>;

    ScrollView() = default;
    ScrollView(const ScrollView& other);
    ~ScrollView() override;

    void SetSize(float width, float height);
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }

    void SetContent(Node* content);
    Node* GetContent() const { return mContent; }
    void SetContentHeight(float height);
    float GetContentHeight() const { return mContentHeight; }

    // How far the content can move (0 when it fits).
    float GetScrollRange() const;
    float GetOffset() const { return mOffset; }
    void SetOffset(float offset);

    float GetNormalizedPosition() const;
    void SetNormalizedPosition(float position);  // clamped to 0..1; stops gliding

    bool IsInertia() const { return mInertia; }
    void SetInertia(bool on) { mInertia = on; }
    float GetVelocity() const { return mVelocity; }
    void StopMovement() { mVelocity = 0.0f; }

    void AddOnValueChanged(Handler handler);

    void OnPointerDown(const PointerEvent& e) override;
    bool OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    bool OnPointerWheel(const PointerEvent& e) override;

    void Draw(DrawList& list) override;
    void DrawAfterChildren(DrawList& list) override;
    void RemapReferences(const ReferenceMap& map) override;

protected:
    void OnEnable() override { Place(); }
    void Update(float deltaTime) override;

private:
    float LocalY(const PointerEvent& e) const;
    void Place();

    float mWidth = 100.0f;
    float mHeight = 100.0f;
    Node* mContent = nullptr;
    float mContentHeight = 0.0f;
    float mOffset = 0.0f;
    bool mInertia = true;
    std::vector<Handler> mHandlers;

    bool mDragging = false;
    float mGrabOffset = 0.0f;  // offset + pointer y at the press: the content follows the finger
    float mVelocity = 0.0f;    // units per second, positive scrolls toward the bottom
    float mFrameStartOffset = 0.0f;
    bool mClipped = false;
    float mLastReported = 1.0f;
};

} // namespace engine
