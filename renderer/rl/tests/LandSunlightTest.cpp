// The land's sunlit bounce that the sky box shows below the horizon follows the sun's shadow on the
// ground before a surface: a long wall facing away from a sun 57.75 degrees high, under an even
// sky (y is up here), loses of that bounce the share of the lower half-space its own shadow on the
// ground fills, while the same wall high above the ground, whose shadow falls far from it, keeps
// nearly all of it. Each wall is drawn with the sky box's land and again without it (a loaded
// sky box, whose light is left whole): the difference at the wall's middle is the land's radiance
// from the sun times the half of the sphere below the horizon times the shaded share, which for a
// wall much longer than high is 1 - y / sqrt(y^2 + d^2) of it for the strip of ground from
// the wall's foot to d away seen from the height y. The ambient occlusion is left out, as with a
// headset at the Low level. A room high over sunlit ground, seen through its window, keeps of that
// bounce on its back wall only the share of its lower half-space that leaves through the window onto
// sunlit ground: the rest meets the room's floor, in the room's shadow, not the land below. While
// the view moves each pixel follows fewer rays, turned its own way: over the pixels of a frame the
// walls lose what they lose at rest. The validation layer stays silent.

#include "FrameTestSupport.h"

#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/passes/CompositeBackground.h"
#include "rl/shadows/SunShadows.h"

#include "foundation/math/Aabb.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace landsunlighttest {

constexpr glm::uvec2 Size{32, 32};
// The room's window shows its floor a few pixels high: the room is seen larger.
constexpr glm::uvec2 RoomSize{96, 96};
constexpr float WallHeight = 6.0f;
constexpr float WallLength = 80.0f;
constexpr float CameraDistance = 24.0f;
const float SunElevation = glm::radians(57.75f);
constexpr glm::vec3 LandAlbedo{0.2f};
constexpr float WallAlbedo = 0.8f;

// The room: floor at RoomFloor, 6 m wide and deep and 3 m high about x = 0, z = 0, its window in
// the front wall (z = RoomHalf) from x = -WindowHalf to WindowHalf, WindowSill to WindowHead over
// the floor; the camera before it and above, looking at the back wall's middle.
constexpr float RoomFloor = 20.0f;
constexpr float RoomHalf = 3.0f;
constexpr float RoomHeight = 3.0f;
constexpr float WindowHalf = 2.8f;
constexpr float WindowSill = 0.05f;
constexpr float WindowHead = 2.7f;
const glm::vec3 RoomEye{0.0f, RoomFloor + 4.0f, 15.0f};
const glm::vec3 BackWallMiddle{0.0f, RoomFloor + 1.5f, -RoomHalf};

// The land's sunlit bounce on a wall from the whole lower half-space: the land's radiance from the
// sun (a sun of radiance 1 on a white surface facing it) over half the sphere.
float wallsLandBounce()
{
    return WallAlbedo * LandAlbedo.r * std::sin(SunElevation) * 0.5f;
}

// Behind the wall (from -z), 57.75 degrees high.
glm::vec3 sunDirection()
{
    return glm::vec3(0.0f, std::sin(SunElevation), -std::cos(SunElevation));
}

// A quad (the unit square facing +z) scaled to `size`, turned by `turn` and centred at `centre`.
glm::mat4 placed(const glm::vec3& centre, const glm::mat4& turn, const glm::vec2& size)
{
    return glm::translate(glm::mat4(1.0f), centre) * turn * glm::scale(glm::mat4(1.0f), glm::vec3(size, 1.0f));
}

// Whether the ray from `from` along `d` enters the box from `low` to `high`.
bool entersBox(const glm::vec3& from, const glm::vec3& d, const glm::vec3& low, const glm::vec3& high)
{
    float near = 0.0f;
    float far = 1e30f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-9f) {
            if (from[axis] < low[axis] || from[axis] > high[axis]) {
                return false;
            }
            continue;
        }
        const float t0 = (low[axis] - from[axis]) / d[axis];
        const float t1 = (high[axis] - from[axis]) / d[axis];
        near = std::max(near, std::min(t0, t1));
        far = std::min(far, std::max(t0, t1));
    }
    return near <= far;
}

