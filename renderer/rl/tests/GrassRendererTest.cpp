// Grass blades on this machine's device: a ground of a grass material in front of the camera
// goes through the world's switch and a render instance's G-buffer; the grass renderer's
// position pass places blades over it (counted on the GPU, never read by the renderer itself)
// and its draw pass stands them on the ground in the G-buffer, where they cover pixels the bare
// ground left empty, only near the ground; the render instance draws them itself, the
// screen-space pass bends the ground's normals, the blades take their material's image, sway in
// the wind and are cut by a section plane. A scene without grass places and draws nothing, nor
// loads the grass images. The validation layer stays silent throughout.

#include "SceneWorldTest.h"
#include "TestEnvironment.h"

#include "rl/frame/RenderingMode.h"
#include "rl/grass/GrassRenderer.h"
#include "rl/instance/RenderInstance.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/targets/GBuffer.h"

#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/math/SectionPlaneState.h"
#include "rhi/TypedBuffers.h"
#include "world/World.h"
#include "world/materials/Material.h"
#include "world/models/ModelLoaderProcedural.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace vistrel::renderer::rl::testing {
namespace grasstest {

constexpr glm::uvec2 Size{32, 32};

uint32_t pixel(uint32_t column, uint32_t row)
{
    return row * Size.x + column;
}

class GrassRendererTest : public SceneWorldTest {
protected:
    void SetUp() override
    {
        CullingTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The installation's grass data, as the build drew it.
        const std::filesystem::path installed = vistrel::testing::binaryDir() / "lib" / "SystemData";
        const auto copy = [](const std::filesystem::path& from, const std::filesystem::path& to) {
            std::filesystem::create_directories(to.parent_path());
            std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        };
        const std::filesystem::path textureFolder =
            context->filesystem.getDirectory(FileType::Texture, DirType::ReadOnly, true) / "Vistrel" / "Common";
        for (const char* file : {"grass.png", "carpet.png", "GrassNormal.png", "periodicPerlinNoise.png"}) {
            ASSERT_TRUE(std::filesystem::exists(installed / "Textures" / "Vistrel" / "Common" / file)) << file;
            copy(installed / "Textures" / "Vistrel" / "Common" / file, textureFolder / file);
        }
        copy(installed / "Models" / GrassRenderer::MeshFile,
             context->filesystem.getDirectory(FileType::Model, DirType::ReadOnly, true) / GrassRenderer::MeshFile);
        makeSceneWorld();
    }
    void TearDown() override
    {
        grass.reset();
        SceneWorldTest::TearDown();
    }

    // A horizontal ground 0.3 below the camera's eye height, from beside the camera to 6 ahead.
    void buildWorld(world::MaterialType type, int32_t grassTexture = 0)
    {
        world::MaterialParams params;
        params.albedoColor = Color(0.4f, 0.3f, 0.2f);
        params.materialType = type;
        params.grassParams.textureType = grassTexture;
        theWorld->addMaterial(world::Material::GenerateMaterialId("GrassTestGround"), params, {});
        world::ModelDataRaw raw = world::ModelLoaderProcedural::CreateParallelogram(
            glm::vec3(-4.0f, -0.3f, 2.0f), glm::vec3(8.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, -6.0f), 1);
        raw.mesh.materialIndexGroups.clear();
        raw.mesh.materialIndexGroups.push_back(
            {0, uint32_t(raw.mesh.indices.size()), true, "GrassTestGround", LevelOfDetail(0, 2)});
        ASSERT_EQ(theWorld->createModelFromRawData(world::EntityId(world::EntityIDType::Api, 70, 0), raw),
                  world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, 70, 1), glm::mat3(1.0f),
                                             glm::vec3(0.0f)),
                  world::WorldResult::OK);
        theWorld->switchBufferInNextFrame(world::World::SwitchCallback());
        scene->preFrameUpdate(true);
        theWorld->switchBuffer();
        ASSERT_TRUE(scene->onUpdateData(nullptr));
    }

    GBuffer makeGBuffer()
    {
        makeRenderInstance(Size);
        instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
        instance->fillGBuffer();
        return instance->fillGBuffer();
    }

    void makeGrass()
    {
        grass = std::make_unique<GrassRenderer>(m_allocator, executor(), *scene, context->registry, context->filesystem,
                                                m_renderTargets);
        grass->initialize();
    }

    uint32_t counter(const std::shared_ptr<rhi::SSBO>& buffer)
    {
        const std::vector<uint8_t> bytes = readBuffer(*buffer);
        uint32_t value = 0;
        std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof(value)));
        return value;
    }

    std::unique_ptr<GrassRenderer> grass;
};

