#pragma once

// The render window's one input handler: the default bindings of `InputHandlerBase`, those of
// the user interface and the console over that one base, the rule that blocks them while the
// console is open or a capture runs, the pointer bindings of the selection and the mouse
// interaction, the world's pointer bindings (auxiliary renderables and placeholders), and the key
// callbacks that the application registers through the interface. For one event the bindings run
// in construction order: navigation, user interface, console, world, selection, mouse interaction,
// then the external callbacks.

#include "control/handlers/InputHandlerConsole.h"
#include "control/handlers/InputHandlerGui.h"
#include "control/handlers/InputHandlerWorld.h"
#include "input/InputEvent.h"

#include <cstdint>
#include <functional>

namespace vistrel::renderer::input {

class InputHandler : public InputHandlerGui, public InputHandlerConsole, public InputHandlerWorld {
public:
    // True while input must be ignored besides the open console (a capture runs); may be empty.
    using BlockedQuery = std::function<bool()>;

    // The world's targets may be null (no bindings for them); they must outlive the handler.
    InputHandler(CVarRegistry& registry, FrameDurationSource frameSeconds, world::TimeOfDay& timeOfDay,
                 std::shared_ptr<InputMapping> mapping, world::ISpectator& spectator, IConsoleInput& console,
                 BlockedQuery blocked, IAuxRenderablesInput* renderables = nullptr,
                 IPlaceholderInput* placeholders = nullptr);

    bool isInputBlocked() const override { return m_console.isActive() || (m_blocked && m_blocked()); }

    // The callbacks run after every binding of the event; blocked input stops them, except for
    // Escape. Page Down, Page Up and H are mirrored from controller buttons 1, 0 and 4.
    void registerExternalKeyDownInputCallback(std::uint16_t key, std::function<void(const InputEvent&)> callback);
    // What the selection and the mouse interaction hear of the pointer: movements and leaves, left
    // and right presses, left and right clicks. Each binding does nothing while input is blocked.
    struct PointerTarget {
        std::function<void(const InputEvent&)> move;
        std::function<void(const InputEvent&)> press;
        std::function<void(const InputEvent&)> click;
    };
    // The selection's bindings exist only without `i_onlyFlyingControls`; call it before the
    // mouse interaction's, whose bindings always exist.
    void registerSelectionModeInput(PointerTarget target);
    void registerMouseInteractionModeInput(PointerTarget target);
    void registerExternalKeyUpInputCallback(std::uint16_t key, std::function<void(const InputEvent&)> callback);

private:
    void registerPointerTarget(const PointerTarget& target);
    void registerExternal(std::uint16_t key, InputAction action, std::function<void(const InputEvent&)> callback);

    BlockedQuery m_blocked;
};

} // namespace vistrel::renderer::input
