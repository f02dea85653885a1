#pragma once

// The common base of the input handlers and owner of the default navigation bindings: mouse
// look, orbit, pan, dolly, fly-to and orbit centre; the spectator keys; the sky keys (hour and
// sun offset); the game controller. It registers its bindings with the input mapping once, at
// construction; the mapping calls them on the thread that dispatches (application thread for
// events, render thread for held keys). Bindings are never removed: the handler must live as
// long as the mapping dispatches.

#include <functional>
#include <memory>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {
class ISpectator;
}

namespace vistrel::renderer::world {
class TimeOfDay;
}

namespace vistrel::renderer::input {

class InputMapping;
class MousePointerControl;
struct InputEvent;
struct MouseAxisEventData;

class InputHandlerBase {
public:
    // The last frame's duration in seconds.
    using FrameDurationSource = std::function<double()>;
    // The share of a left drag's pointer motion that the mouse look turns by: the orbit's angle
    // per unit of input (0.0008 radians) over the look's own (0.001).
    static constexpr float MouseLookShare = 0.8f;

    InputHandlerBase(CVarRegistry& registry, FrameDurationSource frameSeconds, world::TimeOfDay& timeOfDay,
                     std::shared_ptr<InputMapping> mapping, world::ISpectator& spectator);
    virtual ~InputHandlerBase();
    InputHandlerBase(const InputHandlerBase&) = delete;
    InputHandlerBase& operator=(const InputHandlerBase&) = delete;

    // True while the console is open or a capture runs (derived handlers); every binding but the
    // pointer release then does nothing.
    virtual bool isInputBlocked() const { return false; }
    // True while a press is on its way to an object in the scene that may take the pointer
    // (derived handlers): a drag then does not turn the viewer.
    virtual bool isPressPendingInScene() const { return false; }
    float getSpeedMultiplier() const;
    // One step of the sky keys (direction -1 or +1).
    void changeTimeOfDay(float direction) const;

protected:
    bool isShiftHeld() const;
    bool isControlHeld() const;
    // Registers a binding that does nothing while input is blocked.
    void bind(const InputEvent& key, std::function<void(const InputEvent&)> binding);

    CVarRegistry& m_registry;
    std::shared_ptr<InputMapping> m_mapping;
    FrameDurationSource m_frameSeconds;
    world::TimeOfDay& m_timeOfDay;
    world::ISpectator& m_spectator;
    std::shared_ptr<MousePointerControl> m_pointerControl;

private:
    void registerMouseInput();
    void registerSpectatorInput();
    void registerSkyInput();
    void registerXBoxControllerInput();
    void navigateWithMouse(const MouseAxisEventData& data);
    void releasePointer();
    void setHour(float hour) const;
};

} // namespace vistrel::renderer::input
