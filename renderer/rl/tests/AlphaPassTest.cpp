// The transparency pass on this machine's device: an opaque wall behind two overlapping
// half-transparent quads (red nearer the wall, green nearer the camera) goes through the world's
// buffer switch and a render instance's G-buffer, then through the transparency pass on both
// shading paths and with fewer stored layers than overlap. Read back: the composited colours in
// depth order, the stencil counts of transparent fragments per pixel, and the untouched pixels
// where nothing transparent lies. Also the layer tiling, the common block, the decisions that
// steer the pass, and the clear coat's requests and composite.

#include "SceneWorldTest.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/settings/RenderSettings.h"
#include "rl/targets/AttachStencilOnly.h"
#include "rl/transparency/AlphaLayerTiling.h"
#include "rl/transparency/AlphaPass.h"

#include "foundation/math/PackedUnitVec3.h"
#include "foundation/math/SectionPlaneState.h"
#include "physics/Physics.h"
#include "rhi/ClearInfo.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/TypedBuffers.h"
#include "world/World.h"
#include "world/materials/Material.h"
#include "world/models/ModelEntity.h"
#include "world/models/ModelLoaderProcedural.h"
#include "world/textures/TextureDataManager.h"

#include <glm/trigonometric.hpp>

#include <array>
#include <cmath>
#include <cstring>

namespace vistrel::renderer::rl::testing {
namespace alphatest {

constexpr glm::uvec2 Size{16, 16};
constexpr glm::vec3 Background{0.2f, 0.4f, 0.6f};
constexpr float Opacity = 0.5f;

// Columns of row 8: the wall alone, red alone, red behind green, green alone.
constexpr uint32_t WallOnly = 8 * 16 + 0;
constexpr uint32_t RedOnly = 8 * 16 + 2;
constexpr uint32_t Both = 8 * 16 + 8;
constexpr uint32_t GreenOnly = 8 * 16 + 14;

// An instance belongs to the model of its id with index 0.
const world::EntityId WallModel(world::EntityIDType::Api, 50, 0);
const world::EntityId RedModel(world::EntityIDType::Api, 51, 0);
const world::EntityId GreenModel(world::EntityIDType::Api, 52, 0);

world::ModelDataRaw quad(const glm::vec3& origin, const glm::vec3& width, const glm::vec3& height,
                         const std::string& material)
{
    world::ModelDataRaw raw = world::ModelLoaderProcedural::CreateParallelogram(origin, width, height, 1);
    raw.mesh.materialIndexGroups.clear();
    raw.mesh.materialIndexGroups.push_back(
        {0, uint32_t(raw.mesh.indices.size()), false, material, LevelOfDetail(0, 2)});
    return raw;
}

class AlphaPassTest : public SceneWorldTest {
protected:
    void SetUp() override
    {
        CullingTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        makeSceneWorld();
    }
    void TearDown() override
    {
        pass.reset();
        SceneWorldTest::TearDown();
    }

    void addMaterial(const std::string& name, const Color& albedo, float opacity)
    {
        world::MaterialParams params;
        params.albedoColor = albedo;
        params.opacity = opacity;
        theWorld->addMaterial(world::Material::GenerateMaterialId(name), params, {});
    }

    void addModel(const world::EntityId& id, const world::EntityId& entity, const world::ModelDataRaw& raw)
    {
        ASSERT_EQ(theWorld->createModelFromRawData(id, raw), world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(entity, glm::mat3(1.0f), glm::vec3(0.0f)), world::WorldResult::OK);
    }

    // The wall at z = -1.5 fills the view; red spans x in [-2, 1] at z = -0.5, green x in [-1, 2]
    // at z = 0 (nearer the camera at z = 2).
    void buildWorld(bool transparent = true)
    {
        addMaterial("AlphaTestWall", Color(0.5f, 0.5f, 0.5f), 1.0f);
        addMaterial("AlphaTestRed", Color(1.0f, 0.0f, 0.0f), Opacity);
        addMaterial("AlphaTestGreen", Color(0.0f, 1.0f, 0.0f), Opacity);
        addModel(WallModel, world::EntityId(world::EntityIDType::Api, 50, 1),
                 quad({-8, -8, -1.5f}, {16, 0, 0}, {0, 16, 0}, "AlphaTestWall"));
        if (transparent) {
            addModel(RedModel, world::EntityId(world::EntityIDType::Api, 51, 1),
                     quad({-2, -8, -0.5f}, {3, 0, 0}, {0, 16, 0}, "AlphaTestRed"));
            addModel(GreenModel, world::EntityId(world::EntityIDType::Api, 52, 1),
                     quad({-1, -8, 0.0f}, {3, 0, 0}, {0, 16, 0}, "AlphaTestGreen"));
        }
        commitWorld();
    }

    void commitWorld()
    {
        theWorld->switchBufferInNextFrame(world::World::SwitchCallback());
        scene->preFrameUpdate(true);
        theWorld->switchBuffer();
        ASSERT_TRUE(scene->onUpdateData(nullptr));
    }

    // Two frames of the G-buffer, so that the transparent quads are in the view's culling result
    // of the last frame (the one the transparency pass draws).
    GBuffer makeGBuffer(unsigned layers)
    {
        context->registry.r_alphaMaxLayerCount.set(int(layers), SignalingMode::Emit);
        makeRenderInstance(Size);
        instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
        instance->fillGBuffer();
        return instance->fillGBuffer();
    }

