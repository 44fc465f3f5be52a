#pragma once

#include "engine/input/PointerEvent.h"

namespace engine {

// Implemented by components (next to Component) that react to the pointer. The router finds the
// handler by hit-testing the last drawn frame: the top-most raycast target under the point, then
// the first enabled component implementing this interface on that node or its ancestors.
//
//  OnPointerDown  the press; the handler then owns the pointer until the release.
//  OnPointerDrag  the pointer moved while down. Return true to keep the drag. A handler that
//                 returns false offers it to the handlers above it; the first that returns true
//                 takes the pointer and the first one gets OnPointerUp with cancelled = true.
//  OnPointerUp    the release (overPressTarget says whether it is a click).
//  OnPointerWheel the wheel over the node; return true to consume it, false to pass it upward.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent& /*e*/) {}
    virtual bool OnPointerDrag(const PointerEvent& /*e*/) { return false; }
    virtual void OnPointerUp(const PointerEvent& /*e*/) {}
    virtual bool OnPointerWheel(const PointerEvent& /*e*/) { return false; }
};

} // namespace engine