// The share of the cosine-weighted lower half-space of the back wall's middle that leaves the room
// through its window and ends on ground the sun reaches past the room: the directions through the
// unit disc's even grid lifted onto the half-sphere about +z.
float sunlitThroughTheWindow()
{
    constexpr int Grid = 400;
    const glm::vec3 low(-RoomHalf, RoomFloor, -RoomHalf);
    const glm::vec3 high(RoomHalf, RoomFloor + RoomHeight, RoomHalf);
    const glm::vec3 from = BackWallMiddle;
    int below = 0;
    int sunlit = 0;
    for (int i = 0; i < Grid; ++i) {
        for (int j = 0; j < Grid / 2; ++j) {
            const glm::vec2 disc((float(i) + 0.5f) / Grid * 2.0f - 1.0f, -(float(j) + 0.5f) / Grid * 2.0f);
            if (glm::dot(disc, disc) >= 1.0f) {
                continue;
            }
            const glm::vec3 d(disc, std::sqrt(1.0f - glm::dot(disc, disc)));
            ++below;
            // Through the front wall's plane within the window, before the floor or a side wall.
            const float front = (RoomHalf - from.z) / d.z;
            const glm::vec3 at = from + d * front;
            const bool window =
                std::abs(at.x) < WindowHalf && at.y > RoomFloor + WindowSill && at.y < RoomFloor + WindowHead;
            if (!window || at.y < RoomFloor || std::abs(at.x) > RoomHalf) {
                continue;
            }
            const glm::vec3 ground = from + d * (from.y / -d.y);
            sunlit += entersBox(ground, sunDirection(), low, high) ? 0 : 1;
        }
    }
    return float(sunlit) / float(below);
}

// The share of the lower half-space's light a point at height y on a wall facing +z sees from the
// ground between d0 and d1 before the wall (a wall much longer than both).
float stripShare(float y, float d0, float d1)
{
    return y / std::hypot(y, d0) - y / std::hypot(y, d1);
}

struct WallCase {
    const char* name;
    float bottom;
};

void PrintTo(const WallCase& wall, std::ostream* out)
{
    *out << wall.name;
}

