// The texture data manager on the device: its cache by resolved path, the mip-level reload, the
// error texture from the installation or built as one texel, and the scene texture store it
// chooses, read back through the executor with the validation layer on.

#include "textures/tests/gpu/TextureGpuTest.h"

#include "cvars/CVarRegistry.h"
#include "rhi/Texture2D.h"
#include "textures/scene/SceneTextureManagementArrays.h"
#include "textures/scene/SceneTextureManagementBindless.h"
#include "world/textures/TextureDataManager.h"

namespace vistrel::renderer::world {
namespace {

using TextureUtils::testing::rgbaPattern;
using TextureUtils::testing::testFolder;
using TextureUtils::testing::writeImage;

const rhi::SamplerSpecification Plain = rhi::SamplerSpecification::LinearRepeat;
const rhi::SamplerSpecification Trilinear(rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureFilter::LINEAR,
                                          rhi::TextureWrapMode::REPEAT, rhi::TextureWrapMode::REPEAT,
                                          rhi::TextureWrapMode::REPEAT);

class TextureDataManagerGpuTest : public renderer::testing::TextureGpuTest {
protected:
    std::unique_ptr<TextureDataManager> makeManager(FilesystemBase& filesystem)
    {
        return std::make_unique<TextureDataManager>(filesystem, context->registry, m_allocator, executor(), nullptr,
                                                    rhi::GpuMode::APPLE);
    }
    void TearDown() override
    {
        manager.reset();
        TextureGpuTest::TearDown();
    }

    std::unique_ptr<TextureDataManager> manager;
};

TEST_F(TextureDataManagerGpuTest, AFileIsLoadedOnceAndReusedForAnySamplerOnceItHasMipLevels)
{
    manager = makeManager(installation);
    const auto path = writeImage("tdm-cached.png", rgbaPattern({8, 8}), {8, 8});
    const auto first = manager->getTextureFromFile(path, Plain, {}, false);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->hasMipMaps());
    EXPECT_EQ(manager->getTextureFromFile(path, Plain, {}, false), first);
    EXPECT_EQ(manager->getCachedTextureCount(), 1u);

