/*
 * Checks the frustum class with cameras simple enough to work out by hand. The perspective fixture
 * supplies a projection and then a view, and its tests cover culling, camera vectors, clip planes,
 * corner points and the bounding sphere. The reconstruction tests go round in a circle: they
 * project a view-space point, then recover it from its screen position and depth using the
 * constants the frustum provides. Orthographic cameras are built separately, as their depth and
 * position formulas differ.
 */
#include "foundation/math/Frustum.h"
#include "foundation/math/MathUtils.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace {

constexpr float kFrustumTestPi = 3.14159265358979f;

// A camera at (0, 0, 10) looking along -Z with a 90 degree vertical field of view, square, from
// 1 to 100.
class PerspectiveFrustumTest : public ::testing::Test {
protected:
    // The view is set after construction. At height z the distance from the eye is 10 - z, so the
    // near plane lies at z = 9 and the far plane at z = -90. With 90 degrees the half width equals
    // that distance, for example 10 at z = 0.
    PerspectiveFrustumTest()
        : frustum(ProjectionType::Perspective,
                  util::math::PerspectiveProjection(kFrustumTestPi / 2.0f, 1.0f, 1.0f, glm::vec2(1.0f, 100.0f)))
    {
        frustum.setupViewMatrix(glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(0.0f, 0.0f, -1.0f), util::math::UP);
    }

    // halfSize is half the edge length, so the default gives a cube of edge 1.
    static Aabb cubeAt(const glm::vec3& centre, float halfSize = 0.5f)
    {
        return Aabb(centre - halfSize, centre + halfSize);
    }

    Frustum frustum;
};

struct CullCase {
    const char* name;
    glm::vec3 centre;
    float halfSize;
    bool culled;
};

class FrustumCullTest : public PerspectiveFrustumTest, public ::testing::WithParamInterface<CullCase> {};

TEST_P(FrustumCullTest, CullsOnlyBoxesCompletelyOutside)
{
    const CullCase& c = GetParam();
    EXPECT_EQ(frustum.cullBox(cubeAt(c.centre, c.halfSize)), c.culled);
    // The same cube again, this time centred on the origin and moved by a matrix. Both overloads
    // must give the same answer.
    EXPECT_EQ(
        frustum.cullBox(BoundingBox(cubeAt(glm::vec3(0.0f), c.halfSize), glm::translate(glm::mat4(1.0f), c.centre))),
        c.culled);
}