    rhi::RenderTarget makeScene()
    {
        rhi::TextureDefinitionParameters texture;
        texture.texFormat = rhi::TextureFormat::RGBA_16F;
        rhi::RenderTargetParameters request("AlphaTestScene", texture, rhi::ResolutionType::RelativeToShading,
                                            glm::vec2(1.0f));
        request.usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
        rhi::RenderTarget target = m_renderTargets->getTextureForRenderTarget(request);
        rhi::ClearInfo clear;
        clear.aspectMask = rhi::ClearInfo::COLOR;
        clear.color = glm::vec4(Background, 1.0f);
        executor().clearRenderTargets(clear, &target, 1);
        return target;
    }

    AlphaPassParameters parameters() const
    {
        // The sun lies in the quads' plane: they are lit by the ambient term alone.
        return AlphaPassParameters(context->registry, &instance->getCameraBuffer(), nullptr, instance->getCullingId(),
                                   CullingParameters::CullingResultType::Previous, nullptr, glm::vec3(1, 0, 0));
    }

    // The stencil of the depth target per pixel, drawn as a value by one stencil-tested pass
    // per possible count.
    std::vector<uint32_t> stencilCounts(const rhi::RenderTarget& depth, uint32_t maxCount)
    {
        writeShader("StencilValue.glsl", R"(
#include "Vistrel/Frame/FullScreen.glsl"
#ifdef _FRAGMENT_
layout(std140, set = 0, binding = 0) uniform StencilValueBlock { uint value; } StencilValue;
layout(location = 0) out uint outValue;
void main() { outValue = StencilValue.value; }
#endif
)");
        rhi::RenderTarget counts = makeTarget(Size, rhi::TextureFormat::R_32UI);
        rhi::ClearInfo clear;
        clear.aspectMask = rhi::ClearInfo::COLOR;
        clear.colorUint = glm::uvec4(1000u);
        executor().clearRenderTargets(clear, &counts, 1);
        for (uint32_t count = 0; count <= maxCount; ++count) {
            rhi::DrawCall call;
            call.setShader("StencilValue.glsl", {});
            call.setRenderTargets(counts, rhi::attachStencilOnly(depth));
            call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
            call.pipelineState.depthStencil = rhi::DepthStencilState(
                rhi::DepthState(false, rhi::CompareOperator::ALWAYS, false),
                rhi::StencilState(true, rhi::StencilOperationState(
                                            rhi::StencilOperation::KEEP, rhi::StencilOperation::KEEP,
                                            rhi::StencilOperation::KEEP, rhi::CompareOperator::EQUAL, 0xFF, 0, count)));
            call.attachResource("StencilValue", rhi::DataBlock<64>::fromValue(count));
            executor().executeDrawCall(call);
        }
        return readWords(counts);
    }

