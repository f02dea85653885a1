#pragma once

// Test aid of the frame pipeline: a draw-call test on this machine's device (validation layer on)
// whose shader folder holds the installation's shaders, and a small scene that draws quads
// through the scene geometry interface the render instances use.

#include "rl/geometry/ModelsVertexData.h"
#include "rl/scene/ISceneRenderingManager.h"

#include "vulkan/tests/DrawCallTestSupport.h"

#include "control/camera/Camera.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class FilesystemBase;

class Aabb;

namespace vistrel::renderer::rhi {
class Cubemap;
}

namespace vistrel::renderer::rl {
class GBuffer;
class RenderInstance;
class RenderingMode;
} // namespace vistrel::renderer::rl

namespace vistrel::renderer::rl::testing {

class QuadScene;

class FrameTest : public vulkan::testing::DrawCallTest {
protected:
    // One quad of linear `albedo` spanning [-1, 1]^2 seen by `frontCamera(size)`, drawn once into
    // the G-buffer of a render instance (what is left of the view is empty).
    struct QuadView {
        QuadView(FrameTest& test, const glm::vec3& albedo, glm::uvec2 size);
        ~QuadView();
        std::unique_ptr<QuadScene> scene;
        std::unique_ptr<RenderingMode> mode;
        std::unique_ptr<RenderInstance> instance;
        std::unique_ptr<GBuffer> gBuffer;
    };
    // A target of `size` cleared to `colour`, by default in a light buffer's format (RGBA_16F).
    rhi::RenderTarget clearedColourTarget(glm::uvec2 size, const glm::vec4& colour,
                                          rhi::TextureFormat format = rhi::TextureFormat::RGBA_16F);

    void SetUp() override;
    // On failure, prints the renderer log's error lines beside the test's own messages. Fails a
    // test whose frames ran more steps out of the pass list's order than it allows.
    void TearDown() override;
    std::size_t allowedMisorderedSteps = 0;
    std::size_t misorderedStepsAtStart = 0;

    // Every texel of mip 0 of a target, read by a compute pass (so that targets without transfer
    // usage can be read): four words per texel, the raw words of an unsigned-integer target or
    // the bits of the floats a sampler returns.
    std::vector<glm::uvec4> readTexels(const rhi::RenderTarget& target, bool unsignedIntegers, uint32_t mip = 0);
    std::vector<uint32_t> readWords(const rhi::RenderTarget& target);
    std::vector<glm::vec4> readColours(const rhi::RenderTarget& target, uint32_t mip = 0);

    // A new RGBA_8 target of `size` with the geometry that `setupGeometry` puts on a draw call
    // drawn in its vertex colours (position at location 0, colour at 4, no culling or depth test).
    rhi::RenderTarget drawColoured(glm::uvec2 size, const std::function<void(rhi::DrawCall&)>& setupGeometry);

    // A perspective camera at (0, 0, 2) looking down -Z with a 90 degree horizontal field of view.
    static world::Camera frontCamera(glm::uvec2 resolution);

    // A sky box of 64 pixels a side in one colour on all seven of its levels (the sharp image, the
    // reflections' levels and the diffuse light).
    std::shared_ptr<rhi::Cubemap> oneColourSky(const glm::vec4& colour);

