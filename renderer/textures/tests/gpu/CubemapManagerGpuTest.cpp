// The sky box choice on the device (lavapipe, validation layer on): the procedural sky until a
// file is asked for, a file's sky box loaded, scaled to the target brightness, turned and
// filtered, the console variables' thresholds for reprocessing, and a failing file that is not
// loaded again every frame.

#include "TextureGpuTest.h"

#include "textures/cubemaps/CubemapGenerator.h"
#include "textures/cubemaps/CubemapLoader.h"
#include "textures/cubemaps/CubemapManager.h"

#include "rhi/Cubemap.h"

#include <glm/gtc/packing.hpp>

namespace vistrel::renderer::testing {
namespace {

using namespace TextureUtils;
using namespace TextureUtils::testing;

// A long-lat sky: dark ground, grey sky, one bright spot towards +X high up.
std::filesystem::path writeSky(const std::string& name)
{
    const glm::uvec2 size(64, 32);
    std::vector<uint8_t> rgba(size_t(size.x) * size.y * 4, 255);
    for (unsigned line = 0; line < size.y; ++line) {
        for (unsigned x = 0; x < size.x; ++x) {
            uint8_t* p = &rgba[(line * size_t(size.x) + x) * 4];
            p[0] = p[1] = p[2] = line >= size.y / 2 ? 150 : 10;
        }
    }
    for (unsigned line = 22; line < 26; ++line) {
        for (unsigned x = 30; x < 34; ++x) {
            std::fill_n(&rgba[(line * size_t(size.x) + x) * 4], 3, 255);
        }
    }
    return writeImage(name, rgba, size, PixelFormat::PF_RGB);
}

class SkyboxChoice : public TextureGpuTest {
protected:
    void SetUp() override
    {
        TextureGpuTest::SetUp();
        installShaders();
        procedural = makeCube();
        thumbnail = makeCube();
        manager = std::make_unique<CubemapManager>(registry(), installation, executor(), m_allocator);
        manager->setProceduralSkybox(procedural);
        manager->setProceduralSkyboxThumbnail(thumbnail);
    }
    void TearDown() override
    {
        manager.reset();
        procedural.reset();
        thumbnail.reset();
        TextureGpuTest::TearDown();
    }
    CVarRegistry& registry() { return context->registry; }
    std::shared_ptr<rhi::Cubemap> makeCube()
    {
        return m_allocator->allocateCubemap("SkyboxChoice", "procedural", rhi::TextureFormat::RGBA_16F, 8,
                                            rhi::SamplerSpecification(), rhi::InitialClearState::NONE,
                                            rhi::TextureUsageFlags(252), rhi::MipMapLevels(1),
                                            rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, false);
    }
    void useFile(const std::filesystem::path& file)
    {
        registry().r_skyBoxFile.set(file.string(), SignalingMode::Emit);
        registry().r_skyBoxFromFile.set(true, SignalingMode::Emit);
    }
    // The green value at the centre of a face of level 0 of the shading sky box.
    float shadingCentre(uint32_t face)
    {
        finishGpuWork();
        const auto bytes = readTexture(manager->getSkybox(), rhi::TextureFormat::RGBA_16F, 0, face, face);
        const size_t at = (256 * 512 + 256) * 8 + 2;
        uint16_t half;
        std::memcpy(&half, &bytes[at], 2);
        return glm::unpackHalf1x16(half);
    }

