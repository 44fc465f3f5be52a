#pragma once

#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"
#include "engine/input/Key.h"

#include <string_view>

namespace engine {

class DrawList;
class ITextInputHandler;
class Component;

// Keys, the single pointer and text input, fed by the App from SDL events (and by the automation).
//
// One pointer: mouse and touch are the same, and only the first touch counts (multi-touch off).
// Pointer events are routed at once to the handlers under the point in the last drawn frame
// (see IPointerHandler).
class Input {
public:
    // ---- reading ----
    static bool GetKey(Key key);      // held now
    static bool GetKeyDown(Key key);  // went down this frame
    static bool GetKeyUp(Key key);    // went up this frame
    static bool IsPointerDown();
    static Vec2 PointerPosition();    // canvas units

    // Multi-touch stays off whatever is asked (the game only ever wants one touch); kept for the
    // boot scene's call.
    static void SetMultiTouchEnabled(bool enabled);
    static bool IsMultiTouchEnabled() { return false; }

    // ---- text input ----
    // Starts delivering text to handler (replacing any other); area is where the text is shown
    // (canvas units) so that an IME can place its window. Null handler = StopTextInput. When the
    // handler is a component, pass it as owner: text input stops by itself when it is destroyed.
    static void StartTextInput(ITextInputHandler* handler, Rect area = {}, Component* owner = nullptr);
    // Stops text input if handler (or anyone, when null) has it.
    static void StopTextInput(ITextInputHandler* handler = nullptr);
    static ITextInputHandler* TextInputTarget();

    // ---- feeding (App, automation, tests) ----
    static void BeginFrame();                 // clears the down/up edges of the last frame
    static void SetRoutingList(const DrawList* list); // the frame that pointer events hit-test
    static void InjectKey(Key key, bool down);
    static void InjectPointerDown(Vec2 canvas);
    static void InjectPointerMove(Vec2 canvas);
    static void InjectPointerUp(Vec2 canvas);
    static void InjectWheel(Vec2 canvas, float steps);
    static void InjectText(std::string_view utf8);
    static void InjectEditing(std::string_view composition, int start, int length);
    // Drops the pointer capture and all key state (scene load, tests).
    static void Reset();
};

} // namespace engine
