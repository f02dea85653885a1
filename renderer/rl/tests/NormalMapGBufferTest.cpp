// Material textures in the G-buffer: a quad whose material's bump slot holds a normal map tilted
// along the texture's u axis writes its shading normal bent that way (in the frame the quad's
// texture coordinates span), while its geometric normal and an untextured quad's normal stay
// flat; roughness (value, texture or forced) and metalness ride in the G-buffer words, and a
// roughness texture decides the sun's highlight; with bindless textures and with texture arrays.

#include "SceneWorldTest.h"
#include "TestEnvironment.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "foundation/math/Aabb.h"

#include "foundation/math/PackedUnitVec3.h"
#include "textures/ImageLoader.h"
#include "textures/scene/SceneTextureManagementBase.h"
#include "world/materials/Material.h"
#include "world/models/ModelLoaderRaw.h"

#include <unistd.h>

#include <filesystem>
#include <functional>

namespace vistrel::renderer::rl::testing {
namespace normalmaptest {

constexpr glm::uvec2 Size{16, 16};
constexpr uint32_t Centre = 8 * 16 + 8;
// Tilted from +z towards +u by about 37 degrees.
const glm::vec3 Tilted = glm::normalize(glm::vec3(0.6f, 0.0f, 0.8f));

// An 8 x 8 RGBA texture whose texel (x, y) is `texel(x, y)`, written below the run's folder.
std::filesystem::path writeTexture(const std::string& name, const std::function<glm::u8vec4(uint32_t, uint32_t)>& texel)
{
    std::vector<uint8_t> pixels(8 * 8 * 4);
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            const glm::u8vec4 value = texel(x, y);
            for (uint32_t c = 0; c < 4; ++c) {
                pixels[(y * 8 + x) * 4 + c] = value[int(c)];
            }
        }
    }
    TextureUtils::ImageLoader image;
    EXPECT_TRUE(image.loadFromRawData(pixels, glm::uvec2(8, 8), TextureUtils::PixelFormat::PF_RGBA));
    const std::filesystem::path folder = vistrel::testing::runRoot() / "normal-maps" / std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / name;
    EXPECT_TRUE(image.saveImage(file));
    return file;
}

// A normal map of one tilted normal, named as normal maps are ("_n").
std::filesystem::path writeTiltedNormalMap()
{
    const auto byte = [](float n) { return uint8_t(std::lround((n * 0.5f + 0.5f) * 255.0f)); };
    return writeTexture("tilted_n.png", [&](uint32_t, uint32_t) {
        return glm::u8vec4(byte(Tilted.x), byte(Tilted.y), byte(Tilted.z), 255);
    });
}

// A grey roughness texture of one value.
std::filesystem::path writeRoughnessTexture(uint8_t value)
{
    return writeTexture("roughness" + std::to_string(value) + ".png",
                        [&](uint32_t, uint32_t) { return glm::u8vec4(value, value, value, 255); });
}

// A mask that hides the left half of the texture (u below 0.5) and keeps the right half.
std::filesystem::path writeLeftHalfMask()
{
    return writeTexture("left_half_mask.png", [](uint32_t x, uint32_t) {
        const uint8_t value = x < 4 ? 0 : 255;
        return glm::u8vec4(value, value, value, 255);
    });
}

// A 2 x 2 quad in z = 0 facing +Z whose texture coordinates run with x and y.
std::shared_ptr<world::ModelData> quad(const world::EntityId& id, const std::string& material)
{
    auto data = std::make_shared<world::ModelData>(id);
    world::ModelLoaderRaw::LoadModelFromRawData(data, quadRaw(material));
    return data;
}

