// Water in the transparency pass on this machine's device: a water quad over a floor, drawn by
// a render instance's transparency pass on both shading paths, shades the scene colour where it
// lies in front of the floor (tinted towards the water's colour by its depth) and leaves every
// other pixel as it was; water behind the floor draws nothing. The water images are loaded with
// the first water drawn, not for glass alone nor with water off. A whole frame of the render
// instance with fog on shows both the fog and the water. Also the variants the water programs are
// built with, the wind vector and the mapping of the reflection setting. The validation layer
// stays silent throughout.

#include "SceneWorldTest.h"
#include "../../rhi/tests/RhiTestSupport.h"
#include "TestEnvironment.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/sky/AtmosphereRenderer.h"
#include "rl/targets/GBuffer.h"
#include "rl/transparency/AlphaPass.h"
#include "rl/water/WaterRendererAlphaPass.h"

#include "physics/Physics.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/TypedBuffers.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "world/World.h"
#include "world/materials/Material.h"
#include "world/models/ModelEntity.h"
#include "world/models/ModelLoaderProcedural.h"
#include "world/textures/TextureDataManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

namespace vistrel::renderer::rl::testing {
namespace watertest {

using Mode = WaterRendererBase::WaterReflectionMode;

constexpr glm::uvec2 Size{16, 16};
const glm::vec4 Floor(0.2f, 0.8f, 0.2f, 1.0f);

uint32_t pixel(uint32_t column, uint32_t row)
{
    return row * Size.x + column;
}

// The floor's colour as a half-float target holds it.
bool isFloor(const glm::vec4& colour)
{
    const glm::vec4 difference = glm::abs(colour - Floor);
    return std::max({difference.r, difference.g, difference.b, difference.a}) < 1e-3f;
}

class WaterRendererTest : public SceneWorldTest {
protected:
    void SetUp() override
    {
        CullingTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The installation's water images, as the build drew them.
        const std::filesystem::path drawn =
            vistrel::testing::binaryDir() / "lib" / "SystemData" / "Textures" / "Vistrel" / "Common";
        const std::filesystem::path common =
            context->filesystem.getDirectory(FileType::Texture, DirType::ReadOnly, true) / "Vistrel" / "Common";
        std::filesystem::create_directories(common);
        for (const char* file : {"waterNormal.png", "waterCaustics.png"}) {
            ASSERT_TRUE(std::filesystem::exists(drawn / file)) << "the build draws " << file;
            std::filesystem::copy_file(drawn / file, common / file, std::filesystem::copy_options::overwrite_existing);
        }
        makeSceneWorld();
        water = std::make_unique<WaterRendererAlphaPass>(context->registry, executor(), *scene, m_renderTargets,
                                                         [this] { return clock; });
    }
    void TearDown() override
    {
        water.reset();
        instance.reset();
        atmosphere.reset();
        mode.reset();
        SceneWorldTest::TearDown();
    }

    void addMaterial(const std::string& name, const Color& albedo, world::MaterialType type, float opacity = 1.0f)
    {
        world::MaterialParams params;
        params.albedoColor = albedo;
        params.materialType = type;
        params.opacity = opacity;
        params.waterParams.waterColor = albedo;
        theWorld->addMaterial(world::Material::GenerateMaterialId(name), params, {});
    }

    // A quad spanned by the edges from the origin, facing +Z, in one material, shown once.
    void addQuad(uint32_t id, const glm::vec3& origin, const glm::vec3& edge0, const glm::vec3& edge1,
                 const std::string& material)
    {
        world::ModelDataRaw raw = world::ModelLoaderProcedural::CreateParallelogram(origin, edge0, edge1, 1);
        raw.mesh.materialIndexGroups.clear();
        raw.mesh.materialIndexGroups.push_back(
            {0, uint32_t(raw.mesh.indices.size()), false, material, LevelOfDetail(0, 2)});
        const world::EntityId model(world::EntityIDType::Api, id, 0);
        ASSERT_EQ(theWorld->createModelFromRawData(model, raw), world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, id, 1), glm::mat3(1.0f),
                                             glm::vec3(0.0f)),
                  world::WorldResult::OK);
    }

