// The low cloud layer in the sky on this machine's device (validation layer on): the sky shows the
// clouds whose shadows fall on the land, where they fall: over a point the cloud shadow map
// shades a view straight up sees a cloud, over a sunlit one the clear sky; an overcast layer
// covers the sky above with grey and white; without clouds the sky is the air's alone; the
// clouds stand where the layer's offset puts them.

#include "FrameTestSupport.h"

#include "rl/sky/AtmosphereRenderer.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraUbo.h"
#include "cvars/CVarRegistry.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace {

constexpr glm::uvec2 Size{16, 16};

// The share of blue in a colour: a clear sky's is well above a third, a cloud's near it.
float blueness(const glm::vec4& c)
{
    return c.b / std::max(c.r + c.g + c.b, 1e-6f);
}

class LowCloudSkyTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The low clouds alone: no cirrus nor contrails above them.
        context->registry.r_cloudCirrusAmount.set(0.0f, SignalingMode::Emit);
        context->registry.r_cloudContrails.set(0, SignalingMode::Emit);
        atmosphere = std::make_unique<AtmosphereRenderer>(executor(), m_renderTargets, m_allocator, &context->registry);
        atmosphere->setHourSunDirection(12.0f, Sun);
    }
    void TearDown() override
    {
        atmosphere.reset();
        FrameTest::TearDown();
    }

    // A view from `eye` (two metres over the ground there) `fieldOfView` wide around `look`.
    static world::Camera skyCamera(const glm::vec2& eye, const glm::vec3& look, float fieldOfView)
    {
        // A near plane far enough that its corners stay precise beside an eye kilometres out.
        world::Camera camera(fieldOfView, CameraParams::HORIZONTAL, Size, {10.0f, 100000.0f});
        const glm::vec3 up = std::abs(look.y) > 0.9f ? glm::vec3(0.0f, 0.0f, -1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
        camera.setupViewMatrix(glm::vec3(eye.x, 2.0f, eye.y), look, up);
        return camera;
    }
    // The direction of pixel `i` of the read-back picture of a view.
    static glm::vec3 directionOf(const world::Camera& camera, size_t i)
    {
        const glm::vec2 ndc((float(i % Size.x) + 0.5f) / float(Size.x) * 2.0f - 1.0f,
                            (float(i / Size.x) + 0.5f) / float(Size.y) * 2.0f - 1.0f);
        const glm::vec4 near = glm::inverse(camera.getUnjitteredViewProjectionMat4()) * glm::vec4(ndc, 1.0f, 1.0f);
        return glm::normalize(glm::vec3(near) / near.w - camera.getPosition());
    }
    // The sky of that view.
    std::vector<glm::vec4> drawSky(const glm::vec2& eye, const glm::vec3& look, float fieldOfView)
    {
        world::Camera camera = skyCamera(eye, look, fieldOfView);
        const world::CameraUbo::CameraBuffer buffer = world::CameraUbo::makeCameraBuffer(camera, m_allocator, "Sky");
        m_renderTargets->resizeRelativeFramebufferTextures(Size, nullptr);
        AtmosphereRenderer::Parameters parameters = atmosphere->getParameters();
        return readColours(atmosphere->drawSky(buffer, parameters));
    }
    // The zenith over a ground point: the middle of a narrow view straight up.
    glm::vec4 zenith(const glm::vec2& ground)
    {
        return drawSky(ground, glm::vec3(0.0f, 1.0f, 0.0f), 0.05f)[(Size.y / 2) * Size.x + Size.x / 2];
    }

    // The sun 44 degrees high: the zenith lies out of its bright aureole.
    const glm::vec3 Sun = glm::normalize(glm::vec3(1.0f, 1.0f, 0.3f));
    std::unique_ptr<AtmosphereRenderer> atmosphere;
};

