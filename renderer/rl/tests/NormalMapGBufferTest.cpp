// Material textures in the G-buffer: a quad whose material's bump slot holds a normal map tilted
// along the texture's u axis writes its shading normal bent that way (in the frame the quad's
// texture coordinates span), while its geometric normal and an untextured quad's normal stay
// flat; roughness (value, texture or forced) and metalness ride in the normal words; with
// bindless textures and with texture arrays.

#include "SceneWorldTest.h"
#include "TestEnvironment.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"

#include "foundation/math/PackedUnitVec3.h"
#include "textures/ImageLoader.h"
#include "textures/scene/SceneTextureManagementBase.h"
#include "world/materials/Material.h"
#include "world/models/ModelLoaderRaw.h"

#include <unistd.h>

#include <filesystem>

namespace vistrel::renderer::rl::testing {
namespace normalmaptest {

constexpr glm::uvec2 Size{16, 16};
constexpr uint32_t Centre = 8 * 16 + 8;
// Tilted from +z towards +u by about 37 degrees.
const glm::vec3 Tilted = glm::normalize(glm::vec3(0.6f, 0.0f, 0.8f));

// A normal map of one tilted normal, named as normal maps are ("_n").
std::filesystem::path writeTiltedNormalMap()
{
    std::vector<uint8_t> pixels(8 * 8 * 4, 255);
    for (size_t i = 0; i < 64; ++i) {
        pixels[i * 4 + 0] = uint8_t(std::lround((Tilted.x * 0.5f + 0.5f) * 255.0f));
        pixels[i * 4 + 1] = uint8_t(std::lround((Tilted.y * 0.5f + 0.5f) * 255.0f));
        pixels[i * 4 + 2] = uint8_t(std::lround((Tilted.z * 0.5f + 0.5f) * 255.0f));
    }
    TextureUtils::ImageLoader image;
    EXPECT_TRUE(image.loadFromRawData(pixels, glm::uvec2(8, 8), TextureUtils::PixelFormat::PF_RGBA));
    const std::filesystem::path folder = vistrel::testing::runRoot() / "normal-maps" / std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "tilted_n.png";
    EXPECT_TRUE(image.saveImage(file));
    return file;
}

// A grey roughness texture of one value.
std::filesystem::path writeRoughnessTexture(uint8_t value)
{
    std::vector<uint8_t> pixels(8 * 8 * 4, 255);
    for (size_t i = 0; i < 64; ++i) {
        pixels[i * 4 + 0] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = value;
    }
    TextureUtils::ImageLoader image;
    EXPECT_TRUE(image.loadFromRawData(pixels, glm::uvec2(8, 8), TextureUtils::PixelFormat::PF_RGBA));
    const std::filesystem::path folder = vistrel::testing::runRoot() / "normal-maps" / std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / ("roughness" + std::to_string(value) + ".png");
    EXPECT_TRUE(image.saveImage(file));
    return file;
}

// A 2 x 2 quad in z = 0 facing +Z whose texture coordinates run with x and y.
std::shared_ptr<world::ModelData> quad(const world::EntityId& id, const std::string& material)
{
    world::ModelDataRaw raw;
    raw.mesh.positions = {{-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}};
    raw.mesh.normals.assign(4, glm::vec3(0.0f, 0.0f, 1.0f));
    raw.mesh.uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    raw.mesh.indices = {0, 1, 2, 0, 2, 3};
    raw.mesh.materialIndexGroups.push_back({0, 6, false, material, LevelOfDetail(0, 2)});
    auto data = std::make_shared<world::ModelData>(id);
    world::ModelLoaderRaw::LoadModelFromRawData(data, raw);
    return data;
}

// The parameter: whether bindless textures are allowed (else texture arrays).
class NormalMapGBufferTest : public SceneWorldTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        CullingTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        context->registry.r_bindlessTextures.set(GetParam(), SignalingMode::Emit);
        makeSceneWorld();
    }
    void TearDown() override
    {
        instance.reset();
        mode.reset();
        SceneWorldTest::TearDown();
    }

    bool switchWorld()
    {
        theWorld->switchBufferInNextFrame(world::World::SwitchCallback());
        scene->preFrameUpdate(true);
        theWorld->switchBuffer();
        return scene->onUpdateData(nullptr);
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
        mode = std::make_unique<RenderingMode>(context->registry);
        instance = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                                    *mode, nullptr);
        instance->initialize(Size);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        instance->setCamera(frontCamera(Size), nullptr, 1.0f, 1.0f);
        GBuffer gBuffer = instance->fillGBuffer();
        return {readWords(gBuffer[GBufferTarget::NORMAL]), readWords(gBuffer[GBufferTarget::GEOMETRIC_NORMAL])};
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

// Roughness travels in the shading-normal word and metalness in the geometric-normal word: the
// material's roughness, replaced by its roughness texture where it has one, or by
// r_forceRoughness; the material's metalness.
TEST_P(NormalMapGBufferTest, RoughnessAndMetalnessReachTheNormalWords)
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
        const auto [normals, geometric] = wordsOf(c.material, params, slots);
        ASSERT_EQ(normals.size(), size_t(Size.x * Size.y));
        EXPECT_NEAR(decodeNormalWordValue(normals[Centre]), c.expectedRoughness, 2.5f / 255.0f);
        EXPECT_NEAR(decodeNormalWordValue(geometric[Centre]), c.metallic, 1.0f / 255.0f);
        EXPECT_NEAR(decodeNormalWord(normals[Centre]).z, 1.0f, 1e-3f) << "the direction keeps its bits";
        EXPECT_NEAR(decodeNormalWord(geometric[Centre]).z, 1.0f, 1e-3f);
    }
    context->registry.r_forceRoughness.set(-1.0f, SignalingMode::Emit);
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(TextureKinds, NormalMapGBufferTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Bindless" : "TextureArrays";
                         });

} // namespace normalmaptest
} // namespace vistrel::renderer::rl::testing