    // A floor at z = 0 over the whole view; water 1 in front of it over the left half, and
    // water 0.5 behind it over the right half.
    void buildWorld()
    {
        addMaterial("WaterTestFloor", Color(1.0f, 1.0f, 1.0f), world::MaterialType::GENERIC);
        addMaterial("WaterTestWater", Color(0.0f, 0.2f, 1.0f), world::MaterialType::WATER);
        addQuad(50, glm::vec3(-4.0f, -4.0f, 0.0f), glm::vec3(8.0f, 0.0f, 0.0f), glm::vec3(0.0f, 8.0f, 0.0f),
                "WaterTestFloor");
        addQuad(51, glm::vec3(-4.0f, -4.0f, 1.0f), glm::vec3(4.0f, 0.0f, 0.0f), glm::vec3(0.0f, 8.0f, 0.0f),
                "WaterTestWater");
        addQuad(52, glm::vec3(0.0f, -4.0f, -0.5f), glm::vec3(4.0f, 0.0f, 0.0f), glm::vec3(0.0f, 8.0f, 0.0f),
                "WaterTestWater");
        theWorld->switchBufferInNextFrame(world::World::SwitchCallback());
        scene->preFrameUpdate(true);
        theWorld->switchBuffer();
        ASSERT_TRUE(scene->onUpdateData(nullptr));
    }

    // An RGBA_16F target filled with the floor's colour, usable as a storage image.
    rhi::RenderTarget floorColoured()
    {
        rhi::TextureDefinitionParameters texture;
        texture.texFormat = rhi::TextureFormat::RGBA_16F;
        texture.resolution = glm::uvec3(Size, 0);
        rhi::RenderTargetParameters parameters("WaterTest::Scene" + std::to_string(targets++), texture,
                                               rhi::ResolutionType::Absolute, glm::vec2(1.0f));
        parameters.usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
        const rhi::RenderTarget target = m_renderTargets->getTextureForRenderTarget(parameters);
        writeShader("WaterTestFloor.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 color;
void main() { color = vec4(0.2, 0.8, 0.2, 1.0); }
#endif
)");
        rhi::DrawCall call;
        call.setShader("WaterTestFloor.glsl", {});
        call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
        call.pipelineState.depthStencil.depth.depthTestEnable = false;
        call.setRenderTargets(target);
        executor().executeDrawCall(call);
        return target;
    }

    void makeInstance()
    {
        makeRenderInstance(Size);
        instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    }

    // The render instance's transparency pass over a scene target of the floor's colour (`gi`: as
    // with a GI pass, whose occlusion records the water reads).
    std::vector<glm::vec4> drawWater(bool gi = false)
    {
        makeInstance();
        return drawWaterAgain(gi);
    }
    // The same with the render instance made before.
    std::vector<glm::vec4> drawWaterAgain(bool gi)
    {
        GBuffer gBuffer = instance->fillGBuffer();
        instance->fillDepthNormalCache(gBuffer);
        const rhi::RenderTarget sceneTarget = floorColoured();
        AlphaPassParameters parameters(context->registry, &instance->getCameraBuffer(), nullptr,
                                       instance->getCullingId(), CullingParameters::CullingResultType::Previous,
                                       nullptr, glm::vec3(0.0f, 1.0f, 0.0f));
        parameters.giAvailable = gi;
        const rhi::RenderTarget result =
            instance->getAlphaPass()->drawAlpha(gBuffer, sceneTarget, instance->getLastCamera(), parameters);
        EXPECT_EQ(result.getTexture(), sceneTarget.getTexture());
        return readColours(result);
    }

    std::unique_ptr<WaterRendererAlphaPass> water;
    std::unique_ptr<AtmosphereRenderer> atmosphere;
    double clock = 0.0;
    int targets = 0;
};