// The parameter: whether bindless textures are allowed (else texture arrays).
class NormalMapGBufferTest : public SceneWorldTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { setUpSceneWorld(GetParam()); }
    void TearDown() override
    {
        instance.reset();
        mode.reset();
        SceneWorldTest::TearDown();
    }

    // The quad with `material` seen from (0, 0, 2): the normal and geometric-normal words.
    std::pair<std::vector<uint32_t>, std::vector<uint32_t>> normalsOf(const std::string& material, bool withNormalMap)
    {
        std::vector<world::MaterialTextureParameter> slots;
        if (withNormalMap) {
            slots.push_back(world::MaterialTextureParameter(world::TextureSlot::Bump, writeTiltedNormalMap(),
                                                            glm::mat3(1.0f), false, 1.0f, 0));
        }
        return wordsOf(material, world::MaterialParams(), slots);
    }

    std::pair<std::vector<uint32_t>, std::vector<uint32_t>>
    wordsOf(const std::string& material, const world::MaterialParams& params,
            const std::vector<world::MaterialTextureParameter>& slots, std::vector<uint32_t>* albedo = nullptr)
    {
        showQuad(material, params, slots);
        GBuffer gBuffer = instance->fillGBuffer();
        if (albedo) {
            *albedo = readWords(gBuffer[GBufferTarget::ALBEDO_MATERIAL]);
        }
        return {readWords(gBuffer[GBufferTarget::NORMAL]), readWords(gBuffer[GBufferTarget::GEOMETRIC_NORMAL])};
    }

    // The quad with `material` in the world, its textures loaded, and a render instance looking
    // at it from (0, 0, 2).
    void showQuad(const std::string& material, const world::MaterialParams& params,
                  const std::vector<world::MaterialTextureParameter>& slots)
    {
        // A model and instance of their own per call; the previous call's instance leaves.
        if (m_models > 0) {
            EXPECT_EQ(theWorld->removeModelInstance(world::EntityId(world::EntityIDType::Api, 60 + m_models, 1)),
                      world::WorldResult::OK);
        }
        theWorld->addMaterial(world::Material::GenerateMaterialId(material), params, slots);
        const world::EntityId model(world::EntityIDType::Api, 61 + m_models, 0);
        EXPECT_EQ(theWorld->finalizeAndAddModelData(model, quad(model, material)), world::WorldResult::OK);
        EXPECT_EQ(theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, 61 + m_models, 1),
                                             glm::mat3(1.0f), glm::vec3(0.0f)),
                  world::WorldResult::OK);
        ++m_models;
        switchWorld();
        if (SceneTextureManagementBase* sceneTextures = textures->getSceneTextureManagement()) {
            EXPECT_TRUE(sceneTextures->finishLoading(std::chrono::seconds(20)));
        }
        RenderingMode loading(context->registry);
        scene->updateAsyncTextureLoading(executor(), loading, 100);
        switchWorld();
        // The previous call's instance leaves before the rendering mode it uses.
        instance.reset();
        mode = std::make_unique<RenderingMode>(context->registry);
        instance = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                                    *mode, nullptr);
        instance->initialize(Size);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
    }

    std::unique_ptr<RenderingMode> mode;
    std::unique_ptr<RenderInstance> instance;
    uint32_t m_models = 0;
};

TEST_P(NormalMapGBufferTest, TheNormalMapBendsTheShadingNormalAlongTheTextureAxes)
{
    const auto [normals, geometric] = normalsOf("NormalMapTilted", true);
    ASSERT_EQ(normals.size(), size_t(Size.x * Size.y));
    const glm::vec3 bent = decodeNormalWord(normals[Centre]);
    EXPECT_NEAR(bent.x, Tilted.x, 0.05f);
    EXPECT_NEAR(bent.y, Tilted.y, 0.05f);
    EXPECT_NEAR(bent.z, Tilted.z, 0.05f);
    const glm::vec3 flat = decodeNormalWord(geometric[Centre]);
    EXPECT_NEAR(flat.z, 1.0f, 1e-3f) << "the geometric normal stays the surface's";
    EXPECT_EQ(validationErrors(), "");
}

TEST_P(NormalMapGBufferTest, WithoutANormalMapTheNormalStaysTheSurfaces)
{
    const auto [normals, geometric] = normalsOf("NormalMapNone", false);
    ASSERT_EQ(normals.size(), size_t(Size.x * Size.y));
    const glm::vec3 normal = decodeNormalWord(normals[Centre]);
    EXPECT_NEAR(normal.z, 1.0f, 1e-3f);
    EXPECT_EQ(validationErrors(), "");
}

