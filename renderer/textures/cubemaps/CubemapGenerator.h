#pragma once

// The cube maps of image-based lighting made on the GPU: a scene or sky drawn six times into a
// temporary cube map, pre-filtered into a chain of increasingly blurred reflection levels (0 to
// 5) plus one diffuse level (6), the procedural sky's sharp level anti-aliased, and loaded sky
// boxes rotated about the vertical axis, rescaled in brightness and resampled. Face order:
// +X, -X, +Y, -Y, +Z, -Z. Everything is recorded on the render executor; render thread only.
//
// The camera type lives above this layer, so the draw callback gets the face's view as plain
// values (CubemapFaceView); its owner builds its camera from them.

#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/TextureFormat.h"

#include <glm/vec3.hpp>

#include <functional>
#include <memory>

namespace vistrel::renderer::rhi {
class Cubemap;
class DrawCall;
class RenderExecutor;
class RenderTarget;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer {

// One face's 90-degree view from the origin.
struct CubemapFaceView {
    uint32_t face = 0;
    glm::vec3 look{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, -1.0f, 0.0f};
    // Vertical field of view in radians; the resolution is square.
    float fieldOfView = 1.5707964f;
    float nearPlane = 0.05f;
    float farPlane = 2000.0f;
};

class CubemapGenerator : public rhi::GPUResourceAllocatorUser {
public:
    using DrawFunction = std::function<void(const CubemapFaceView&, const rhi::RenderTarget&)>;

    static constexpr unsigned FaceResolution = 512;
    // Levels 0 to 5 hold the reflection chain, level 6 the diffuse light.
    static constexpr unsigned HighestReflectionLevel = 5;
    static constexpr unsigned DiffuseLevel = 6;
    // The smallest face that still has a texel at the diffuse level.
    static constexpr unsigned SmallestFaceResolution = 1u << DiffuseLevel;

    // Square faces of `faceResolution` pixels (raised to SmallestFaceResolution).
    CubemapGenerator(rhi::RenderExecutor& executor, const rhi::GPUResourceAllocatorPtr& allocator,
                     unsigned faceResolution = FaceResolution);
    ~CubemapGenerator() override;

    unsigned getFaceResolution() const noexcept { return m_faceResolution; }
    // Allocates both cube maps anew at another face size (raised to SmallestFaceResolution);
    // nothing happens at the present size. Their contents are lost until the next draw.
    void setFaceResolution(unsigned faceResolution);

    // RGBA_16F for high-dynamic-range sources, R_11F_G_11F_B_10F otherwise.
    static rhi::TextureFormat GetDefaultFormat(bool hdr) noexcept;

    // Draws the six faces into the temporary cube map, filters them into the target cube map and
    // anti-aliases its sharp level (which the anti-aliasing writes whole: the filter leaves it
    // out). An empty draw function throws std::bad_function_call.
    void drawAndFilterCubemap(const DrawFunction& drawFunction, float sunHeight);
    void drawCubemapIntoTemporary(const DrawFunction& drawFunction);

    const std::shared_ptr<rhi::Cubemap>& getTargetCubemap() const noexcept { return m_targetCubemap; }
    const std::shared_ptr<rhi::Cubemap>& getTemporaryCubemap() const noexcept { return m_temporaryCubemap; }

    // Generates the source's mip chain, then draws the reflection levels `firstLevel` to
    // min(highest level of the target, 5) and the diffuse level 6 of the target, marking each
    // valid. A caller that writes the sharp level itself starts at level 1.
    static void FilterCubemap(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::Cubemap>& source,
                              const std::shared_ptr<rhi::Cubemap>& target, unsigned firstLevel = 0);
    // Anti-aliases level 0 of the source into level 0 of the target.
    static void ProceduralSkyBoxFxaa(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::Cubemap>& source,
                                     float sunHeight, const std::shared_ptr<rhi::Cubemap>& target);
    // Level 0 of the target: the source turned by `angle` radians about +Y with every value
    // multiplied by `scale`, averaged down when the target is smaller.
    static void RotateCubemapAndScaleValues(float scale, float angle, rhi::RenderExecutor& executor,
                                            const std::shared_ptr<rhi::Cubemap>& source,
                                            const std::shared_ptr<rhi::Cubemap>& target);
    // Nothing to prepare: the filter kernels are computed in the shaders.
    static void PreCalculateFilteringPositions(const char* path);

    // The look and up directions of a face's camera.
    static CubemapFaceView GetFaceView(uint32_t face) noexcept;

private:
    void allocateCubemaps();

    rhi::RenderExecutor& m_executor;
    unsigned m_faceResolution = FaceResolution;
    std::shared_ptr<rhi::Cubemap> m_targetCubemap;
    std::shared_ptr<rhi::Cubemap> m_temporaryCubemap;
};

namespace detail {
// Points target 0 of the draw call at one face of one level of the cube map and executes it.
void renderToCubemap(rhi::RenderExecutor& executor, rhi::DrawCall& drawCall,
                     const std::shared_ptr<rhi::Cubemap>& cubemap, uint32_t face, uint32_t mipLevel);
} // namespace detail

} // namespace vistrel::renderer