class LandSunlightScene : public SkyLitQuadsTest {
protected:
    // A wide ground at y = 0 and a wall facing +z from `bottom` to `bottom` + WallHeight up, the
    // camera level with the wall's middle, straight before it.
    void startWall(float bottom)
    {
        const glm::mat4 ground =
            glm::scale(glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0)), glm::vec3(400.0f));
        const glm::mat4 wall =
            glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, bottom + 0.5f * WallHeight, 0.0f)),
                       glm::vec3(WallLength, WallHeight, 1.0f));
        startSkyLit({{ground, glm::vec3(1.0f)}, {wall, glm::vec3(WallAlbedo)}}, Size, 1.0f);
        startLowLevel();
        middle = bottom + 0.5f * WallHeight;
        viewCamera->setupViewMatrix(glm::vec3(0.0f, middle, CameraDistance), glm::vec3(0.0f, 0.0f, -1.0f),
                                    glm::vec3(0.0f, 1.0f, 0.0f));
        sceneTop = bottom + WallHeight + 0.5f;
    }
    // The wide ground and the room high over it, walls, floor and roof each a quad (the front wall
    // four about its window), the camera at RoomEye looking at the back wall's middle.
    void startRoom()
    {
        const glm::mat4 facingUp = glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0));
        const glm::mat4 facingDown = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0));
        const glm::mat4 facingEast = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0));
        const glm::mat4 facingWest = glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(0, 1, 0));
        const glm::mat4 facingSouth(1.0f);
        const glm::vec2 wall(2.0f * RoomHalf, RoomHeight);
        const glm::vec2 square(2.0f * RoomHalf);
        const float top = RoomFloor + RoomHeight;
        const float jamb = RoomHalf - WindowHalf;
        const float opening = WindowHead - WindowSill;
        const glm::vec3 room(WallAlbedo);
        std::vector<QuadScene::Quad> quads = {
            {glm::scale(facingUp, glm::vec3(400.0f)), glm::vec3(1.0f)},
            {placed({0.0f, RoomFloor, 0.0f}, facingUp, square), room},
            {placed({0.0f, top, 0.0f}, facingDown, square), room},
            {placed({0.0f, top + 0.01f, 0.0f}, facingUp, square), room},
            {placed({0.0f, RoomFloor + 0.5f * RoomHeight, -RoomHalf}, facingSouth, wall), room},
            {placed({-RoomHalf, RoomFloor + 0.5f * RoomHeight, 0.0f}, facingEast, wall), room},
            {placed({RoomHalf, RoomFloor + 0.5f * RoomHeight, 0.0f}, facingWest, wall), room},
            {placed({0.0f, RoomFloor + 0.5f * WindowSill, RoomHalf}, facingSouth, {2.0f * RoomHalf, WindowSill}), room},
            {placed({0.0f, 0.5f * (RoomFloor + WindowHead + top), RoomHalf}, facingSouth,
                    {2.0f * RoomHalf, RoomHeight - WindowHead}),
             room},
            {placed({-WindowHalf - 0.5f * jamb, RoomFloor + WindowSill + 0.5f * opening, RoomHalf}, facingSouth,
                    {jamb, opening}),
             room},
            {placed({WindowHalf + 0.5f * jamb, RoomFloor + WindowSill + 0.5f * opening, RoomHalf}, facingSouth,
                    {jamb, opening}),
             room},
        };
        view = RoomSize;
        startSkyLit(std::move(quads), view, 1.0f);
        startLowLevel();
        viewCamera->setupViewMatrix(RoomEye, glm::normalize(BackWallMiddle - RoomEye), glm::vec3(0.0f, 1.0f, 0.0f));
        sceneTop = top + 0.5f;
    }
    void startLowLevel()
    {
        context->registry.vr_hmd.value = true;
        context->registry.sys_spec.value = 0;
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        sunShadows = std::make_unique<SunShadows>(executor(), *scene, context->registry, m_allocator);
        viewCamera = std::make_unique<world::Camera>(glm::radians(60.0f), CameraParams::HORIZONTAL, view,
                                                     glm::vec2(0.05f, 1000.0f));
    }
    void TearDown() override
    {
        sunShadows.reset();
        viewCamera.reset();
        SkyLitQuadsTest::TearDown();
    }

    // The light at the view's middle (the wall's middle) with the sky box's land of `land`: the
    // mean of the 2 around.x by 2 around.y texels about it. When `moving`, in the next frame of a view
    // that moves (each pixel's rays then turn their own way, as a moving view's temporal filter
    // takes them together).
    float wallLight(const glm::vec3& land, bool moving = false, glm::uvec2 around = glm::uvec2(1))
    {
        CompositeBackground background;
        background.skyboxShading = sky;
        background.skyboxComposite = sky;
        background.landAlbedo = land;
        instance->setBackground(background);
        mode->interrupt(RenderingMode::InterruptionRequest::SCENE_CHANGE);
        mode->processInterruptions(0.0f, false, false, true, 1.0f);
        const Aabb sceneBox(glm::vec3(-200.0f, 0.0f, -200.0f), glm::vec3(200.0f, sceneTop, 200.0f));
        sunShadows->setSun(sun(), Color(1.0f));
        sunShadows->setShadowmapResolution(settings::QualityState::DEFAULT);
        sunShadows->updateGlobalShadowMap(viewCamera->getPosition(), sceneBox, false,
                                          RenderingMode::FrameAccumulationState::RESTARTED, false, false);
        instance->setSunDirection(sun());
        instance->setSunShadowGenerator(&sunShadows->getGlobalShadowMapConst(), Color(1.0f));
        instance->setSunShadows(sunShadows.get());
        instance->setCamera(*viewCamera, nullptr, 1.0f, 1.0f);
        instance->startPipeline();
        if (moving) {
            mode->interrupt(RenderingMode::InterruptionRequest::MOVEMENT);
            mode->processInterruptions(1.0f / 60.0f, false, false, true, 1.0f);
            EXPECT_EQ(mode->getFrameAccumulationState(), RenderingMode::FrameAccumulationState::INTERRUPTED);
            instance->setCamera(*viewCamera, nullptr, 1.0f, 1.0f);
            instance->startPipeline();
        }
        const std::vector<glm::vec4> light = readColours(instance->getLightBuffer());
        if (light.size() != size_t(view.x * view.y)) {
            ADD_FAILURE() << "the light buffer has " << light.size() << " texels";
            return 0.0f;
        }
        float sum = 0.0f;
        for (uint32_t row = view.y / 2 - around.y; row < view.y / 2 + around.y; ++row) {
            for (uint32_t column = view.x / 2 - around.x; column < view.x / 2 + around.x; ++column) {
                sum += light[row * view.x + column].r;
            }
        }
        return sum / float(4 * around.x * around.y);
    }
    static glm::vec3 sun() { return sunDirection(); }

    std::unique_ptr<SunShadows> sunShadows;
    std::unique_ptr<world::Camera> viewCamera;
    glm::uvec2 view = Size;
    float middle = 0.0f;
    float sceneTop = 0.0f;
};

