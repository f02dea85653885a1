// The render loop draws the view through the frame renderer into an X window (under xvfb-run,
// with the validation layer on and silent): looking at the horizon the window shows the sky above
// it, the sky follows the date and hour given through the date layer, and a critical error stops
// the frames while the loop keeps running until it is closed; a key of the window's input moves
// the viewer in the picture, and its clicks place a placeholder where the pointer meets the ground.

#include "WindowedEngine.h"

#include "capture/CaptureController.h"
#include "capture/ScreenshotWeb.h"
#include "rl/renderer/Renderer.h"
#include "rl/overlay/MiniMapWeb.h"
#include "rl/renderer/RendererWeb.h"
#include "rl/scene/SceneRenderingManagerWeb.h"
#include "textures/ImageLoader.h"
#include "system/ClearScreen.h"
#include "system/Console.h"
#include "system/RenderWindow.h"
#include "system/Vistrel.h"

#include "foundation/meshes/IndicatorGeometry.h"
#include "foundation/threading/Event.h"
#include "control/handlers/KeyCodes.h"
#include "control/views/ViewDataManager.h"
#include "cvars/CVarRegistry.h"
#include "editing/selection/SelectionHandler.h"
#include "input/InputBase.h"
#include "physics/Physics.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "world/WorldDataManager.h"
#include "world/materials/Material.h"
#include "world/models/ModelLoaderProcedural.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <utility>

namespace vistrel::renderer::system::testing {
namespace {

constexpr uint16_t Width = 64;
constexpr uint16_t Height = 48;

// The rows a picture changed (against the one before), counted in the window's top and bottom
// quarters.
struct ConsoleRows {
    int top = 0;
    int bottom = 0;
};

class RenderLoop : public WindowedEngine {
protected:
    RenderLoop()
        : WindowedEngine(Width, Height)
    {
    }
    // A key of the window's input pressed (held) or let go, as the window's events give it.
    void pressKey(std::uint16_t key, bool down)
    {
        std::lock_guard gui(window->getGuiMutex());
        if (down) {
            window->getInput()->handleKeyDown(key);
        } else {
            window->getInput()->handleKeyUp(key);
        }
    }
    void SetUp() override
    {
        WindowedEngine::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        lookAtTheHorizon();
        // Vienna.
        console("g_latitude 48.2");
        console("g_longitude 16.37");
    }

