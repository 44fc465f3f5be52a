/*
 * Turns injected key, pointer, wheel and text events into shared state and immediate handler
 * calls. A press hit-tests the routing list, climbs from the hit node to an enabled handler and
 * captures it; moves and the release then go to that capture wherever the pointer is, unless a
 * handler higher up takes the drag. BeginFrame has to run before a frame's events are injected,
 * since it wipes the key edges they set. A destroy listener drops the stored pointers of
 * components that go away.
 */
#include "engine/input/Input.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/IPointerHandler.h"
#include "engine/input/ITextInputHandler.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"

#include <SDL.h>

#include <array>

namespace engine {
namespace {

constexpr size_t kKeys = static_cast<size_t>(Key::Count);

// Two views of one object, neither owned: component for identity and its node, pointer for the
// event calls.
struct Handler {
    Component* component = nullptr;
    IPointerHandler* pointer = nullptr;
    explicit operator bool() const { return component != nullptr; }
};

struct State {
    std::array<bool, kKeys> held{};
    // Edges since the last BeginFrame. A press and release within one frame sets both down and up,
    // while held ends false.
    std::array<bool, kKeys> down{};
    std::array<bool, kKeys> up{};
    bool pointerDown = false;
    Vec2 pointer;
    Vec2 pressPos;
    Handler capture;
    const DrawList* routing = nullptr;
    ITextInputHandler* text = nullptr;
    // Null when the caller gave no owner; that handler must call StopTextInput before it dies, as
    // the destroy listener cannot recognise it.
    Component* textOwner = nullptr;
    bool listening = false;
};

State& S() {
    static State s;
    return s;
}

// Clears raw pointers to a component being destroyed, so later events do not reach freed memory.
// pointerDown stays set: the rest of that press goes to nobody, and a new press is ignored until
// the release or Reset().
void OnComponentGone(Component* c) {
    State& s = S();
    if (s.capture.component == c) s.capture = Handler{};
    if (s.textOwner == c) {
        s.text = nullptr;
        s.textOwner = nullptr;
    }
}

// Registers the listener once, before the first component pointer is stored.
void Listen() {
    State& s = S();
    if (!s.listening) {
        s.listening = true;
        Component::AddDestroyListener(&OnComponentGone);
    }
}

// The first enabled pointer handler on node or its ancestors, starting at node.
Handler FindHandler(Node* node) {
    for (Node* n = node; n != nullptr; n = n->GetParent()) {
        for (size_t i = 0; i < n->GetComponentCount(); ++i) {
            Component* c = n->GetComponentAt(i);
            // A disabled component is passed over, so the event can fall through to another
            // handler on the node or to an ancestor.
            if (!c->IsActiveAndEnabled()) continue;
            // IPointerHandler is a base beside Component, not below it, so a run-time cross-cast
            // is needed to find it.
            if (auto* h = dynamic_cast<IPointerHandler*>(c)) return Handler{c, h};
        }
    }
    return Handler{};
}

Node* Hit(Vec2 p) {
    const State& s = S();
    // With no routing list nothing is hit: a press is still recorded but captures no handler.
    return s.routing != nullptr ? s.routing->HitTest(p.x, p.y) : nullptr;
}

size_t Index(Key k) { return static_cast<size_t>(k); }

} // namespace

bool Input::GetKey(Key key) { return key < Key::Count && S().held[Index(key)]; }
bool Input::GetKeyDown(Key key) { return key < Key::Count && S().down[Index(key)]; }
bool Input::GetKeyUp(Key key) { return key < Key::Count && S().up[Index(key)]; }
bool Input::IsPointerDown() { return S().pointerDown; }
Vec2 Input::PointerPosition() { return S().pointer; }

void Input::SetMultiTouchEnabled(bool enabled) {
    if (enabled) Log::Write("Input: multi-touch stays off; only the first touch is used");
}

void Input::StartTextInput(ITextInputHandler* handler, Rect area, Component* owner) {
    Listen();
    State& s = S();
    s.text = handler;
    s.textOwner = handler != nullptr ? owner : nullptr;
    if (handler == nullptr) {
        StopTextInput();
        return;
    }
    // Without SDL's video subsystem only the state above changes; InjectText still delivers to the
    // handler.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        // Canvas y points up while SDL's rectangle starts at its top-left corner with y down, so
        // the top edge is y + h: an area with y 10 and h 30 has its top at canvas y 40.
        const Vec2 tl = Screen::CanvasToPixel(Vec2{area.x, area.y + area.h});
        const Vec2 br = Screen::CanvasToPixel(Vec2{area.x + area.w, area.y});
        SDL_Rect r{static_cast<int>(tl.x), static_cast<int>(tl.y), static_cast<int>(br.x - tl.x),
                   static_cast<int>(br.y - tl.y)};
        SDL_SetTextInputRect(&r);
        SDL_StartTextInput();
    }
}

void Input::StopTextInput(ITextInputHandler* handler) {
    State& s = S();
    // A handler that has already been replaced cannot stop the input of its successor.
    if (handler != nullptr && handler != s.text) return;
    s.text = nullptr;
    s.textOwner = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StopTextInput();
}