// At x = -10 the cube spans -10.5 to -9.5 and crosses the left plane, which is at about -10 there;
// at -20 it is well outside. "BeyondFar" ends at z = -94.5, past the far plane at -90.
// "BetweenEyeAndNear" reaches from 0.3 to 0.5 in front of the eye, short of the near distance 1.
// In "EnclosingTheFrustum" no corner of the box is inside the frustum, so testing corners for
// containment would wrongly cull it.
INSTANTIATE_TEST_SUITE_P(Table, FrustumCullTest,
                         ::testing::Values(CullCase{"Inside", {0, 0, 0}, 0.5f, false},
                                           CullCase{"StraddlingTheLeftPlane", {-10, 0, 0}, 0.5f, false},
                                           CullCase{"StraddlingTheNearPlane", {0, 0, 9}, 0.5f, false},
                                           CullCase{"StraddlingTheFarPlane", {0, 0, -90}, 0.5f, false},
                                           CullCase{"EnclosingTheFrustum", {0, 0, 0}, 500.0f, false},
                                           CullCase{"Behind", {0, 0, 20}, 0.5f, true},
                                           CullCase{"LeftOutside", {-20, 0, 0}, 0.5f, true},
                                           CullCase{"AboveOutside", {0, 20, 0}, 0.5f, true},
                                           CullCase{"BeyondFar", {0, 0, -95}, 0.5f, true},
                                           CullCase{"BetweenEyeAndNear", {0, 0, 9.6f}, 0.1f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PerspectiveFrustumTest, CullsInvalidBoxes)
{
    // Default-constructed boxes enclose nothing and must count as outside.
    EXPECT_TRUE(frustum.cullBox(Aabb()));
    EXPECT_TRUE(frustum.cullBox(BoundingBox()));
}

TEST_F(PerspectiveFrustumTest, DerivedCameraVectors)
{
    const auto near = [](const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-5f; };
    EXPECT_TRUE(near(frustum.getPosition(), glm::vec3(0.0f, 0.0f, 10.0f)));
    EXPECT_TRUE(near(frustum.getView(), glm::vec3(0.0f, 0.0f, -1.0f)));
    EXPECT_TRUE(near(frustum.getUp(), glm::vec3(0.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(near(frustum.getRight(), glm::vec3(1.0f, 0.0f, 0.0f)));
    // The eye at z = 10 moved by the near distance 1 along -Z.
    EXPECT_TRUE(near(frustum.getNearPlaneCenter(), glm::vec3(0.0f, 0.0f, 9.0f)));

    Frustum turned = frustum;
    // A quarter turn about the up axis takes the view direction from -Z to -X.
    turned.setupViewMatrix(glm::vec3(1.0f, 2.0f, 3.0f),
                           frustum.getRotation() * glm::angleAxis(kFrustumTestPi / 2, util::math::UP));
    EXPECT_TRUE(near(turned.getView(), glm::vec3(-1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(near(turned.getPosition(), glm::vec3(1.0f, 2.0f, 3.0f)));
    // The copy is independent of the original.
    EXPECT_TRUE(near(frustum.getView(), glm::vec3(0.0f, 0.0f, -1.0f)));
}

TEST_F(PerspectiveFrustumTest, ClipPlanesAreDerivedFromTheProjectionAndUpdated)
{
    // Gets only the matrix, so the near and far distances must be recovered from it.
    Frustum derived(ProjectionType::Perspective, frustum.getProjectionMatrix());
    EXPECT_NEAR(derived.getClipPlanes().x, 1.0f, 1e-4f);
    EXPECT_NEAR(derived.getClipPlanes().y, 100.0f, 1e-2f);

    derived.updateClipPlanes(glm::vec2(2.0f, 50.0f));
    EXPECT_EQ(derived.getClipPlanes(), glm::vec2(2.0f, 50.0f));
    // Built from the changed matrix. This shows that updateClipPlanes rewrote the projection and
    // not just the stored pair.
    Frustum rederived(ProjectionType::Perspective, derived.getProjectionMatrix());
    EXPECT_NEAR(rederived.getClipPlanes().x, 2.0f, 1e-4f);
    EXPECT_NEAR(rederived.getClipPlanes().y, 50.0f, 1e-2f);
}

TEST_F(PerspectiveFrustumTest, FrustumPointsHaveTheNearQuadFirst)
{
    const auto points = Frustum::CalculateFrustumPointsFromViewProjection(frustum.getViewProjMatrix());
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].z, 9.0f, 1e-3f) << i;
        // Index i + 4 is the far corner belonging to near corner i; the ray check below relies on
        // this pairing.
        EXPECT_NEAR(points[i + 4].z, -90.0f, 1e-1f) << i;
        // Opposite corners lie on one ray from the eye.
        const glm::vec3 a = glm::normalize(points[i] - frustum.getPosition());
        const glm::vec3 b = glm::normalize(points[i + 4] - frustum.getPosition());
        EXPECT_NEAR(glm::dot(a, b), 1.0f, 1e-4f);
    }
    // Corner 0 is the lower left one. At distance 1 the half width is 1, hence (-1, -1).
    EXPECT_NEAR(points[0].x, -1.0f, 1e-4f);
    EXPECT_NEAR(points[0].y, -1.0f, 1e-4f);
}

TEST_F(PerspectiveFrustumTest, ReconstructionConstantsGiveBackAViewPosition)
{
    // A view-space point, projected to a screen position and a stored depth.
    const glm::vec3 viewPoint(3.0f, -2.0f, -20.0f);
    const glm::vec4 clip = frustum.getProjectionMatrix() * glm::vec4(viewPoint, 1.0f);
    // The perspective divide. For this camera x becomes 3 / 20 = 0.15 and y becomes -2 / 20 =
    // -0.1.
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // Maps -1..1 to 0..1 and flips y, since v grows downwards: u = 0.575 and v = 0.55.
    const glm::vec2 uv(ndc.x * 0.5f + 0.5f, 0.5f - ndc.y * 0.5f);

    const glm::vec2 depthToPos = frustum.getDepthToPos();
    // Perspective depth is a reciprocal function of distance, so recovering it takes a division.
    // The result is the positive distance along the view direction, 20, not the negative z.
    const float linearDepth = depthToPos.x / (ndc.z + depthToPos.y);
    EXPECT_NEAR(linearDepth, 20.0f, 1e-3f);

    const glm::vec4 xy = frustum.getXYToPos();
    // The constants turn u = 0.575 back into 0.15, the offset at distance 1, which times 20 gives
    // the original 3.
    EXPECT_NEAR((uv.x * xy.x + xy.z) * linearDepth, viewPoint.x, 1e-3f);
    EXPECT_NEAR((uv.y * xy.y + xy.w) * linearDepth, viewPoint.y, 1e-3f);
    EXPECT_NEAR(frustum.getAspect(), 1.0f, 1e-5f);
}

TEST(FrustumOrthoTest, ReconstructionConstantsGiveBackAViewPosition)
{
    Frustum frustum(ProjectionType::Orthographic, glm::mat4(1.0f));
    // Replaces the identity matrix passed above, so the checks that follow depend on this update.
    frustum.updateOrthoProjectionMatrix(FrustumWindow{-4.0, 4.0, -2.0, 2.0}, glm::vec2(0.5f, 30.0f));
    EXPECT_EQ(frustum.getClipPlanes(), glm::vec2(0.5f, 30.0f));
    Frustum derived(ProjectionType::Orthographic, frustum.getProjectionMatrix());
    EXPECT_NEAR(derived.getClipPlanes().x, 0.5f, 1e-4f);
    EXPECT_NEAR(derived.getClipPlanes().y, 30.0f, 1e-3f);
    EXPECT_EQ(derived.getNearWindow(), (FrustumWindow{-4.0, 4.0, -2.0, 2.0}));

    const glm::vec3 viewPoint(1.0f, 1.5f, -12.0f);
    const glm::vec4 clip = frustum.getProjectionMatrix() * glm::vec4(viewPoint, 1.0f);
    // Needs no division by w, which stays 1 in an orthographic projection. Here u = 0.625 and v =
    // 0.125.
    const glm::vec2 uv(clip.x * 0.5f + 0.5f, 0.5f - clip.y * 0.5f);
    const glm::vec2 depthToPos = frustum.getDepthToPos();
    // Orthographic depth is linear in distance: an offset plus a scaled depth, without the
    // division of the perspective case.
    EXPECT_NEAR(depthToPos.x + depthToPos.y * clip.z, 12.0f, 1e-4f);
    const glm::vec4 xy = frustum.getXYToPos();
    // The position does not depend on depth, so nothing is multiplied by the distance.
    EXPECT_NEAR(uv.x * xy.x + xy.z, viewPoint.x, 1e-4f);
    EXPECT_NEAR(uv.y * xy.y + xy.w, viewPoint.y, 1e-4f);
    // The window is 8 wide and 4 high.
    EXPECT_NEAR(frustum.getAspect(), 2.0f, 1e-6f);
}

TEST_F(PerspectiveFrustumTest, TightNearAndFarOfABox)
{
    const glm::vec2 inFront =
        frustum.calcTightNearAndFarZFromMatrices(cubeAt(glm::vec3(0.0f), 1.0f), ProjectionType::Perspective);
    // The cube reaches from z = -1 to z = 1, seen from z = 10: distances 9 to 11.
    EXPECT_NEAR(inFront.x, 9.0f, 1e-4f);
    EXPECT_NEAR(inFront.y, 11.0f, 1e-4f);
    const glm::vec2 behind = frustum.calcTightNearAndFarZFromMatrices(cubeAt(glm::vec3(0.0f, 0.0f, 20.0f), 1.0f),
                                                                      ProjectionType::Perspective);
    // A far value not above the near value is an empty range, which is how a box behind the camera
    // shows.
    EXPECT_LE(behind.y, behind.x);
}

TEST_F(PerspectiveFrustumTest, BoundingSphereEnclosesTheSlice)
{
    glm::vec3 centre;
    const float radius = frustum.getApproxBoundingSphere(centre, glm::vec2(1.0f, 10.0f));
    // The corners of the slice from 1 to 10, not of the whole frustum to 100, combined with the
    // same view. The sphere has to contain them all; how tight it is remains untested.
    const auto points = Frustum::CalculateFrustumPointsFromViewProjection(
        util::math::PerspectiveProjection(kFrustumTestPi / 2.0f, 1.0f, 1.0f, glm::vec2(1.0f, 10.0f))
        * frustum.getViewMatrix());
    for (const glm::vec3& p : points) {
        EXPECT_LE(glm::length(p - centre), radius + 1e-3f);
    }
}

TEST(FrustumPlanesTest, PlanesPointInwardsInTheOrderLeftRightTopBottomNearFar)
{
    // No view is set here, and the expected normals belong to a camera looking along -Z with y up.
    Frustum frustum(ProjectionType::Orthographic, util::math::OrthoProjection(-1, 1, -1, 1, glm::vec2(1.0f, 10.0f)));
    const auto& planes = frustum.getFrustumPlanes();
    const glm::vec3 expectedNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(glm::length(planes[i].normal - expectedNormals[i]), 0.0f, 1e-5f) << i;
        // The point lies between near 1 and far 10 and in the middle of the window, so a plane
        // pointing inwards gives it a positive distance.
        EXPECT_GT(planes[i].dotCoords(glm::vec3(0.0f, 0.0f, -5.0f)), 0.0f) << i;
    }
}

} // namespace
