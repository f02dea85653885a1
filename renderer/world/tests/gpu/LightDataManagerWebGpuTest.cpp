// The web path's light data of one light type on the device: records and volume transformations
// sized to the highest used slot, the near-plane flags of volumes the camera is inside, the shadow
// tables as linear textures, the shadow-map arrays and the draw calls of each pass.

#include "ExecutorTestSupport.h"
#include "gpu/PassShaderCases.h"
#include "gpu/ReadBackValue.h"

#include "TestEnvironment.h"
#include "foundation/math/MathUtils.h"
#include "rhi/shader/ShaderSourceDynamic.h"
#include "rhi/Texture2D.h"
#include "world/lights/HemisphericalLight.h"
#include "world/lights/LightDataManagerWeb.h"
#include "world/lights/PointLight.h"
#include "world/lights/SpotLight.h"
#include "vulkan/shader/SpirvCompiler.h"

#include <cstring>

namespace vistrel::renderer::world {
namespace {

using testing::at;
using vistrel::renderer::vulkan::testing::ExecutorTest;
using LightPass = LightDataManagerBase::LightPass;

// Holds one manager at a time. The light type is a constructor argument, so a test calls
// makeManager before anything else here, and a test covering several types calls it once per type.
class LightDataManagerWebGpuTest : public ExecutorTest {
protected:
    void TearDown() override
    {
        // The manager goes before the base fixture is torn down, because it was built from that
        // fixture's allocator, registry and executor.
        manager.reset();
        ExecutorTest::TearDown();
    }

    // Also replaces an earlier manager: the new one is fully constructed before the assignment
    // destroys the old one, so both exist for a moment. References and raw pointers into the old
    // manager are invalid afterwards.
    void makeManager(LightType type)
    {
        manager = std::make_unique<LightDataManagerWeb>(m_allocator, context->registry, executor(), type);
    }

    // Needs makeManager first. The returned pointer shares the light with the manager, so a test
    // can move it later and see the manager react without adding it again. The buffers follow only
    // at updateLightGpuData.
    std::shared_ptr<Light> addPoint(const glm::vec3& position, float radius = 1.0f)
    {
        auto light = std::make_shared<PointLight>();
        light->setTranslation(position);
        light->setIntensity(10.0f);
        light->setRadius(radius);
        manager->addLight(light);
        return light;
    }

