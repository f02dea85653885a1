#pragma once

// The marker of a group's turning point: an orange ring lying level at a given position (the
// gizmo model "group_rotation.gltf"; a missing model draws nothing), drawn over the scene at a
// constant size on screen while it exists. Render thread only.

#include <glm/vec3.hpp>

#include <memory>

namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderable;
class AuxRenderablesManager;
} // namespace vistrel::renderer::rl::auxrenderables
namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::editing::site {

class GroupRotationMarker {
public:
    // Pixels of the image's height that the span -1 to 1 of the marker's shape covers.
    static constexpr float ScreenSize = 400.0f;

    // Adds the marker to `manager`, which must outlive it.
    GroupRotationMarker(const glm::vec3& position, rl::auxrenderables::AuxRenderablesManager& manager);
    GroupRotationMarker(const GroupRotationMarker&) = delete;
    GroupRotationMarker& operator=(const GroupRotationMarker&) = delete;
    // Takes the marker away.
    ~GroupRotationMarker();

    // Once a frame: keeps its size on screen.
    void update(const world::Camera& camera);

    const std::shared_ptr<rl::auxrenderables::AuxRenderable>& getRenderable() const noexcept { return m_renderable; }

private:
    rl::auxrenderables::AuxRenderablesManager& m_manager;
    std::shared_ptr<rl::auxrenderables::AuxRenderable> m_renderable;
};

} // namespace vistrel::renderer::editing::site
