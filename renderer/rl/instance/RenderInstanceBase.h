#pragma once

// The common base of everything that renders one view: the view's current and previous camera,
// the camera uniform buffer every pass binds as "CameraDataUbo", the G-buffer parameter block
// "GBufferParams", the one draw call every opaque geometry pass is made from (variant chosen by
// macros), and the render-target debug view that fb_showRt asks for.
//
// Render thread only. Both uniform buffers are created on first use and live with the instance.
// Slices: RenderInstanceBase.cpp (cameras, buffers, G-buffer draw call),
// RenderInstanceBaseDebugView.cpp (fb_showRt).

#include "rl/base/RendererSubclass.h"
#include "rl/culling/CullingId.h"
#include "rl/instance/RenderInstanceEnums.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraUbo.h"
#include "cvars/CVarRegistry.h"
#include "rhi/DrawCall.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderTarget.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IWatchdog;

namespace vistrel::renderer::rl {

class GBuffer;
class ISceneRenderingManager;
class RenderingMode;
namespace post {
class TemporalAA;
}
namespace overlay {
class ScreenText;
}

class RenderInstanceBase : public rhi::GPUResourceAllocatorUser, public RendererSubclass {
public:
    static constexpr uint32_t GBufferUboSize = 156;

    // What fb_showRt asks for: target names, an optional view parameter and an optional index.
    struct DebugViewRequest {
        std::vector<std::string> names;
        std::string viewParameter;
        std::optional<int> index;
    };

    RenderInstanceBase(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::RenderTargetManager>& fboManager,
                       ISceneRenderingManager& sceneRenderingManager, const rhi::GPUResourceAllocatorPtr& allocator,
                       const CVarRegistry& registry);
    ~RenderInstanceBase() override;

    virtual void uninitialize() = 0;
    // Copies the camera, sets its scaling factors and resizes the relative targets to it.
    virtual void setCamera(const world::Camera& camera, IWatchdog* watchdog, float subsampleFactor,
                           float upscaleFactor);
    virtual glm::uvec2 getResolution() const;
    virtual const char* getGBufferShader() const = 0;

    const world::Camera& getCurrentCamera() const noexcept { return currentCamera; }
    const world::Camera& getLastCamera() const noexcept { return lastCamera; }
    const world::CameraUbo::CameraBuffer& getCameraBuffer() const noexcept { return cameraBuffer; }
    const std::shared_ptr<rhi::UniformBuffer>& getGBufferUbo() const noexcept { return gBufferUbo; }
    // The view's registration for GPU culling of the scene's models.
    CullingId getCullingId() const noexcept { return cullingId; }

    void initializeCameraBuffer();
    void updateCameraBuffer(unsigned randomSeed, unsigned frameSampleIndex);
    // Unless r_freezeLastCamera is set.
    void setCurrentCameraAsLastCamera();
    void updateGBufferUbo(const glm::vec4& sectionPlane, std::optional<float> textureLodBias);
    // The 156-byte block as updateGBufferUbo writes it.
    std::array<uint8_t, GBufferUboSize> makeGBufferParams(const glm::vec4& sectionPlane,
                                                          std::optional<float> textureLodBias) const;

    rhi::DrawCall prepareGBufferShaderDrawCall(const GBuffer* gBuffer, const rhi::RenderTarget& target,
                                               RenderStyle style, GeometryPassType pass, GeometryType geometry,
                                               GeometryPassZTest zTest, const world::CameraUbo::CameraBuffer& buffer,
                                               bool wireframe, std::optional<glm::vec4> sectionPlane,
                                               std::optional<float> lodBias, bool writeStencil) const;

    // The velocity of every G-buffer pixel whose geometry wrote none of its own (stencil bit 0x40
    // unset): the camera's motion, reprojected from the depth.
    void gBufferStaticVelocitiesPass(GBuffer& gBuffer);
    // The pooled target of a view's final 8-bit image of this size (readable by transfers).
    static rhi::RenderTargetParameters FinalImageParameters(const char* name, glm::uvec2 size);

    // Draws the targets fb_showRt names side by side over the colour target, each labelled with
    // its name and view parameter in the screen text (when one was given) above its tile.
    void debugDrawFramebuffer(const rhi::RenderTarget& colourTarget, const rhi::RenderTarget& depthStencilTarget) const;
    static DebugViewRequest ParseDebugViewRequest(std::string_view value);
    // The window's screen text, which the debug view labels its tiles in; null: no labels.
    void setScreenText(std::shared_ptr<overlay::ScreenText> screenText) { m_screenText = std::move(screenText); }

protected:
    bool isAnimatedVegetation(GeometryType geometry) const;
    // The current camera jittered for temporal anti-aliasing (r_tempAa and `jitter`), then the
    // camera buffer of the frame.
    void jitterCameraAndUpdateBuffer(const RenderingMode& renderingMode, const post::TemporalAA& temporalAA,
                                     bool jitter = true);

    const CVarRegistry& registry;
    ISceneRenderingManager& sceneRenderingManager;
    world::Camera currentCamera;
    world::Camera lastCamera;
    bool derivedFlag = false;
    world::CameraUbo::CameraBuffer cameraBuffer;
    std::shared_ptr<rhi::UniformBuffer> gBufferUbo;
    CullingId cullingId;

private:
    std::shared_ptr<overlay::ScreenText> m_screenText;
};

RenderStyle determineRenderStyle(const CVarRegistry& registry);

} // namespace vistrel::renderer::rl