class WaterPathTest : public WaterRendererTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WaterPathTest, WaterInFrontOfTheFloorTintsTheSceneAndLeavesTheRestUnchanged)
{
    context->registry.r_alphaForceHighPerformancePass.set(GetParam(), SignalingMode::Emit);
    buildWorld();
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_EQ(scene->getModelRenderManager().getNumCommands(rhi::DrawType::WATER_DRAW, std::nullopt), 2u);
    const std::vector<glm::vec4> image = drawWater();
    ASSERT_EQ(image.size(), size_t(Size.x * Size.y));
    const glm::vec4 underWater = image[pixel(4, 8)];
    EXPECT_LT(underWater.g, Floor.g * 0.9f)
        << "green light absorbed by blue water " << underWater.r << " " << underWater.g << " " << underWater.b;
    EXPECT_GT(underWater.b / underWater.g, Floor.b / Floor.g * 1.5f)
        << "tinted towards the water " << underWater.r << " " << underWater.g << " " << underWater.b;
    // The floor's blue passes the blue water: the colour behind the layer is read, not black.
    EXPECT_GT(underWater.b, Floor.b * 0.6f) << "the floor shows through";
    for (const uint32_t column : {10u, 13u}) {
        EXPECT_TRUE(isFloor(image[pixel(column, 8)])) << "water behind the floor, column " << column;
    }
    EXPECT_TRUE(isFloor(image[pixel(9, 8)])) << "next to the water";
    EXPECT_TRUE(instance->getAlphaPass()->getWaterPass().hasLoadedImages()) << "loaded with the first water drawn";
    EXPECT_EQ(validationErrors(), "");
}

TEST_P(WaterPathTest, WithoutWaterOrWithWaterOffNothingChanges)
{
    context->registry.r_alphaForceHighPerformancePass.set(GetParam(), SignalingMode::Emit);
    buildWorld();
    if (HasFatalFailure()) {
        return;
    }
    context->registry.r_water.set(false, SignalingMode::Emit);
    for (const glm::vec4& colour : drawWater()) {
        ASSERT_TRUE(isFloor(colour));
    }
    EXPECT_EQ(instance->getAlphaPass()->getCommonParametersBuffer(), nullptr) << "no GPU work at all";
    EXPECT_FALSE(instance->getAlphaPass()->getWaterPass().hasLoadedImages());
    EXPECT_EQ(validationErrors(), "");
}

