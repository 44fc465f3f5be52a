/*
 * Runs a one-line text editor on top of the engine's text input. A press leads to BeginEdit, which
 * registers the field with Input; text, compositions and keys then arrive through the On...
 * handlers, which act only while mEditing is set. Changes to the text or composition end in
 * Refresh, which pushes the result to the labels, and user edits pass through Changed so the
 * handlers run too. The caret counts code points while the strings hold bytes, so positions are
 * converted through Utf8 before a string is cut.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Label.h"

namespace engine {

namespace {

// The axis-aligned canvas box around a local rectangle.
Rect Bounds(const Affine& m, const Rect& r) {
    // All four corners are needed, because under rotation or mirroring any of them can become an
    // extreme of the box.
    const Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                       m.Apply({r.x + r.w, r.y + r.h})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

} // namespace

// A clone is a field of the same look and settings, not editing.
InputField::InputField(const InputField& other)
    : Component(other),
      IPointerHandler(other),
      ITextInputHandler(other),
      mText(other.mText),
      mCaret(other.mCaret),
      mLimit(other.mLimit),
      mWidth(other.mWidth),
      mHeight(other.mHeight),
      mTextLabel(other.mTextLabel),
      mPlaceholder(other.mPlaceholder),
      mInteractable(other.mInteractable),
      mOnValueChanged(other.mOnValueChanged),
      mOnEndEdit(other.mOnEndEdit) {}

InputField::~InputField() {
    // The engine also forgets a destroyed owner; this covers fields never added to a node.
    if (mEditing) Input::StopTextInput(this);
}

// Decoding and encoding again also turns malformed bytes into U+FFFD, so text stored through here
// is valid UTF-8. Tabs and line breaks fall in the dropped range.
std::string InputField::Clean(std::string_view utf8) {
    std::u32string cps = Utf8::Decode(utf8);
    std::erase_if(cps, [](char32_t c) { return c < 0x20 || c == 0x7F; });
    return Utf8::Encode(cps);
}

void InputField::SetText(std::string text) {
    text = Clean(text);
    if (mLimit > 0) text = Utf8::Truncate(text, static_cast<size_t>(mLimit));
    mText = std::move(text);
    // The caret goes to the end of the new text. An open composition is kept and shows up there.
    mCaret = Utf8::Length(mText);
    Refresh();
}

void InputField::SetCharacterLimit(int limit) {
    mLimit = std::max(0, limit);
    if (mLimit > 0 && Utf8::Length(mText) > static_cast<size_t>(mLimit))
        mText = Utf8::Truncate(mText, static_cast<size_t>(mLimit));
    // Keeps the caret within 0..length after a cut: with 8 characters, the caret at 8 and a new
    // limit of 5, it moves to 5.
    mCaret = std::min(mCaret, Utf8::Length(mText));
    Refresh();
}

void InputField::SetSize(float width, float height) {
    mWidth = width;
    mHeight = height;
}

void InputField::SetTextLabel(Label* label) {
    mTextLabel = label;
    Refresh();
}

void InputField::SetPlaceholder(Label* label) {
    mPlaceholder = label;
    Refresh();
}

void InputField::SetInteractable(bool interactable) {
    mInteractable = interactable;
    // Goes through EndEdit, so the end-edit handlers run here, unlike when the field is disabled.
    if (!interactable && mEditing) EndEdit();
}

void InputField::AddOnValueChanged(Handler handler) {
    if (handler) mOnValueChanged.push_back(std::move(handler));
}

void InputField::AddOnEndEdit(Handler handler) {
    if (handler) mOnEndEdit.push_back(std::move(handler));
}

Rect InputField::CanvasRect() const {
    const Node* node = GetNode();
    if (node == nullptr) return Rect{};
    // The rectangle is centred on the node's origin: 64 by 12 spans -32..32 and -6..6 before the
    // transform.
    return Bounds(node->GetWorldMatrix(), Rect{-mWidth * 0.5f, -mHeight * 0.5f, mWidth, mHeight});
}

void InputField::BeginEdit() {
    if (!mInteractable || !IsActiveAndEnabled()) return;
    mCaretOn = true;
    mCaretTime = 0.0f;
    // A press while already editing only restarts the blink; caret position and composition stay.
    if (mEditing) return;
    mEditing = true;
    mComposition.clear();
    mCaret = Utf8::Length(mText);
    Input::StartTextInput(this, CanvasRect(), this);
    Refresh();
}

void InputField::EndEdit() {
    if (!mEditing) return;
    // Cleared before the handlers run, so a handler that calls EndEdit again returns at once.
    mEditing = false;
    mComposition.clear();
    Input::StopTextInput(this);
    Refresh();
    // Text and handler list are copied, so a handler can call SetText or add handlers without
    // disturbing this loop.
    const std::string text = mText;
    const std::vector<Handler> handlers = mOnEndEdit;
    for (const Handler& h : handlers) h(text);
}

// Repeats the steps of EndEdit instead of calling it, because that would run the end-edit
// handlers.
void InputField::OnDisable() {
    if (!mEditing) return;
    mEditing = false;
    mComposition.clear();
    Input::StopTextInput(this);
    Refresh();
}

void InputField::OnPointerDown(const PointerEvent& /*e*/) {
    if (!mInteractable) return;
    // Tells the next Update that this press belongs to the field, even if it hit a child that
    // reaches outside the rectangle.
    mPressedMe = true;
    BeginEdit();
}

