// A screenshot's extra layers, rendered through the render window (under xvfb-run, with the
// validation layer on) and read back from the files written beside the picture: standing on a
// ground with a box before the viewer, the alpha mask covers the ground and the box but not the
// sky, the depth layer grows with the distance, and the material and object layers tell the box
// from the ground. With the alpha mask applied alone it goes into the picture's alpha channel and
// no layer files are written. The screenshot check compares the view with a reference image.

#include "WindowedEngine.h"

#include "capture/CaptureController.h"
#include "textures/ImageLoader.h"
#include "system/RenderWindow.h"

#include "foundation/text/StringUtils.h"
#include "foundation/threading/Event.h"
#include "world/WorldDataManager.h"
#include "world/materials/Material.h"
#include "world/models/ModelLoaderProcedural.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace vistrel::renderer::system::screenshot_layers_testing {

using testing::WindowedEngine;

constexpr uint16_t Width = 64;
constexpr uint16_t Height = 48;

// The pixels of an image file as RGBA bytes, row 0 at the top.
struct Picture {
    glm::uvec2 size{0};
    std::vector<uint8_t> rgba;

    glm::uvec4 at(unsigned column, unsigned row) const
    {
        // The loader's scan line 0 is the bottom row.
        const size_t i = (size_t(size.y - 1 - row) * size.x + column) * 4;
        return {rgba.at(i), rgba.at(i + 1), rgba.at(i + 2), rgba.at(i + 3)};
    }
};

Picture load(const std::filesystem::path& path)
{
    TextureUtils::ImageLoader image;
    Picture picture;
    if (!image.loadImage(path) || !image.convertToPixelFormat(TextureUtils::PixelFormat::PF_RGBA)) {
        ADD_FAILURE() << "cannot read " << path;
        return picture;
    }
    picture.size = image.getResolution();
    picture.rgba = image.getTightlyPackedData();
    return picture;
}

class ScreenshotLayers : public WindowedEngine {
protected:
    ScreenshotLayers()
        : WindowedEngine(Width, Height)
    {
    }
    void SetUp() override
    {
        WindowedEngine::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        standLookingAlongMinusZ(0.0f, 1.7f, 0.0f);
        console("r_renderingResolution 64 48");
        console("r_captureResolution 64 48");
        console("r_rollingAverageConvergenceFrames 6");
        addGroundAndBox();
    }
    // A ground 100 m wide with its top at the viewer's feet, and a box 3 m wide, 5 m high and
    // 3 m deep standing on it 6 m ahead, left of the view's centre: two materials, two entities.
    void addGroundAndBox()
    {
        world::WorldDataManager& world = window->getWorld();
        addBox(world, 80, "LayersGround", glm::vec3(-50.0f, -1.0f, -50.0f), glm::vec3(100.0f, 1.0f, 100.0f));
        addBox(world, 81, "LayersBox", glm::vec3(-4.0f, 0.0f, -9.0f), glm::vec3(3.0f, 5.0f, 3.0f));
        world.switchBufferInNextFrame(world::World::SwitchCallback());
        ASSERT_TRUE(window->waitForNumFramesRendered(3));
    }
    static void addBox(world::WorldDataManager& world, uint64_t id, const std::string& material, glm::vec3 origin,
                       glm::vec3 size)
    {
        world::MaterialParams params;
        params.albedoColor = Color(0.8f, 0.8f, 0.8f);
        world.addMaterial(world::Material::GenerateMaterialId(material), params, {});
        world::ModelDataRaw box = world::ModelLoaderProcedural::CreateBox(
            origin, glm::vec3(size.x, 0, 0), glm::vec3(0, size.y, 0), glm::vec3(0, 0, size.z), 1);
        box.mesh.materialIndexGroups.clear();
        box.mesh.materialIndexGroups.push_back(
            {0, uint32_t(box.mesh.indices.size()), false, material, LevelOfDetail(0, 2)});
        ASSERT_EQ(world.createModelFromRawData(world::EntityId(world::EntityIDType::Api, id, 0), box),
                  world::WorldResult::OK);
        ASSERT_EQ(
            world.addModelInstance(world::EntityId(world::EntityIDType::Api, id, 1), glm::mat3(1.0f), glm::vec3(0.0f)),
            world::WorldResult::OK);
    }
    void shoot(const std::filesystem::path& path)
    {
        capture::CaptureController& capture = window->getCaptureController();
        console("r_screenshot " + path.string());
        for (int frame = 0; frame < 200 && !std::filesystem::exists(path); ++frame) {
            ASSERT_TRUE(window->waitForNumFramesRendered(1));
        }
        for (int frame = 0; frame < 50 && capture.isCaptureActive(); ++frame) {
            ASSERT_TRUE(window->waitForNumFramesRendered(1));
        }
        ASSERT_TRUE(std::filesystem::exists(path));
    }

    // Where the sky, the ground just before the feet and the box's front are.
    static constexpr unsigned SkyColumn = Width / 2, SkyRow = 2;
    static constexpr unsigned GroundColumn = Width / 2, GroundRow = Height - 2;
    static constexpr unsigned BoxColumn = 14, BoxRow = Height / 2;
};