    std::unique_ptr<AlphaPass> pass;
};

// What one half-transparent layer of `albedo` makes of the colour behind it (ambient light only,
// the material's opacity and albedo as the 8-bit material record holds them).
glm::vec3 over(const glm::vec3& albedo, const glm::vec3& behind, float ambient)
{
    const float opacity = std::floor(Opacity * 255.0f) / 255.0f;
    return albedo * ambient * opacity + behind * (1.0f - opacity);
}

void expectColour(const glm::vec4& actual, const glm::vec3& expected, const char* what)
{
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(actual[c], expected[c], 0.01f) << what << " channel " << c;
    }
}

struct PathCase {
    const char* name;
    bool highPerformance;
    unsigned layers;
};

class AlphaPassPathTest : public AlphaPassTest, public ::testing::WithParamInterface<PathCase> {
protected:
    // The world of the two quads and its G-buffer on the case's path.
    GBuffer prepare()
    {
        context->registry.r_alphaForceHighPerformancePass.set(GetParam().highPerformance, SignalingMode::Emit);
        buildWorld();
        return makeGBuffer(GetParam().layers);
    }
};

TEST_P(AlphaPassPathTest, LayersCompositeFromBackToFrontAndTheStencilCountsThem)
{
    const PathCase& c = GetParam();
    GBuffer gBuffer = prepare();
    AlphaPass* alpha = instance->getAlphaPass();
    ASSERT_NE(alpha, nullptr);
    ASSERT_EQ(alpha->getLayerCount(), c.layers);
    EXPECT_EQ(alpha->runHighPerformancePass(settings::QualityState::DEFAULT), c.highPerformance);

    const rhi::RenderTarget sceneTarget = makeScene();
    const rhi::RenderTarget result = alpha->drawAlpha(gBuffer, sceneTarget, instance->getLastCamera(), parameters());
    EXPECT_EQ(result.getTexture(), sceneTarget.getTexture());
    EXPECT_EQ(scene->getModelRenderManager().getNumCommands(rhi::DrawType::TRANSPARENT_DRAW, std::nullopt), 2u);
    EXPECT_NE(alpha->getCommonParametersBuffer(), nullptr);
    const std::vector<glm::vec4> colours = readColours(result);
    ASSERT_EQ(colours.size(), 256u);

    const float ambient = settings::getAlphaIblAmbientAmount(context->registry);
    const glm::vec3 red(1, 0, 0);
    const glm::vec3 green(0, 1, 0);
    expectColour(colours[WallOnly], Background, "no transparent surface");
    expectColour(colours[RedOnly], over(red, Background, ambient), "red alone");
    expectColour(colours[GreenOnly], over(green, Background, ambient), "green alone");
    // Red lies behind green; with one stored layer only the nearer green is kept.
    const glm::vec3 behindGreen = c.layers >= 2 ? over(red, Background, ambient) : Background;
    expectColour(colours[Both], over(green, behindGreen, ambient), "red behind green");

    // The counts do not depend on how many layers are stored.
    const std::vector<uint32_t> counts = stencilCounts(gBuffer[GBufferTarget::DEPTH], 3);
    EXPECT_EQ(counts[WallOnly], 0u);
    EXPECT_EQ(counts[RedOnly], 1u);
    EXPECT_EQ(counts[Both], 2u);
    EXPECT_EQ(counts[GreenOnly], 1u);
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Paths, AlphaPassPathTest,
                         ::testing::Values(PathCase{"Layered4", false, 4}, PathCase{"Layered2", false, 2},
                                           PathCase{"Layered1", false, 1}, PathCase{"Fast4", true, 4},
                                           PathCase{"Fast1", true, 1}),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// With a GI pass the layers read their entities' occlusion records: the ambient light of the red
// quad (facing the camera, +z) is its record's share of the sky, leaning towards the record's open
// direction; the green quad keeps the open record every entity starts with. Without a GI pass no
// record is read.
TEST_P(AlphaPassPathTest, TheOcclusionRecordsScaleTheLayersSkyLight)
{
    GBuffer gBuffer = prepare();
    AlphaPass* alpha = instance->getAlphaPass();
    ASSERT_NE(alpha, nullptr);
    uint32_t redIndex = ~0u;
    for (const std::shared_ptr<world::ModelEntity>& entity : scene->getModelEntities()) {
        if (entity && entity->getEntityId() == world::EntityId(world::EntityIDType::Api, 51, 1)) {
            redIndex = entity->getModelEntityIndex();
        }
    }
    ASSERT_NE(redIndex, ~0u);
    const std::shared_ptr<rhi::SSBO>& records = scene->getModelOcclusionsBuffer();
    ASSERT_NE(records, nullptr);
    const float ambient = settings::getAlphaIblAmbientAmount(context->registry);
    const glm::vec3 red(1, 0, 0);
    const glm::vec3 green(0, 1, 0);
    const struct {
        const char* what;
        bool gi;
        std::array<float, 3> record;
        float sky;
    } cases[] = {
        {"shut", true, {0.0f, 0.0f, 0.0f}, 0.0f},
        {"half open, no direction", true, {0.5f, 0.0f, 0.0f}, 0.5f},
        // (1, 1) is the octahedral code of -z: open only behind the quad.
        {"half open behind the quad", true, {0.5f, 1.0f, 1.0f}, 0.0f},
        // (1, 0) is +x: open beside it.
        {"half open beside the quad", true, {0.5f, 1.0f, 0.0f}, 0.5f},
        {"open", true, {1.0f, 0.0f, 0.0f}, 1.0f},
        {"shut but no GI pass", false, {0.0f, 0.0f, 0.0f}, 1.0f},
        {"a record out of its range counts as open", true, {7.0f, 0.0f, 0.0f}, 1.0f},
    };
    for (const auto& c : cases) {
        executor().updateBufferData(*records, c.record.data(), MemoryAmount(sizeof(c.record)),
                                    MemoryOffset(redIndex * sizeof(c.record)));
        AlphaPassParameters p = parameters();
        p.giAvailable = c.gi;
        const rhi::RenderTarget result = alpha->drawAlpha(gBuffer, makeScene(), instance->getLastCamera(), p);
        const std::vector<glm::vec4> colours = readColours(result);
        ASSERT_EQ(colours.size(), 256u);
        expectColour(colours[RedOnly], over(red, Background, ambient * c.sky), c.what);
        expectColour(colours[GreenOnly], over(green, Background, ambient), c.what);
    }
    EXPECT_EQ(validationErrors(), "");
}

// A white pane under a sky of one colour, in front of the scene's background, met straight and at
// a grazing angle: it reflects the sky by the Fresnel reflectance of glass (n = 1.5), lets the
// rest of its clear share through and takes the sky's light as an opaque surface does (its
// ambient amount over theirs), on both shading paths. No sun reaches it (the sun lies in its plane).
struct PaneCase {
    const char* name;
    float degrees; // between the pane's normal and the view straight ahead
    bool highPerformance;
};

class AlphaPaneTest : public AlphaPassTest, public ::testing::WithParamInterface<PaneCase> {};

// The reflectance of unpolarised light on glass of refractive index 1.5 at incidence `cosine`.
float glassFresnel(float cosine)
{
    const float n = 1.5f;
    const float refracted = std::sqrt(1.0f - (1.0f - cosine * cosine) / (n * n));
    const float s = (cosine - n * refracted) / (cosine + n * refracted);
    const float p = (n * cosine - refracted) / (n * cosine + refracted);
    return 0.5f * (s * s + p * p);
}

TEST_P(AlphaPaneTest, ThePaneReflectsAndTransmitsByTheFresnelOfGlass)
{
    const PaneCase& c = GetParam();
    context->registry.r_alphaForceHighPerformancePass.set(c.highPerformance, SignalingMode::Emit);
    const float angle = glm::radians(c.degrees);
    const glm::vec3 across(std::cos(angle), 0.0f, -std::sin(angle));
    const glm::vec3 normal(std::sin(angle), 0.0f, std::cos(angle));
    addMaterial("AlphaTestWall", Color(0.5f, 0.5f, 0.5f), 1.0f);
    addMaterial("AlphaTestPane", Color(1.0f, 1.0f, 1.0f), Opacity);
    addModel(WallModel, world::EntityId(world::EntityIDType::Api, 50, 1),
             quad({-8, -8, -1.5f}, {16, 0, 0}, {0, 16, 0}, "AlphaTestWall"));
    addModel(RedModel, world::EntityId(world::EntityIDType::Api, 51, 1),
             quad(-1.5f * across - glm::vec3(0, 8, 0), 3.0f * across, {0, 16, 0}, "AlphaTestPane"));
    commitWorld();
    GBuffer gBuffer = makeGBuffer(4);
    AlphaPass* alpha = instance->getAlphaPass();
    ASSERT_NE(alpha, nullptr);
    const glm::vec3 skyColour(0.8f, 0.9f, 1.0f);
    const AlphaPassParameters p(context->registry, &instance->getCameraBuffer(), nullptr, instance->getCullingId(),
                                CullingParameters::CullingResultType::Previous,
                                oneColourSky(glm::vec4(skyColour, 1.0f)), glm::vec3(0, 1, 0));
    const std::vector<glm::vec4> colours =
        readColours(alpha->drawAlpha(gBuffer, makeScene(), instance->getLastCamera(), p));
    ASSERT_EQ(colours.size(), 256u);

    const float opacity = std::floor(Opacity * 255.0f) / 255.0f;
    const float skyShare =
        settings::getAlphaIblAmbientAmount(context->registry) / settings::getIblAmbientAmount(context->registry);
    // The two pixels either side of the view's middle (a 90 degree view of 16 pixels).
    for (const float x : {-1.0f / 16.0f, 1.0f / 16.0f}) {
        const glm::vec3 toEye = -glm::normalize(glm::vec3(x, 1.0f / 16.0f, -1.0f));
        const float fresnel = glassFresnel(glm::dot(normal, toEye));
        const glm::vec3 expected =
            skyColour * fresnel + (1.0f - fresnel) * (opacity * skyShare * skyColour + (1.0f - opacity) * Background);
        const glm::vec4& seen = colours[8 * 16 + (x < 0.0f ? 7 : 8)];
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(seen[channel], expected[channel], 0.015f)
                << c.name << ": channel " << channel << ", Fresnel term " << fresnel;
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Angles, AlphaPaneTest,
                         ::testing::Values(PaneCase{"Straight", 0.0f, false}, PaneCase{"Grazing", 70.0f, false},
                                           PaneCase{"StraightFast", 0.0f, true}, PaneCase{"GrazingFast", 70.0f, true}),
                         [](const ::testing::TestParamInfo<PaneCase>& info) { return std::string(info.param.name); });

// A layer whose colour is its material's tinted image, as a file's glass of a base colour over a
// translucent white image arrives (a white colour, the base colour as the image's tint), covers
// and lets through as a layer of that plain colour does: the tinted image is its colour, and the
// light through it is not tinted. Both texture tables, both shading paths. Before, the layer
// took its white colour and tinted what showed through it.
struct ImageCase {
    const char* name;
    bool bindless;
    bool highPerformance;
};

class AlphaImageTest : public AlphaPassTest, public ::testing::WithParamInterface<ImageCase> {
protected:
    void SetUp() override { setUpSceneWorld(GetParam().bindless); }
};

TEST_P(AlphaImageTest, ATintedImageColoursTheLayerAndNotTheLightThroughIt)
{
    const ImageCase& c = GetParam();
    context->registry.r_alphaForceHighPerformancePass.set(c.highPerformance, SignalingMode::Emit);
    const glm::vec3 colour(1.0f, 0.0f, 0.0f);
    world::MaterialParams plain;
    plain.albedoColor = Color(colour.r, colour.g, colour.b);
    plain.imageFade = 0.0f;
    plain.opacity = Opacity;
    world::MaterialParams imaged;
    imaged.albedoColor = Color(1.0f, 1.0f, 1.0f);
    imaged.tintColor = Color(colour.r, colour.g, colour.b);
    imaged.imageFade = 1.0f;
    imaged.opacity = Opacity;
    const std::filesystem::path white = writeSceneImage("white.png", std::vector<uint8_t>(8 * 8 * 4, 255),
                                                        glm::uvec2(8, 8), TextureUtils::PixelFormat::PF_RGBA);
    addMaterial("AlphaTestWall", Color(0.5f, 0.5f, 0.5f), 1.0f);
    theWorld->addMaterial(world::Material::GenerateMaterialId("AlphaTestPlain"), plain, {});
    theWorld->addMaterial(world::Material::GenerateMaterialId("AlphaTestImaged"), imaged,
                          {world::MaterialTextureParameter(world::TextureSlot::Albedo, white)});
    addModel(WallModel, world::EntityId(world::EntityIDType::Api, 50, 1),
             quad({-8, -8, -1.5f}, {16, 0, 0}, {0, 16, 0}, "AlphaTestWall"));
    addModel(RedModel, world::EntityId(world::EntityIDType::Api, 51, 1),
             quad({-2, -8, -0.5f}, {3, 0, 0}, {0, 16, 0}, "AlphaTestPlain"));
    addModel(GreenModel, world::EntityId(world::EntityIDType::Api, 52, 1),
             quad({-1, -8, 0.0f}, {3, 0, 0}, {0, 16, 0}, "AlphaTestImaged"));
    switchWorldAndLoadTextures();
    ASSERT_FALSE(HasFatalFailure());
    GBuffer gBuffer = makeGBuffer(4);
    AlphaPass* alpha = instance->getAlphaPass();
    ASSERT_NE(alpha, nullptr);
    const std::vector<glm::vec4> colours =
        readColours(alpha->drawAlpha(gBuffer, makeScene(), instance->getLastCamera(), parameters()));
    ASSERT_EQ(colours.size(), 256u);

    const float ambient = settings::getAlphaIblAmbientAmount(context->registry);
    expectColour(colours[RedOnly], over(colour, Background, ambient), c.name);
    expectColour(colours[GreenOnly], over(colour, Background, ambient), c.name);
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Tables, AlphaImageTest,
                         ::testing::Values(ImageCase{"Bindless", true, false}, ImageCase{"Arrays", false, false},
                                           ImageCase{"BindlessFast", true, true}, ImageCase{"ArraysFast", false, true}),
                         [](const ::testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

// The section plane cuts away the green quad (2 m in front of the camera) and keeps the red one
// (2.5 m): green fragments count nowhere in the stencil, on either path.
TEST_P(AlphaPassPathTest, FragmentsTheSectionPlaneCutsAwayAreNotCounted)
{
    GBuffer gBuffer = prepare();
    AlphaPass* alpha = instance->getAlphaPass();
    ASSERT_NE(alpha, nullptr);
    const SectionPlaneState plane(glm::vec4(0.0f, 0.0f, 1.0f, -2.25f));
    const AlphaPassParameters cut(context->registry, &instance->getCameraBuffer(), &plane, instance->getCullingId(),
                                  CullingParameters::CullingResultType::Previous, nullptr, glm::vec3(1, 0, 0));
    alpha->drawAlpha(gBuffer, makeScene(), instance->getLastCamera(), cut);

    const std::vector<uint32_t> counts = stencilCounts(gBuffer[GBufferTarget::DEPTH], 3);
    EXPECT_EQ(counts[WallOnly], 0u);
    EXPECT_EQ(counts[RedOnly], 1u);
    EXPECT_EQ(counts[Both], 1u) << "red alone counts";
    EXPECT_EQ(counts[GreenOnly], 0u) << "green is cut away";
    EXPECT_EQ(validationErrors(), "");
}

// The depth of the nearest transparent surface per pixel, which the depth hierarchy takes beside
// the opaque one where reflections show glass: red's plane where it alone lies, green's (the
// nearer) where both lie and where green alone does, the far value (reversed depth: 0) where only
// the wall is. With the section plane cutting green away, red's plane where both lie.
TEST_F(AlphaPassTest, TheAlphaDepthHoldsTheNearestTransparentSurface)
{
    buildWorld();
    GBuffer gBuffer = makeGBuffer(4);
    AlphaPass* alpha = instance->getAlphaPass();
    ASSERT_NE(alpha, nullptr);
    const glm::mat4 viewProjection = instance->getCurrentCamera().getUnjitteredViewProjectionMat4();
    const auto depthOfPlane = [&](float z) {
        const glm::vec4 clip = viewProjection * glm::vec4(0.0f, 0.0f, z, 1.0f);
        return clip.z / clip.w;
    };
    const float red = depthOfPlane(-0.5f);
    const float green = depthOfPlane(0.0f);
    ASSERT_GT(green, red) << "reversed depth: the nearer plane has the larger value";
    ASSERT_GT(red, 0.0f);
    const SectionPlaneState cutGreen(glm::vec4(0.0f, 0.0f, 1.0f, -2.25f));
    const struct {
        const char* what;
        const SectionPlaneState* plane;
        float both;
        float greenOnly;
    } cases[] = {{"whole", nullptr, green, green}, {"green cut away", &cutGreen, red, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AlphaPassParameters p(context->registry, &instance->getCameraBuffer(), c.plane, instance->getCullingId(),
                                    CullingParameters::CullingResultType::Previous, nullptr, glm::vec3(1, 0, 0));
        const rhi::RenderTarget depth = alpha->alphaDepth(gBuffer[GBufferTarget::DEPTH], p);
        ASSERT_TRUE(depth.isTexture());
        EXPECT_EQ(depth.getTargetTextureResolution(), Size);
        const std::vector<glm::vec4> values = readColours(depth);
        ASSERT_EQ(values.size(), 256u);
        EXPECT_EQ(values[WallOnly].x, 0.0f) << "no transparent surface";
        EXPECT_NEAR(values[RedOnly].x, red, 1e-4f * red) << "red alone";
        EXPECT_NEAR(values[Both].x, c.both, 1e-4f * red) << "red behind green";
        EXPECT_NEAR(values[GreenOnly].x, c.greenOnly, 1e-4f * red) << "green alone";
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AlphaPassTest, WithoutTransparentSurfacesTheSceneComesBackUntouched)
{
    buildWorld(false);
    GBuffer gBuffer = makeGBuffer(4);
    const rhi::RenderTarget sceneTarget = makeScene();
    const rhi::RenderTarget result =
        instance->getAlphaPass()->drawAlpha(gBuffer, sceneTarget, instance->getLastCamera(), parameters());
    EXPECT_EQ(result.getTexture(), sceneTarget.getTexture());
    EXPECT_EQ(instance->getAlphaPass()->getCommonParametersBuffer(), nullptr) << "no GPU work at all";
    expectColour(readColours(result)[RedOnly], Background, "untouched");
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AlphaPassTest, TheRenderInstanceDrawsTheGlassIntoItsFrame)
{
    buildWorld();
    makeGBuffer(4);
    instance->startPipeline();
    const std::vector<glm::vec4> colours = readColours(instance->getSceneBuffer()[SceneBufferTarget::CURRENT]);
    ASSERT_EQ(colours.size(), 256u);
    // The red glass tints the wall red: more red than green or blue where it alone lies.
    EXPECT_GT(colours[RedOnly].r, colours[RedOnly].g);
    EXPECT_GT(colours[GreenOnly].g, colours[GreenOnly].r);
    EXPECT_NEAR(colours[WallOnly].r, colours[WallOnly].g, 0.02f);
    EXPECT_EQ(validationErrors(), "");
}

// A fog target of one colour and opacity everywhere.
FogResult uniformFog(rhi::RenderTargetManager& targets, rhi::RenderExecutor& executor, const glm::vec4& fog)
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_16F;
    FogResult result;
    result.target = targets.getTextureForRenderTarget(
        rhi::RenderTargetParameters("AlphaTestFog", texture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f)));
    rhi::ClearInfo clear;
    clear.aspectMask = rhi::ClearInfo::COLOR;
    clear.color = fog;
    executor.clearRenderTargets(clear, &result.target, 1);
    result.fogHeight = 10.0f;
    return result;
}

struct FogCase {
    const char* name;
    bool transparent;
    bool highPerformance;
};

class AlphaPassFogTest : public AlphaPassTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(AlphaPassFogTest, FogCoversOpaquePixelsWhollyAndIsSplitAtTheNearestLayer)
{
    const FogCase& c = GetParam();
    context->registry.r_alphaForceHighPerformancePass.set(c.highPerformance, SignalingMode::Emit);
    buildWorld(c.transparent);
    GBuffer gBuffer = makeGBuffer(4);
    const glm::vec4 fog(1.0f, 1.0f, 1.0f, 0.5f);
    AlphaPassParameters p = parameters();
    p.fogResult = uniformFog(*m_renderTargets, executor(), fog);
    const rhi::RenderTarget sceneTarget = makeScene();
    const rhi::RenderTarget result =
        instance->getAlphaPass()->drawAlpha(gBuffer, sceneTarget, instance->getLastCamera(), p);
    // A foggy frame ends in the overlay target, which is written everywhere.
    EXPECT_NE(result.getTexture(), sceneTarget.getTexture());
    const std::vector<glm::vec4> colours = readColours(result);
    ASSERT_EQ(colours.size(), 256u);
    const glm::vec3 fogged = glm::mix(Background, glm::vec3(fog), fog.a);
    expectColour(colours[WallOnly], fogged, "opaque pixel under the whole fog");
    if (!c.transparent) {
        expectColour(colours[Both], fogged, "no layers anywhere");
    } else {
        // Behind and in front of the glass the fog keeps its total opacity: the glass pixel
        // lies between the unfogged glass colour and the fog colour, and is not the plain
        // opaque fog.
        const float ambient = settings::getAlphaIblAmbientAmount(context->registry);
        const glm::vec3 glass = over(glm::vec3(1, 0, 0), Background, ambient);
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_GE(colours[RedOnly][ch], std::min(glass[ch], fog[ch]) - 0.01f) << ch;
            EXPECT_LE(colours[RedOnly][ch], std::max(glass[ch], fog[ch]) + 0.01f) << ch;
        }
        EXPECT_GT(glm::distance(glm::vec3(colours[RedOnly]), glass), 0.05f);
    }
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Fog, AlphaPassFogTest,
                         ::testing::Values(FogCase{"NoGlass", false, false}, FogCase{"Layered", true, false},
                                           FogCase{"Fast", true, true}),
                         [](const ::testing::TestParamInfo<FogCase>& info) { return std::string(info.param.name); });

TEST_F(AlphaPassTest, TheDebugViewShowsOnlyAStoredLayer)
{
    buildWorld();
    GBuffer gBuffer = makeGBuffer(4);
    AlphaPass* alpha = instance->getAlphaPass();
    alpha->drawAlpha(gBuffer, makeScene(), instance->getLastCamera(), parameters());
    const std::pair<int, bool> table[] = {{-1, false}, {5, false}, {4, false}, {1, true}, {0, true}};
    for (const auto& [layer, drawn] : table) {
        context->registry.r_alphaLayerDebug.set(layer, SignalingMode::Emit);
        rhi::RenderTarget first = makeTarget(Size);
        rhi::RenderTarget second = makeTarget(Size);
        executor().clearRenderTargets(first, second);
        alpha->debugDepthLayers(first, second);
        const std::vector<glm::vec4> coverage = readColours(second);
        ASSERT_EQ(coverage.size(), 256u);
        // Layer 1 is stored only where both quads overlap; layer 0 wherever glass is.
        const float atBoth = coverage[Both].r;
        const float atRed = coverage[RedOnly].r;
        EXPECT_EQ(atBoth, drawn ? 1.0f : 0.0f) << layer;
        EXPECT_EQ(atRed, drawn && layer == 0 ? 1.0f : 0.0f) << layer;
        EXPECT_EQ(coverage[WallOnly].r, 0.0f) << layer;
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST(AlphaLayerTiling, TilesGrowAsNearSquareGrids)
{
    const std::pair<unsigned, glm::uvec2> table[] = {
        {1, {1, 1}}, {2, {2, 1}}, {3, {3, 1}}, {4, {2, 2}}, {5, {2, 3}}, {6, {3, 2}},
    };
    for (const auto& [layers, grid] : table) {
        EXPECT_EQ(detail::getLayerTileGrid(layers), grid) << layers;
        EXPECT_EQ(detail::getDepthTextureRes({100, 50}, layers), glm::uvec2(100, 50) * grid) << layers;
    }
}

TEST_F(AlphaPassTest, LayerCountIsClampedAndTheCommonBlockHoldsTheGridAndTheSun)
{
    buildWorld();
    makeGBuffer(4);
    DepthNormalCache cache(context->registry, executor(), m_renderTargets);
    AlphaPass seven(executor(), *scene, m_allocator, m_renderTargets, context->registry, nullptr, cache, 7);
    EXPECT_EQ(seven.getLayerCount(), 6u);
    seven.updateCommonAlphaPassParams(Size, parameters());
    EXPECT_EQ(seven.getTileGrid(), glm::uvec2(3, 2));
    const auto& block = seven.getCommonParameters();
    glm::uvec2 grid;
    std::memcpy(&grid, block.data() + 288, 8);
    EXPECT_EQ(grid, glm::uvec2(3, 2));
    glm::vec3 sun;
    std::memcpy(&sun, block.data() + 208, 12);
    EXPECT_EQ(sun, glm::vec3(1, 0, 0));
    glm::vec2 inverse;
    std::memcpy(&inverse, block.data() + 280, 8);
    EXPECT_EQ(inverse, glm::vec2(1.0f / 16.0f));
    float ambient;
    std::memcpy(&ambient, block.data() + 236, 4);
    EXPECT_EQ(ambient, settings::getAlphaIblAmbientAmount(context->registry));
    EXPECT_NE(seven.getCommonParametersBuffer(), nullptr);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AlphaPassTest, WithoutAGiPassNoLayerIsReflective)
{
    buildWorld();
    makeGBuffer(4);
    AlphaPass* alpha = instance->getAlphaPass();
    AlphaPassParameters p = parameters();
    EXPECT_FALSE(p.giAvailable);
    for (const auto quality : {settings::QualityState::DEFAULT, settings::QualityState::HQ}) {
        p.qualityState = quality;
        for (unsigned layer = 0; layer < 4; ++layer) {
            EXPECT_EQ(alpha->getAlphaReflectionMode(layer, p), settings::ReflectionMode::LOW);
        }
        EXPECT_EQ(alpha->countReflectiveLayers(p), 0);
    }
}

// No code of the layers' shading depends on the quality state: a quality change makes no new
// pipeline for them.
TEST_F(AlphaPassTest, EveryQualityStateSharesTheLayersShaderVariant)
{
    buildWorld();
    makeGBuffer(4);
    AlphaPass* alpha = instance->getAlphaPass();
    AlphaPassParameters p = parameters();
    const rhi::shader::UberParams defaultVariant = alpha->prepareAlphaPassDrawCall({}, p, 1, std::nullopt).uberParams;
    for (const auto quality : {settings::QualityState::HQ, settings::QualityState::HQ_CAPTURING}) {
        SCOPED_TRACE(int(quality));
        p.qualityState = quality;
        EXPECT_EQ(alpha->prepareAlphaPassDrawCall({}, p, 1, std::nullopt).uberParams, defaultVariant);
    }
    EXPECT_EQ(validationErrors(), "");
}

// Clear-coat surfaces as one more reflective layer: the request pass writes a request (depth and
// normal) per 2 x 2 pixels of the coated left half of the wall and counts the coat in the stencil
// there; the composite adds the traced reflection over the coat, weighted by its Fresnel term,
// and leaves the plain right half untouched.
TEST_F(AlphaPassTest, ClearCoatRequestsReflectionsAndTakesTheTracedResult)
{
    world::MaterialParams coat;
    coat.albedoColor = Color(0.5f, 0.5f, 0.5f);
    coat.materialType = world::MaterialType::CLEARCOAT;
    theWorld->addMaterial(world::Material::GenerateMaterialId("AlphaTestCoat"), coat, {});
    addMaterial("AlphaTestWall", Color(0.5f, 0.5f, 0.5f), 1.0f);
    addModel(WallModel, world::EntityId(world::EntityIDType::Api, 50, 1),
             quad({-8, -8, -1.5f}, {8, 0, 0}, {0, 16, 0}, "AlphaTestCoat"));
    addModel(RedModel, world::EntityId(world::EntityIDType::Api, 51, 1),
             quad({0, -8, -1.5f}, {8, 0, 0}, {0, 16, 0}, "AlphaTestWall"));
    theWorld->switchBufferInNextFrame(world::World::SwitchCallback());
    scene->preFrameUpdate(true);
    theWorld->switchBuffer();
    ASSERT_TRUE(scene->onUpdateData(nullptr));
    GBuffer gBuffer = makeGBuffer(4);
    AlphaPass* alpha = instance->getAlphaPass();
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->drawClearCoat());

    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RG_32UI;
    texture.resolution = glm::uvec3(Size / 2u, 0);
    rhi::RenderTargetParameters request("AlphaTestSpecTiles", texture, rhi::ResolutionType::Absolute, glm::vec2(1.0f));
    request.usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
    rhi::RenderTarget specTiles = m_renderTargets->getTextureForRenderTarget(request);
    executor().clearRenderTargets(specTiles);
    // The transparency pass's counts start from 0 (nothing transparent here).
    rhi::RenderTarget depthStencil = gBuffer[GBufferTarget::DEPTH];
    rhi::ClearInfo noCounts;
    noCounts.aspectMask = rhi::ClearInfo::STENCIL;
    executor().clearRenderTargets(noCounts, &depthStencil, 1);
    alpha->clearCoatReflectionRequests(1, specTiles, rhi::RenderTarget(), gBuffer, instance->getCameraBuffer().buffer);
    const std::vector<uint32_t> counts = stencilCounts(gBuffer[GBufferTarget::DEPTH], 2);
    const std::vector<glm::uvec4> requests = readTexels(specTiles, true);
    ASSERT_EQ(requests.size(), size_t(64));
    const std::vector<glm::vec4> depth = readColours(gBuffer[GBufferTarget::DEPTH]);
    constexpr uint32_t CoatPixel = 8 * 16 + 4;
    constexpr uint32_t PlainPixel = 8 * 16 + 12;
    EXPECT_EQ(counts[CoatPixel], 1u);
    EXPECT_EQ(counts[PlainPixel], 0u);
    EXPECT_EQ(requests[4 * 8 + 2].x, glm::floatBitsToUint(depth[CoatPixel].x)) << "the coat's depth";
    EXPECT_NEAR(decodeNormalWord(requests[4 * 8 + 2].y).z, 1.0f, 2e-3f) << "the coat's normal, as the tracer reads it";
    EXPECT_LT(decodeNormalWordValue(requests[4 * 8 + 2].y), 0.05f) << "a polished coat";
    EXPECT_EQ(glm::uvec2(requests[4 * 8 + 6]), glm::uvec2(0u)) << "no request from the plain wall";

    const rhi::RenderTarget target = makeScene();
    const rhi::RenderTarget specular = makeTarget(Size);
    rhi::ClearInfo red;
    red.aspectMask = rhi::ClearInfo::COLOR;
    red.color = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    rhi::RenderTarget specularTarget = specular;
    executor().clearRenderTargets(red, &specularTarget, 1);
    alpha->clearCoatComposite(1, false, parameters(), specular, gBuffer, target);
    const std::vector<glm::vec4> colours = readColours(target);
    EXPECT_GT(colours[CoatPixel].r, Background.r + 0.035f) << "at least the coat's reflectance of red";
    EXPECT_NEAR(colours[CoatPixel].g, Background.g, 0.005f);
    expectColour(colours[PlainPixel], Background, "the plain wall");
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AlphaPassTest, TheFastPathRunsAtTheLowestDetailInDefaultFramesInVrOrWhenForced)
{
    struct Case {
        int sysSpec;
        bool vr;
        bool forced;
        settings::QualityState quality;
        bool fast;
    };
    const Case table[] = {
        {0, false, false, settings::QualityState::DEFAULT, true},
        {0, false, false, settings::QualityState::HQ, false},
        {2, false, false, settings::QualityState::DEFAULT, false},
        {2, true, false, settings::QualityState::HQ, true},
        {3, false, true, settings::QualityState::HQ_CAPTURING, true},
    };
    buildWorld();
    makeGBuffer(4);
    for (const Case& c : table) {
        context->registry.sys_spec.set(c.sysSpec, SignalingMode::Emit);
        context->registry.vr_hmd.set(c.vr, SignalingMode::Emit);
        context->registry.r_alphaForceHighPerformancePass.set(c.forced, SignalingMode::Emit);
        EXPECT_EQ(instance->getAlphaPass()->runHighPerformancePass(c.quality), c.fast)
            << c.sysSpec << c.vr << c.forced << int(c.quality);
    }
}

} // namespace alphatest
} // namespace vistrel::renderer::rl::testing