// The fault a person saw: shade on the land under a clear sky. A texel of the cloud shadow map
// holds the light of the sun's ray through the layer's middle at some point: the zenith over that
// point must show a cloud where the texel is shaded, the clear sky where it is sunlit.
TEST_F(LowCloudSkyTest, TheZenithOverTheGroundShowsTheCloudWhoseShadowFallsThere)
{
    CVarRegistry& registry = context->registry;
    ASSERT_EQ(registry.r_cloudDensity.value, 0.5f) << "the default cover";
    atmosphere->updateShadowMap(Sun);
    const auto map = atmosphere->getCloudShadowMap();
    ASSERT_TRUE(map);
    const std::vector<glm::vec4> shadow =
        readColours(rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(map)));
    constexpr int N = int(AtmosphereRenderer::CloudShadowMapSize);
    ASSERT_EQ(shadow.size(), size_t(N * N));
    // The points of the layer's middle under texel centres of the map's middle, in deep shade and
    // in open sunlight with open texels all round (the map is filtered).
    const glm::mat4 toWorld = glm::inverse(atmosphere->getCloudShadowMapMatrix());
    const AtmosphereRenderer::CloudLayer layer = atmosphere->getCloudLayer();
    const float middle = layer.bottom + 0.5f * layer.thickness;
    const auto groundOf = [&](int x, int y) {
        const glm::vec2 uv((float(x) + 0.5f) / float(N), (float(y) + 0.5f) / float(N));
        const glm::vec4 a = toWorld * glm::vec4(uv, 0.0f, 1.0f);
        const glm::vec4 b = toWorld * glm::vec4(uv, 1.0f, 1.0f);
        const glm::vec3 p0 = glm::vec3(a) / a.w;
        const glm::vec3 p1 = glm::vec3(b) / b.w;
        const glm::vec3 p = glm::mix(p0, p1, (middle - p0.y) / (p1.y - p0.y));
        return glm::vec2(p.x, p.z);
    };
    const auto at = [&](int x, int y) { return shadow[size_t(y * N + x)].r; };
    std::vector<glm::vec2> shaded;
    std::vector<glm::vec2> sunlit;
    for (int y = N / 4; y < 3 * N / 4; y += 3) {
        for (int x = N / 4; x < 3 * N / 4; x += 3) {
            float lowest = 1.0f;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    lowest = std::min(lowest, at(x + dx, y + dy));
                }
            }
            if (at(x, y) < 0.3f && shaded.size() < 3) {
                shaded.push_back(groundOf(x, y));
            } else if (lowest > 0.999f && sunlit.size() < 3) {
                sunlit.push_back(groundOf(x, y));
            }
        }
    }
    ASSERT_EQ(shaded.size(), 3u) << "the default layer shades some ground";
    ASSERT_EQ(sunlit.size(), 3u) << "and leaves some in the sun";

    // The same zeniths under a clear sky.
    const auto clearZenith = [&](const glm::vec2& ground) {
        registry.r_cloudDensity.set(0.0f, SignalingMode::Emit);
        const glm::vec4 clear = zenith(ground);
        registry.r_cloudDensity.set(0.5f, SignalingMode::Emit);
        return clear;
    };
    for (const glm::vec2& ground : shaded) {
        SCOPED_TRACE(::testing::Message() << "shaded " << ground.x << ", " << ground.y);
        const glm::vec4 clear = clearZenith(ground);
        const glm::vec4 cloud = zenith(ground);
        EXPECT_LT(blueness(cloud), blueness(clear) - 0.1f) << "a grey or white cloud, not the blue sky";
        EXPECT_GT(cloud.r, 2.0f * clear.r) << "the cloud is lit";
    }
    for (const glm::vec2& ground : sunlit) {
        SCOPED_TRACE(::testing::Message() << "sunlit " << ground.x << ", " << ground.y);
        const glm::vec4 clear = clearZenith(ground);
        const glm::vec4 open = zenith(ground);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(open[channel], clear[channel], 1e-3f * clear[channel]) << "no cloud: the clear sky";
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// Overcast, the layer covers the whole sky above: every pixel of a view straight up is a cloud's,
// grey, neither black nor blue; low and high suns, and the sun's side brighter.
TEST_F(LowCloudSkyTest, AnOvercastLayerCoversTheSkyAbove)
{
    CVarRegistry& registry = context->registry;
    struct Case {
        const char* name;
        glm::vec3 sun;
    };
    for (const Case& c : {Case{"High", {0.3f, 1.0f, 0.2f}}, Case{"Low", {1.0f, 0.1f, 0.0f}}}) {
        SCOPED_TRACE(c.name);
        atmosphere->setHourSunDirection(12.0f, glm::normalize(c.sun));
        registry.r_cloudDensity.set(0.0f, SignalingMode::Emit);
        const std::vector<glm::vec4> clear = drawSky(glm::vec2(0.0f), glm::vec3(0.0f, 1.0f, 0.0f), 1.5707964f);
        registry.r_cloudDensity.set(1.0f, SignalingMode::Emit);
        const std::vector<glm::vec4> overcast = drawSky(glm::vec2(0.0f), glm::vec3(0.0f, 1.0f, 0.0f), 1.5707964f);
        ASSERT_EQ(overcast.size(), size_t(Size.x * Size.y));
        float clearBlue = 0.0f;
        float overcastBlue = 0.0f;
        for (size_t i = 0; i < overcast.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_LT(blueness(overcast[i]), 0.36f) << "grey, not blue";
            EXPECT_GT(overcast[i].r + overcast[i].g + overcast[i].b, 0.3f * (clear[i].r + clear[i].g + clear[i].b))
                << "lit by the sun and the sky, not black";
            clearBlue += blueness(clear[i]) / float(overcast.size());
            overcastBlue += blueness(overcast[i]) / float(overcast.size());
        }
        EXPECT_LT(overcastBlue, clearBlue - 0.05f) << "the blue sky is gone";
        // The pixels nearest to the sun and farthest from it.
        const world::Camera camera = skyCamera(glm::vec2(0.0f), glm::vec3(0.0f, 1.0f, 0.0f), 1.5707964f);
        size_t nearest = 0;
        size_t farthest = 0;
        for (size_t i = 0; i < overcast.size(); ++i) {
            const float cosine = glm::dot(directionOf(camera, i), glm::normalize(c.sun));
            nearest = cosine > glm::dot(directionOf(camera, nearest), glm::normalize(c.sun)) ? i : nearest;
            farthest = cosine < glm::dot(directionOf(camera, farthest), glm::normalize(c.sun)) ? i : farthest;
        }
        EXPECT_GT(overcast[nearest].g, overcast[farthest].g) << "brighter towards the sun";
    }
    EXPECT_EQ(validationErrors(), "");
}

// No cover, no clouds: at density 0 the sky is exactly the air's, the sky drawn without clouds.
TEST_F(LowCloudSkyTest, WithoutCoverTheSkyIsTheAirsAlone)
{
    context->registry.r_cloudDensity.set(0.0f, SignalingMode::Emit);
    const std::vector<glm::vec4> none =
        drawSky(glm::vec2(0.0f), glm::normalize(glm::vec3(0.0f, 1.0f, -1.0f)), 1.5707964f);
    AtmosphereRenderer airOnly(executor(), m_renderTargets, m_allocator, nullptr);
    airOnly.setHourSunDirection(12.0f, Sun);
    world::Camera camera = skyCamera(glm::vec2(0.0f), glm::normalize(glm::vec3(0.0f, 1.0f, -1.0f)), 1.5707964f);
    const world::CameraUbo::CameraBuffer buffer = world::CameraUbo::makeCameraBuffer(camera, m_allocator, "Sky");
    const std::vector<glm::vec4> air = readColours(airOnly.drawSky(buffer, atmosphere->getParameters()));
    EXPECT_EQ(none, air);
    EXPECT_EQ(validationErrors(), "");
}

// The offset places the clouds over the ground: the layer moved by a distance is seen from a
// viewer moved back by it as before, and the sky above the same viewer changes.
TEST_F(LowCloudSkyTest, TheCloudsStandWhereTheOffsetPutsThem)
{
    CVarRegistry& registry = context->registry;
    registry.r_cloudDensity.set(0.7f, SignalingMode::Emit);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const float x = registry.r_cloudOffsetX.value;
    const std::vector<glm::vec4> before = drawSky(glm::vec2(0.0f), up, 1.5707964f);
    registry.r_cloudOffsetX.set(x + 1500.0f, SignalingMode::Emit);
    const std::vector<glm::vec4> moved = drawSky(glm::vec2(0.0f), up, 1.5707964f);
    const std::vector<glm::vec4> followed = drawSky(glm::vec2(-1500.0f, 0.0f), up, 1.5707964f);
    ASSERT_EQ(before.size(), moved.size());
    double change = 0.0;
    double mean = 0.0;
    for (size_t i = 0; i < before.size(); ++i) {
        change += std::abs(moved[i].g - before[i].g);
        mean += before[i].g;
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(followed[i][channel], before[i][channel], 0.01f * before[i][channel]) << i;
        }
    }
    EXPECT_GT(change, 0.05 * mean) << "the clouds have moved over the viewer";
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::rl::testing
