#pragma once

// A developer's view of what a tracing hierarchy holds: a ray from the camera through every pixel
// of the full-screen target "BvhDebug", its nearest hit shown in one of twelve debug modes. The
// software kind (BvhStrategy) is traced by a compute dispatch against its node buffers, the
// hardware kind by a ray-tracing dispatch against its top level (which reports distances only,
// so it shows every mode as the hits' distances). Each draw answers the target and the mode's
// name, or an empty target and why nothing was drawn. No pass of the renderer makes one.
//
// Threads: render thread only.

#include "rl/base/RendererSubclass.h"
#include "rl/bvh/AccelerationStructureUpdaterBase.h"

#include "rhi/RenderTarget.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/mat4x4.hpp>

#include <memory>
#include <string>
#include <utility>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class Texture2D;
enum class GpuMode : uint32_t;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::vulkan {
class VulkanRaytracingAccelerationStructureUpdateManager;
}

namespace vistrel::renderer::rl {
class SceneRenderingManager;
}

namespace vistrel::renderer::rl::bvh {

class BvhStrategy;

// "DebugDrawParams" as the shader reads it (std140, 136 bytes).
struct BVHDebugDrawShader {
    struct DebugDrawParameters {
        glm::vec4 xyToPos{0.0f};
        glm::vec3 position{0.0f};
        float one = 0.0f;
        // The camera's rotation undone: view to world.
        glm::mat4 inverseRotation{0.0f};
        // Orthographic: width, height, left, bottom of the window; zeros for a perspective camera.
        glm::vec4 orthoWindow{0.0f};
        float pixelAngle = 0.0f;
        int32_t projectionType = 0;
        float lightBrightness = 0.0f;
        uint32_t materialCount = 0;
        glm::uvec2 outputSize{0u};
    };
    static_assert(sizeof(DebugDrawParameters) == 136);
};

class BvhDebugDraw : public RendererSubclass {
public:
    enum class DebugMode : int32_t {
        WIREFRAME = 1,
        ALBEDO = 2,
        NORMALS = 3,
        TEXTURES = 4,
        UVS = 5,
        BARYCENTRIC = 6,
        ALBEDO_MIPLEVELS = 7,
        LIGHTMAP_UVS = 8,
        LIGHTMAPS = 9,
        LIGHTMAPSIZES = 10,
        LIGHTMAP_ID = 11,
        ALPHA_MATERIAL = 12,
    };
    using BvhInstance = AccelerationStructureUpdaterBase::BvhInstance;

    BvhDebugDraw(rhi::RenderExecutor& executor, const CVarRegistry& registry,
                 const std::shared_ptr<rhi::RenderTargetManager>& targets, rhi::GpuMode gpuMode,
                 const SceneRenderingManager& scene);
    ~BvhDebugDraw() override;

    // By the updater's kind: a hardware one with a valid structure of `instance`, or a software
    // one; anything else (no updater too) answers an empty target and an empty text.
    std::pair<rhi::RenderTarget, std::string> draw(const std::shared_ptr<AccelerationStructureUpdaterBase>& updater,
                                                   const world::Camera& camera,
                                                   const std::shared_ptr<rhi::Texture2D>& exposure, int instance,
                                                   DebugMode mode);
    // "No BVH available" while the strategy is not ready.
    std::pair<rhi::RenderTarget, std::string> draw(BvhStrategy& strategy, const world::Camera& camera,
                                                   const std::shared_ptr<rhi::Texture2D>& exposure, DebugMode mode);
    // An exception on the way is logged and answered as the text.
    std::pair<rhi::RenderTarget, std::string> draw(vulkan::VulkanRaytracingAccelerationStructureUpdateManager& manager,
                                                   const world::Camera& camera,
                                                   const std::shared_ptr<rhi::Texture2D>& exposure, int instance,
                                                   DebugMode mode);

private:
    rhi::RenderTarget debugTarget();
    std::string drawGPUCompute(BvhStrategy& strategy, const world::Camera& camera,
                               const std::shared_ptr<rhi::Texture2D>& exposure, DebugMode mode,
                               const rhi::RenderTarget& target);
    std::string drawWithVulkanRaytracing(vulkan::VulkanRaytracingAccelerationStructureUpdateManager& manager,
                                         const world::Camera& camera, const std::shared_ptr<rhi::Texture2D>& exposure,
                                         int instance, DebugMode mode, const rhi::RenderTarget& target);
    std::string prepareDrawcall(BvhStrategy& strategy, const world::Camera& camera,
                                const std::shared_ptr<rhi::Texture2D>& exposure, DebugMode mode,
                                rhi::DrawCall& drawCall, std::string& shaderName, rhi::shader::UberParams& uberParams,
                                glm::uvec2 outputSize);
    std::string updateUniformValues(rhi::DrawCall& drawCall, BVHDebugDrawShader::DebugDrawParameters& parameters,
                                    const world::Camera& camera, const std::shared_ptr<rhi::Texture2D>& exposure,
                                    DebugMode mode, glm::uvec2 outputSize) const;

    const CVarRegistry& m_registry;
    [[maybe_unused]] rhi::GpuMode m_gpuMode;
    const SceneRenderingManager& m_scene;
};

namespace detail {

// The mode's name ("<unknown>" for a value of no mode), also its shader macro.
std::string getModeString(BvhDebugDraw::DebugMode mode);
// The mode's macros, and for the textured modes the scene's material bindings and their count.
void updateParamsBasedOnMode(BvhDebugDraw::DebugMode mode, rhi::DrawCall& drawCall,
                             BVHDebugDrawShader::DebugDrawParameters& parameters, rhi::shader::UberParams& uberParams,
                             const SceneRenderingManager& scene);

} // namespace detail

} // namespace vistrel::renderer::rl::bvh
