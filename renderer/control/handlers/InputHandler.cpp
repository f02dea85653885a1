#include "control/handlers/InputHandler.h"

#include "control/handlers/KeyCodes.h"
#include "cvars/CVarRegistry.h"
#include "input/InputMapping.h"

#include <optional>

namespace vistrel::renderer::input {

namespace {

// The controller button that stands in for a key, if any.
std::optional<std::uint16_t> mirroredButton(std::uint16_t key)
{
    switch (key) {
    case KeyCode::PageDown:
        return 1;
    case KeyCode::PageUp:
        return 0;
    case KeyCode::H:
        return 4;
    default:
        return std::nullopt;
    }
}

} // namespace

InputHandler::InputHandler(CVarRegistry& registry, FrameDurationSource frameSeconds, world::TimeOfDay& timeOfDay,
                           std::shared_ptr<InputMapping> mapping, world::ISpectator& spectator, IConsoleInput& console,
                           BlockedQuery blocked, IAuxRenderablesInput* renderables, IPlaceholderInput* placeholders)
    : InputHandlerBase(registry, frameSeconds, timeOfDay, mapping, spectator)
    , InputHandlerGui(registry, frameSeconds, timeOfDay, mapping, spectator)
    , InputHandlerConsole(registry, frameSeconds, timeOfDay, mapping, spectator, console)
    , InputHandlerWorld(registry, frameSeconds, timeOfDay, mapping, spectator, placeholders, renderables)
    , m_blocked(std::move(blocked))
{
}

void InputHandler::registerExternalKeyDownInputCallback(std::uint16_t key,
                                                        std::function<void(const InputEvent&)> callback)
{
    registerExternal(key, InputAction::Pressed, std::move(callback));
}

void InputHandler::registerExternalKeyUpInputCallback(std::uint16_t key,
                                                      std::function<void(const InputEvent&)> callback)
{
    registerExternal(key, InputAction::Released, std::move(callback));
}

void InputHandler::registerSelectionModeInput(PointerTarget target)
{
    if (!m_registry.i_onlyFlyingControls.value) {
        registerPointerTarget(target);
    }
}

void InputHandler::registerMouseInteractionModeInput(PointerTarget target)
{
    registerPointerTarget(target);
}

void InputHandler::registerPointerTarget(const PointerTarget& target)
{
    const auto mouse = [](std::uint16_t code, InputAction action) {
        return InputEvent(InputDevice::Mouse, code, action);
    };
    bind(mouse(MouseCode::Pointer, InputAction::Axis), target.move);
    bind(mouse(MouseCode::Pointer, InputAction::Leave), target.move);
    bind(mouse(MouseCode::Left, InputAction::Pressed), target.press);
    bind(mouse(MouseCode::Left, InputAction::Click), target.click);
    bind(mouse(MouseCode::Right, InputAction::Pressed), target.press);
    bind(mouse(MouseCode::Right, InputAction::Click), target.click);
}

void InputHandler::registerExternal(std::uint16_t key, InputAction action,
                                    std::function<void(const InputEvent&)> callback)
{
    m_mapping->addExternalMapping(InputEvent(InputDevice::Keyboard, key, action),
                                  [this, key, callback](const InputEvent& event) {
                                      if (key != KeyCode::Escape && isInputBlocked()) {
                                          return;
                                      }
                                      callback(event);
                                  });
    if (const std::optional<std::uint16_t> button = mirroredButton(key)) {
        m_mapping->addExternalMapping(InputEvent(InputDevice::GameController, *button, action),
                                      [this, key, action, callback](const InputEvent&) {
                                          if (isInputBlocked()) {
                                              return;
                                          }
                                          callback(InputEvent(InputDevice::Keyboard, key, action));
                                      });
    }
}

} // namespace vistrel::renderer::input