void InputField::OnTextInput(std::string_view utf8) {
    if (!mEditing) return;
    // A commit ends the composition, so its provisional text must go before the committed text is
    // inserted.
    mComposition.clear();
    std::string add = Clean(utf8);
    if (mLimit > 0) {
        const size_t have = Utf8::Length(mText);
        // The comparison guards the unsigned subtraction, which would wrap to a huge number. With
        // a limit of 10 and 8 characters present, room is 2 and "abc" is cut to "ab".
        const size_t room = have < static_cast<size_t>(mLimit) ? static_cast<size_t>(mLimit) - have : 0;
        add = Utf8::Truncate(add, room);
    }
    // Nothing to insert, but the labels may still show the composition just cleared, so they are
    // refreshed without running the value-changed handlers.
    if (add.empty()) {
        Refresh();
        return;
    }
    const std::string before = BeforeCaret();
    // before.size() is in bytes, as substr needs, while mCaret moves by code points. Inserting "x"
    // into "aéb" at caret 2 splits after 3 bytes, gives "aéxb" and leaves the caret at 3.
    mText = before + add + mText.substr(before.size());
    mCaret += Utf8::Length(add);
    Changed();
}

void InputField::OnTextEditing(std::string_view composition, int /*start*/, int /*length*/) {
    if (!mEditing) return;
    // Each event replaces the whole composition. The character limit is not applied until the text
    // is committed.
    mComposition = Clean(composition);
    mCaretOn = true;
    mCaretTime = 0.0f;
    Refresh();
}

void InputField::OnTextKey(Key key) {
    if (!mEditing) return;
    const size_t length = Utf8::Length(mText);
    // While composing, editing keys belong to the IME.
    if (!mComposition.empty()) return;
    switch (key) {
    case Key::Backspace:
    case Key::Delete: {
        // at is the 1-based position of the character to remove. In "abc" with the caret at 1,
        // Backspace gives 1 and removes 'a', Delete gives 2 and removes 'b'. A value of 0 means
        // Backspace at the start, and one above length means Delete at the end; both do nothing.
        const size_t at = key == Key::Backspace ? mCaret : mCaret + 1;
        if (at == 0 || at > length) return;
        const std::string head = Utf8::Truncate(mText, at - 1);
        const std::string tail = mText.substr(Utf8::Truncate(mText, at).size());
        mText = head + tail;
        mCaret = at - 1;
        Changed();
        break;
    }
    case Key::Left:
    case Key::Right:
    case Key::Home:
    case Key::End:
        // Moving the caret leaves the text alone, so no Refresh is needed: DrawAfterChildren works
        // out the caret's place each time it draws.
        if (key == Key::Left && mCaret > 0) --mCaret;
        if (key == Key::Right && mCaret < length) ++mCaret;
        if (key == Key::Home) mCaret = 0;
        if (key == Key::End) mCaret = length;
        mCaretOn = true;
        mCaretTime = 0.0f;
        break;
    case Key::Return:
    case Key::Back:
        EndEdit();
        break;
    default:
        break;
    }
}

std::string InputField::GetDisplayText() const {
    if (mComposition.empty()) return mText;
    const std::string before = BeforeCaret();
    return before + mComposition + mText.substr(before.size());
}