TEST_F(GrassRendererTest, BladesStandOnTheGrassGroundInTheGBuffer)
{
    buildWorld(world::MaterialType::GRASS);
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_GT(scene->getModelRenderManager().getNumCommands(rhi::DrawType::GRASS_DRAW, std::nullopt), 0u);
    GBuffer gBuffer = makeGBuffer();
    const std::vector<uint32_t> bare = readWords(gBuffer[GBufferTarget::ALBEDO_MATERIAL]);
    ASSERT_EQ(bare.size(), size_t(Size.x * Size.y));

    makeGrass();
    ASSERT_TRUE(grass->isInitialized());
    EXPECT_TRUE(grass->isGrassActive());
    EXPECT_FALSE(grass->hasLoadedImages()) << "loaded when grass is first drawn";
    grass->writePositions(instance->getCameraBuffer(), settings::QualityState::DEFAULT);
    const SectionPlaneState noPlane(glm::vec4(0.0f));
    grass->renderQuads({gBuffer[GBufferTarget::ALBEDO_MATERIAL], gBuffer[GBufferTarget::NORMAL],
                        gBuffer[GBufferTarget::GEOMETRIC_NORMAL], gBuffer[GBufferTarget::DEPTH], rhi::RenderTarget()},
                       instance->getCameraBuffer(), nullptr, noPlane, GeometryPassType::GBUFFER, true);
    EXPECT_TRUE(grass->hasLoadedImages());
    const std::vector<uint32_t> grown = readWords(gBuffer[GBufferTarget::ALBEDO_MATERIAL]);
    ASSERT_EQ(grown.size(), bare.size());
    const uint32_t detailed = counter(grass->getDetailedCounter());
    const uint32_t simple = counter(grass->getSimpleCounter());
    EXPECT_GT(detailed, 1000u) << "near blades";
    EXPECT_EQ(simple, 0u) << "the whole ground lies within the near range of the detailed blade";
    EXPECT_LE(detailed, GrassRenderer::RasterCapacity / 2);
    // The ground's far edge lies just below the horizon: blades rise above it into pixels the
    // bare ground left empty; the sky high above stays empty.
    int risen = 0;
    int changed = 0;
    for (uint32_t i = 0; i < grown.size(); ++i) {
        risen += bare[i] == 0u && grown[i] != 0u ? 1 : 0;
        changed += bare[i] != grown[i] ? 1 : 0;
    }
    EXPECT_GT(risen, 0) << "blades above the ground's edge";
    EXPECT_GT(changed, 20) << "blades over the ground";
    // Rows well away from every row the bare ground reaches stay empty.
    std::vector<bool> groundRow(Size.y, false);
    for (uint32_t i = 0; i < bare.size(); ++i) {
        groundRow[i / Size.x] = groundRow[i / Size.x] || bare[i] != 0u;
    }
    for (uint32_t row = 0; row < Size.y; ++row) {
        bool nearGround = false;
        for (uint32_t other = row >= 4 ? row - 4 : 0; other < std::min(row + 5, Size.y); ++other) {
            nearGround = nearGround || groundRow[other];
        }
        for (uint32_t column = 0; column < Size.x && !nearGround; ++column) {
            EXPECT_EQ(grown[pixel(column, row)], 0u) << "sky, row " << row << " column " << column;
        }
    }

    EXPECT_EQ(validationErrors(), "");
}

