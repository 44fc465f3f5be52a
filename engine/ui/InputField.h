#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/input/IPointerHandler.h"
#include "engine/input/ITextInputHandler.h"
#include "engine/text/Utf8.h"

namespace engine {

class Label;
class ReferenceMap;

// A single-line text field.
//
// Parts: the field's rectangle (`Size`, local units, centred on the node; the node's Image as the
// hit area and background), a text label and a placeholder label (usually children, left-aligned
// inside the rectangle). The placeholder shows while there is neither text nor composition.
//
// Editing: a press on the field starts editing: the engine's text input is started for the field's
// screen rectangle (so an IME can place its window), and a caret blinks at the end of the text;
// Left, Right, Home and End move it. While an IME composes, its composition is shown inline at the
// caret, underlined, and is not yet part of the text. Committed text (SDL_TEXTINPUT) is inserted at
// the caret: line breaks and other control characters are dropped, and the character limit (in
// code points; 0 = none) cuts what does not fit. Backspace removes the character before the caret,
// Delete the one after it. Return, the back key, or a press outside the field ends
// editing and runs the end-edit handlers with the text. While a composition is open, all these
// keys belong to the IME and are ignored here; a press outside still ends editing (the composition
// is dropped). Hiding or destroying the field stops editing silently.
//
// Handlers: value-changed on every change by typing, Backspace or Delete; end-edit when editing ends.
// SetText runs neither (and applies the limit).
class InputField : public Component, public IPointerHandler, public ITextInputHandler {
public:
    using Handler = std::function<void(const std::string&)>;
    static constexpr float kCaretBlink = 0.5f;  // seconds on, then off

    InputField() = default;
    InputField(const InputField& other);
    ~InputField() override;

    const std::string& GetText() const { return mText; }
    void SetText(std::string text);
    const std::string& GetComposition() const { return mComposition; }
    // What the text label shows: the text with the composition at the caret.
    std::string GetDisplayText() const;
    // Caret position in code points from the start of the text (0..length).
    size_t GetCaret() const { return mCaret; }

    void SetCharacterLimit(int limit);  // code points; 0 or less = unlimited
    int GetCharacterLimit() const { return mLimit; }

    void SetSize(float width, float height);
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }

    void SetTextLabel(Label* label);
    void SetPlaceholder(Label* label);
    Label* GetTextLabel() const { return mTextLabel; }
    Label* GetPlaceholder() const { return mPlaceholder; }

    void SetInteractable(bool interactable);
    bool IsInteractable() const { return mInteractable; }

    void AddOnValueChanged(Handler handler);
    void AddOnEndEdit(Handler handler);

    bool IsEditing() const { return mEditing; }
    void BeginEdit();
    void EndEdit();
    bool IsCaretVisible() const { return mEditing && mCaretOn; }

    // Pointer and text input (from the engine's input routing).
    void OnPointerDown(const PointerEvent& e) override;
    void OnTextInput(std::string_view utf8) override;
    void OnTextEditing(std::string_view composition, int start, int length) override;
    void OnTextKey(Key key) override;

    void Draw(DrawList& list) override;
    void DrawAfterChildren(DrawList& list) override;
    void RemapReferences(const ReferenceMap& map) override;

protected:
    void Update(float deltaTime) override;
    void OnDisable() override;

private:
    Rect CanvasRect() const;
    void Refresh();
    void Changed();
    std::string BeforeCaret() const { return Utf8::Truncate(mText, mCaret); }
    static std::string Clean(std::string_view utf8);

    std::string mText;
    std::string mComposition;
    size_t mCaret = 0;
    int mLimit = 0;
    float mWidth = 64.0f;
    float mHeight = 12.0f;
    Label* mTextLabel = nullptr;
    Label* mPlaceholder = nullptr;
    bool mInteractable = true;
    std::vector<Handler> mOnValueChanged;
    std::vector<Handler> mOnEndEdit;

    bool mEditing = false;
    bool mCaretOn = true;
    float mCaretTime = 0.0f;
    bool mPointerWasDown = false;
    bool mPressedMe = false;  // the current press started editing (not an outside press)
    bool mClipped = false;
};

} // namespace engine
