#pragma once

// A developer aid over the frame: what the debug selection handler has selected or highlighted,
// drawn as coloured wireframes and boxes (model entities and lights in yellow, meshlets in
// magenta with the marked triangle green, meshlet instances in cyan with the marked triangle
// red); the view can fly to the selection, and a selected meshlet can be written to an OBJ file.
// Selections that name what no longer exists are passed over. Render thread only.

#include "editing/selection/DebugSelectionHandler.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraUbo.h"
#include "foundation/math/Aabb.h"
#include "foundation/math/Color.h"
#include "foundation/meshes/IndicatorGeometry.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rl/geometry/IndicatorGeometryBuffers.h"

#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTarget;
} // namespace vistrel::renderer::rhi
namespace vistrel::renderer::rl::bvh {
struct BvhMeshlet;
}
namespace vistrel::renderer::world {
class ISpectator;
class LightManager;
class ModelEntity;
class ModelEntityManager;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl::selection {

namespace detail {
// One meshlet as an OBJ file: "v", "vn" and "vt" (v turned over: 1 - v) lines per vertex, then
// an "f i/i/i" line per triangle (1-based). False when the file cannot be written.
bool exportMeshletAsOBJ(const std::filesystem::path& path, const bvh::BvhMeshlet& meshlet);
} // namespace detail

class Highlighter_DebugUi : public rhi::GPUResourceAllocatorUser {
public:
    using SingleSelection = editing::selection::SingleSelection;

    Highlighter_DebugUi(const rhi::GPUResourceAllocatorPtr& allocator, const CVarRegistry& registry,
                        const world::ModelEntityManager& models, const world::LightManager& lights,
                        rhi::RenderExecutor& executor, world::ISpectator& spectator,
                        editing::selection::DebugSelectionHandler& handler);
    ~Highlighter_DebugUi() override;

    // More debug shapes drawn with the picks on every frame (the sound sources' spheres): the
    // source adds to the geometry, nothing when it has nothing to show. Render thread.
    void setMoreGeometry(std::function<void(meshes::IndicatorGeometry&)> source) { m_moreGeometry = std::move(source); }

    // Draws the selections, then the highlights, over `target` (depth-tested against the target
    // `depth` gives, when it is one; asked for only when there is something to draw) as `camera`
    // sees them; nothing when both lists are empty.
    void drawHighlightsAndSelections(const rhi::RenderTarget& target, const std::function<rhi::RenderTarget()>& depth,
                                     const world::Camera& camera);
    // Flies the spectator to where `current` sees the whole selection (its box 1.1 times as far
    // as it just fills the view); nothing when no selection resolves to a box.
    void flyToSelection(const world::Camera& current);
    // The first model entity holding the meshlet writes it to "meshlet_obj_<short id>_<index>.obj"
    // in the working folder; false when none holds it or the file cannot be written.
    bool exportMeshletSelectionAsOBJ(const bvh::MeshletId& id) const;

    // Where `current` stands to see all of `box` along the line from it to the box's centre:
    // the position and the rotation looking at the centre; nothing for an invalid box.
    static std::optional<std::pair<glm::vec3, glm::quat>> FlyToTarget(const world::Camera& current, const Aabb& box);

    const meshes::IndicatorGeometry& getGeometry() const noexcept { return m_geometry; }
    bool hasCameraBuffer() const noexcept { return m_cameraBuffer != nullptr; }

private:
    void updateCameraBuffer();
    void drawEntities(const rhi::RenderTarget& target, const rhi::RenderTarget& depth,
                      const SingleSelection& selection);
    void drawModelEntityWireframe(const world::EntityId& id, const Color& colour, int indexCollector);
    void drawLightWireframe(const rhi::RenderTarget& target, const rhi::RenderTarget& depth, const world::EntityId& id,
                            const Color& colour);
    // Every model entity of the meshlet's short id (and instance, with `instance`) holding it.
    void drawMeshletWireframe(const world::EntityId& entity, std::uint32_t meshletIndex, bool instance,
                              const Color& wire, int mark, const Color& markColour);
    Aabb selectionBox() const;
    std::shared_ptr<world::ModelEntity> findModelEntity(const world::EntityId& id) const;

    const world::ModelEntityManager& m_models;
    const world::LightManager& m_lights;
    rhi::RenderExecutor& m_executor;
    world::ISpectator& m_spectator;
    editing::selection::DebugSelectionHandler& m_handler;
    meshes::IndicatorGeometry m_geometry;
    IndicatorGeometryBuffers m_buffers;
    std::function<void(meshes::IndicatorGeometry&)> m_moreGeometry;
    world::Camera m_camera;
    std::unique_ptr<world::CameraUbo::CameraBuffer> m_cameraBuffer;
};

} // namespace vistrel::renderer::rl::selection