TEST_F(GrassRendererTest, WithoutGrassNothingIsPlacedOrDrawn)
{
    buildWorld(world::MaterialType::GENERIC);
    if (HasFatalFailure()) {
        return;
    }
    GBuffer gBuffer = makeGBuffer();
    const std::vector<uint32_t> bare = readWords(gBuffer[GBufferTarget::ALBEDO_MATERIAL]);
    makeGrass();
    grass->writePositions(instance->getCameraBuffer(), settings::QualityState::DEFAULT);
    EXPECT_FALSE(grass->getGrassSpecularTarget().isValid()) << "no raster this frame";
    const SectionPlaneState noPlane(glm::vec4(0.0f));
    grass->renderQuads({gBuffer[GBufferTarget::ALBEDO_MATERIAL], gBuffer[GBufferTarget::NORMAL],
                        gBuffer[GBufferTarget::GEOMETRIC_NORMAL], gBuffer[GBufferTarget::DEPTH], rhi::RenderTarget()},
                       instance->getCameraBuffer(), nullptr, noPlane, GeometryPassType::GBUFFER, true);
    EXPECT_EQ(readWords(gBuffer[GBufferTarget::ALBEDO_MATERIAL]), bare);
    grass->renderScreenSpaceGrass(gBuffer, instance->getCameraBuffer(), instance->getCullingId());
    EXPECT_FALSE(grass->hasLoadedImages());
    context->registry.r_grass.set(false, SignalingMode::Emit);
    EXPECT_FALSE(grass->isGrassActive());
    EXPECT_EQ(validationErrors(), "");
}

// The render instance draws the grass itself: blades over the ground, which a view without the
// grass renderer keeps bare. The position pass drew only part of its raster: the rectangle the
// view covers. The screen-space pass bends the normals of the grass ground by the grass normal
// map and leaves every other pixel as it was.
TEST_F(GrassRendererTest, TheRenderInstanceDrawsTheBladesAndTheScreenSpacePassBendsTheGround)
{
    buildWorld(world::MaterialType::GRASS);
    if (HasFatalFailure()) {
        return;
    }
    makeRenderInstance(Size);
    instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    GBuffer flat = instance->fillGBuffer();
    const std::vector<uint32_t> bareAlbedo = readWords(flat[GBufferTarget::ALBEDO_MATERIAL]);
    const std::vector<uint32_t> bareNormals = readWords(flat[GBufferTarget::NORMAL]);

    makeGrass();
    grass->renderScreenSpaceGrass(flat, instance->getCameraBuffer(), instance->getCullingId());
    const std::vector<uint32_t> bentNormals = readWords(flat[GBufferTarget::NORMAL]);
    int ground = 0;
    int bent = 0;
    for (size_t i = 0; i < bareAlbedo.size(); ++i) {
        if (bareAlbedo[i] == 0u) {
            EXPECT_EQ(bentNormals[i], bareNormals[i]) << "no ground, pixel " << i;
            continue;
        }
        ++ground;
        EXPECT_GT(decodeNormalWord(bareNormals[i]).y, 0.999f) << "flat ground, pixel " << i;
        bent += decodeNormalWord(bentNormals[i]).y < 0.995f ? 1 : 0;
    }
    EXPECT_GT(ground, 20);
    // Far pixels see the map's blurred mips at a grazing angle (nearly flat); near ones bend.
    EXPECT_GT(bent, 20) << "the grass normal map over the ground, of " << ground;

    instance->setGrassRenderer(grass.get());
    grass->writePositions(instance->getCameraBuffer(), settings::QualityState::DEFAULT);
    const glm::uvec4 rect = grass->getRasterRect();
    const glm::uvec2 rasterSize = grass->getGrassSpecularTarget().getTargetTextureResolution();
    EXPECT_GT(rect.z * rect.w, 0u);
    EXPECT_LT(uint64_t(rect.z) * rect.w, uint64_t(rasterSize.x) * rasterSize.y) << "only the covered cells";
    EXPECT_LE(rect.x + rect.z, rasterSize.x);
    EXPECT_LE(rect.y + rect.w, rasterSize.y);
    const std::vector<uint32_t> albedo = readWords(instance->fillGBuffer()[GBufferTarget::ALBEDO_MATERIAL]);
    int blades = 0;
    for (size_t i = 0; i < albedo.size(); ++i) {
        blades += bareAlbedo[i] != 0u && albedo[i] != bareAlbedo[i] ? 1 : 0;
    }
    EXPECT_GT(blades, 20) << "blades over the ground";
    EXPECT_EQ(validationErrors(), "");
}