ITextInputHandler* Input::TextInputTarget() { return S().text; }

void Input::BeginFrame() {
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
}

void Input::SetRoutingList(const DrawList* list) { S().routing = list; }

void Input::InjectKey(Key key, bool isDown) {
    if (key == Key::Unknown || key >= Key::Count) return;
    State& s = S();
    const size_t i = Index(key);
    // Edges are set on a change only. A repeated down while the key is held adds no edge, yet
    // still reaches the switch below, so a held Backspace keeps sending OnTextKey.
    if (isDown && !s.held[i]) s.down[i] = true;
    if (!isDown && s.held[i]) s.up[i] = true;
    s.held[i] = isDown;
    if (isDown && s.text != nullptr) {
        switch (key) {
        case Key::Backspace:
        case Key::Delete:
        case Key::Return:
        case Key::Left:
        case Key::Right:
        case Key::Home:
        case Key::End:
        case Key::Back:
            s.text->OnTextKey(key);
            break;
        default:
            break;
        }
    }
}

void Input::InjectPointerDown(Vec2 p) {
    Listen();
    State& s = S();
    if (s.pointerDown) return; // one pointer only
    s.pointerDown = true;
    s.pointer = p;
    s.pressPos = p;
    Node* hit = Hit(p);
    s.capture = FindHandler(hit);
    if (s.capture) {
        PointerEvent e;
        e.position = p;
        e.pressPosition = p;
        e.hit = hit;
        // The capture is stored before this call, so the destroy listener can clear it if the
        // component dies inside the handler.
        s.capture.pointer->OnPointerDown(e);
    }
}

void Input::InjectPointerMove(Vec2 p) {
    State& s = S();
    // Taken before pointer is overwritten: a move from (10, 5) to (14, 5) gives (4, 0).
    const Vec2 delta = p - s.pointer;
    s.pointer = p;
    if (!s.pointerDown || !s.capture) return;
    PointerEvent e;
    e.position = p;
    e.pressPosition = s.pressPos;
    e.delta = delta;
    e.hit = Hit(p);
    if (s.capture.pointer->OnPointerDrag(e)) return;
    // Offer the drag upward (a button inside a scroll view lets the view scroll).
    Node* from = s.capture.component->GetNode();
    // The search starts at the parent, so other handlers on the captured node itself are not
    // offered the drag.
    for (Node* n = from != nullptr ? from->GetParent() : nullptr; n != nullptr; n = n->GetParent()) {
        Handler h = FindHandler(n);
        if (!h) break;
        if (h.pointer->OnPointerDrag(e)) {
            // The capture changes hands before the old handler is told, so later moves and the
            // release go to h. The new owner gets no OnPointerDown; this drag is its first event
            // of the press.
            Handler old = s.capture;
            s.capture = h;
            PointerEvent cancel = e;
            cancel.cancelled = true;
            old.pointer->OnPointerUp(cancel);
            return;
        }
        // Without the jump to h's own node, each handlerless node in between would find h again
        // and offer it the same drag twice.
        Node* hn = h.component->GetNode();
        if (hn == nullptr) break;
        n = hn; // continue above the handler found
    }
}

void Input::InjectPointerUp(Vec2 p) {
    State& s = S();
    if (!s.pointerDown) return;
    s.pointer = p;
    s.pointerDown = false;
    // Copied and cleared before the callback, which therefore already sees the pointer as up and
    // may start a new press.
    Handler h = s.capture;
    s.capture = Handler{};
    if (!h) return;
    PointerEvent e;
    e.position = p;
    e.pressPosition = s.pressPos;
    e.hit = Hit(p);
    // Compares handlers rather than nodes: a press on a button's label released on the button's
    // background is still a click.
    e.overPressTarget = FindHandler(e.hit).component == h.component;
    h.pointer->OnPointerUp(e);
}

void Input::InjectWheel(Vec2 p, float steps) {
    Listen();
    PointerEvent e;
    e.position = p;
    e.pressPosition = p;
    e.wheel = steps;
    e.hit = Hit(p);
    // The wheel ignores the capture and starts at the hit node; each handler that returns false
    // passes it to the next one above.
    for (Node* n = e.hit; n != nullptr;) {
        Handler h = FindHandler(n);
        if (!h) return;
        if (h.pointer->OnPointerWheel(e)) return;
        n = h.component->GetNode() != nullptr ? h.component->GetNode()->GetParent() : nullptr;
    }
}

void Input::InjectText(std::string_view utf8) {
    State& s = S();
    if (s.text != nullptr) {
        s.text->OnTextInput(utf8);
    } else {
        Log::Write("Input: text typed with no text field listening");
    }
}

void Input::InjectEditing(std::string_view composition, int start, int length) {
    State& s = S();
    if (s.text != nullptr) s.text->OnTextEditing(composition, start, length);
}

void Input::Reset() {
    State& s = S();
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.pointerDown = false;
    // The captured handler gets no OnPointerUp, and text input in progress carries on.
    s.capture = Handler{};
}

} // namespace engine
