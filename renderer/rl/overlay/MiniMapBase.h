#pragma once

// The mini map: a small top-down picture of the model around the viewer, which the in-viewport
// user interface shows with the map's north rotation, zoom and the viewer's position. The base
// holds what does not depend on how the scene is drawn: its own three targets (256 x 256 until
// resized), the oblique orthographic camera above the viewer, when to redraw (the viewer moved
// 15 % of the covered extent or one unit in height, the size or the targets changed, a refresh
// was asked for), and the size and zoom factors that follow the viewer's distance to the model
// and its speed. While no user is registered it does nothing at all. Render thread only; the
// signals fire inside update and setMiniMapSizeMultiplier.

#include "rl/base/RendererSubclass.h"
#include "rl/culling/CullingId.h"
#include "rl/overlay/OverlayClock.h"

#include "control/camera/Camera.h"
#include "foundation/math/Aabb.h"
#include "foundation/signals/Signal.h"
#include "rhi/DrawCall.h"
#include "rhi/DrawType.h"
#include "rhi/RenderTarget.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class GPUResourceAllocator;
class RendererErrorState;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {
class ISceneRenderingManager;
class SceneRenderingManager;
} // namespace vistrel::renderer::rl

namespace vistrel::renderer::rl::overlay {

class MiniMapBase : public RendererSubclass {
public:
    // "MiniMapParams": 72 bytes used.
    struct Params {
        glm::mat4 viewProjection{1.0f};
        uint32_t pass = 0;
        uint32_t faceOrientation = 0;
    };
    // The draw types the map culls and draws, in drawing order (water comes after them, unculled).
    static constexpr std::array<rhi::DrawType, 6> CulledTypes{rhi::DrawType::OPAQUE_DRAW_STD,
                                                              rhi::DrawType::OPAQUE_DRAW_DOUBLESIDED,
                                                              rhi::DrawType::OPAQUE_DRAW_DISPLACED,
                                                              rhi::DrawType::OPAQUE_DRAW_DISPLACED_DOUBLESIDED,
                                                              rhi::DrawType::GRASS_DRAW,
                                                              rhi::DrawType::ANIM_VEGETATION_DRAW};

    // Straight down.
    static constexpr glm::vec3 MINIMAP_LOOKAT{0.0f, -1.0f, 0.0f};

    // What the map reads of the viewer (the spectator): its camera's position and its movement
    // speed.
    struct Viewer {
        std::function<glm::vec3()> position;
        std::function<float()> movementSpeed;
    };

    // The scene rendering draws the map; `bounds` gives the model's bounds (the scene's
    // geometric bounding box, which outlives the map).
    MiniMapBase(rhi::RenderExecutor& executor, rhi::RendererErrorState& errorState, const CVarRegistry& registry,
                ISceneRenderingManager& scene, const Aabb& bounds, Viewer viewer,
                const std::shared_ptr<rhi::GPUResourceAllocator>& allocator);
    // The desktop scene side, its geometric bounding box the model's bounds.
    MiniMapBase(rhi::RenderExecutor& executor, rhi::RendererErrorState& errorState, const CVarRegistry& registry,
                SceneRenderingManager& scene, Viewer viewer,
                const std::shared_ptr<rhi::GPUResourceAllocator>& allocator);
    ~MiniMapBase() override;

    virtual void initialize();
    void update(const OverlayClock& timer);
    void setViewer(Viewer viewer) { m_viewer = std::move(viewer); }

    void requestRefresh() noexcept { m_refreshRequested = true; }
    void setCurrentSize(const glm::vec2& size);
    void resizeTextures(const glm::uvec2& size);
    bool setMiniMapSizeMultiplier(float multiplier);

    float calculateSizeMultiplier(const glm::vec3& position) const;
    bool needRedraw(const glm::vec3& a, const glm::vec3& b) const;
    world::Camera setupOrthoFrustum(const glm::vec3& position) const;
    glm::vec3 adjustMiniMapYPos(const glm::vec3& position) const;
    float getDistToBb2d(const glm::vec3& position) const;

    glm::vec2 getDesiredMiniMapSize() const noexcept { return m_currentSize * m_sizeMultiplier; }
    glm::quat getNorthRotation() const;
    std::shared_ptr<rhi::Texture2D> getTexture() const;
    float getZoomMtiplier() const noexcept { return m_zoomMultiplier; }
    float getSizeMultiplier() const noexcept { return m_sizeMultiplier; }
    const glm::vec3& getLastRedrawPosition() const noexcept { return m_lastRedrawPosition; }
    // Where a world position shows on the last drawn map, as texture coordinates (0, 0 the top
    // left): the user interface puts the viewer's marker there.
    glm::vec2 getMapCoordinates(const glm::vec3& position) const;
    void incrementUsageCounter() noexcept { ++m_usageCounter; }
    void decrementUsageCounter() noexcept { --m_usageCounter; }

    lsignal::signal<void(glm::vec3)> onRedrawn;
    lsignal::signal<void(float)> onSizeMultiplierChanged;
    lsignal::signal<void(float)> onZoomMultiplierChanged;
    lsignal::signal<void()> onTexturesResized;

protected:
    // Draws the map for the last redraw position; the base draws nothing.
    virtual void renderImplementation() {}
    // Mip levels of `rendered`, anti-aliased into the final target, its mip levels.
    void finalizeUpdate(const rhi::RenderTarget& rendered);
    const Aabb& sceneBounds() const;
    rhi::RenderTarget finalTarget() const { return m_finalTarget; }
    static rhi::RenderTargetParameters TargetParameters(const char* name, bool depth);
    // The call of the map's geometry ("MiniMap.glsl", opaque, reversed depth written): it
    // clears the picture to (0.1, 0.1, 0.1, 0.4) and the depth with its first draw.
    static rhi::DrawCall PrepareMapCall(const rhi::RenderTarget& colour, const rhi::RenderTarget& depth);
    static void SetMapParams(rhi::DrawCall& call, const glm::mat4& viewProjection, uint32_t pass,
                             rhi::FaceOrientation orientation);

    int32_t m_usageCounter = 0;
    rhi::RenderTarget m_finalTarget;
    const CVarRegistry& m_registry;
    ISceneRenderingManager& m_scene;
    const Aabb& m_sceneBounds;
    CullingId m_cullingId;
    Viewer m_viewer;
    glm::vec3 m_lastRedrawPosition{0.0f};
    float m_cameraSpeed = 0.0f;
    bool m_refreshRequested = false;
    glm::vec2 m_currentSize{0.0f};
    glm::uvec2 m_textureSize{256, 256};
    float m_sizeMultiplier = 1.0f;
    float m_zoomMultiplier = 1.0f;
};

} // namespace vistrel::renderer::rl::overlay
