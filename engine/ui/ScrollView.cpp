/*
 * Slides a content node vertically inside a clipped viewport, driven by drags, the wheel, a glide
 * after release or direct calls. Offset changes go through SetOffset, which clamps them and calls
 * Place to move the content and report the normalized position. Drags set the offset while Update
 * measures the speed; after the release Update keeps applying that speed until it dies out. Draw
 * and DrawAfterChildren bracket the children with a clip.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "engine/render/DrawList.h"

namespace engine {

// Drag and glide state is left out, so a copy starts at rest. mContent still names the original's
// node until RemapReferences runs.
ScrollView::ScrollView(const ScrollView& other)
    : Component(other),
      IPointerHandler(other),
      mWidth(other.mWidth),
      mHeight(other.mHeight),
      mContent(other.mContent),
      mContentHeight(other.mContentHeight),
      mOffset(other.mOffset),
      mInertia(other.mInertia),
      mHandlers(other.mHandlers),
      mLastReported(other.mLastReported) {}

ScrollView::~ScrollView() = default;

void ScrollView::SetSize(float width, float height) {
    mWidth = std::max(0.0f, width);
    mHeight = std::max(0.0f, height);
    // Clamps again, as the range depends on the height: content 300 high in a view of 100 at
    // offset 200 drops to 150 when the view grows to 150.
    SetOffset(mOffset);
}

void ScrollView::SetContent(Node* content) {
    mContent = content;
    Place();
}

void ScrollView::SetContentHeight(float height) {
    mContentHeight = std::isfinite(height) ? std::max(0.0f, height) : 0.0f;
    SetOffset(mOffset);
}

float ScrollView::GetScrollRange() const { return std::max(0.0f, mContentHeight - mHeight); }

void ScrollView::SetOffset(float offset) {
    if (!std::isfinite(offset)) offset = 0.0f;
    mOffset = std::clamp(offset, 0.0f, GetScrollRange());
    Place();
}

float ScrollView::GetNormalizedPosition() const {
    const float range = GetScrollRange();
    return range > 0.0f ? 1.0f - mOffset / range : 1.0f;
}

void ScrollView::SetNormalizedPosition(float position) {
    if (!std::isfinite(position)) position = 1.0f;
    mVelocity = 0.0f;
    SetOffset((1.0f - std::clamp(position, 0.0f, 1.0f)) * GetScrollRange());
}

void ScrollView::AddOnValueChanged(Handler handler) {
    if (handler) mHandlers.push_back(std::move(handler));
}

void ScrollView::Place() {
    if (mContent != nullptr) mContent->SetLocalPositionY(mHeight * 0.5f + mOffset);
    const float n = GetNormalizedPosition();
    if (n == mLastReported) return;
    // Stored before the handlers run, so a handler that sets the same position again does not
    // start another round. They run from a copy because one may add handlers.
    mLastReported = n;
    const std::vector<Handler> handlers = mHandlers;
    for (const Handler& h : handlers) h(n);
}

float ScrollView::LocalY(const PointerEvent& e) const {
    return GetNode()->InverseTransformPoint(e.position).y;
}

void ScrollView::OnPointerDown(const PointerEvent& e) {
    // A touch stops a glide, as on a phone.
    mVelocity = 0.0f;
    if (GetNode() == nullptr) return;
    mDragging = true;
    // Offset 20 pressed at y 10 stores 10; a drag to y 35 then gives offset 45, moved by the same
    // 25 units.
    mGrabOffset = mOffset - LocalY(e);
    mFrameStartOffset = mOffset;
}

bool ScrollView::OnPointerDrag(const PointerEvent& e) {
    if (GetNode() == nullptr) return false;
    if (!mDragging) {
        // Taken over from a button or row below: start from where the finger went down.
        mDragging = true;
        mVelocity = 0.0f;
        mGrabOffset = mOffset - GetNode()->InverseTransformPoint(e.pressPosition).y;
        mFrameStartOffset = mOffset;
    }
    // Moving the finger up moves the content up, that is further down the list.
    SetOffset(mGrabOffset + LocalY(e));
    return true;
}

void ScrollView::OnPointerUp(const PointerEvent& /*e*/) {
    mDragging = false;
    if (!mInertia) mVelocity = 0.0f;
}

bool ScrollView::OnPointerWheel(const PointerEvent& e) {
    mVelocity = 0.0f;
    SetOffset(mOffset - e.wheel * kWheelStep);
    return true;
}

void ScrollView::Update(float dt) {
    if (!(dt > 0.0f)) return;
    if (mDragging) {
        // Smoothed finger speed, so the glide after the release matches the last movement.
        const float now = (mOffset - mFrameStartOffset) / dt;
        // At 60 frames a second each step closes a sixth of the gap. A finger held still measures
        // 0, so the speed fades before the release.
        mVelocity += (now - mVelocity) * std::min(1.0f, dt * 10.0f);
        mFrameStartOffset = mOffset;
        return;
    }
    if (!mInertia || mVelocity == 0.0f) return;
    // The power makes the decay independent of the frame rate: 400 units per second falls to 54
    // after one second, however many steps that takes.
    mVelocity *= std::pow(kDecelerationRate, dt);
    const float before = mOffset;
    SetOffset(mOffset + mVelocity * dt);
    // Stop at the ends and once it is too slow to see.
    if (std::fabs(mVelocity) < kStopSpeed || mOffset == before) mVelocity = 0.0f;
}

void ScrollView::Draw(DrawList& list) {
    Node* node = GetNode();
    mClipped = node != nullptr;
    if (!mClipped) return;
    const Affine m = list.View() * node->GetWorldMatrix();
    const Rect r{-mWidth * 0.5f, -mHeight * 0.5f, mWidth, mHeight};
    const Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                       m.Apply({r.x + r.w, r.y + r.h})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    // The clip is an upright rectangle, so a rotated view clips to the box around its four
    // corners.
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    list.PushClip(Rect{x0, y0, x1 - x0, y1 - y0});
}

void ScrollView::DrawAfterChildren(DrawList& list) {
    if (mClipped) list.PopClip();
    mClipped = false;
}

void ScrollView::RemapReferences(const ReferenceMap& map) { map.Ref(mContent); }

} // namespace engine
