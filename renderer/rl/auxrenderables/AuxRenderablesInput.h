#pragma once

// The pointer's way to the auxiliary renderables: pointer moves and left clicks are kept as
// they arrive (on whichever thread the bindings run) and handed to the manager at the next
// input update on the render thread, with the viewer's camera: hover first, then the clicks in
// the order they came. While another user holds the pointer locked nothing is hovered.

#include "control/handlers/IAuxRenderablesInput.h"

#include <mutex>
#include <vector>

namespace vistrel::renderer::rl::auxrenderables {

class AuxRenderablesManager;

class AuxRenderablesInput : public input::IAuxRenderablesInput {
public:
    explicit AuxRenderablesInput(AuxRenderablesManager& manager);

    void handleMouseMove(const input::InputEvent& event) override;
    void handleMouseDown(const input::InputEvent& event, const world::Camera& camera) override;
    void handleMouseDoubleClick(const input::InputEvent& event, const world::Camera& camera) override;
    void handleMouseRelease(const input::InputEvent& event, const world::Camera& camera) override;
    void handleMouseClick(const input::InputEvent& event, const world::Camera& camera) override;
    void updateInput(const glm::vec2& pointer, const world::Camera& camera, input::MouseLockUser lock) override;

private:
    AuxRenderablesManager& m_manager;
    std::mutex m_mutex;
    bool m_inside = false;
    std::vector<glm::vec2> m_clicks;
};

} // namespace vistrel::renderer::rl::auxrenderables
