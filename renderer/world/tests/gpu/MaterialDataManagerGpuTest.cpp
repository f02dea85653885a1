// The material data manager on the device: the tables it builds reach its two storage buffers,
// read back through the executor with the validation layer on.

#include "ExecutorTestSupport.h"
#include "FakeSceneTextures.h"

#include "world/materials/MaterialDataManager.h"

#include "TestEnvironment.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "textures/ImageLoader.h"

#include <fstream>
#include <set>

#include <cstring>
#include <string>

namespace vistrel::renderer::world {
namespace {

using vistrel::renderer::vulkan::testing::ExecutorTest;

class MaterialDataManagerGpuTest : public ExecutorTest {
protected:
    void SetUp() override
    {
        ExecutorTest::SetUp();
        manager = std::make_unique<MaterialDataManager>(context->filesystem, context->registry, executor(), m_allocator,
                                                        textures, textures);
        manager->initialize();
    }
    void TearDown() override
    {
        manager.reset();
        ExecutorTest::TearDown();
    }

    template <typename T>
    std::vector<std::uint8_t> bytesOf(const std::vector<T>& values)
    {
        std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
        std::memcpy(bytes.data(), values.data(), bytes.size());
        return bytes;
    }

    // One change batch as the world's switch delivers it, then the frame's update.
    void applyBatch(const std::function<void()>& changes)
    {
        manager->resetModificationInfo();
        manager->onStart();
        changes();
        manager->onFinished();
        manager->updateData(nullptr);
    }

