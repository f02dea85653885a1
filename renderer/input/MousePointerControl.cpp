#include "input/MousePointerControl.h"

#include "input/InputMapping.h"

namespace vistrel::renderer::input {

MousePointerControl::MousePointerControl(std::weak_ptr<InputMapping> owner, std::string_view name)
    : mapping(std::move(owner))
    , user(name)
{
}

MousePointerControl::~MousePointerControl()
{
    active = false;
    if (const std::shared_ptr<InputMapping> owner = mapping.lock()) {
        owner->removeExpiredAndInactiveControlObjects();
    }
}

void MousePointerControl::setMouseLockMode(MouseLockUser mode)
{
    if (lockMode == mode) {
        return;
    }
    lockMode = mode;
    if (const std::shared_ptr<InputMapping> owner = mapping.lock()) {
        owner->requestMousePointerUpdate();
    }
}

void MousePointerControl::setMouseCursorVisible(bool visible)
{
    if (cursorVisible == visible) {
        return;
    }
    cursorVisible = visible;
    if (const std::shared_ptr<InputMapping> owner = mapping.lock()) {
        owner->requestMousePointerUpdate();
    }
}

void MousePointerControl::setCursor(const CursorRequest& request)
{
    if (cursor == request) {
        return;
    }
    cursor = request;
    if (const std::shared_ptr<InputMapping> owner = mapping.lock()) {
        owner->requestMousePointerUpdate();
    }
}

void MousePointerControl::clearRequests()
{
    const bool made = lockMode || cursorVisible || !std::holds_alternative<std::monostate>(cursor);
    lockMode.reset();
    cursorVisible.reset();
    cursor = std::monostate();
    if (made) {
        if (const std::shared_ptr<InputMapping> owner = mapping.lock()) {
            owner->requestMousePointerUpdate();
        }
    }
}

} // namespace vistrel::renderer::input