// Roughness travels in the shading-normal word and metalness in the albedo word: the
// material's roughness, replaced by its roughness texture where it has one, or by
// r_forceRoughness; the material's metalness.
TEST_P(NormalMapGBufferTest, RoughnessAndMetalnessReachTheGBufferWords)
{
    struct Case {
        const char* material;
        float roughness;
        float metallic;
        int texture; // grey value of the roughness texture, -1 for none
        float forced; // r_forceRoughness
        float expectedRoughness;
    };
    const Case cases[] = {
        {"RoughValue", 0.8f, 0.6f, -1, -1.0f, 0.8f},
        {"RoughTexture", 0.8f, 0.0f, 64, -1.0f, 64.0f / 255.0f},
        {"RoughForced", 0.8f, 1.0f, 64, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        context->registry.r_forceRoughness.set(c.forced, SignalingMode::Emit);
        world::MaterialParams params;
        params.roughness = c.roughness;
        params.metallic = c.metallic;
        std::vector<world::MaterialTextureParameter> slots;
        if (c.texture >= 0) {
            slots.push_back(world::MaterialTextureParameter(world::TextureSlot::Roughness,
                                                            writeRoughnessTexture(uint8_t(c.texture)), glm::mat3(1.0f),
                                                            false, 1.0f, 0));
        }
        std::vector<uint32_t> albedo;
        const auto [normals, geometric] = wordsOf(c.material, params, slots, &albedo);
        ASSERT_EQ(normals.size(), size_t(Size.x * Size.y));
        ASSERT_EQ(albedo.size(), normals.size());
        EXPECT_NEAR(decodeNormalWordValue(normals[Centre]), c.expectedRoughness, 2.5f / 255.0f);
        // The metalness travels with the albedo, which every lighting pass reads, in 16 steps.
        EXPECT_NEAR(decodeAlbedoWordMetalness(albedo[Centre]), c.metallic, 0.5f / 15.0f);
        EXPECT_NEAR(decodeNormalWord(normals[Centre]).z, 1.0f, 1e-3f) << "the direction keeps its bits";
        EXPECT_NEAR(decodeNormalWord(geometric[Centre]).z, 1.0f, 1e-3f);
    }
    context->registry.r_forceRoughness.set(-1.0f, SignalingMode::Emit);
    EXPECT_EQ(validationErrors(), "");
}

// A roughness texture reaches the lighting: under a sun behind the camera (the mirror angle of
// the quad's centre) a quad whose texture makes it smooth shows the sun's highlight, one whose
// texture makes it rough does not, whatever roughness the materials themselves give.
TEST_P(NormalMapGBufferTest, ARoughnessTextureDecidesTheSunsHighlight)
{
    struct Case {
        const char* material;
        float roughness;
        uint8_t texture;
    };
    const Case cases[] = {{"LitSmoothTexture", 1.0f, 51}, {"LitRoughTexture", 0.2f, 255}};
    std::vector<float> centres;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        world::MaterialParams params;
        params.roughness = c.roughness;
        showQuad(c.material, params,
                 {world::MaterialTextureParameter(world::TextureSlot::Roughness, writeRoughnessTexture(c.texture),
                                                  glm::mat3(1.0f), false, 1.0f, 0)});
        const Aabb box(glm::vec3(-1.0f, -1.0f, -0.1f), glm::vec3(1.0f, 1.0f, 0.1f));
        centres.push_back(litBySunBehindCamera(*instance, *scene, box)[Centre].g);
    }
    // The white quad's diffuse light under the unit sun is 1.
    EXPECT_GT(centres[0], 2.0f) << "the smooth texture shows the sun's highlight";
    EXPECT_LT(centres[1], 1.3f) << "the rough texture little more than the diffuse light";
    EXPECT_EQ(validationErrors(), "");
}