    testing::FakeSceneTextures textures;
    std::unique_ptr<MaterialDataManager> manager;
};

TEST_F(MaterialDataManagerGpuTest, DefaultMaterialAloneFillsTwoRecords)
{
    EXPECT_EQ(manager->getNumberOfMaterials(), 1u);
    ASSERT_TRUE(manager->getMaterialParametersBuffer());
    EXPECT_EQ(manager->getMaterialParametersBuffer()->getSize(), 48u);
    const auto read = readBuffer(*manager->getMaterialParametersBuffer());
    EXPECT_EQ(read, bytesOf(manager->getMaterialGpuTable()));
    EXPECT_EQ(read[0], 255) << "the default material is white";
    EXPECT_EQ(std::vector<std::uint8_t>(read.begin() + 24, read.end()), std::vector<std::uint8_t>(24, 0));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MaterialDataManagerGpuTest, AddedAndReplacedMaterialsReachTheBuffers)
{
    auto red = std::make_shared<Material>();
    MaterialParams params;
    params.albedoColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
    params.roughness = 1.0f;
    red->setParams(params);
    glm::mat3 uv(1.0f);
    uv[0][0] = 3.0f;
    red->setTextureParams(MaterialTextureParameter(TextureSlot::Albedo, "brick.png", uv, false, 1.0f, 0));
    auto water = std::make_shared<Material>();
    MaterialParams waterParams;
    waterParams.materialType = MaterialType::WATER;
    water->setParams(waterParams);
    applyBatch([&] {
        manager->onEntityAdded(EntityId(EntityIDType::Api, 1, 0), red);
        manager->onEntityAdded(EntityId(EntityIDType::Api, 2, 0), water);
    });
    ASSERT_EQ(manager->getNumberOfMaterials(), 3u);
    EXPECT_EQ(red->getIndex(), 1);
    EXPECT_EQ(textures.uses["brick.png"], 1);
    EXPECT_EQ(manager->getNumberOfMaterials(MaterialType::WATER), 1u);
    auto read = readBuffer(*manager->getMaterialParametersBuffer());
    ASSERT_EQ(read.size(), 4u * 24u);
    EXPECT_EQ(read, bytesOf(manager->getMaterialGpuTable()));
    EXPECT_EQ(read[24 + 0], 255);
    EXPECT_EQ(read[24 + 1], 0);
    EXPECT_EQ(read[24 + 7], 255);
    EXPECT_EQ(read[48 + 16], 0) << "a water record ends in zeros";
    const auto transforms = readBuffer(*manager->getTextureTransformationBuffer());
    ASSERT_EQ(transforms.size(), 4u * 96u);
    float scale;
    std::memcpy(&scale, transforms.data() + 96, 4);
    EXPECT_EQ(scale, 3.0f) << "the albedo transformation of slot 1";

    auto green = std::make_shared<Material>();
    params.albedoColor = Color(0.0f, 1.0f, 0.0f, 1.0f);
    params.opacity = 0.5f;
    green->setParams(params);
    applyBatch([&] { manager->onEntityAdded(EntityId(EntityIDType::Api, 1, 0), green); });
    EXPECT_TRUE(manager->didExistingMaterialIndexOrDrawTypeChange()) << "the draw type became transparent";
    EXPECT_EQ(green->getIndex(), 1);
    EXPECT_EQ(textures.uses["brick.png"], 0) << "the replaced material's texture is released";
    read = readBuffer(*manager->getMaterialParametersBuffer());
    EXPECT_EQ(read[24 + 0], 0);
    EXPECT_EQ(read[24 + 1], 255);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MaterialDataManagerGpuTest, RemovedMaterialsLeaveABlankSlotAndClearRestoresTheDefault)
{
    applyBatch([&] {
        for (std::uint32_t id = 1; id <= 3; ++id) {
            manager->onEntityAdded(EntityId(EntityIDType::Api, id, 0), std::make_shared<Material>());
        }
    });
    applyBatch([&] { manager->onEntityRemoved(EntityId(EntityIDType::Api, 2, 0)); });
    EXPECT_TRUE(manager->didExistingMaterialIndexOrDrawTypeChange());
    auto read = readBuffer(*manager->getMaterialParametersBuffer());
    ASSERT_EQ(read.size(), 5u * 24u);
    EXPECT_EQ(std::vector<std::uint8_t>(read.begin() + 48, read.begin() + 72), std::vector<std::uint8_t>(24, 0));
    EXPECT_EQ(manager->getMaterialDrawType(2), rhi::DrawType::INVALID_DRAW_TYPE) << "an empty slot has no draw type";
    EXPECT_EQ(manager->getMaterialShadowDrawType(rhi::DrawType::OPAQUE_DRAW_STD, 2, false),
              rhi::ShadowDrawType::OPAQUE);

    applyBatch([&] { manager->onClearAll(); });
    EXPECT_EQ(manager->getNumberOfMaterials(), 1u);
    EXPECT_EQ(manager->getMaterialParametersBuffer()->getSize(), 48u);
    EXPECT_EQ(manager->getMaterialsToSave(context->filesystem, StandaloneMode::Plain).size(), 0u)
        << "the default material is not exported";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MaterialDataManagerGpuTest, CompressionChangeReloadsEveryMaterial)
{
    auto textured = std::make_shared<Material>();
    textured->setTextureParams(MaterialTextureParameter(TextureSlot::Roughness, "rough.png"));
    applyBatch([&] { manager->onEntityAdded(EntityId(EntityIDType::Api, 1, 0), textured); });
    const int updatesBefore = textures.updates;
    context->registry.m_compressAlbedo.set(1, SignalingMode::Emit);
    EXPECT_EQ(textures.updates, updatesBefore + 1);
    EXPECT_EQ(textures.uses["rough.png"], 1) << "released and requested again";
    EXPECT_TRUE(textured->isInitialized());
}

// A small picture the renderer reads, all of one grey: a saved world copies and names only
// files that are textures.
void writePicture(const std::filesystem::path& file, std::uint8_t grey)
{
    std::filesystem::create_directories(file.parent_path());
    TextureUtils::ImageLoader image;
    const std::vector<std::uint8_t> pixels(4 * 4 * 4, grey);
    ASSERT_TRUE(image.loadFromRawData(pixels, {4, 4}, TextureUtils::PixelFormat::PF_RGBA) && image.saveImage(file))
        << file;
}

TEST_F(MaterialDataManagerGpuTest, ASavedWorldCopiesEachTextureOnceUnderTheNameItsMaterialsUse)
{
    const std::filesystem::path root = vistrel::testing::runRoot() / "texture-export";
    std::filesystem::remove_all(root);
    const std::filesystem::path a = root / "a" / "brick.png";
    const std::filesystem::path b = root / "b" / "brick.png";
    writePicture(a, 10);
    writePicture(b, 200);
    writePicture(root / "mask.tif", 255);
    auto first = std::make_shared<Material>();
    first->setTextureParams(MaterialTextureParameter(TextureSlot::Albedo, a));
    first->setTextureParams(MaterialTextureParameter(TextureSlot::Roughness, b));
    first->setTextureParams(MaterialTextureParameter(TextureSlot::Bump, root / "missing.png"));
    auto second = std::make_shared<Material>();
    second->setTextureParams(MaterialTextureParameter(TextureSlot::Albedo, a));
    second->setTextureParams(MaterialTextureParameter(TextureSlot::Mask, root / "mask.tif"));
    applyBatch([&] {
        manager->onEntityAdded(EntityId(EntityIDType::Api, 1, 0), first);
        manager->onEntityAdded(EntityId(EntityIDType::Api, 2, 0), second);
    });

    struct Case {
        bool unique;
        std::size_t written; // the missing file is not, a shared destination once
    };
    for (const Case c : {Case{true, 3}, Case{false, 2}}) {
        SCOPED_TRACE(c.unique ? "unique names" : "bare names");
        context->registry.m_generateUniqueFileNames.set(c.unique, SignalingMode::Silent);
        const FilesystemBase target(root / "bundle-ro", root / (c.unique ? "bundle-unique" : "bundle-bare"), 0);
        std::vector<std::filesystem::path> destinations;
        manager->copyTextures(
            target,
            [&](const std::filesystem::path& source, const std::filesystem::path& destination) {
                detail::plainCopy(source, destination);
                destinations.push_back(destination);
            },
            StandaloneMode::Plain);
        ASSERT_EQ(destinations.size(), c.written);
        std::set<std::filesystem::path> names;
        for (const std::filesystem::path& destination : destinations) {
            EXPECT_EQ(destination.parent_path(), target.getDirectory(FileType::Texture, DirType::Writable));
            EXPECT_TRUE(std::filesystem::exists(destination));
            names.insert(destination.filename());
        }
        // The saved materials name exactly the files written for them.
        const std::vector<MaterialPtr> saved = manager->getMaterialsToSave(target, StandaloneMode::Plain);
        ASSERT_EQ(saved.size(), 2u);
        for (const TextureSlot slot : {TextureSlot::Albedo, TextureSlot::Roughness}) {
            const std::filesystem::path name = saved[0]->getTextureParams(slot).file;
            EXPECT_EQ(name, name.filename());
            EXPECT_EQ(names.count(name), 1u) << name;
        }
        EXPECT_EQ(saved[0]->getTextureParams(TextureSlot::Albedo).file
                      == saved[0]->getTextureParams(TextureSlot::Roughness).file,
                  !c.unique)
            << "equal names from two folders stay apart only with unique names";
    }
    context->registry.m_generateUniqueFileNames.set(false, SignalingMode::Silent);
    const FilesystemBase bundle(root / "bundle-ro", root / "bundle-web", 0);
    const std::vector<MaterialPtr> web = manager->getMaterialsToSave(bundle, StandaloneMode::Web);
    EXPECT_EQ(web[1]->getTextureParams(TextureSlot::Mask).file, "mask.png")
        << "a web bundle names a format browsers read";
    EXPECT_EQ(web[1]->getTextureParams(TextureSlot::Albedo).file, "brick.png");
    context->registry.m_generateUniqueFileNames.set(true, SignalingMode::Silent);
}

// A world saved again where it was saved: its textures are already the folder's copies under
// their unique names, and keep them instead of taking one more prefix and one more copy a save.
TEST_F(MaterialDataManagerGpuTest, AWorldSavedAgainKeepsTheNamesOfItsOwnCopies)
{
    const std::filesystem::path root = vistrel::testing::runRoot() / "texture-save-again";
    std::filesystem::remove_all(root);
    const FilesystemBase target(root / "ro", root / "world", 0);
    const std::filesystem::path copy =
        target.getDirectory(FileType::Texture, DirType::Writable, true) / "9df7ef01_brick.png";
    writePicture(copy, 128);
    auto material = std::make_shared<Material>();
    material->setTextureParams(MaterialTextureParameter(TextureSlot::Albedo, copy));
    applyBatch([&] { manager->onEntityAdded(EntityId(EntityIDType::Api, 1, 0), material); });
    context->registry.m_generateUniqueFileNames.set(true, SignalingMode::Silent);

    std::vector<std::filesystem::path> written;
    manager->copyTextures(
        target, [&](const std::filesystem::path&, const std::filesystem::path& to) { written.push_back(to); },
        StandaloneMode::Plain);
    EXPECT_EQ(written, std::vector<std::filesystem::path>{}) << "the copy is already there";
    const std::vector<MaterialPtr> saved = manager->getMaterialsToSave(target, StandaloneMode::Plain);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]->getTextureParams(TextureSlot::Albedo).file, "9df7ef01_brick.png");
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(copy.parent_path()), std::filesystem::directory_iterator()),
        1)
        << "no second copy";

    const FilesystemBase elsewhere(root / "ro", root / "other", 0);
    EXPECT_NE(
        manager->getMaterialsToSave(elsewhere, StandaloneMode::Plain)[0]->getTextureParams(TextureSlot::Albedo).file,
        "9df7ef01_brick.png")
        << "saved into another folder it is copied under a name of its own";
}

} // namespace
} // namespace vistrel::renderer::world