    // Mip levels wanted by the sampler or by the flag: loaded again, logged, and the new texture
    // takes the cache entry; the first stays usable for whoever holds it.
    log.clear();
    const auto withMips = manager->getTextureFromFile(path, Trilinear, {}, false);
    ASSERT_TRUE(withMips);
    EXPECT_NE(withMips, first);
    EXPECT_TRUE(withMips->hasMipMaps());
    EXPECT_TRUE(
        log.contains("Texture '" + path.string() + "' already loaded but without mipmaps, reloading with mipmaps."));
    EXPECT_EQ(read(first, rhi::TextureFormat::RGBA_8), read(withMips, rhi::TextureFormat::RGBA_8));
    EXPECT_EQ(manager->getTextureFromFile(path, Plain, LoadTextureFlagBits::Mipmaps, false), withMips);
    EXPECT_EQ(manager->getTextureFromFile(path, Plain, {}, false), withMips);
    EXPECT_EQ(manager->getCachedTextureCount(), 1u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(TextureDataManagerGpuTest, ARelativePathAndTheAbsolutePathItResolvesToShareOneEntry)
{
    manager = makeManager(installation);
    const std::filesystem::path relative = TextureLoader::DEFAULT_TEXNAME;
    const auto absolute = manager->getFullPathOrErrorTexture(relative, false);
    ASSERT_TRUE(absolute.is_absolute());
    const auto texture = manager->getTextureFromFile(relative, Plain, {}, false);
    ASSERT_TRUE(texture);
    EXPECT_EQ(manager->getTextureFromFile(absolute, Plain, {}, false), texture);
    EXPECT_EQ(manager->getCachedTextureCount(), 1u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(TextureDataManagerGpuTest, SkippingTheCacheLoadsEveryTimeAndLeavesTheCacheAlone)
{
    manager = makeManager(installation);
    const auto path = writeImage("tdm-fresh.png", rgbaPattern({4, 4}), {4, 4});
    const auto a = manager->getTextureFromFile(path, Plain, {}, true);
    const auto b = manager->getTextureFromFile(path, Plain, {}, true);
    ASSERT_TRUE(a);
    EXPECT_NE(a, b);
    EXPECT_EQ(manager->getCachedTextureCount(), 0u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(TextureDataManagerGpuTest, AMissingFileGivesTheErrorTextureOrNothingWhenRefused)
{
    manager = makeManager(installation);
    const auto missing = testFolder() / "tdm-missing.png";
    EXPECT_FALSE(manager->getTextureFromFile(missing, Plain, LoadTextureFlagBits::NoInvalidTexture, false));
    const auto error = manager->getTextureFromFile(missing, Plain, {}, false);
    ASSERT_TRUE(error);
    EXPECT_EQ(manager->getTextureFromFile(missing, Trilinear, {}, false), error) << "the same texture every time";
    EXPECT_EQ(error->getResolution(0), glm::uvec2(16, 16)) << "the installation's invalid-texture image";
    EXPECT_TRUE(log.contains("Texture loading - does not exist: "));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(TextureDataManagerGpuTest, WithoutTheInvalidTextureImageTheErrorTextureIsOneBuiltTexel)
{
    manager = makeManager(bare);
    const auto error = manager->getErrorTexture();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->getResolution(0), glm::uvec2(1, 1));
    EXPECT_EQ(read(error, rhi::TextureFormat::RGBA_8), (std::vector<uint8_t>{1, 0, 0, 1}));
    EXPECT_EQ(manager->getErrorTexture(), error);

    manager->clearTextureData();
    EXPECT_EQ(manager->getSceneTextureManagement(), nullptr);
    EXPECT_EQ(manager->getCachedTextureCount(), 0u);
    EXPECT_FALSE(manager->hasVideoTextures());
    const auto rebuilt = manager->getErrorTexture();
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(rebuilt, error) << "built again after the clear";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(TextureDataManagerGpuTest, BindlessTexturesUnlessTheConsoleVariableAsksForArrays)
{
    manager = makeManager(installation);
    EXPECT_NE(dynamic_cast<SceneTextureManagementBindless*>(manager->getSceneTextureManagement()), nullptr);
    EXPECT_EQ(context->registry.m_compressAlbedo.value, 2) << "the device allocates CoCgxY textures";
    manager.reset();

    context->registry.r_bindlessTextures.set(false, SignalingMode::Silent);
    manager = makeManager(installation);
    EXPECT_NE(dynamic_cast<SceneTextureManagementArrays*>(manager->getSceneTextureManagement()), nullptr);
    context->registry.r_bindlessTextures.set(true, SignalingMode::Silent);
    EXPECT_EQ(validationErrors(), "");
}

// The material table's requests reach the scene textures through the manager and load there.
TEST_F(TextureDataManagerGpuTest, MaterialRequestsShareOneSceneTextureThatLoads)
{
    manager = makeManager(installation);
    const auto path = writeImage("tdm-material.png", rgbaPattern({8, 8}), {8, 8});
    MaterialTextureParameter parameter(TextureSlot::Albedo, path, glm::mat3(1.0f), false, 1.0f, 0);
    const auto request =
        MaterialTextureRequest::GetMaterialTextureRequest(parameter, 1.0f, Color(1, 1, 1, 1), false, false, 0);
    ISceneTextureManagement& textures = manager->getMaterialSceneTextures();
    textures.requestTexture(request, 1);
    textures.requestTexture(request, 2);
    const MaterialTextureId id = textures.getMaterialTextureId(request);
    EXPECT_NE(id, INVALID_MATERIAL_TEXTURE_ID);
    EXPECT_EQ(textures.getMaterialTextureId(MaterialTextureRequest()), INVALID_MATERIAL_TEXTURE_ID);
    textures.updateSceneTextures(nullptr);
    ASSERT_TRUE(manager->getSceneTextureManagement()->finishLoading(std::chrono::seconds(60)));
    const SceneTexture& loaded = manager->getSceneTextureManagement()->getSceneTextureFromTextureId(id);
    EXPECT_TRUE(loaded.texture);
    EXPECT_EQ(loaded.resolution, glm::uvec2(8, 8));
    EXPECT_EQ(textures.decrementTextureUsage(request, 1), 1);

    manager->clearTextureData();
    textures.requestTexture(request, 3);
    EXPECT_EQ(textures.getMaterialTextureId(request), INVALID_MATERIAL_TEXTURE_ID);
    EXPECT_EQ(textures.decrementTextureUsage(request, 2), -1);
    EXPECT_EQ(validationErrors(), "");
}

// The console's texture loading switches: without asynchronous loading the scene textures load
// on the render thread; with m_forceNoTextures a material's texture requests load nothing and
// give no texture; a batch of at most r_maxSynchronousTextureRequests new requests is placed in
// the update that finds it.
TEST_F(TextureDataManagerGpuTest, TheTextureLoadingSwitchesOfTheConsole)
{
    context->registry.m_loadTexturesAsync.set(false, SignalingMode::Silent);
    manager = makeManager(installation);
    EXPECT_FALSE(manager->getSceneTextureManagement()->isAsyncTextureLoadAvailable());
    context->registry.m_loadTexturesAsync.set(true, SignalingMode::Silent);
    manager = makeManager(installation);
    EXPECT_TRUE(manager->getSceneTextureManagement()->isAsyncTextureLoadAvailable());

    const auto path = writeImage("tdm-switches.png", rgbaPattern({8, 8}), {8, 8});
    MaterialTextureParameter parameter(TextureSlot::Albedo, path);
    const MaterialTextureRequest request =
        MaterialTextureRequest::GetMaterialTextureRequest(parameter, 1.0f, Color(1.0f), false, false, 0);
    MaterialSceneTextures& textures = manager->getMaterialSceneTextures();
    context->registry.m_forceNoTextures.set(true, SignalingMode::Silent);
    textures.requestTexture(request, 0);
    textures.updateSceneTextures(nullptr);
    EXPECT_EQ(textures.getMaterialTextureId(request), INVALID_MATERIAL_TEXTURE_ID) << "nothing is loaded";
    EXPECT_FALSE(manager->getSceneTextureManagement()->isLoadingTextures());

    context->registry.m_forceNoTextures.set(false, SignalingMode::Silent);
    context->registry.r_maxSynchronousTextureRequests.set(2, SignalingMode::Silent);
    textures.requestTexture(request, 0);
    textures.updateSceneTextures(nullptr);
    const MaterialTextureId id = textures.getMaterialTextureId(request);
    ASSERT_NE(id, INVALID_MATERIAL_TEXTURE_ID);
    const SceneTexture& record = manager->getSceneTextureManagement()->getSceneTextureFromTextureId(
        static_cast<SceneTextureManagementBase::TextureId>(id));
    EXPECT_NE(record.resolution, glm::uvec2(0)) << "placed in the update that found the request";
    EXPECT_FALSE(manager->getSceneTextureManagement()->isLoadingTextures());
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::world