// The blade image follows the material's grass texture type (carpet fibres are grey, grass is
// green), and wind sways the blades (and draws the variant that writes velocities).
TEST_F(GrassRendererTest, BladesTakeTheirMaterialsImageAndSwayInTheWind)
{
    buildWorld(world::MaterialType::GRASS, 1);
    if (HasFatalFailure()) {
        return;
    }
    makeRenderInstance(Size);
    instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    const std::vector<uint32_t> bare = readWords(instance->fillGBuffer()[GBufferTarget::ALBEDO_MATERIAL]);
    makeGrass();
    instance->setGrassRenderer(grass.get());
    grass->writePositions(instance->getCameraBuffer(), settings::QualityState::DEFAULT);
    const std::vector<uint32_t> still = readWords(instance->fillGBuffer()[GBufferTarget::ALBEDO_MATERIAL]);
    int carpet = 0;
    int green = 0;
    for (size_t i = 0; i < still.size(); ++i) {
        if (still[i] == bare[i] || still[i] == 0u) {
            continue;
        }
        const int r = int(still[i] & 0xFFu);
        const int g = int((still[i] >> 8) & 0xFFu);
        carpet += g <= r + 8 ? 1 : 0;
        green += g > r + 8 ? 1 : 0;
    }
    EXPECT_GT(carpet, 10) << "carpet fibres";
    EXPECT_EQ(green, 0);

    scene->updateWind(glm::vec3(1.0f, 0.0f, 0.0f), 16.0f, 0.0f);
    ASSERT_GT(scene->getWindVector().w, 0.0f);
    instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    GBuffer windy = instance->fillGBuffer();
    EXPECT_NE(readWords(windy[GBufferTarget::ALBEDO_MATERIAL]), still) << "the blades lean";
    EXPECT_EQ(validationErrors(), "");
}

// A section plane cuts the blades at the plane itself, wherever the eye is.
TEST_F(GrassRendererTest, ASectionPlaneCutsTheBladesAtThePlane)
{
    buildWorld(world::MaterialType::GRASS);
    if (HasFatalFailure()) {
        return;
    }
    GBuffer gBuffer = makeGBuffer();
    const std::vector<uint32_t> bare = readWords(gBuffer[GBufferTarget::ALBEDO_MATERIAL]);
    makeGrass();
    grass->writePositions(instance->getCameraBuffer(), settings::QualityState::DEFAULT);
    const auto bladesWith = [&](const glm::vec4& plane) {
        GBuffer target = instance->fillGBuffer();
        grass->renderQuads({target[GBufferTarget::ALBEDO_MATERIAL], target[GBufferTarget::NORMAL],
                            target[GBufferTarget::GEOMETRIC_NORMAL], target[GBufferTarget::DEPTH], rhi::RenderTarget()},
                           instance->getCameraBuffer(), nullptr, SectionPlaneState(plane), GeometryPassType::GBUFFER,
                           true);
        // Over the ground only: the pooled target keeps earlier blades where nothing is drawn.
        const std::vector<uint32_t> words = readWords(target[GBufferTarget::ALBEDO_MATERIAL]);
        int count = 0;
        for (size_t i = 0; i < words.size(); ++i) {
            count += bare[i] != 0u && words[i] != bare[i] ? 1 : 0;
        }
        return count;
    };
    const int all = bladesWith(glm::vec4(0.0f));
    ASSERT_GT(all, 20);
    // The ground runs from z = 2 to z = -4, the eye stands at z = 2: the plane z = -5 (cutting
    // z > -5) cuts every blade, the plane -z = 5 (cutting z < -5) none. Measured from the eye
    // instead, both would cut at z = -3, through the field.
    EXPECT_EQ(bladesWith(glm::vec4(0.0f, 0.0f, 1.0f, -5.0f)), 0);
    EXPECT_EQ(bladesWith(glm::vec4(0.0f, 0.0f, -1.0f, 5.0f)), all);
    // The plane y = -0.2 (0.1 above the ground, 0.2 below the eye) cuts the blades' tips only.
    const int cut = bladesWith(glm::vec4(0.0f, 1.0f, 0.0f, -0.2f));
    EXPECT_GT(cut, 0);
    EXPECT_LT(cut, all);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace grasstest
} // namespace vistrel::renderer::rl::testing
