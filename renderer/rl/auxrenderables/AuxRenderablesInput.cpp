#include "rl/auxrenderables/AuxRenderablesInput.h"

#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "input/InputEvent.h"

#include <any>

namespace vistrel::renderer::rl::auxrenderables {

namespace {

const input::MouseEventData* mouseData(const input::InputEvent& event)
{
    if (const auto* axis = std::any_cast<input::MouseAxisEventData>(&event.data)) {
        return axis;
    }
    return std::any_cast<input::MouseEventData>(&event.data);
}

} // namespace

AuxRenderablesInput::AuxRenderablesInput(AuxRenderablesManager& manager)
    : m_manager(manager)
{
}

void AuxRenderablesInput::handleMouseMove(const input::InputEvent& event)
{
    std::lock_guard lock(m_mutex);
    m_inside = event.action != input::InputAction::Leave;
}

void AuxRenderablesInput::handleMouseDown(const input::InputEvent& /*event*/, const world::Camera& /*camera*/) {}

void AuxRenderablesInput::handleMouseDoubleClick(const input::InputEvent& /*event*/, const world::Camera& /*camera*/) {}

void AuxRenderablesInput::handleMouseRelease(const input::InputEvent& /*event*/, const world::Camera& /*camera*/) {}

void AuxRenderablesInput::handleMouseClick(const input::InputEvent& event, const world::Camera& /*camera*/)
{
    if (const input::MouseEventData* data = mouseData(event)) {
        std::lock_guard lock(m_mutex);
        m_clicks.push_back(data->position);
    }
}

void AuxRenderablesInput::updateInput(const glm::vec2& pointer, const world::Camera& camera, input::MouseLockUser lock)
{
    std::vector<glm::vec2> clicks;
    bool inside = false;
    {
        std::lock_guard guard(m_mutex);
        clicks.swap(m_clicks);
        inside = m_inside;
    }
    // Outside the window or locked by another user: nothing is under the pointer.
    if (inside && lock == input::MouseLockUser::None) {
        m_manager.mouseMoved(camera, pointer);
    } else {
        m_manager.mouseLeft();
    }
    for (const glm::vec2& click : clicks) {
        m_manager.mouseClicked(camera, click);
    }
}

} // namespace vistrel::renderer::rl::auxrenderables