TEST_F(ScreenshotLayers, TheLayersShowCoverageDistanceMaterialsAndObjects)
{
    console("r_screenshotLayered 1");
    console("r_screenshotLayeredDepthRange 20");
    shoot(folder / "layers.png");
    const Picture alpha = load(folder / "layers_alphaMask.png");
    const Picture depth = load(folder / "layers_depth.png");
    const Picture materials = load(folder / "layers_materialId.png");
    const Picture objects = load(folder / "layers_objectId.png");
    for (const Picture* layer : {&alpha, &depth, &materials, &objects}) {
        ASSERT_EQ(layer->size, glm::uvec2(Width, Height));
    }

    EXPECT_EQ(alpha.at(SkyColumn, SkyRow).r, 0u) << "no geometry in the sky";
    EXPECT_EQ(alpha.at(GroundColumn, GroundRow).r, 255u) << "the ground is covered";
    EXPECT_EQ(alpha.at(BoxColumn, BoxRow).r, 255u) << "the box is covered";

    const unsigned nearGround = depth.at(GroundColumn, GroundRow).r;
    const unsigned box = depth.at(BoxColumn, BoxRow).r;
    EXPECT_GT(nearGround, 0u) << "the ground lies beyond the near plane";
    EXPECT_LT(nearGround, box) << "the box is farther than the ground at the feet";
    EXPECT_LT(box, 255u) << "and within the range";
    EXPECT_EQ(depth.at(SkyColumn, SkyRow).r, 255u) << "the sky lies beyond the range";

    for (const Picture* ids : {&materials, &objects}) {
        const glm::uvec4 sky = ids->at(SkyColumn, SkyRow);
        const glm::uvec4 ground = ids->at(GroundColumn, GroundRow);
        const glm::uvec4 front = ids->at(BoxColumn, BoxRow);
        EXPECT_EQ(sky.r + sky.g + sky.b, 0u) << "nothing drawn in the sky";
        EXPECT_GT(ground.r + ground.g + ground.b, 0u);
        EXPECT_GT(front.r + front.g + front.b, 0u);
        EXPECT_NE(glm::uvec3(ground), glm::uvec3(front)) << "the box and the ground differ";
        // One surface keeps one colour over its pixels.
        EXPECT_EQ(glm::uvec3(ground), glm::uvec3(ids->at(GroundColumn - 8, GroundRow)));
    }
}

TEST_F(ScreenshotLayers, TheAlphaMaskAppliedAloneGoesIntoThePictureWithoutLayerFiles)
{
    console("r_screenshotApplyAlphaMask 1");
    shoot(folder / "masked.png");
    const Picture picture = load(folder / "masked.png");
    ASSERT_EQ(picture.size, glm::uvec2(Width, Height));
    EXPECT_EQ(picture.at(SkyColumn, SkyRow).a, 0u) << "the sky is transparent";
    EXPECT_EQ(picture.at(GroundColumn, GroundRow).a, 255u) << "the ground is opaque";
    EXPECT_EQ(picture.at(BoxColumn, BoxRow).a, 255u) << "the box is opaque";
    for (const char* suffix : {"_depth", "_alphaMask", "_materialId", "_objectId"}) {
        EXPECT_FALSE(std::filesystem::exists(folder / (std::string("masked") + suffix + ".png"))) << suffix;
    }
}

// The screenshot check run from the console's command queue with its files on disk: against a
// screenshot of the same view it passes, without a reference it fails and leaves the picture that
// can become one, and against a reference half of which differs it fails; each time the command after
// the check runs only once the check's result is in the log.
TEST_F(ScreenshotLayers, AScreenshotCheckFromTheCommandQueueComparesTheViewWithItsReference)
{
    const std::filesystem::path reference = folder / "checks" / "view.png";
    shoot(reference);
    // Runs the check of `name` from the queue; whether its one result line says `says`.
    const auto check = [&](const std::filesystem::path& name, const std::string& says) {
        log.clear();
        const std::string result = "Screenshot check \"" + util::convertToUtf8String(name) + "\" ";
        window->enqueueConsoleCommand("ut_check_screenshot " + util::convertToUtf8String(name), nullptr);
        auto after = std::make_shared<vistrel::Event>();
        window->enqueueConsoleCommand("d_param0 1", after);
        for (int frame = 0; frame < 400 && after->getCount() == 0; ++frame) {
            EXPECT_TRUE(window->waitForNumFramesRendered(1));
        }
        // The result is logged before the queue goes on: once the command after the check ran, it
        // is there.
        const bool ran = after->getCount() != 0;
        EXPECT_TRUE(ran) << "the queue goes on after the check";
        if (ran) {
            EXPECT_EQ(log.count(result), 1u) << "one result, before the next command";
        }
        return log.contains(result + says);
    };

    EXPECT_TRUE(check(reference, "passed: ")) << "the same view";
    EXPECT_TRUE(std::filesystem::exists(folder / "checks" / "view.check.png"));

    const std::filesystem::path missing = folder / "checks" / "missing.png";
    EXPECT_TRUE(check(missing, "failed: no reference image " + util::convertToUtf8String(missing)));
    EXPECT_FALSE(std::filesystem::exists(missing));
    const Picture taken = load(folder / "checks" / "missing.check.png");
    EXPECT_EQ(taken.size, glm::uvec2(Width, Height)) << "the picture that could be the reference";

    // The reference with its left half inverted: that half of the view differs from it.
    TextureUtils::ImageLoader image;
    ASSERT_TRUE(image.loadImage(reference) && image.convertToPixelFormat(TextureUtils::PixelFormat::PF_RGBA));
    std::vector<uint8_t> rgba = image.getTightlyPackedData();
    for (size_t pixel = 0; pixel < rgba.size() / 4; ++pixel) {
        for (size_t channel = 0; channel < 3 && pixel % Width < Width / 2; ++channel) {
            rgba[pixel * 4 + channel] = uint8_t(255 - rgba[pixel * 4 + channel]);
        }
    }
    ASSERT_TRUE(image.loadFromRawData(rgba, glm::uvec2(Width, Height), TextureUtils::PixelFormat::PF_RGBA));
    ASSERT_TRUE(image.saveImage(reference));
    EXPECT_TRUE(check(reference, "failed: ")) << "half of the view differs";
}

} // namespace vistrel::renderer::system::screenshot_layers_testing