// Glass in front of the floor is drawn in layers, the water's passes with them, but with no water
// to draw the water images are not loaded.
TEST_P(WaterPathTest, GlassWithoutWaterLoadsNoWaterImages)
{
    context->registry.r_alphaForceHighPerformancePass.set(GetParam(), SignalingMode::Emit);
    addMaterial("WaterTestFloor", Color(1.0f, 1.0f, 1.0f), world::MaterialType::GENERIC);
    addMaterial("WaterTestGlass", Color(1.0f, 0.0f, 0.0f), world::MaterialType::GENERIC, 0.5f);
    addQuad(50, glm::vec3(-4.0f, -4.0f, 0.0f), glm::vec3(8.0f, 0.0f, 0.0f), glm::vec3(0.0f, 8.0f, 0.0f),
            "WaterTestFloor");
    addQuad(53, glm::vec3(-4.0f, -4.0f, 1.0f), glm::vec3(4.0f, 0.0f, 0.0f), glm::vec3(0.0f, 8.0f, 0.0f),
            "WaterTestGlass");
    theWorld->switchBufferInNextFrame(world::World::SwitchCallback());
    scene->preFrameUpdate(true);
    theWorld->switchBuffer();
    ASSERT_TRUE(scene->onUpdateData(nullptr));
    ASSERT_GT(scene->getModelRenderManager().getNumCommands(rhi::DrawType::TRANSPARENT_DRAW, std::nullopt), 0u);
    const std::vector<glm::vec4> image = drawWater();
    ASSERT_EQ(image.size(), size_t(Size.x * Size.y));
    EXPECT_FALSE(isFloor(image[pixel(4, 8)])) << "the glass was drawn";
    EXPECT_TRUE(isFloor(image[pixel(12, 8)])) << "beside the glass";
    EXPECT_FALSE(instance->getAlphaPass()->getWaterPass().hasLoadedImages());
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Paths, WaterPathTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Fast" : "Layered"; });

// With a GI pass the water reflects the sky as far as its occlusion record lets it: the open
// record every entity starts with changes nothing, a shut one takes the sky's reflection away.
TEST_F(WaterRendererTest, AShutWaterLosesTheSkysReflection)
{
    buildWorld();
    if (HasFatalFailure()) {
        return;
    }
    const std::vector<glm::vec4> alone = drawWater(false);
    const std::vector<glm::vec4> open = drawWaterAgain(true);
    uint32_t index = ~0u;
    for (const std::shared_ptr<world::ModelEntity>& entity : scene->getModelEntities()) {
        if (entity && entity->getEntityId() == world::EntityId(world::EntityIDType::Api, 51, 1)) {
            index = entity->getModelEntityIndex();
        }
    }
    ASSERT_NE(index, ~0u);
    const std::array<float, 3> shutRecord{0.0f, 0.0f, 0.0f};
    executor().updateBufferData(*scene->getModelOcclusionsBuffer(), shutRecord.data(), MemoryAmount(sizeof(shutRecord)),
                                MemoryOffset(index * sizeof(shutRecord)));
    const std::vector<glm::vec4> shut = drawWaterAgain(true);
    ASSERT_EQ(alone.size(), size_t(Size.x * Size.y));
    ASSERT_EQ(open.size(), alone.size());
    ASSERT_EQ(shut.size(), alone.size());
    const glm::vec4 water = alone[pixel(4, 8)];
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(open[pixel(4, 8)][c], water[c], 1.0e-3f) << "channel " << c;
        EXPECT_LT(shut[pixel(4, 8)][c], water[c] - 1.0e-3f) << "channel " << c;
    }
    EXPECT_TRUE(isFloor(shut[pixel(12, 8)])) << "the floor beside it";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(WaterRendererTest, AFoggyFrameOfTheRenderInstanceShowsFogAndWater)
{
    buildWorld();
    if (HasFatalFailure()) {
        return;
    }
    makeInstance();
    atmosphere = std::make_unique<AtmosphereRenderer>(executor(), m_renderTargets);
    instance->setAtmosphere(atmosphere.get(), AtmosphereRenderer::Parameters());
    const auto frame = [&](float fog) {
        context->registry.r_fog.set(fog, SignalingMode::Emit);
        instance->startPipeline();
        return readColours(instance->getSceneBuffer()[SceneBufferTarget::CURRENT]);
    };
    const std::vector<glm::vec4> clear = frame(0.0f);
    const std::vector<glm::vec4> foggy = frame(1.0f);
    ASSERT_EQ(clear.size(), size_t(Size.x * Size.y));
    ASSERT_EQ(foggy.size(), clear.size());
    const auto rgb = [](const glm::vec4& colour) { return glm::vec3(colour); };
    const uint32_t water = pixel(4, 8);
    const uint32_t floor = pixel(12, 8);
    // The water shows against the bare floor in both frames; the fog changes the floor.
    EXPECT_GT(glm::distance(rgb(clear[water]), rgb(clear[floor])), 0.01f);
    EXPECT_GT(glm::distance(rgb(foggy[water]), rgb(foggy[floor])), 0.01f);
    EXPECT_GT(glm::distance(rgb(foggy[floor]), rgb(clear[floor])), 0.01f)
        << "fog over the floor " << foggy[floor].r << " " << foggy[floor].g << " " << foggy[floor].b;
    EXPECT_GT(glm::distance(rgb(foggy[water]), rgb(clear[water])), 0.001f) << "fog in front of the water";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(WaterRendererTest, TheVariantsFollowTheReflectionSettingAndQuality)
{
    EXPECT_EQ(WaterRendererBase::GetWaterReflectionMode(settings::ReflectionMode::LOW), Mode::NO_SPECULAR_RESULT);
    EXPECT_EQ(WaterRendererBase::GetWaterReflectionMode(settings::ReflectionMode::MEDIUM), Mode::SPECULAR_RESULT);
    EXPECT_EQ(WaterRendererBase::GetWaterReflectionMode(settings::ReflectionMode::HIGH), Mode::SPECULAR_RESULT);

    struct Case {
        Mode mode;
        settings::QualityState quality;
        const char* present;
        const char* absent;
    };
    const Case cases[] = {
        {Mode::SPEC_REQUEST, settings::QualityState::DEFAULT, "SPEC_REQUEST_PASS", "SINGLE_SHADING_PASS"},
        {Mode::SINGLE_SHADING, settings::QualityState::HQ, "SINGLE_SHADING_PASS", "SPEC_REQUEST_PASS"},
        {Mode::SPECULAR_RESULT, settings::QualityState::HQ_CAPTURING, "ALPHA_PASS", "SINGLE_SHADING_PASS"},
        {Mode::NO_SPECULAR_RESULT, settings::QualityState::DEFAULT, "ALPHA_PASS", "SECTION_PLANE"},
    };
    for (const Case& c : cases) {
        const rhi::shader::UberParams params = water->getUberParams(c.mode, c.quality, false);
        EXPECT_TRUE(rhi_test::definesMacro(params, c.present)) << c.present;
        EXPECT_FALSE(rhi_test::definesMacro(params, c.absent)) << c.absent;
        EXPECT_TRUE(rhi_test::definesMacro(params, "ALPHA_PASS", ""));
        EXPECT_TRUE(rhi_test::definesMacro(params, "WATER_REFLECTION_MODE", std::to_string(int(c.mode)).c_str()));
        EXPECT_FALSE(rhi_test::definesMacro(params, "VR"));
        // No code of the water depends on the quality state: every quality shares one pipeline.
        EXPECT_EQ(params, water->getUberParams(c.mode, settings::QualityState::DEFAULT, false));
    }
    context->registry.vr_hmd.value = true;
    EXPECT_TRUE(rhi_test::definesMacro(water->getCommonUberParams(true, Mode::SPEC_REQUEST, false), "VR"));
    EXPECT_TRUE(rhi_test::definesMacro(water->getCommonUberParams(true, Mode::SPEC_REQUEST, false), "SECTION_PLANE"));
}

TEST_F(WaterRendererTest, TheWindVectorScalesByTheStrongestWindAndCarriesTheClock)
{
    clock = 12.5;
    context->registry.g_windStrength.value = 0.0f;
    EXPECT_EQ(water->getGlobalWindParamsAnimationTime(glm::vec4(0.0f)), glm::vec4(0.0f, 0.0f, 0.0f, 12.5f));
    context->registry.g_windStrength.value = 4.0f;
    const glm::vec4 wind = water->getGlobalWindParamsAnimationTime(glm::vec4(8.0f, 0.2f, -4.0f, 0.2f));
    EXPECT_FLOAT_EQ(wind.x, 0.5f);
    EXPECT_FLOAT_EQ(wind.y, -0.25f);
    EXPECT_FLOAT_EQ(wind.z, 0.5f) << "sqrt(4 / 16)";
    EXPECT_FLOAT_EQ(wind.w, 12.5f);
}

TEST_F(WaterRendererTest, TheBuiltInImagesAreLoadedAndOnlyTheDesktopSceneIsAccepted)
{
    EXPECT_FALSE(water->hasLoadedImages()) << "loaded when first asked for";
    ASSERT_TRUE(water->getCausticsTexture());
    EXPECT_EQ(water->getCausticsTexture(), water->getCausticsTexture()) << "loaded once";
    ASSERT_TRUE(water->getWaterNormalTexture());
    EXPECT_NE(water->getCausticsTexture(), textures->getErrorTexture()) << "the build drew the caustics image";
    EXPECT_EQ(water->getWaterNormalTexture()->getResolution(0), glm::uvec2(256));
    QuadScene other(executor(), m_allocator, {QuadScene::Quad{}});
    EXPECT_THROW(WaterRendererAlphaPass(context->registry, executor(), other, m_renderTargets, {}), std::bad_cast);
}

} // namespace watertest
} // namespace vistrel::renderer::rl::testing