// The albedo texture, tinted, blends over the material's colour by the image fade: the plain
// colour at 0, the tinted texture alone at 1 (the colour does not darken it again).
TEST_P(NormalMapGBufferTest, TheImageFadeBlendsTheTintedTextureOverTheColour)
{
    struct Case {
        const char* material;
        float imageFade;
        glm::vec3 tint;
    };
    const Case cases[] = {
        {"FadeFull", 1.0f, glm::vec3(1.0f)},
        {"FadeNone", 0.0f, glm::vec3(1.0f)},
        {"FadeHalf", 0.5f, glm::vec3(1.0f)},
        {"FadeTinted", 1.0f, glm::vec3(0.5f, 1.0f, 1.0f)},
    };
    const std::filesystem::path yellow =
        writeTexture("yellow.png", [](uint32_t, uint32_t) { return glm::u8vec4(255, 255, 0, 255); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        world::MaterialParams params;
        params.albedoColor = Color(0.8f, 0.8f, 0.8f, 1.0f);
        params.imageFade = c.imageFade;
        params.tintColor = Color(c.tint.r, c.tint.g, c.tint.b, 1.0f);
        showQuad(
            c.material, params,
            {world::MaterialTextureParameter(world::TextureSlot::Albedo, yellow, glm::mat3(1.0f), false, 1.0f, 0)});
        GBuffer gBuffer = instance->fillGBuffer();
        const std::vector<uint32_t> albedo = readWords(gBuffer[GBufferTarget::ALBEDO_MATERIAL]);
        ASSERT_EQ(albedo.size(), size_t(Size.x * Size.y));
        // Colours, tints and texels are sRGB-encoded: the blend works on their linear values.
        const glm::vec3 expected = glm::mix(
            srgbDecoded(glm::vec3(0.8f)), srgbDecoded(c.tint) * srgbDecoded(glm::vec3(1.0f, 1.0f, 0.0f)), c.imageFade);
        // Compared as stored, sRGB-encoded, within the texture compression's error.
        const glm::vec3 written = srgbEncoded(decodeAlbedoWord(albedo[Centre]));
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(written[channel], srgbEncoded(expected)[channel], 4.0f / 255.0f) << "channel " << channel;
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// A material's mask hides its texels wherever the mask is below one half: the depth pre-pass, the
// G-buffer and the final image all see the background through the hidden half of the quad, with
// and without the depth pre-pass.
TEST_P(NormalMapGBufferTest, AMaskedQuadShowsTheBackgroundThroughItsMaskedTexels)
{
    // The quad spans the pixels 4 to 11 of each axis; its texture's u runs with x.
    constexpr uint32_t Hidden = 8 * 16 + 5;
    constexpr uint32_t Shown = 8 * 16 + 10;
    constexpr uint32_t Background = 8 * 16 + 1;
    context->registry.r_dithering.value = false;
    const std::filesystem::path mask = writeLeftHalfMask();
    for (const bool preZ : {true, false}) {
        SCOPED_TRACE(preZ ? "with depth pre-pass" : "without depth pre-pass");
        context->registry.r_preZGBuffer.set(preZ, SignalingMode::Emit);
        world::MaterialParams params;
        params.albedoColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
        showQuad(preZ ? "MaskedPreZ" : "Masked", params,
                 {world::MaterialTextureParameter(world::TextureSlot::Mask, mask, glm::mat3(1.0f), false, 1.0f, 0)});
        GBuffer gBuffer = instance->fillGBuffer();
        const std::vector<glm::vec4> depth = readColours(gBuffer[GBufferTarget::DEPTH]);
        ASSERT_EQ(depth.size(), size_t(Size.x * Size.y));
        EXPECT_EQ(depth[Hidden].x, 0.0f) << "no depth where the mask hides the quad";
        EXPECT_GT(depth[Shown].x, 0.0f);

        // Two frames: the first measures the exposure the second shows the background white at.
        std::vector<uint32_t> pixels;
        for (int frame = 0; frame < 2; ++frame) {
            instance->startPipeline();
            pixels = readPixels(instance->renderAndReturnLdrResult());
            instance->setCurrentCameraAsLastCamera();
        }
        ASSERT_EQ(pixels.size(), size_t(Size.x * Size.y));
        EXPECT_EQ(pixels[Hidden], pixels[Background]) << "the background shows through";
        EXPECT_NE(pixels[Shown], pixels[Background]) << "the quad covers the rest";
    }
    context->registry.r_preZGBuffer.set(true, SignalingMode::Emit);
    EXPECT_EQ(validationErrors(), "");
}

// r_drawModelEntity draws the named entity alone (the last one for an index past the end) with
// the index collector r_drawIndexCollector names; a collector the model lacks draws nothing.
TEST_P(NormalMapGBufferTest, ASingleModelEntityIsDrawnAloneWhenNamed)
{
    struct Case {
        int entity;
        int collector;
        bool drawn;
    };
    const Case cases[] = {{-1, 5, true}, {0, -1, true}, {7, -1, true}, {0, 0, true}, {0, 5, false}};
    showQuad("SingleEntity", world::MaterialParams(), {});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "entity " << c.entity << ", collector " << c.collector);
        context->registry.r_drawModelEntity.set(c.entity, SignalingMode::Emit);
        context->registry.r_drawIndexCollector.set(c.collector, SignalingMode::Emit);
        for (const bool preZ : {true, false}) {
            context->registry.r_preZGBuffer.set(preZ, SignalingMode::Emit);
            GBuffer gBuffer = instance->fillGBuffer();
            const std::vector<glm::vec4> depth = readColours(gBuffer[GBufferTarget::DEPTH]);
            ASSERT_EQ(depth.size(), size_t(Size.x * Size.y));
            EXPECT_EQ(depth[Centre].x > 0.0f, c.drawn) << (preZ ? "with" : "without") << " depth pre-pass";
        }
    }
    context->registry.r_drawModelEntity.set(-1, SignalingMode::Emit);
    context->registry.r_drawIndexCollector.set(-1, SignalingMode::Emit);
    context->registry.r_preZGBuffer.set(true, SignalingMode::Emit);
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(TextureKinds, NormalMapGBufferTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Bindless" : "TextureArrays";
                         });

} // namespace normalmaptest
} // namespace vistrel::renderer::rl::testing