    // Standing 1.7 m above the ground, looking level along -Z.
    void lookAtTheHorizon()
    {
        CameraParams camera;
        camera.setPosition(0.0f, 1.7f, 0.0f);
        camera.setOrientationQuat(1.0f, 0.0f, 0.0f, 0.0f);
        window->getCameraApiLayer().addParamsChange(camera, CAMERA_TRANSITION_NONE);
    }
    void setDate(int day, int month, float hour)
    {
        TimeData date;
        date.day = day;
        date.month = month;
        date.year = 2026;
        date.hour = hour;
        date.timeZone = 2.0f;
        window->getDateParamsAPILayer().setDate(date, DateParamsAPILayer::SetType::Full);
    }
    // The camera's own exposure for a night picture: about ten seconds at f/2.8 (EV100 3), where a
    // 2000 lumen lamp half a metre above the white ground lights it with about 640 lux. The day's
    // exposure (EV100 12.4) leaves that ground black.
    void nightExposure() { console("r_exposureBrightness 0.9"); }
    // The white ground under the noon sun, in the camera's own exposure (the automatic one would
    // show a night as bright as it can): the window's pixels.
    std::vector<glm::vec3> whiteGroundAtNoon();
    // The window's picture once it holds still (the exposure adapts over a few frames), or after
    // twenty pictures.
    std::vector<glm::vec3> settledPicture()
    {
        std::vector<glm::vec3> last = picture();
        for (int attempt = 0; attempt < 20; ++attempt) {
            std::vector<glm::vec3> next = picture();
            float change = 0.0f;
            for (size_t i = 0; i < next.size() && i < last.size(); ++i) {
                change = std::max(change, glm::length(next[i] - last[i]));
            }
            last = std::move(next);
            if (change < 0.02f) {
                break;
            }
        }
        return last;
    }
    // Asks for a screenshot into `file` at `resolution` ("width height") converged over `frames`
    // frames; the capture controller once the capture runs (or 20 frames later).
    capture::CaptureController& startScreenshot(const std::filesystem::path& file, const std::string& resolution,
                                                int frames)
    {
        console("r_captureResolution " + resolution);
        console("r_rollingAverageConvergenceFrames " + std::to_string(frames));
        capture::CaptureController& capture = window->getCaptureController();
        console("r_screenshot " + file.string());
        // Running, not only preparing: a world update committed while it prepares switches in
        // before it starts.
        for (int frame = 0; frame < 20 && (!capture.isCaptureActive() || capture.isPreparingCapture()); ++frame) {
            if (!window->waitForNumFramesRendered(1)) {
                ADD_FAILURE() << "the loop ended";
                break;
            }
        }
        return capture;
    }
    // Waits up to `frames` frames for the running capture to end.
    void waitForCaptureEnd(const capture::CaptureController& capture, int frames)
    {
        for (int frame = 0; frame < frames && capture.isCaptureActive(); ++frame) {
            if (!window->waitForNumFramesRendered(1)) {
                ADD_FAILURE() << "the loop ended";
                return;
            }
        }
    }
    // The console opened over the sky: which of the window's rows it changed.
    ConsoleRows consoleRowsOverTheSky();
    // The window's pixels a few frames after the last request.
    static glm::vec3 at(const std::vector<glm::vec3>& pixels, int column, int row)
    {
        return pixels.at(size_t(row) * Width + size_t(column));
    }
};

TEST_F(RenderLoop, AboveTheHorizonTheWindowShowsTheSky)
{
    setDate(21, 6, 12.0f);
    const std::vector<glm::vec3> pixels = picture();
    ASSERT_EQ(pixels.size(), size_t(Width) * Height);
    const glm::vec3 clear(ClearScreen::Colour);
    // The horizon runs through the middle rows; up to about 37 degrees above it the sky is blue,
    // paler towards the horizon.
    for (const int row : {2, 10, 20}) {
        const glm::vec3 sky = at(pixels, Width / 2, row);
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_GT(sky.b, sky.r) << "blue over red";
        if (row < 16) {
            EXPECT_GT(sky.b, sky.g) << "blue dominant";
        }
        EXPECT_GT(glm::length(sky - clear), 0.1f) << "not the clear colour";
    }
    EXPECT_GT(at(pixels, Width / 2, 20).r, at(pixels, Width / 2, 2).r) << "paler towards the horizon";
    const glm::vec3 top = at(pixels, Width / 2, 2);
    const glm::vec3 ground = at(pixels, Width / 2, Height - 3);
    EXPECT_GT(glm::length(top - ground), 0.05f) << "the ground below the horizon is no sky";
    EXPECT_EQ(window->getCameraParams().getPosition()[1], 1.7f) << "the camera control took the view";
}

TEST_F(RenderLoop, TheSkyFollowsTheDateAndHour)
{
    struct Moment {
        const char* name;
        int day;
        int month;
        float hour;
    };
    const Moment moments[] = {{"June noon", 21, 6, 12.0f}, {"June morning", 21, 6, 6.5f}, {"June night", 21, 6, 23.5f}};
    // The camera's own exposure: the automatic one shows every sky at a like brightness.
    console("r_autoExposure 0");
    float brightness[3] = {};
    for (int i = 0; i < 3; ++i) {
        setDate(moments[i].day, moments[i].month, moments[i].hour);
        const std::vector<glm::vec3> pixels = picture();
        ASSERT_EQ(pixels.size(), size_t(Width) * Height) << moments[i].name;
        const glm::vec3 sky = at(pixels, Width / 2, 4);
        brightness[i] = sky.r + sky.g + sky.b;
    }
    EXPECT_GT(brightness[0], brightness[1]) << "the noon sky is brighter than the morning's";
    EXPECT_GT(brightness[1], brightness[2]) << "and the morning's than the night's";
    EXPECT_LT(brightness[2], 0.15f) << "the night sky is dark";
}

// Model `id` (and its instance (`id`, 1) at the origin): a box in `material` from `corner` along the
// axes by `size`.
void addBox(world::WorldDataManager& world, uint32_t id, const char* material, const glm::vec3& corner,
            const glm::vec3& size)
{
    world::ModelDataRaw box = world::ModelLoaderProcedural::CreateBox(
        corner, glm::vec3(size.x, 0, 0), glm::vec3(0, size.y, 0), glm::vec3(0, 0, size.z), 1);
    box.mesh.materialIndexGroups.clear();
    box.mesh.materialIndexGroups.push_back(
        {0, uint32_t(box.mesh.indices.size()), false, material, LevelOfDetail(0, 2)});
    ASSERT_EQ(world.createModelFromRawData(world::EntityId(world::EntityIDType::Api, id, 0), box),
              world::WorldResult::OK);
    ASSERT_EQ(
        world.addModelInstance(world::EntityId(world::EntityIDType::Api, id, 1), glm::mat3(1.0f), glm::vec3(0.0f)),
        world::WorldResult::OK);
}

// A white ground, 100 m wide with its top at the viewer's feet, in the world; the render loop
// takes it in at its next switch.
void addWhiteGround(world::WorldDataManager& world)
{
    world::MaterialParams white;
    white.albedoColor = Color(1.0f, 1.0f, 1.0f);
    world.addMaterial(world::Material::GenerateMaterialId("LoopTestWhite"), white, {});
    addBox(world, 70, "LoopTestWhite", glm::vec3(-50.0f, -1.0f, -50.0f), glm::vec3(100.0f, 1.0f, 100.0f));
    world.switchBufferInNextFrame(world::World::SwitchCallback());
}

// The white ground's material turned red; the world takes it in at its next switch.
void recolourGroundRed(world::WorldDataManager& world)
{
    world::MaterialParams red;
    red.albedoColor = Color(1.0f, 0.0f, 0.0f);
    world.addMaterial(world::Material::GenerateMaterialId("LoopTestWhite"), red, {});
    world.switchBufferInNextFrame(world::World::SwitchCallback());
}

std::vector<glm::vec3> RenderLoop::whiteGroundAtNoon()
{
    console("r_autoExposure 0");
    addWhiteGround(window->getWorld());
    setDate(21, 6, 12.0f);
    // The world's switch, the new hour's sky and the sun's shadow map may take a loaded machine
    // more frames than one picture's: the first picture whose ground in front shows the sun.
    std::vector<glm::vec3> pixels = picture();
    for (int tries = 1; tries < 30 && at(pixels, Width / 2, Height - 4).g <= 0.5f; ++tries) {
        pixels = picture();
    }
    return pixels;
}

TEST_F(RenderLoop, TheSunLightsTheWorldsGroundByDayOnly)
{
    const std::vector<glm::vec3> noon = whiteGroundAtNoon();
    ASSERT_EQ(noon.size(), size_t(Width) * Height);
    const glm::vec3 lit = at(noon, Width / 2, Height - 4);
    EXPECT_GT(lit.r, 0.5f) << "the white ground in the noon sun";
    EXPECT_GT(lit.g, 0.5f);
    EXPECT_GT(at(noon, Width / 2, 2).b, at(noon, Width / 2, 2).r) << "the sky above it";

    setDate(21, 6, 23.5f);
    const glm::vec3 night = at(picture(), Width / 2, Height - 4);
    EXPECT_LT(night.r + night.g + night.b, 0.3f) << "no sunlight at night";
}

TEST_F(RenderLoop, AWorldUpdateShowsAfterTheViewConverged)
{
    console("r_rollingAverageConvergenceFrames 2");
    addWhiteGround(window->getWorld());
    setDate(21, 6, 12.0f);
    // Well past convergence: the frame renderer no longer draws the scene until interrupted.
    ASSERT_TRUE(window->waitForNumFramesRendered(12));
    const glm::vec3 white = at(picture(), Width / 2, Height - 4);
    ASSERT_GT(white.g, 0.5f) << "the white ground in the noon sun";

    log.clear();
    recolourGroundRed(window->getWorld());
    const glm::vec3 recoloured = at(picture(), Width / 2, Height - 4);
    EXPECT_GT(recoloured.r, 0.5f);
    EXPECT_LT(recoloured.g, 0.2f) << "the recoloured ground shows, not the converged picture before it";
    // The first frame of the switched world says where its time went, once.
    EXPECT_EQ(log.count("First frame of the switched world: "), 1u);
    EXPECT_TRUE(log.contains(" ms (switch ")) << "its switch, recording and presentation apart";
    EXPECT_TRUE(log.contains(" pipelines made in ")) << "and the pipelines its recording made";
}

// The window built with sys_gpu 6 draws its frames through the web renderer, which draws its own
// scene side: the world as a whole, taken again at every switch that changed it, so the world's
// edits show as on the desktop path.
class RenderLoopWeb : public RenderLoop {
protected:
    RenderLoopWeb() { moreStartCommands.push_back(L"sys_gpu 6"); }
};

TEST_F(RenderLoopWeb, TheWebRendererDrawsTheWorldAndItsEdits)
{
    ASSERT_EQ(window->findRenderer(), nullptr) << "no desktop renderer beside the web one";
    ASSERT_NE(window->findFrameRenderer(), nullptr);
    EXPECT_EQ(window->findFrameRenderer()->getUsedGpu(), rhi::GpuMode::WEB);
    EXPECT_EQ(log.count("sys_spec > 0 currently not supported for RendererWeb, setting it to 0."), 1u);
    auto* renderer = dynamic_cast<rl::RendererWeb*>(window->findFrameRenderer());
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(window->findWebScene(), nullptr) << "the web renderer's own scene side";
    EXPECT_NE(dynamic_cast<rl::overlay::MiniMapWeb*>(renderer->getMiniMap()), nullptr)
        << "the mini map of the web scene side";
    // The sun lights the ground as on the desktop path, and the world's edits show.
    const std::vector<glm::vec3> noon = whiteGroundAtNoon();
    ASSERT_EQ(noon.size(), size_t(Width) * Height);
    EXPECT_GT(at(noon, Width / 2, Height - 4).g, 0.5f) << "the white ground in the noon sun";

    recolourGroundRed(window->getWorld());
    const glm::vec3 recoloured = at(picture(), Width / 2, Height - 4);
    EXPECT_GT(recoloured.r, 0.5f);
    EXPECT_LT(recoloured.g, 0.2f) << "the recoloured ground";

    // A screenshot takes the web renderer's converged frame, at the window's size whatever the
    // capture size, and keeps the file's bytes.
    const capture::CaptureController& capture = startScreenshot(folder / "web.png", "32 16", 4);
    waitForCaptureEnd(capture, 60);
    EXPECT_FALSE(capture.isCaptureActive());
    TextureUtils::ImageLoader image;
    ASSERT_TRUE(image.loadImage(folder / "web.png"));
    ASSERT_EQ(image.getResolution(), glm::uvec2(Width, Height));
    // Scan line 0 of the file is its bottom row.
    const glm::vec3 ground(image.getPixel(glm::uvec2(Width / 2, 3)));
    EXPECT_NEAR(ground.r, recoloured.r, 0.1f) << "the web renderer's picture of the red ground";
    EXPECT_NEAR(ground.g, recoloured.g, 0.1f);
    const auto* web = dynamic_cast<const capture::ScreenshotWeb*>(&capture.getScreenshot());
    ASSERT_NE(web, nullptr) << "the web path's screenshots";
    std::ifstream file(folder / "web.png", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(web->getLastScreenshotData(), bytes);

    // The web scene side holds the ground, and a removed ground leaves the sky's and the haze's
    // picture where it was; the removal is an edit in place (the ground stays held, hidden).
    EXPECT_EQ(window->findWebScene()->getModelEntities().size(), 1u);
    const std::size_t wholeWorlds = window->findWebScene()->getWorldLoadCount();
    ASSERT_EQ(window->getWorld().removeModelInstance(world::EntityId(world::EntityIDType::Api, 70, 1)),
              world::WorldResult::OK);
    window->getWorld().switchBufferInNextFrame(world::World::SwitchCallback());
    const float redness = recoloured.r - recoloured.g;
    const glm::vec3 removed = at(pictureShowing([&](const std::vector<glm::vec3>& p) {
                                     const glm::vec3 seen = at(p, Width / 2, Height - 4);
                                     return seen.r - seen.g < redness - 0.2f;
                                 }),
                                 Width / 2, Height - 4);
    EXPECT_LT(removed.r - removed.g, redness - 0.2f) << "the red ground is gone";
    EXPECT_EQ(window->findWebScene()->getWorldLoadCount(), wholeWorlds) << "the removal taken in place";
}

// Red glass (opacity 0.8) standing on the ground to the left, in front of the viewer; the world
// takes it in at its next switch.
void addGlassPane(world::WorldDataManager& world)
{
    world::MaterialParams glass;
    glass.albedoColor = Color(1.0f, 0.0f, 0.0f);
    glass.opacity = 0.8f;
    world.addMaterial(world::Material::GenerateMaterialId("LoopTestGlass"), glass, {});
    addBox(world, 71, "LoopTestGlass", glm::vec3(-3.0f, 0.0f, -2.05f), glm::vec3(2.7f, 1.7f, 0.1f));
    world.switchBufferInNextFrame(world::World::SwitchCallback());
}

// The web path's window shows the world's transparent surfaces and lights: the ground through the
// red glass at noon turns red yet still shows, and at night a point light above the ground to the
// right lights a pool on it.
TEST_F(RenderLoopWeb, TheWindowShowsATransparentPaneAndALightsPool)
{
    const std::vector<glm::vec3> noon = whiteGroundAtNoon();
    ASSERT_EQ(noon.size(), size_t(Width) * Height);
    // Column 12, row 30: the glass 2 m ahead, the ground 8 m beyond it.
    const glm::vec3 ground = at(noon, 12, 30);
    ASSERT_GT(ground.g, 0.5f) << "the white ground in the noon sun";
    addGlassPane(window->getWorld());
    // The switched world shows some frames later on a loaded machine.
    const glm::vec3 through = at(pictureShowing([&](const std::vector<glm::vec3>& p) {
                                     const glm::vec3 seen = at(p, 12, 30);
                                     return seen.r - seen.g > ground.r - ground.g + 0.1f;
                                 }),
                                 12, 30);
    EXPECT_GT(through.r - through.g, ground.r - ground.g + 0.1f) << "the ground through the red glass";
    EXPECT_GT(through.g, 0.15f) << "the glass lets the ground show";

    setDate(21, 6, 23.5f);
    nightExposure();
    // Column 45, row 35: the ground below the light, 4 m ahead.
    const glm::vec3 dark = at(picture(), 45, 35);
    const std::size_t wholeWorlds = window->findWebScene()->getWorldLoadCount();
    world::LightDescription point;
    point.position = glm::vec3(2.0f, 0.5f, -4.0f);
    point.intensity = 2000.0f;
    ASSERT_TRUE(window->getWorld().addLight(world::EntityId(world::EntityIDType::Api, 72, 1), point));
    window->getWorld().switchBufferInNextFrame(world::World::SwitchCallback());
    const std::vector<glm::vec3> lit =
        pictureShowing([&](const std::vector<glm::vec3>& p) { return at(p, 45, 35).g > dark.g + 0.2f; });
    const glm::vec3 pool = at(lit, 45, 35);
    const glm::vec3 far = at(lit, 60, 26);
    EXPECT_GT(pool.g, dark.g + 0.2f) << "the light's pool on the ground";
    EXPECT_GT(pool.g, far.g + 0.1f) << "brighter under the light than far from it";
    EXPECT_EQ(window->findWebScene()->getWorldLoadCount(), wholeWorlds) << "the light taken as an edit in place";
}

// The web path's window shows the ground's texture once it has arrived: the textures of the
// scene's materials load after the world (or the edit in place) that names them.
TEST_F(RenderLoopWeb, ATexturedGroundShowsItsTexture)
{
    const std::vector<glm::vec3> noon = whiteGroundAtNoon();
    ASSERT_EQ(noon.size(), size_t(Width) * Height);
    const std::filesystem::path texture = folder / "greenGround.png";
    TextureUtils::ImageLoader image;
    std::vector<uint8_t> green(64 * 64 * 4);
    for (std::size_t i = 0; i < green.size(); i += 4) {
        green[i + 1] = 200;
        green[i + 3] = 255;
    }
    ASSERT_TRUE(image.loadFromRawData(green, {64, 64}, TextureUtils::PixelFormat::PF_RGBA) && image.saveImage(texture));
    const std::size_t wholeWorlds = window->findWebScene()->getWorldLoadCount();
    window->getWorld().addMaterial(world::Material::GenerateMaterialId("LoopTestWhite"), world::MaterialParams(),
                                   {world::MaterialTextureParameter(world::TextureSlot::Albedo, texture)});
    window->getWorld().switchBufferInNextFrame(world::World::SwitchCallback());
    const glm::vec3 ground = at(pictureShowing([&](const std::vector<glm::vec3>& p) {
                                    const glm::vec3 seen = at(p, Width / 2, Height - 4);
                                    return seen.g > seen.r + 0.2f;
                                }),
                                Width / 2, Height - 4);
    EXPECT_GT(ground.g, ground.r + 0.2f) << "the green texture on the ground";
    EXPECT_GT(ground.g, ground.b + 0.2f);
    EXPECT_EQ(window->findWebScene()->getWorldLoadCount(), wholeWorlds) << "the textured material taken in place";
}

ConsoleRows RenderLoop::consoleRowsOverTheSky()
{
    engine->getConsole().setEnabled(true);
    // The sky settles over the first frames (its box redrawn for the scene's ground, the exposure
    // adapting), slowly on a loaded machine: the console opens over a sky that no longer changes.
    std::vector<glm::vec3> sky = picture();
    for (int tries = 0; tries < 30; ++tries) {
        const std::vector<glm::vec3> next = picture();
        const bool still =
            std::equal(sky.begin(), sky.end(), next.begin(), next.end(),
                       [](const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 0.02f; });
        sky = next;
        if (still) {
            break;
        }
    }
    auto done = std::make_shared<vistrel::Event>();
    window->enqueueLambdaCommand([this] { engine->getConsole().toggle(); }, done);
    done->waitForN(1);
    const std::vector<glm::vec3> shown = picture();
    ConsoleRows rows;
    for (int row = 0; row < Height; ++row) {
        bool changed = false;
        for (int column = 0; column < Width && !changed; ++column) {
            changed = glm::length(at(shown, column, row) - at(sky, column, row)) > 0.1f;
        }
        if (changed && row < Height / 4) {
            ++rows.top;
        } else if (changed && row >= Height - Height / 4) {
            ++rows.bottom;
        }
    }
    return rows;
}

// The console opens at the window's top on either render path.
TEST_F(RenderLoop, TheConsoleOpensAtTheTop)
{
    const ConsoleRows rows = consoleRowsOverTheSky();
    EXPECT_GT(rows.top, 0);
    EXPECT_EQ(rows.bottom, 0);
}

TEST_F(RenderLoopWeb, TheConsoleOpensAtTheTop)
{
    const ConsoleRows rows = consoleRowsOverTheSky();
    EXPECT_GT(rows.top, 0) << "not mirrored to the foot of the window";
    EXPECT_EQ(rows.bottom, 0);
}

TEST_F(RenderLoop, AConvergedViewRestsWithoutPresentingUntilTheCameraMoves)
{
    // Without exposure adaptation nothing moves once the view converged.
    console("r_exposureAdaptionSpeed 0");
    console("r_rollingAverageConvergenceFrames 2");
    addWhiteGround(window->getWorld());
    setDate(21, 6, 12.0f);
    // Converged: the loop reports it rests on the converged image.
    auto idle = std::make_shared<vistrel::Event>();
    window->setOnLoopModeIdleCallback(idle);
    idle->waitForN(1);
    window->setOnLoopModeIdleCallback(nullptr);
    const glm::vec3 ground = at(picture(), Width / 2, Height - 4);
    ASSERT_GT(ground.g, 0.5f) << "the white ground in the noon sun";

    // Resting for longer than a second: a window that tells when its image is lost is not
    // presented again in case it was.
    const uint64_t presented = window->getPresentedFrameCount();
    const uint64_t frames = window->getFrameCount();
    const auto started = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(1500)) {
        ASSERT_TRUE(window->waitForNumFramesRendered(10));
    }
    EXPECT_GE(window->getFrameCount(), frames + 10) << "the loop goes on";
    EXPECT_EQ(window->getPresentedFrameCount(), presented) << "nothing presented while the window keeps its image";
    // What waits for the final picture reads the log: one line as the rest begins, with its size.
    const std::string atRest = "View at rest " + std::to_string(Width) + "x" + std::to_string(Height);
    EXPECT_EQ(log.count("View at rest"), 1u);
    EXPECT_EQ(log.count(atRest), 1u);
    EXPECT_LT(glm::length(at(x.pixels(Width, Height), Width / 2, Height - 4) - ground), 0.02f)
        << "the window keeps the converged picture";

    // The server loses what the window showed (as where it is uncovered): the converged picture is
    // presented again, once.
    x.loseImage(0xff00ff);
    const uint64_t framesBefore = window->getFrameCount();
    const std::vector<glm::vec3> back = pictureShowing([&](const std::vector<glm::vec3>& pixels) {
        return glm::length(at(pixels, Width / 2, Height - 4) - ground) < 0.02f;
    });
    EXPECT_LT(glm::length(at(back, Width / 2, Height - 4) - ground), 0.02f) << "the picture is shown again";
    EXPECT_GT(window->getFrameCount(), framesBefore);
    EXPECT_EQ(window->getPresentedFrameCount(), presented + 1) << "presented once again, then resting";

    // Looking down at the ground: the next frames are drawn and presented again.
    CameraParams down;
    down.setPitchYawRoll(-1.2f, 0.0f, 0.0f);
    window->getCameraApiLayer().addParamsChange(down, CAMERA_TRANSITION_NONE);
    ASSERT_TRUE(window->waitForNumFramesRendered(4));
    EXPECT_GE(window->getPresentedFrameCount(), presented + 3);
    EXPECT_GT(at(x.pixels(Width, Height), Width / 2, 4).g, 0.5f) << "the ground fills the top of the window";

    // Converged again, the view rests again and says so once more.
    const size_t rests = log.count(atRest);
    auto idleAgain = std::make_shared<vistrel::Event>();
    window->setOnLoopModeIdleCallback(idleAgain);
    idleAgain->waitForN(1);
    window->setOnLoopModeIdleCallback(nullptr);
    ASSERT_TRUE(window->waitForNumFramesRendered(4));
    EXPECT_EQ(log.count(atRest), rests + 1);
}

// What the render thread shades the main view at: the camera's resolution and shading
// resolution, and the target manager's subsampling factor.
struct ShadingState {
    glm::vec2 resolution{0.0f};
    glm::vec2 shading{0.0f};
    float targetFactor = 0.0f;
};

ShadingState shadingState(RenderWindow& window)
{
    ShadingState state;
    auto done = std::make_shared<vistrel::Event>();
    window.enqueueLambdaCommand(
        [&] {
            const world::Camera& camera = window.getRenderer().getMainCamera();
            state.resolution = glm::vec2(camera.getResolution());
            state.shading = camera.getShadingResolution(0);
            state.targetFactor = window.getRenderer().getFboManager()->getSubsamplingFactor();
        },
        done);
    done->waitForN(1);
    return state;
}

TEST_F(RenderLoop, AtHalfTheShadingResolutionTheWindowShowsTheSameSkyAndSunlitGround)
{
    // Half the resolution from the first frame at this size on (the targets made for it hold
    // nothing but what the subsampled frames shade).
    console("r_subsampleDebugOverride 0.5");
    console("r_renderingResolution 64 64");
    // A clear sky: a cloud's edge moves by half a pixel at half the resolution.
    console("r_cloudDensity 0");
    addWhiteGround(window->getWorld());
    setDate(21, 6, 12.0f);
    const std::vector<glm::vec3> half = settledPicture();
    ASSERT_EQ(half.size(), size_t(Width) * Height);
    EXPECT_EQ(window->getInterruptionScale(), 2.0f) << "convergence is counted at twice the resolution";
    const ShadingState state = shadingState(*window);
    EXPECT_EQ(state.resolution, glm::vec2(64.0f));
    EXPECT_EQ(state.shading, glm::vec2(32.0f));
    EXPECT_EQ(state.targetFactor, 0.5f);

    // Switched off (slow frames of a loaded machine would otherwise lower it of their own accord).
    console("r_subsampleAutomatic 0");
    const std::vector<glm::vec3> full = settledPicture();
    ASSERT_EQ(full.size(), size_t(Width) * Height);
    EXPECT_EQ(window->getInterruptionScale(), 1.0f);

    // The subsampled picture filled the window: sky above, the sunlit ground below, each where
    // it is at full resolution (near the window's edges the half-size image is filtered over
    // fewer pixels).
    for (const int row : {2, 10, 16, Height - 12, Height - 4}) {
        for (const int column : {2, Width / 2, Width - 3}) {
            SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
            EXPECT_LT(glm::length(at(half, column, row) - at(full, column, row)), 0.15f);
        }
    }
    EXPECT_GT(at(half, Width / 2, 2).b, at(half, Width / 2, 2).r) << "the sky";
    EXPECT_GT(at(half, Width - 3, Height - 4).g, 0.5f) << "the sunlit ground";
}

// The automatic subsampling lowers the shading resolution of a moving view whose frames are too
// slow; once the view comes to rest it is shaded at the window's full resolution again.
TEST_F(RenderLoop, AViewThatComesToRestIsShadedAtFullResolutionAgain)
{
    // Every frame is slower than this: a moving view's factor falls at the first evaluation.
    console("r_subsampleTargetFps 200");
    console("r_exposureAdaptionSpeed 0");
    console("r_rollingAverageConvergenceFrames 2");
    addWhiteGround(window->getWorld());
    setDate(21, 6, 12.0f);
    ASSERT_TRUE(window->waitForNumFramesRendered(4));
    const auto shading = [&] { return shadingState(*window); };
    // The viewer holds the arrow key and steps aside every frame until the frames are shaded
    // below the full resolution (the factor is evaluated twice a second), then lets go.
    pressKey(input::KeyCode::Left, true);
    ShadingState moving = shading();
    for (int frame = 0; frame < SwitchFrames && moving.shading.x >= moving.resolution.x; ++frame) {
        ASSERT_TRUE(window->waitForNumFramesRendered(1));
        moving = shading();
    }
    pressKey(input::KeyCode::Left, false);
    ASSERT_LT(moving.shading.x, moving.resolution.x) << "the moving view is shaded below the window's resolution";

    // A view that converged before the camera had held still for long rests at the moving
    // factor only until the switch draws it again: it comes to rest at full resolution.
    ShadingState resting = moving;
    for (int rest = 0; rest < SwitchFrames && resting.shading != resting.resolution; ++rest) {
        auto idle = std::make_shared<vistrel::Event>();
        window->setOnLoopModeIdleCallback(idle);
        idle->waitForN(1);
        window->setOnLoopModeIdleCallback(nullptr);
        resting = shading();
    }
    EXPECT_EQ(resting.shading, resting.resolution) << "the resting view is shaded at full resolution";
    EXPECT_EQ(resting.targetFactor, 1.0f);
}

// At night a point light's pool on the ground lies where it lies at full resolution when the
// view is shaded at half of it: every light pass maps the part of its targets the frame shades.
TEST_F(RenderLoop, AtHalfTheShadingResolutionALightsPoolLiesWhereItLiesAtFullResolution)
{
    // The camera's own exposure: the automatic one would show the night as bright as it can.
    console("r_autoExposure 0");
    console("r_subsampleDebugOverride 0.5");
    console("r_renderingResolution 64 64");
    addWhiteGround(window->getWorld());
    setDate(21, 6, 23.5f);
    nightExposure();
    world::LightDescription point;
    point.position = glm::vec3(2.0f, 0.5f, -4.0f);
    point.intensity = 2000.0f;
    ASSERT_TRUE(window->getWorld().addLight(world::EntityId(world::EntityIDType::Api, 72, 1), point));
    window->getWorld().switchBufferInNextFrame(world::World::SwitchCallback());
    // Column 45, row 35: the ground below the light, 4 m ahead; column 60, row 26 far from it.
    pictureShowing([&](const std::vector<glm::vec3>& p) { return at(p, 45, 35).g > at(p, 60, 26).g + 0.1f; });
    const std::vector<glm::vec3> half = settledPicture();
    ASSERT_EQ(half.size(), size_t(Width) * Height);

    console("r_subsampleAutomatic 0");
    const std::vector<glm::vec3> full = settledPicture();
    ASSERT_EQ(full.size(), size_t(Width) * Height);
    ASSERT_GT(at(full, 45, 35).g, at(full, 60, 26).g + 0.1f) << "the light's pool on the ground";
    // The light on the ground below the horizon: its sum and its centre. The half-resolution
    // picture is softer (a pixel of it spans two of the window's), not elsewhere.
    struct Pool {
        float light = 0.0f;
        glm::vec2 centre{0.0f};
    };
    const auto poolOf = [](const std::vector<glm::vec3>& pixels) {
        Pool pool;
        for (int row = Height / 2 + 2; row < Height; ++row) {
            for (int column = 0; column < Width; ++column) {
                const float light = at(pixels, column, row).g;
                pool.light += light;
                pool.centre += light * glm::vec2(column, row);
            }
        }
        pool.centre /= std::max(pool.light, 1e-6f);
        return pool;
    };
    const Pool halfPool = poolOf(half);
    const Pool fullPool = poolOf(full);
    EXPECT_NEAR(halfPool.light, fullPool.light, 0.15f * fullPool.light);
    EXPECT_NEAR(halfPool.centre.x, fullPool.centre.x, 1.5f);
    EXPECT_NEAR(halfPool.centre.y, fullPool.centre.y, 1.5f);
}

TEST_F(RenderLoop, AWorldUpdateQueuedDuringAScreenshotWaitsUntilTheScreenshotEnds)
{
    console("r_renderingResolution 64 64");
    const capture::CaptureController& capture = startScreenshot(folder / "held.png", "64 64", 12);
    ASSERT_TRUE(capture.isCaptureActive());
    addWhiteGround(window->getWorld());
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    const bool stillCapturing = capture.isCaptureActive();
    EXPECT_TRUE(!stillCapturing || window->getWorld().isBufferSwitchPending()) << "held back while capturing";
    waitForCaptureEnd(capture, 200);
    ASSERT_FALSE(capture.isCaptureActive());
    ASSERT_TRUE(window->waitForNumFramesRendered(1));
    EXPECT_FALSE(window->getWorld().isBufferSwitchPending()) << "applied once the screenshot ended";
    EXPECT_TRUE(std::filesystem::exists(folder / "held.png"));
}

// A still of the ground asked for once the view rests (the view's resting frames made the
// capture's variants of the passes: the still's full-resolution ambient occlusion, temporal pass,
// sky and tone mapping) or while the view still converges (nothing made ahead of it).
class RenderLoopStill : public RenderLoop, public ::testing::WithParamInterface<bool> {};

TEST_P(RenderLoopStill, MakesNoPipelinesOfItsOwnOnceTheViewRests)
{
    const bool rested = GetParam();
    // The converging view takes long enough not to come to rest before the still starts.
    console(rested ? "r_rollingAverageConvergenceFrames 4" : "r_rollingAverageConvergenceFrames 200");
    addWhiteGround(window->getWorld());
    setDate(21, 6, 12.0f);
    if (rested) {
        auto idle = std::make_shared<vistrel::Event>();
        window->setOnLoopModeIdleCallback(idle);
        idle->waitOne();
        window->setOnLoopModeIdleCallback(nullptr);
        ASSERT_GE(idle->getCount(), 1u) << "the view came to rest";
        // The frames after the one that completed the convergence rest.
        ASSERT_TRUE(window->waitForNumFramesRendered(2));
    } else {
        ASSERT_TRUE(window->waitForNumFramesRendered(1));
    }
    log.clear();
    const capture::CaptureController& capture = startScreenshot(folder / "first.png", "96 72", 4);
    waitForCaptureEnd(capture, 200);
    ASSERT_FALSE(capture.isCaptureActive());
    ASSERT_TRUE(std::filesystem::exists(folder / "first.png"));
    // The capture's log line: "The capture took ... ms from its preparation; N pipelines made in ... ms".
    ASSERT_EQ(log.count("from its preparation; "), 1u);
    if (rested) {
        EXPECT_TRUE(log.contains("from its preparation; 0 pipelines made")) << "the view's rest made them";
    } else {
        EXPECT_FALSE(log.contains("from its preparation; 0 pipelines made"))
            << "a converging view's still makes its own";
    }
}

INSTANTIATE_TEST_SUITE_P(ViewAtRestOrConverging, RenderLoopStill, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "AtRest" : "Converging";
                         });

TEST_F(RenderLoop, SlowFramesWhileTheCameraMovesLowerTheShadingResolution)
{
    // The viewer holds the arrow key: every frame moves, and takes at least 100 ms, far below
    // the 22 frames a second aimed at.
    console("g_delay 100");
    pressKey(input::KeyCode::Left, true);
    bool lowered = false;
    for (int frame = 0; frame < 60 && !lowered; ++frame) {
        ASSERT_TRUE(window->waitForNumFramesRendered(1));
        lowered = window->getInterruptionScale() > 1.2f;
    }
    pressKey(input::KeyCode::Left, false);
    EXPECT_TRUE(lowered) << "the subsampling followed the slow frames";
    console("g_delay 0");
}

TEST_F(RenderLoop, SavedViewsOfTheWorldGetTheirThumbnailsDrawnOnePerFrame)
{
    world::ViewParams params;
    window->getWorld().addFavoriteView(world::EntityId(world::EntityIDType::Api, 7, 0), L"Garden", params);
    window->getWorld().addFavoriteView(world::EntityId(world::EntityIDType::Api, 8, 0), L"Hall", params);
    window->getWorld().switchBufferInNextFrame(world::World::SwitchCallback());
    // The switch queues both views; the renderer draws one thumbnail a frame.
    ASSERT_TRUE(window->waitForNumFramesRendered(6));
    std::size_t views = 0;
    std::vector<std::uint32_t> requests;
    glm::uvec2 thumbnail(0);
    auto done = std::make_shared<vistrel::Event>();
    window->enqueueLambdaCommand(
        [&] {
            world::ViewDataManager& manager = window->getViewDataManager();
            views = manager.getViews().size();
            for (world::EntityId id = manager.getNextRenderRequest(); !id.isInvalid();
                 id = manager.getNextRenderRequest()) {
                requests.push_back(id.getShortId());
            }
            if (const auto& texture = manager.getThumbnail(world::EntityId(world::EntityIDType::Api, 7, 0))) {
                thumbnail = texture->getResolution(0);
            }
        },
        done);
    done->waitForN(1);
    EXPECT_EQ(views, 2u);
    std::sort(requests.begin(), requests.end());
    EXPECT_EQ(requests, std::vector<std::uint32_t>{}) << "both thumbnails were drawn; none waits";
    EXPECT_EQ(thumbnail, glm::uvec2(320, 180));
}

TEST_F(RenderLoop, AKeyOfTheWindowsInputShowsTheWorldFromAbove)
{
    addWhiteGround(window->getWorld());
    setDate(21, 6, 12.0f);
    const glm::vec3 level = at(picture(), Width / 2, 10);
    ASSERT_GT(level.b, level.r) << "the sky above the horizon at first";
    {
        // As the interface hands the application's keys over.
        std::lock_guard gui(window->getGuiMutex());
        window->getInput()->handleKeyDown(input::KeyCode::Keypad5);
        window->getInput()->handleKeyUp(input::KeyCode::Keypad5);
    }
    glm::vec3 above = level;
    for (int i = 0; i < 40 && above.b > above.r; ++i) {
        above = at(picture(), Width / 2, 10);
    }
    EXPECT_GT(above.g, 0.5f) << "the sunlit white ground fills the view from above";
    EXPECT_NEAR(above.r, above.b, 0.1f) << "white, not sky";
    EXPECT_GT(window->getCameraParams().getPosition()[1], 10.0f) << "high above the ground";
}

TEST_F(RenderLoop, TheConsoleTakesItsLineFromTheWindowsInput)
{
    engine->getConsole().setEnabled(true);
    ASSERT_TRUE(window->waitForNumFramesRendered(1));
    {
        std::lock_guard gui(window->getGuiMutex());
        std::shared_ptr<input::InputBase> keys = window->getInput();
        keys->handleKeyDown(input::KeyCode::Section);
        keys->handleKeyUp(input::KeyCode::Section);
        for (const char c : std::string("g_delay 2x")) {
            keys->handleCharInput(static_cast<wchar_t>(c));
        }
        keys->handleKeyDown(Console::Backspace);
        keys->handleKeyUp(Console::Backspace);
        EXPECT_EQ(engine->getConsole().getInputLine(), "g_delay 2");
        keys->handleKeyDown(Console::Return);
        keys->handleKeyUp(Console::Return);
        keys->handleKeyDown(input::KeyCode::Section);
        keys->handleKeyUp(input::KeyCode::Section);
    }
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    EXPECT_EQ(engine->getCVarRegistry().g_delay.value, 2) << "the typed line ran";
    EXPECT_FALSE(engine->getConsole().isActive());
    {
        std::lock_guard gui(window->getGuiMutex());
        window->getInput()->handleCharInput(L'q');
    }
    EXPECT_EQ(engine->getConsole().getInputLine(), "") << "a closed console takes no characters";
}

// What the application's placement callback heard.
struct Placements {
    std::mutex mutex;
    std::vector<std::pair<uint32_t, PlaceholderTransformation>> placed;
};
Placements placements;

void onPlaced(uint32_t model, uint32_t count, const PlaceholderTransformation* transformations)
{
    std::lock_guard lock(placements.mutex);
    for (uint32_t i = 0; i < count; ++i) {
        placements.placed.emplace_back(model, transformations[i]);
    }
}

TEST_F(RenderLoop, AClickOfTheWindowsInputPlacesTheChosenPlaceholderOnTheGround)
{
    placements.placed.clear();
    addWhiteGround(window->getWorld());
    const VertexBufferApi vertices[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const IndexBufferApi indices[3] = {0, 1, 2};
    PlaceholderGeometryParams triangle;
    triangle.vertexBuffer = vertices;
    triangle.vertexBufferSize = 3;
    triangle.indexBuffer = indices;
    triangle.indexBufferSize = 3;
    const world::EntityId model(world::EntityIDType::Api, 71, 0);
    ASSERT_EQ(window->getWorld().createPlaceholderModel(model, triangle), world::WorldResult::OK);
    window->getWorld().switchBufferInNextFrame(world::World::SwitchCallback());
    window->setOnPlaceholderPlacedCallback(onPlaced);
    ASSERT_TRUE(window->waitForNumFramesRendered(4));
    window->getPlaceholderManagerApiLayer().startPlacement(model);
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    EXPECT_EQ(engine->getCVarRegistry().sel_mode.value, 2) << "single asset placement";

    // The pointer below the middle of the window rests on the ground in front of the viewer; a
    // point near the top is in the sky. Positions run from 0 to 1 across the window.
    const glm::vec2 ground(0.5f, 0.8f);
    const glm::vec2 sky(0.5f, 0.1f);
    const auto pixel = [](glm::vec2 p) { return p * glm::vec2(Width - 1, Height - 1); };
    const auto pointAndClick = [&](glm::vec2 at) {
        {
            std::lock_guard gui(window->getGuiMutex());
            window->getInput()->addMouseDelta(0, 0, false, false, false, at, pixel(at), true);
        }
        // The cursor follows the pointer once the camera stands still.
        EXPECT_TRUE(window->waitForNumFramesRendered(4));
        const std::size_t answered = log.count("APC: click ");
        {
            std::lock_guard gui(window->getGuiMutex());
            window->getInput()->handleMouseDown(input::MouseCode::Left, true, false, false, at, pixel(at));
            window->getInput()->handleMouseRelease(input::MouseCode::Left, false, false, false, at, pixel(at));
            window->getInput()->handleMouseClick(input::MouseCode::Left, false, false, false, at, pixel(at));
        }
        // A busy physics worker answers the click's ray in a later frame, which then places.
        if (engine->getCVarRegistry().sel_mode.value == 2) {
            for (int frames = 0; frames < SwitchFrames && log.count("APC: click ") == answered; ++frames) {
                ASSERT_TRUE(window->waitForNumFramesRendered(1));
            }
            EXPECT_EQ(log.count("APC: click "), answered + 1) << "the click was answered once";
            // The answer is logged before the placement is reported: the frame that answered
            // has reported it by its end.
            ASSERT_TRUE(window->waitForNumFramesRendered(1));
        }
    };

    pointAndClick(ground);
    const std::optional<XForm> preview = window->getPlaceholderManager().getPlacementPreview();
    ASSERT_TRUE(preview.has_value()) << "the preview stands on the ground under the pointer";
    EXPECT_NEAR(preview->getTranslation().y, 0.0f, 1e-3f);
    {
        std::lock_guard lock(placements.mutex);
        ASSERT_EQ(placements.placed.size(), 1u) << "the click placed the model once";
        const auto& [placedModel, transformation] = placements.placed.front();
        EXPECT_EQ(placedModel, 71u);
        EXPECT_EQ(transformation.rotationScale[0], 1.0f) << "upright, at its own size";
        EXPECT_EQ(transformation.rotationScale[4], 1.0f);
        EXPECT_NEAR(transformation.translation[0], 0.0f, 0.5f) << "straight ahead";
        EXPECT_NEAR(transformation.translation[1], 0.0f, 1e-3f) << "on the ground's top";
        EXPECT_LT(transformation.translation[2], -1.0f) << "in front of the viewer";
    }

    pointAndClick(sky);
    EXPECT_FALSE(window->getPlaceholderManager().getPlacementPreview().has_value()) << "nothing under the pointer";
    {
        std::lock_guard lock(placements.mutex);
        EXPECT_EQ(placements.placed.size(), 1u) << "a click into the sky places nothing";
    }

    window->getPlaceholderManagerApiLayer().stopPlacement();
    ASSERT_TRUE(window->waitForNumFramesRendered(1));
    EXPECT_EQ(engine->getCVarRegistry().sel_mode.value, 0);
    pointAndClick(ground);
    std::lock_guard lock(placements.mutex);
    EXPECT_EQ(placements.placed.size(), 1u) << "placement has ended";
}

std::atomic<int> areaStates{0};
std::atomic<int> areaChanges{0};

TEST_F(RenderLoop, TheSelectionsAreaReachesTheAreaSelectionCallbacksSetAtTheTime)
{
    const std::shared_ptr<editing::selection::SelectionHandler> selection = window->getSelectionHandler();
    ASSERT_NE(selection, nullptr);
    selection->areaSelectionStateSignal(true);
    EXPECT_EQ(areaStates.load(), 0) << "no callback yet";
    window->getPlaceholderManagerApiLayer().setAreaSelectionStateChangedCallback(
        [](bool on) { areaStates += on ? 1 : 100; });
    window->getPlaceholderManagerApiLayer().setAreaSelectionChangedCallback([] { ++areaChanges; });
    ASSERT_TRUE(window->waitForNumFramesRendered(1));
    selection->areaSelectionStateSignal(true);
    selection->areaSelectionChangedSignal();
    selection->areaSelectionStateSignal(false);
    EXPECT_EQ(areaStates.load(), 101);
    EXPECT_EQ(areaChanges.load(), 1);
}

TEST_F(RenderLoop, ThePhysicsWorldDrawsItsDebugShapesOnceSwitchedOn)
{
    addWhiteGround(window->getWorld());
    ASSERT_TRUE(window->waitForNumFramesRendered(4));
    rl::meshes::IndicatorGeometry geometry;
    window->getPhysics().drawDebugGeometry(geometry);
    EXPECT_TRUE(geometry.isEmpty()) << "off by default";
    window->getPhysics().enableDebug(true);
    window->getPhysics().flushTasks();
    window->getPhysics().drawDebugGeometry(geometry);
    EXPECT_FALSE(geometry.isEmpty()) << "the ground's outline";
}

TEST_F(RenderLoop, ACriticalErrorStopsTheFramesButNotTheLoop)
{
    ASSERT_TRUE(window->waitForNumFramesRendered(1));
    // Without an application callback a critical error asks to close at once (the thrower's
    // caller ends); the loop itself rests until it is closed.
    EXPECT_ANY_THROW(window->getRendererErrorState().setLastError(
        rhi::RendererErrorState::ErrorStateType::ResourceAllocationError, "out of memory (test)"));
    // A frame under way may still end; none after it.
    const uint64_t frames = window->getFrameCount();
    EXPECT_TRUE(window->isRunning());
    engine->closeWindowAsync();
    EXPECT_FALSE(window->waitForNumFramesRendered(1)) << "released by the end of the loop, no frame";
    EXPECT_LE(window->getFrameCount(), frames + 1);
    EXPECT_FALSE(window->isRunning());
}

// The window shows the loading screen, not the scene, until the model has been switched in and
// its textures have arrived; while they load the loading screen stays.
TEST_F(RenderLoop, TheLoadingScreenCoversTheWindowUntilTheModelAndItsTexturesAreIn)
{
    console("g_displayLoadingScreen 1");
    setDate(21, 6, 12.0f);
    const glm::vec3 loading = at(picture(), Width / 2, 2);
    EXPECT_LT(loading.r + loading.g + loading.b, 0.9f) << "the loading screen's dark background, not the sky";

    // A ground with a large texture, switched in by the world, which ends the loading screen's
    // variable.
    std::vector<uint8_t> noise(512 * 512 * 4);
    uint32_t state = 777u;
    for (uint8_t& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = uint8_t(state >> 24);
    }
    const std::filesystem::path texture = folder / "loadingGround.png";
    TextureUtils::ImageLoader image;
    ASSERT_TRUE(image.loadFromRawData(noise, {512, 512}, TextureUtils::PixelFormat::PF_RGBA)
                && image.saveImage(texture));
    world::WorldDataManager& world = window->getWorld();
    world.addMaterial(world::Material::GenerateMaterialId("LoopTestTextured"), world::MaterialParams(),
                      {world::MaterialTextureParameter(world::TextureSlot::Albedo, texture)});
    addBox(world, 71, "LoopTestTextured", glm::vec3(-50.0f, -1.0f, -50.0f), glm::vec3(100.0f, 1.0f, 100.0f));
    if (HasFatalFailure()) {
        return;
    }
    world.switchBufferAndStopLoadingScreen();

    // Turn by turn of the loop until nothing loads: whenever a texture still loads, the screen
    // shows. A resting loop turns fast, so the wait is bounded by time (a busy machine loads
    // slowly), not by a number of turns.
    bool loaded = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    for (int frame = 0; !loaded && std::chrono::steady_clock::now() < deadline; ++frame) {
        bool loadingTextures = false;
        bool shown = false;
        auto done = std::make_shared<vistrel::Event>();
        window->enqueueLambdaCommand(
            [&] {
                loadingTextures = window->isAsyncUpdateInProgress();
                shown = window->getRenderer().getLoadingScreen()->isShown();
            },
            done);
        done->waitForN(1);
        EXPECT_TRUE(shown || !loadingTextures) << "frame " << frame;
        loaded = !loadingTextures && !shown;
    }
    ASSERT_TRUE(loaded) << "the texture arrived and the loading screen went";
    const std::vector<glm::vec3> scene = picture();
    EXPECT_GT(at(scene, Width / 2, 2).b, at(scene, Width / 2, 2).r) << "the sky";
    EXPECT_GT(at(scene, Width / 2, 2).b, loading.b + 0.1f);
}

} // namespace
} // namespace vistrel::renderer::system::testing