void InputField::Changed() {
    mCaretOn = true;
    mCaretTime = 0.0f;
    // The labels are updated before the handlers run, so a handler that reads them finds the new
    // text. The copies below let handlers modify the field while the loop runs.
    Refresh();
    const std::string text = mText;
    const std::vector<Handler> handlers = mOnValueChanged;
    for (const Handler& h : handlers) h(text);
}

// The only place that writes to the labels, so a change to the text, the composition or a label
// pointer must be followed by this call to become visible.
void InputField::Refresh() {
    const std::string shown = GetDisplayText();
    if (mTextLabel != nullptr) mTextLabel->SetText(shown);
    if (mPlaceholder != nullptr) mPlaceholder->SetEnabled(shown.empty());
}

void InputField::Update(float deltaTime) {
    if (mEditing) {
        mCaretTime += deltaTime;
        if (mCaretTime >= kCaretBlink) {
            // Keeps the time past the switch so the rhythm does not drift: 0.6 s carries over 0.1
            // s.
            mCaretTime = std::fmod(mCaretTime, kCaretBlink);
            mCaretOn = !mCaretOn;
        }
    }
    // A new press that did not land on the field ends editing (as tapping away closes a keyboard).
    const bool down = Input::IsPointerDown();
    // Comparing with the previous Update's state picks out the moment of the press, so a pointer
    // held down outside does not count again.
    if (mEditing && down && !mPointerWasDown && !mPressedMe && !CanvasRect().Contains(Input::PointerPosition().x,
                                                                                   Input::PointerPosition().y)) {
        EndEdit();
    }
    mPressedMe = false;
    // Tracked even when not editing; otherwise a press already held when editing begins would look
    // new.
    mPointerWasDown = down;
}

void InputField::Draw(DrawList& list) {
    const Node* node = GetNode();
    // Remembers whether a clip was pushed, so DrawAfterChildren pops exactly that one. The clip
    // stays open in between to cover the children, and a rotated field clips to its bounding box.
    mClipped = node != nullptr;
    if (mClipped) {
        list.PushClip(Bounds(list.View() * node->GetWorldMatrix(), Rect{-mWidth * 0.5f, -mHeight * 0.5f, mWidth, mHeight}));
    }
}

void InputField::DrawAfterChildren(DrawList& list) {
    if (mEditing && mTextLabel != nullptr && mTextLabel->GetNode() != nullptr) {
        Node* ln = mTextLabel->GetNode();
        const Affine& m = ln->GetWorldMatrix();
        const Affine full = list.View() * m;
        // The lengths of the matrix columns are the scale along each local axis. At scale 2 a
        // one-unit line needs a local thickness of 0.5.
        const float sx = std::hypot(full.a, full.b);
        const float sy = std::hypot(full.c, full.d);
        const float px = sx > 0.0f ? 1.0f / sx : 1.0f;  // one canvas unit in the label's local units
        const float py = sy > 0.0f ? 1.0f / sy : 1.0f;
        const Rect tr = mTextLabel->GetTextRect();
        const std::string before = BeforeCaret();
        // Both widths are measured from the start of the text. With 24 before the caret and 16 of
        // composition, the underline starts at 24 and is 16 wide, and the caret stands at 40,
        // after the composition.
        const float committed = mTextLabel->MeasureWidth(before);
        const float all = mTextLabel->MeasureWidth(before + mComposition);
        const float lineH = mTextLabel->GetFontSize();
        // Local y grows upwards here: the caret spans one font size down from the top edge, and
        // the underline lies just beneath it.
        const float top = tr.y + tr.h;
        DrawCommand cmd;
        cmd.world = m;
        cmd.color = mTextLabel->GetColor();
        cmd.node = ln;
        if (!mComposition.empty()) {
            // Underline the part the IME has not committed yet.
            cmd.local = Rect{tr.x + committed, top - lineH - py, all - committed, py};
            list.Add(cmd);
        }
        if (mCaretOn) {
            cmd.local = Rect{tr.x + all, top - lineH, px, lineH};
            list.Add(cmd);
        }
    }
    // Popped last, so the caret and underline are clipped to the field as well.
    if (mClipped) list.PopClip();
    mClipped = false;
}

// A cloned field starts with the original's label pointers; passing them through the map lets them
// be redirected to the cloned labels.
void InputField::RemapReferences(const ReferenceMap& map) {
    map.Ref(mTextLabel);
    map.Ref(mPlaceholder);
}

} // namespace engine