    // A camera at the origin looking down -z, near plane 0.1.
    static Frustum camera()
    {
        // One clip range feeds both the projection matrix and the frustum, so the two cannot
        // disagree about where the near plane lies.
        const glm::vec2 clip(0.1f, 100.0f);
        Frustum frustum(ProjectionType::Perspective, util::math::PerspectiveProjection(1.2f, 64.0f, 64.0f, clip), clip);
        frustum.setupViewMatrix(glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
        return frustum;
    }

    std::unique_ptr<LightDataManagerWeb> manager;
};

TEST_F(LightDataManagerWebGpuTest, BuffersHoldExactlyTheSlotsUpToTheHighestUsedOne)
{
    makeManager(LightType::Point);
    const std::vector<std::shared_ptr<Light>> lights = {addPoint({0, 1, 2}), addPoint({3, 4, 5}), addPoint({6, 7, 8})};
    manager->updateLightGpuData();
    EXPECT_FALSE(manager->isGpuDataDirty());
    // A record is one uvec3, 12 bytes, so three lights give 36 bytes; the flag buffer spends a
    // single byte per slot.
    ASSERT_EQ(manager->getLightDataBuffer()->getSize(), 3u * 12u);
    EXPECT_EQ(manager->getCameraIntersectionFlagsBuffer()->getSize(), 3u);
    auto records = readBuffer(*manager->getLightDataBuffer());
    auto transforms = readBuffer(*manager->getLighVolumeTransformations());
    // Slots follow the order of adding. Records step by 12 bytes and matrices by 64, so slot 2 is
    // read at bytes 24 and 128.
    for (std::size_t slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(at<glm::uvec3>(records, slot * 12), lights[slot]->getGpuData()) << slot;
        EXPECT_EQ(at<glm::mat4>(transforms, slot * 64), lights[slot]->getMeshTransformation(Light::MESH_RADIUS_PADDING))
            << slot;
    }
    // The highest slot goes: the arrays end at the new highest slot; a freed lower slot is blank.
    manager->removeLight(lights[2]);
    // With slots 2 and 0 gone, lights[1] stays in slot 1 instead of moving down. The highest used
    // slot is then 1, which gives two records, 24 bytes, for a single remaining light.
    manager->removeLight(lights[0]);
    manager->updateLightGpuData();
    ASSERT_EQ(manager->getLightDataBuffer()->getSize(), 2u * 12u);
    EXPECT_EQ(manager->getCameraIntersectionFlagsBuffer()->getSize(), 2u);
    records = readBuffer(*manager->getLightDataBuffer());
    transforms = readBuffer(*manager->getLighVolumeTransformations());
    // The freed slot 0 still lies inside the buffers, so it must read as a zero record and an
    // identity matrix, not as the removed light's old data.
    EXPECT_EQ(at<glm::uvec3>(records, 0), glm::uvec3(0));
    EXPECT_EQ(at<glm::mat4>(transforms, 0), glm::mat4(1.0f));
    EXPECT_EQ(at<glm::uvec3>(records, 12), lights[1]->getGpuData());
    // No lights: no buffers, the flag buffer keeps one byte.
    manager->clear();
    // Clearing alone is not enough: the buffers are dropped by the update that follows it.
    manager->updateLightGpuData();
    EXPECT_EQ(manager->getLightDataBuffer(), nullptr);
    EXPECT_EQ(manager->getCameraIntersectionFlagsBuffer()->getSize(), 1u);
    EXPECT_EQ(validationErrors(), "");
}

// The stencil pass culls back faces: every volume must turn the front (counter-clockwise) side of
// each triangle outwards, and the hemisphere must lie along the light's direction (+x), closed.
TEST_F(LightDataManagerWebGpuTest, EveryLightVolumeFacesOutwardsAlongTheLightsDirection)
{
    // Here inside is a point within the volume, from which outwards is judged, and minX is where
    // the volume begins along x: -1 for the full sphere, 0 for the two shapes that extend only
    // towards +x. All three end at x = 1.
    const struct {
        LightType type;
        glm::vec3 inside;
        float minX;
    } cases[] = {{LightType::Point, glm::vec3(0.0f), -1.0f},
                 {LightType::Spot, glm::vec3(0.5f, 0.0f, 0.0f), 0.0f},
                 {LightType::Hemispherical, glm::vec3(0.3f, 0.0f, 0.0f), 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.type));
        makeManager(c.type);
        // No light is added in this test: the volume mesh belongs to the light type, not to a
        // single light.
        manager->initializeLightVolumeBuffers();
        const auto vertexBytes = readBuffer(*manager->getLightVolumeVertexBuffer());
        const auto indexBytes = readBuffer(*manager->getLightVolumeIndexBuffer());
        // Indices are 16 bits wide, hence two bytes for each one counted.
        ASSERT_EQ(indexBytes.size(), manager->getLightVolumeIndexCount() * 2u);
        Aabb box;
        for (std::size_t offset = 0; offset < vertexBytes.size(); offset += 12) {
            box.addPoint(at<glm::vec3>(vertexBytes, offset));
        }
        EXPECT_NEAR(box.getMin().x, c.minX, 1e-4f);
        EXPECT_NEAR(box.getMax().x, 1.0f, 1e-4f);
        int inwards = 0;
        // Three 16-bit indices make a triangle, so each step covers 6 bytes. Each index is then
        // multiplied by 12, the size of a tightly packed vec3 position, to find its corner.
        for (std::size_t offset = 0; offset < indexBytes.size(); offset += 6) {
            glm::vec3 corners[3];
            for (int k = 0; k < 3; ++k) {
                corners[k] = at<glm::vec3>(vertexBytes, 12u * at<std::uint16_t>(indexBytes, offset + 2 * k));
            }
            // The cross product of two edges points to the side from which the corners run
            // counter-clockwise, which is the front side.
            const glm::vec3 normal = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
            // A face turned outwards has a positive product. For a sphere face at (1, 0, 0) with a
            // normal along +x it is positive, and swapping two corners makes it negative and
            // counted. The small tolerance keeps rounding and zero-area triangles from counting as
            // inwards.
            inwards += glm::dot(normal, corners[0] - c.inside) < -1e-6f ? 1 : 0;
        }
        EXPECT_EQ(inwards, 0);
    }
}

TEST_F(LightDataManagerWebGpuTest, TheRenderingInputAddsTheRecordsAndTheNearPlaneFlags)
{
    makeManager(LightType::Spot);
    auto spot = std::make_shared<SpotLight>();
    spot->setRadius(2.0f);
    manager->addLight(spot);
    manager->updateLightGpuData();
    const auto& stencil = manager->getStencilVertexInput();
    const auto& rendering = manager->getRenderingVertexInput();
    // One binding for the mesh positions plus four for the columns of the per-light matrix.
    EXPECT_EQ(stencil.numBindings, 5u);
    EXPECT_EQ(stencil.indexBuffer, manager->getLightVolumeIndexBuffer());
    EXPECT_EQ(stencil.bindings[0].buffer, manager->getLightVolumeVertexBuffer());
    // A mat4 attribute occupies four consecutive locations, one vec4 column each, so locations 1
    // to 4 read at offsets 0, 16, 32 and 48. Divisor 1 advances them per instance, so all vertices
    // of one volume share its matrix.
    for (std::uint32_t column = 0; column < 4; ++column) {
        EXPECT_EQ(stencil.bindings[1 + column].location, 1 + column);
        EXPECT_EQ(stencil.bindings[1 + column].offset, 16 * column);
        EXPECT_EQ(stencil.bindings[1 + column].divisor, 1u);
    }
    // The first five bindings are followed by the record and the flag. Binding order and shader
    // location are crossed here: binding 5 feeds location 6 and binding 6 feeds location 5, so
    // neither can be derived from the other.
    EXPECT_EQ(rendering.numBindings, 7u);
    EXPECT_EQ(rendering.bindings[5].buffer, manager->getLightDataBuffer());
    EXPECT_EQ(rendering.bindings[5].location, 6u);
    EXPECT_EQ(rendering.bindings[5].stride, 12u);
    EXPECT_EQ(rendering.bindings[6].buffer, manager->getCameraIntersectionFlagsBuffer());
    EXPECT_EQ(rendering.bindings[6].location, 5u);
    EXPECT_EQ(rendering.bindings[6].format, rhi::VertexFormat::R8_UINT);
}

TEST_F(LightDataManagerWebGpuTest, AVolumeTheCameraIsInsideIsFlaggedUntilTheCameraLeavesIt)
{
    makeManager(LightType::Point);
    addPoint({0, 0, -50});
    // The centre is 0.5 behind the camera and the radius is 1, so the volume encloses both the
    // camera and the near plane 0.1 in front of it. The light at z = -50 is far out of reach.
    const auto around = addPoint({0, 0, 0.5f});
    manager->updateLightGpuData();
    manager->updateIntersectingLights(camera());
    EXPECT_EQ(manager->getCamIntersectingVolumesCount(), 1u);
    auto flags = readBuffer(*manager->getCameraIntersectionFlagsBuffer());
    // Flags are in slot order: 0 for the distant light added first, 1 for the enclosing one.
    EXPECT_EQ(flags, (std::vector<std::uint8_t>{0, 1}));

    around->setTranslation({0, 0, -20});
    // No updateLightGpuData in between: the test reads the light's current position, and the flag
    // buffer must be rewritten to clear the old 1.
    manager->updateIntersectingLights(camera());
    EXPECT_EQ(manager->getCamIntersectingVolumesCount(), 0u);
    flags = readBuffer(*manager->getCameraIntersectionFlagsBuffer());
    EXPECT_EQ(flags, (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightDataManagerWebGpuTest, ShadowTablesAreSampledLinearTexturesThatGrowButNeverShrink)
{
    makeManager(LightType::Spot);
    auto spot = std::make_shared<SpotLight>();
    spot->setRadius(2.0f);
    spot->setTranslation({1, 2, 3});
    manager->addLight(spot);
    // Set before the update, since the matrix table is sized from this count: 8 maps at four
    // texels per matrix need at least 32 texels.
    manager->setAllocatedShadowmapCount(8);
    manager->updateLightGpuData();
    const auto indices = manager->getShadowMapIndicesTexture();
    ASSERT_NE(indices, nullptr);
    // The table has one entry per light slot, and 65535 is what a light without a shadow map gets.
    EXPECT_EQ(manager->getShadowMapIndices(), std::vector<std::uint32_t>{65535u});
    const auto matrices = manager->getShadowMatricesTexture();
    ASSERT_NE(matrices, nullptr);
    EXPECT_GE(matrices->getTexelCount(), 32u);
    for (const auto& table : {indices, matrices}) {
        EXPECT_TRUE((table->getTexture()->getUsageFlags() & rhi::TextureUsageFlagBits::SAMPLED))
            << "the shading draw samples it";
    }

    // A rendered shadow map: its slot and matrix reach the tables, once.
    spot->updateCameraMatrices();
    // The index is assigned first and then marked as rendered; only after both does the next table
    // update carry the new entry. The second update returns false because nothing has changed
    // since.
    manager->setShadowMapIndex(spot, 5);
    manager->setLightsShadowMapIndexAsRendered(spot);
    EXPECT_TRUE(manager->updateShadowMapIndicesAndMatrices());
    EXPECT_FALSE(manager->updateShadowMapIndicesAndMatrices());
    EXPECT_EQ(manager->getShadowMapIndices(), std::vector<std::uint32_t>{5u});
    // The two tables are indexed differently: light slot 0 holds map index 5, and that index
    // selects the matrix. A lookup therefore goes through the index table first.
    EXPECT_EQ(manager->getShadowMatrices()[5], spot->getShadowMapMatrix());
    // New values go into the existing texture, so whoever holds it need not fetch it again.
    EXPECT_EQ(manager->getShadowMapIndicesTexture(), indices);

    manager->setAllocatedShadowmapCount(20);
    manager->updateShadowMatricesGpuData();
    EXPECT_NE(manager->getShadowMatricesTexture(), matrices);
    // 20 maps at four texels each need 80, more than the table had to hold before, so a new
    // texture replaces it. Going back to 8 keeps the larger one.
    EXPECT_GE(manager->getShadowMatricesTexture()->getTexelCount(), 80u);
    const auto grown = manager->getShadowMatricesTexture();
    manager->setAllocatedShadowmapCount(8);
    manager->updateShadowMatricesGpuData();
    EXPECT_EQ(manager->getShadowMatricesTexture(), grown);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightDataManagerWebGpuTest, ShadowMapArraysHoldSixFacesPerPointOrHemisphericalUnit)
{
    const struct {
        LightType type;
        std::uint32_t layers;
        const char* name;
    } cases[] = {{LightType::Point, 12, "ShadowMaps_Point"},
                 {LightType::Spot, 2, "ShadowMaps_Spot"},
                 {LightType::Hemispherical, 12, "ShadowMaps_Hemispherical"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeManager(c.type);
        // The result tells whether a texture was created. Repeating the same count and size
        // returns false and keeps the texture, while asking for 3 units instead of 2 creates one
        // again. With 2 units, six faces each give 12 layers, and a spot light's single face gives
        // 2.
        EXPECT_TRUE(manager->initShadowMapTexture(2, 64));
        const auto texture = manager->getShadowmapTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getDepthOrLayers(), c.layers);
        EXPECT_EQ(texture->getResolution(0), glm::uvec2(64));
        EXPECT_FALSE(manager->initShadowMapTexture(2, 64));
        EXPECT_EQ(manager->getShadowmapTexture(), texture);
        EXPECT_TRUE(manager->initShadowMapTexture(3, 64));
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightDataManagerWebGpuTest, EachPassGetsItsShaderAndTheTypesMacro)
{
    using LightPass = LightDataManagerBase::LightPass;
    testing::expectPassShaders(
        {
            {LightType::Point, LightPass::Shading, "Vistrel/Web/Light.glsl", {"POINTLIGHT"}},
            {LightType::Spot, LightPass::Shading, "Vistrel/Web/Light.glsl", {"SPOTLIGHT"}},
            {LightType::Hemispherical, LightPass::ShadingWithoutShadows, nullptr, {"HEMILIGHT"}},
            {LightType::Point, LightPass::DebugDraw, "Vistrel/Web/LightCulling.web.glsl", {"DEBUG_DRAW", "POINTLIGHT"}},
        },
        [&](LightType type) -> auto& {
            // The returned reference lasts only until the next call, which replaces the manager.
            // The explicit auto& return type hands out the manager itself instead of a copy.
            makeManager(type);
            return *manager;
        });
}

// The volume shader of the stencil pass and of the debug draw compiles for every light type, both
// stages.
TEST(LightCullingWebShader, CompilesForEveryTypeWithAndWithoutTheDebugDraw)
{
    using rhi::shader::Type;
    // A plain TEST without the fixture: compiling the GLSL needs the source tree and the compiler,
    // but no device.
    const rhi::shader::ShaderProgramFileIdentifier file{
        Type::AUTO, vistrel::testing::sourceDir() / "shaders/Vistrel/Web/LightCulling.web.glsl", "main"};
    const vulkan::shader::SpirvCompiler compiler;
    for (const char* type : {"POINTLIGHT", "SPOTLIGHT", "HEMILIGHT"}) {
        for (const bool debug : {false, true}) {
            SCOPED_TRACE(std::string(type) + (debug ? " DEBUG_DRAW" : ""));
            rhi::shader::UberParams params;
            params.setEmptyMacro(type, true);
            params.setEmptyMacro("DEBUG_DRAW", debug);
            const rhi::shader::ShaderSourceDynamic source(
                file, params, rhi::shader::stageBit(Type::VERTEX) | rhi::shader::stageBit(Type::FRAGMENT), 0,
                glm::ivec3(0), rhi::shader::ShaderLoadFlags(), rhi::GraphicsApiMode::VULKAN);
            // Both stages come from one source object. The assertion on hasType stops the test
            // before a stage that was not found is fetched.
            for (const Type stage : {Type::VERTEX, Type::FRAGMENT}) {
                ASSERT_TRUE(source.hasType(stage));
                // A compiler exception is reported as a failure of this one combination, so the
                // remaining types and stages are still tried. An empty result counts as a failure
                // too.
                EXPECT_NO_THROW(EXPECT_FALSE(
                    compiler.compileGlslSource(source.getBufferByType(stage), stage, "main", file.path).empty()));
            }
        }
    }
}

} // namespace
} // namespace vistrel::renderer::world
