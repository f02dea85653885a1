// Grass blades on this machine's device: a ground of a grass material in front of the camera
// goes through the world's switch and a render instance's G-buffer; the grass renderer's
// position pass places blades over it (counted on the GPU, never read by the renderer itself)
// and its draw pass stands them on the ground in the G-buffer, where they cover pixels the bare
// ground left empty, only near the ground. A scene without grass places and draws nothing. The validation layer stays silent throughout.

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
        for (const char* file : {"grass.png", "carpet.png", "GrassNormal.png"}) {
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
    void buildWorld(world::MaterialType type)
    {
        world::MaterialParams params;
        params.albedoColor = Color(0.4f, 0.3f, 0.2f);
        params.materialType = type;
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
    grass->writePositions(instance->getCameraBuffer(), settings::QualityState::DEFAULT);
    const SectionPlaneState noPlane(glm::vec4(0.0f));
    grass->renderQuads({gBuffer[GBufferTarget::ALBEDO_MATERIAL], gBuffer[GBufferTarget::NORMAL],
                        gBuffer[GBufferTarget::GEOMETRIC_NORMAL], gBuffer[GBufferTarget::DEPTH], rhi::RenderTarget()},
                       instance->getCameraBuffer(), nullptr, noPlane, GeometryPassType::GBUFFER, true);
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
    context->registry.r_grass.set(false, SignalingMode::Emit);
    EXPECT_FALSE(grass->isGrassActive());
    EXPECT_EQ(validationErrors(), "");
}

} // namespace grasstest
} // namespace vistrel::renderer::rl::testing