class LandSunlightTest : public LandSunlightScene, public ::testing::WithParamInterface<WallCase> {};
using LandSunlightRoomTest = LandSunlightScene;

} // namespace landsunlighttest

using landsunlighttest::LandSunlightRoomTest;
using landsunlighttest::LandSunlightTest;
using landsunlighttest::WallCase;

TEST_P(LandSunlightTest, AWallLosesTheLandsSunlitBounceByTheShareOfItsGroundInItsShadow)
{
    const WallCase& wall = GetParam();
    using namespace landsunlighttest;
    const float fullShare = wallsLandBounce();
    startWall(wall.bottom);
    const float tangent = std::tan(SunElevation);
    const float shaded = stripShare(middle, wall.bottom / tangent, (wall.bottom + WallHeight) / tangent);
    const float whole = wallLight(glm::vec3(0.0f));
    const float mended = wallLight(LandAlbedo);
    ASSERT_GT(whole, 0.5f) << "the sky lights the wall";
    EXPECT_NEAR(whole - mended, fullShare * shaded, 0.1f * fullShare)
        << "the wall loses the bounce of its shaded ground (" << shaded << " of the lower half-space's), of " << whole;
    // While the view moves each pixel follows fewer rays, turned its own way: the mean of the
    // middle rows' pixels loses the same.
    const float moving = wallLight(LandAlbedo, true, {Size.x / 2, 1});
    EXPECT_NEAR(whole - moving, fullShare * shaded, 0.1f * fullShare) << "the moving view's middle rows, of " << whole;
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LandSunlightRoomTest, ARoomsBackWallKeepsOnlyTheBounceOfTheSunlitGroundItsWindowShows)
{
    using namespace landsunlighttest;
    const float fullShare = wallsLandBounce();
    startRoom();
    const float whole = wallLight(glm::vec3(0.0f));
    const float mended = wallLight(LandAlbedo);
    ASSERT_GT(whole, 0.5f) << "the sky lights the back wall";
    const float kept = 1.0f - (whole - mended) / fullShare;
    const float through = sunlitThroughTheWindow();
    // Within a quarter of the whole bounce: the frame's depth shows the room's floor where the window does.
    EXPECT_NEAR(kept, through, 0.25f) << "the back wall keeps " << kept << " of the land's sunlit bounce, where "
                                      << through << " of its lower half-space leaves the window onto sunlit ground";
    // While the view moves, over a block of the back wall about its middle, as at rest over it:
    // within the few rays' noise over the block's 64 pixels.
    const glm::uvec2 block(8, 2);
    const float wholeBlock = wallLight(glm::vec3(0.0f), false, block);
    const float keptAtRest = 1.0f - (wholeBlock - wallLight(LandAlbedo, false, block)) / fullShare;
    const float keptMoving = 1.0f - (wholeBlock - wallLight(LandAlbedo, true, block)) / fullShare;
    EXPECT_NEAR(keptMoving, keptAtRest, 0.15f) << "while the view moves";
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Walls, LandSunlightTest,
                         ::testing::Values(WallCase{"OnTheGroundItsShadowBeforeIt", 0.0f},
                                           WallCase{"HighAboveTheGroundItsShadowFarFromIt", 40.0f}),
                         [](const ::testing::TestParamInfo<WallCase>& info) { return std::string(info.param.name); });

} // namespace vistrel::renderer::rl::testing