    std::shared_ptr<rhi::Cubemap> procedural, thumbnail;
    std::unique_ptr<CubemapManager> manager;
};

TEST_F(SkyboxChoice, TheProceduralSkyIsShownUntilAFileIsLoaded)
{
    manager->update(nullptr);
    EXPECT_EQ(manager->getSkybox(), procedural);
    EXPECT_EQ(manager->getSkyboxThumbnail(), thumbnail);
    useFile("");
    manager->update(nullptr);
    EXPECT_FALSE(manager->hasValidCubemapLoaded());
    EXPECT_EQ(manager->getSkyboxComposite(), procedural);
    EXPECT_EQ(manager->getSkyboxBrightestSpot(), glm::vec3(0, 1, 0));
    EXPECT_EQ(manager->getSunAngleMultiplier(0.3f), 1.0f);
    EXPECT_EQ(CubemapManager::GetMaxSkyboxFaceResolutionForWeb(), 2048u);
}

TEST_F(SkyboxChoice, AFileSkyBoxIsLoadedScaledTurnedAndFiltered)
{
    const auto file = writeSky("sky-longlat.png");
    CubemapLoader expected;
    ASSERT_TRUE(expected.loadFromFile(file, 4096, nullptr));
    registry().r_skyboxBrightnessCorrection.set(0.0f, SignalingMode::Emit);
    registry().r_skyBoxRotation.set(90.0f, SignalingMode::Emit);
    useFile(file);
    manager->update(nullptr);
    ASSERT_TRUE(manager->isLoadedSkyboxUsed());
    const auto shading = manager->getSkybox();
    EXPECT_NE(shading, procedural);
    EXPECT_EQ(manager->getSkyboxThumbnail(), shading);
    EXPECT_TRUE(shading->hasValidDataInAllMipMapLevels(0));
    const auto composite = manager->getSkyboxComposite();
    EXPECT_EQ(composite->getResolution(0).x, expected.getResolution());
    EXPECT_EQ(composite->getGpuFormat(),
              m_allocator->canAllocateTexture(rhi::TextureFormat::R_11F_G_11F_B_10F, rhi::TextureUsageFlags(164))
                  ? rhi::TextureFormat::R_11F_G_11F_B_10F
                  : rhi::TextureFormat::RGBA_16F)
        << "a low dynamic range image";
    // No correction: the image's own brightness; the sky (+Y) keeps its value.
    EXPECT_EQ(manager->getBrightnessScale(), 1.0f);
    const float skyValue =
        expected
            .getData()[2 * expected.getResolution() * expected.getResolution()
                       + expected.getResolution() * expected.getResolution() / 2 + expected.getResolution() / 2]
            .g;
    EXPECT_NEAR(shadingCentre(2), skyValue, 0.02f * skyValue + 0.01f);
    // Turned a quarter: the sun towards +X now lies towards +Z.
    const glm::vec3 sun = manager->getSkyboxBrightestSpot();
    EXPECT_NEAR(sun.z, expected.getBrightestSpot().x, 1e-4f);
    EXPECT_NEAR(sun.x, -expected.getBrightestSpot().z, 1e-4f);

    // The default correction scales to an average of 500 without reloading.
    registry().r_skyboxBrightnessCorrection.set(15300.0f, SignalingMode::Emit);
    EXPECT_TRUE(manager->isSkyboxDataDirty());
    manager->update(nullptr);
    EXPECT_FALSE(manager->isSkyboxDataDirty());
    EXPECT_EQ(manager->getSkyboxComposite(), composite);
    EXPECT_NEAR(manager->getTargetBrightness(), 500.0f, 1e-3f);
    EXPECT_NEAR(manager->getBrightnessScale(), 500.0f / expected.getAvgBrightness(), 1e-3f);
    EXPECT_NEAR(shadingCentre(2), skyValue * manager->getBrightnessScale(),
                0.02f * skyValue * manager->getBrightnessScale());

    // Off shows the procedural sky; on again the loaded one, not reloaded.
    registry().r_skyBoxFromFile.set(false, SignalingMode::Emit);
    manager->update(nullptr);
    EXPECT_EQ(manager->getSkybox(), procedural);
    registry().r_skyBoxFromFile.set(true, SignalingMode::Emit);
    manager->update(nullptr);
    EXPECT_EQ(manager->getSkyboxComposite(), composite);
    EXPECT_EQ(validationErrors(), "");
}

struct Change {
    const char* name;
    bool rotation;
    float before, after;
    bool reprocess;
};

class SkyboxChanges : public SkyboxChoice, public ::testing::WithParamInterface<Change> {};

TEST_P(SkyboxChanges, OnlyRealChangesMarkTheSkyBoxForReprocessing)
{
    const Change& c = GetParam();
    auto& variable = c.rotation ? registry().r_skyBoxRotation : registry().r_skyboxBrightnessCorrection;
    variable.set(c.before, SignalingMode::Emit);
    registry().r_skyBoxFromFile.set(true, SignalingMode::Emit);
    // A manager that starts from the earlier value (and stores the rotation on its update).
    manager = std::make_unique<CubemapManager>(registry(), installation, executor(), m_allocator);
    manager->update(nullptr);
    ASSERT_FALSE(manager->isSkyboxDataDirty());
    variable.set(c.after, SignalingMode::Emit);
    EXPECT_EQ(manager->isSkyboxDataDirty(), c.reprocess);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, SkyboxChanges,
                         ::testing::Values(Change{"FullTurn", true, 0.0f, 360.0f, false},
                                           Change{"QuarterTurn", true, 0.0f, 90.0f, true},
                                           Change{"TinyTurn", true, 10.0f, 10.1f, false},
                                           Change{"TinyBrightness", false, 15300.0f, 15300.005f, false},
                                           Change{"CorrectionSwitchedOn", false, 0.0f, 0.001f, true},
                                           Change{"NewBrightness", false, 15300.0f, 12000.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that fails is tried once, not every frame; a new name, or switching the file sky box
// off and on, tries again.
TEST_F(SkyboxChoice, AFailingFileIsNotLoadedAgainEveryFrame)
{
    const auto missing = testFolder() / "no-such-sky.png";
    useFile(missing);
    for (int frame = 0; frame < 3; ++frame) {
        manager->update(nullptr);
    }
    EXPECT_FALSE(manager->isLoadedSkyboxUsed());
    EXPECT_EQ(manager->getSkybox(), procedural);
    const auto attempts = [&] { return log.count("no-such-sky.png\" could not be loaded"); };
    EXPECT_EQ(attempts(), 1u);
    registry().r_skyBoxFromFile.set(false, SignalingMode::Emit);
    registry().r_skyBoxFromFile.set(true, SignalingMode::Emit);
    manager->update(nullptr);
    EXPECT_EQ(attempts(), 2u);
    useFile(writeSky("sky-after-failure.png"));
    manager->update(nullptr);
    EXPECT_TRUE(manager->isLoadedSkyboxUsed());
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::testing
