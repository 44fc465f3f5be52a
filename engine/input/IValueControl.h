#pragma once

namespace engine {

// A control with a 0..1 value that the automation can move as a user would ("slider PATH VALUE"):
// SetValueByUser changes the value and fires the control's value-changed handler.
class IValueControl {
public:
    virtual ~IValueControl() = default;
    virtual void SetValueByUser(float value) = 0;
};

} // namespace engine