    // One frame of `instance` lit by a unit sun straight behind the camera (along +Z: the mirror
    // angle of a surface facing the camera), its shadow map drawn over `casters`: the light
    // buffer.
    std::vector<glm::vec4> litBySunBehindCamera(RenderInstance& instance, ISceneRenderingManager& scene,
                                                const Aabb& casters);
};

// A draw of `shader` into `target` without culling or depth test, as a test draws its own
// images; the caller binds what the shader reads and executes it. The call keeps the name as
// given (a literal).
rhi::DrawCall plainDrawCall(const char* shader, const rhi::RenderTarget& target);

// Copies the light view legend's images, as the build draws them, into the test's read-only
// texture folder; false (with a failure) when the build drew none.
bool installLegendImages(FilesystemBase& filesystem);

// The G-buffer's normal words, as the shaders decode them: the direction, and the byte above it
// (the roughness in a shading-normal word and in the depth-normal cache's copy of it).
glm::vec3 decodeNormalWord(uint32_t word);
float decodeNormalWordValue(uint32_t word);
// Material colours are sRGB-encoded; the lighting works on linear values.
glm::vec3 srgbEncoded(const glm::vec3& linear);
glm::vec3 srgbDecoded(const glm::vec3& encoded);
// The G-buffer's albedo word: its colour as the lighting takes it (linear) and its metalness.
glm::vec3 decodeAlbedoWord(uint32_t word);
float decodeAlbedoWordMetalness(uint32_t word);

// Quads in the z = 0 plane facing +Z, one entity and material each: the quad of entity i spans
// its transform applied to [-0.5, 0.5]^2.
class QuadScene : public ISceneRenderingManager {
public:
    // A quad's material: the albedo as the lighting sees it (linear; the material record holds it
    // sRGB-encoded, as the host's colours are), fully rough unless said, not metallic.
    struct Quad {
        glm::mat4 transform{1.0f};
        glm::vec3 albedo{1.0f};
        float roughness = 1.0f;
        float metalness = 0.0f;
    };

    QuadScene(rhi::RenderExecutor& executor, const rhi::GPUResourceAllocatorPtr& allocator, std::vector<Quad> quads);

    std::shared_ptr<rhi::BufferObject> getModelInstanceBuffer() const override { return m_instances; }
    void updateMaterialUniforms(rhi::DrawCall& drawCall) const override;
    glm::vec4 getWindVector() const override { return glm::vec4(0.0f); }
    void fillGBufferZ(const world::Camera& camera, const GeometryDrawCalls& calls, const rhi::RenderTarget& depth,
                      const GBufferPassProperties& properties, CullingId id) override;
    void fillGBuffer(const world::Camera& camera, const GeometryDrawCalls& calls, const rhi::RenderTarget& depth,
                     const GBufferPassProperties& properties, CullingId id) override;

    // Quad k (from 0) is the model entity of short id k + 1 while it is not in `removed`; it has
    // no model data.
    std::optional<LiveModelEntity> findLiveModelEntity(const world::EntityId& id) const override;
    void drawModelEntities(const std::vector<const world::ModelData*>& models,
                           const std::vector<uint32_t>& entityIndices, const std::vector<int64_t>& collectorIndices,
                           rhi::DrawCall& drawCall) override;
    std::set<uint32_t> removed;
    // Gives quad k a new transform (its record in the instance buffer).
    void moveQuad(size_t k, const glm::mat4& transform);

    int zFillPasses = 0;
    int geometryPasses = 0;
    GBufferPassProperties lastProperties;

private:
    void draw(const rhi::DrawCall& prepared, rhi::VertexAttribute attributes);

    rhi::RenderExecutor& m_executor;
    std::vector<Quad> m_quads;
    std::unique_ptr<ModelsVertexData> m_vertexData;
    std::shared_ptr<rhi::BufferObject> m_instances;
    std::shared_ptr<rhi::BufferObject> m_materials;
    std::shared_ptr<rhi::VBO> m_drawInstances;
};

// A render instance over quads lit only by a white sky box (no sun, no lights), seen by
// `frontCamera` at a fixed exposure, without temporal anti-aliasing (no jitter), dithering and
// sharpening.
class SkyLitQuadsTest : public FrameTest {
protected:
    void startSkyLit(std::vector<QuadScene::Quad> quads, glm::uvec2 size, float exposure);
    void TearDown() override;

    std::unique_ptr<QuadScene> scene;
    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<RenderInstance> instance;
    std::unique_ptr<world::Camera> camera;
    std::shared_ptr<rhi::Cubemap> sky;
    CameraParams params;
};

} // namespace vistrel::renderer::rl::testing
