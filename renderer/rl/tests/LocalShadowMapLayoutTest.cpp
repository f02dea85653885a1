// The layout of local lights' shadow maps: which part of each face of a shared cube the two
// hemispherical lights of a pair draw, the distance within which casters around the emitter are
// left out, and the volume a hemispherical light's casters are culled in.

#include "rl/shadows/LocalShadowMapGenerator.h"

#include "cvars/CVarRegistry.h"
#include "rhi/Cubemap.h"
#include "world/lights/HemisphericalLight.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <optional>

namespace vistrel::renderer::rl::testing {
namespace {

using rhi::CubeMapFaceId;
using shadow::detail::calcHemiCubemapScissorBox;
using shadow::detail::hemiCubemapDrawsFace;

struct ScissorCase {
    CubeMapFaceId face;
    bool drawnByEven;
    std::optional<glm::uvec4> even;
    bool drawnByOdd;
    std::optional<glm::uvec4> odd;
};

// At 255 texels the left half is 127 wide and the right half 128, from x = 127.
TEST(LocalShadowMapLayout, ThePairSplitsTheSharedFacesIntoHalves)
{
    const glm::uvec4 left(0, 0, 127, 255);
    const glm::uvec4 right(127, 0, 128, 255);
    const ScissorCase cases[] = {
        {CubeMapFaceId::POSITIVE_X, true, std::nullopt, false, std::nullopt},
        {CubeMapFaceId::NEGATIVE_X, false, std::nullopt, true, std::nullopt},
        {CubeMapFaceId::POSITIVE_Y, true, right, true, left},
        {CubeMapFaceId::NEGATIVE_Y, true, right, true, left},
        {CubeMapFaceId::POSITIVE_Z, true, right, true, left},
        {CubeMapFaceId::NEGATIVE_Z, true, left, true, right},
    };
    CVarRegistry registry;
    registry.r_shadowMapResProj.set(255, SignalingMode::Silent);
    for (const ScissorCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.face));
        EXPECT_EQ(hemiCubemapDrawsFace(true, c.face), c.drawnByEven);
        EXPECT_EQ(hemiCubemapDrawsFace(false, c.face), c.drawnByOdd);
        EXPECT_EQ(calcHemiCubemapScissorBox(true, c.face, registry), c.even);
        EXPECT_EQ(calcHemiCubemapScissorBox(false, c.face, registry), c.odd);
    }
    EXPECT_EQ(calcHemiCubemapScissorBox(true, CubeMapFaceId::NEGATIVE_Z, 256u), glm::uvec4(0, 0, 128, 256));
    EXPECT_EQ(calcHemiCubemapScissorBox(false, CubeMapFaceId::NEGATIVE_Z, 256u), glm::uvec4(128, 0, 128, 256));
}

TEST(LocalShadowMapLayout, CastersWithinHalfTheEmittersSizeAreLeftOut)
{
    struct Case {
        world::LightShape shape;
        glm::vec2 dimensions;
        float expected;
    };
    const Case cases[] = {
        {world::LightShape::Point, glm::vec2(0.0f), 0.01f},
        {world::LightShape::Line, glm::vec2(0.1f, 0.0f), 0.01f}, // half of 0.1 is raised to 0.1
        {world::LightShape::Rect, glm::vec2(0.6f, 1.2f), 0.36f},
        {world::LightShape::Disc, glm::vec2(0.5f), 0.0625f},
    };
    for (const Case& c : cases) {
        auto light = std::make_shared<world::HemisphericalLight>();
        light->setEmitShape(c.shape, c.dimensions);
        EXPECT_NEAR(shadow::detail::getBacksideClipDistanceSquared(light), c.expected, 1e-6f)
            << c.dimensions.x << " x " << c.dimensions.y;
    }
}

TEST(LocalShadowMapLayout, AHemisphereIsCulledInABoxReachingTheRadiusAroundTheLight)
{
    world::Camera frustum(glm::perspective(1.5707964f, 1.0f, 0.1f, 4.0f), glm::uvec2(64), glm::vec2(0.1f, 4.0f));
    const glm::mat4 view = glm::lookAt(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(1.0f, 2.0f, 0.0f), glm::vec3(0, 1, 0));
    frustum.updateViewMatrix(view);
    const world::Camera volume = shadow::detail::getHemisphereCullingFrustum(frustum);
    EXPECT_EQ(volume.getProjectionType(), ProjectionType::Orthographic);
    EXPECT_EQ(volume.getOrthoWindow(), glm::vec4(-4.0f, 4.0f, -4.0f, 4.0f));
    EXPECT_NEAR(volume.getClipPlanes().x, 0.1f, 1e-5f);
    EXPECT_NEAR(volume.getClipPlanes().y, 4.0f, 1e-4f);
    EXPECT_EQ(volume.getViewMatrix(), view);
}

// Each face of a turned cube looks along the face's own direction turned with the light.
TEST(LocalShadowMapLayout, CubeFacesTurnWithTheLight)
{
    world::Camera camera(glm::perspective(1.5707964f, 1.0f, 0.1f, 4.0f), glm::uvec2(64), glm::vec2(0.1f, 4.0f));
    const glm::mat3 halfTurn(glm::rotate(glm::mat4(1.0f), 3.1415927f, glm::vec3(0.0f, 0.0f, 1.0f)));
    const glm::vec3 position(0.5f, -1.0f, 2.0f);
    for (unsigned f = 0; f < 6; ++f) {
        glm::vec3 up;
        glm::vec3 look;
        rhi::Cubemap::GetUpLookFromFace(static_cast<CubeMapFaceId>(f), up, look);
        shadow::detail::updateCubemapFrustum(camera, static_cast<CubeMapFaceId>(f), position, halfTurn);
        // The view maps the point one step along the turned look vector to (0, 0, -1).
        const glm::vec4 ahead = camera.getViewMatrix() * glm::vec4(position + halfTurn * look, 1.0f);
        EXPECT_NEAR(ahead.x, 0.0f, 1e-5f) << f;
        EXPECT_NEAR(ahead.y, 0.0f, 1e-5f) << f;
        EXPECT_NEAR(ahead.z, -1.0f, 1e-5f) << f;
        const glm::vec4 above = camera.getViewMatrix() * glm::vec4(position + halfTurn * up, 1.0f);
        EXPECT_NEAR(above.y, 1.0f, 1e-5f) << f;
    }
}

} // namespace
} // namespace vistrel::renderer::rl::testing
