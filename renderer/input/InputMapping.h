#pragma once

// The base of the render window's input object: the handlers registered for input events and
// their dispatch, the key state with one dispatch per frame for held keys, typed characters, the
// per-frame update signal and the arbitration of the mouse pointer between its owners.
//
// Always owned by a shared pointer (pointer controls keep weak references to it). Events arrive
// on the application's thread under the render window's UI lock, `onUpdate` is raised on the
// render thread; the caller keeps the two apart. The pointer's owners come and go on either
// thread: their list has a lock of its own.

#include "input/InputEvent.h"
#include "input/InputState.h"
#include "input/MousePointerControl.h"
#include "foundation/signals/Signal.h"
#include "foundation/signals/SignalContainer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vistrel::renderer::input {

class InputMapping : public std::enable_shared_from_this<InputMapping> {
public:
    InputMapping();
    virtual ~InputMapping();
    InputMapping(const InputMapping&) = delete;
    InputMapping& operator=(const InputMapping&) = delete;

    // Calls the renderer's handlers of the event, then the external ones, in registration order.
    virtual void triggerEvent(const InputEvent& event);
    virtual bool getWindowResizedThisFrame() const = 0;
    virtual MouseLockUser getMouseLockMode() const = 0;
    virtual bool isMouseLockable() const = 0;
    virtual bool isMouseButtonPressedWithinViewport() const = 0;
    virtual bool getIsKeyPressed(std::uint16_t key) const;
    // Forgets every key state without dispatching.
    virtual void clearInput();
    virtual void handleCharInput(wchar_t character);
    virtual void handleKeyDown(std::uint16_t key);
    virtual void handleKeyUp(std::uint16_t key);
    virtual void updatePointerState(bool visible, const CursorRequest& cursor, MouseLockUser lockUser) = 0;

    void addMapping(const InputEvent& key, InputBinding handler);
    void addExternalMapping(const InputEvent& key, InputBinding handler);
    const InputState& getInputState() const noexcept { return m_inputState; }
    // Connects the held-key dispatch to `onUpdate` (once more per call).
    void registerOnUpdateHandler();

    // Fails with std::bad_weak_ptr when the mapping is not owned by a shared pointer.
    std::shared_ptr<MousePointerControl> acquirePointerControl(std::string_view user);
    void requestMousePointerUpdate();
    void removeExpiredAndInactiveControlObjects();

    lsignal::signal<void(const InputState&)> onUpdate;
    lsignal::signal<void(wchar_t)> onCharInput;

protected:
    InputState m_inputState;

private:
    using HandlerMap = std::unordered_map<InputEvent, std::vector<InputBinding>, InputEventHash>;

    void dispatchHeldKeys();
    static void callHandlers(const HandlerMap& map, const InputEvent& event);

    SignalContainer m_signalContainer;
    // Held while the list is changed or its requests are applied (which may drop a control).
    std::recursive_mutex m_pointerControlsMutex;
    std::vector<std::weak_ptr<MousePointerControl>> m_pointerControls;
    mutable std::map<std::uint16_t, bool> m_keyPressed;
    HandlerMap m_externalMappings;
    HandlerMap m_mappings;
    HandlerMap m_axisMappings;
};

} // namespace vistrel::renderer::input
