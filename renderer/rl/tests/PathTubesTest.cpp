// Path tubes: the geometry of a polyline's tube (trimming by the end spheres, ring sizes through
// straight runs and corners, texture coordinates along the path, the collars) and the tube drawn
// over a small target on lavapipe with the validation layer on.

#include "AuxRenderablesTestSupport.h"

#include "rl/auxrenderables/PathRenderable.h"
#include "rl/auxrenderables/PathRenderableGeometry.h"

#include "control/camera/Camera.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace pathtubestest {

using auxrenderables::PathRenderable;
using auxrenderables::PathRenderableGeometry;
using meshes::Sphere;

// A radius of zero stands for "no trimming at this end". The path in the "two points, no spheres"
// case starts exactly at this centre and must still keep both its points, so a point at distance 0
// must not count as inside.
const Sphere None(glm::vec3(0.0f), 0.0f);

TEST(PathTubeGeometry, TrimmingByTheEndSpheres)
{
    struct Case {
        const char* name;
        std::vector<glm::vec3> points;
        Sphere start;
        Sphere end;
        // Points expected to be left after trimming; below two there is no tube to build, so the
        // expectations on the geometry follow from this number.
        size_t processed;
    };
    // In the second case only the origin lies outside the end sphere, yet two points are expected:
    // the path is closed by a point on the sphere, whose place the check after the loop pins down.
    const Case cases[] = {
        {"all inside the start sphere",
         {glm::vec3(0.0f), glm::vec3(0.1f, 0.0f, 0.0f)},
         Sphere(glm::vec3(0.0f), 1.0f),
         None,
         0},
        {"the rest inside the end sphere",
         {glm::vec3(0.0f), glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(5.1f, 0.0f, 0.0f)},
         None,
         Sphere(glm::vec3(5.0f, 0.0f, 0.0f), 1.0f),
         2},
        {"two points, no spheres", {glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f)}, None, None, 2},
        {"repeated points are dropped",
         {glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f)},
         None,
         None,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(auxrenderables::detail::preprocessPath(c.points, c.start, c.end).size(), c.processed);
        const PathRenderableGeometry geometry(c.points, c.start, c.end);
        EXPECT_EQ(geometry.hasGeometry(), c.processed >= 2);
        EXPECT_EQ(geometry.getIndexGroups().size(), c.processed >= 2 ? 2u : 0u);
        EXPECT_TRUE(geometry.isConsistent());
        // A segment of no length has no direction to normalise, so repeated points left in the
        // path could show up here as NaN. With no geometry there is nothing to visit.
        for (const glm::vec3& vertex : geometry.getVertices()) {
            EXPECT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y) && std::isfinite(vertex.z));
        }
    }
    // One point left after trimming: the projection onto the end sphere makes it a tube.
    const std::vector<glm::vec3> single = auxrenderables::detail::preprocessPath(
        {glm::vec3(0.0f), glm::vec3(3.0f, 0.0f, 0.0f)}, None, Sphere(glm::vec3(3.0f, 0.0f, 0.0f), 1.0f));
    ASSERT_EQ(single.size(), 2u);
    // The end sphere reaches from x = 3 back by its radius of 1, so the path must stop at x = 2.
    EXPECT_NEAR(glm::length(single[1] - glm::vec3(2.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
}

TEST(PathTubeGeometry, AStraightTubeHasRingsOfTheTubesRadiusAndItsLengthAlongV)
{
    const PathRenderableGeometry geometry({glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f)}, None, None);
    // The 67 are a cap of 14, three rings of 13 (39) and another cap of 14; the index ranges in
    // these tests rely on this order.
    EXPECT_EQ(geometry.getVertices().size(), 67u + 80u) << "tube and caps, then the two collars";
    EXPECT_EQ(geometry.getUVs().size(), geometry.getVertices().size());
    // The rings of the tube (after the start cap's 14 vertices): every vertex 0.05 off the axis.
    for (size_t i = 14; i < 14 + 3 * 13; ++i) {
        const glm::vec3 v = geometry.getVertices()[i];
        EXPECT_NEAR(std::hypot(v.y, v.z), 0.05f, 1e-5f) << i;
    }
    float maxV = 0.0f;
    for (const glm::vec2& uv : geometry.getUVs()) {
        maxV = std::max(maxV, uv.y);
    }
    // The path is 1 long. The maximum runs over the caps and collars too, so a V beyond the length
    // there would also fail.
    EXPECT_NEAR(maxV, 1.0f, 1e-5f);
}

TEST(PathTubeGeometry, ASegmentIsAllowedWhileItsRingStaysOutOfTheSphere)
{
    // A straight ring of radius 0.05 round the origin, the tube along +X.
    const auxrenderables::detail::Joint joint =
        auxrenderables::detail::getInitialJoint(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    struct Case {
        const char* name;
        Sphere sphere;
        bool allowed;
    };
    // The ring's points lie 0.05 from the origin: outside a radius of 0.04, inside one of 0.06.
    // The sphere centred at y = 0.1 is 0.05 from the ring's near side, less than its 0.06, and one
    // touched side is enough to refuse the segment. The sphere ahead is about 1 away, beyond its
    // 0.5.
    const Case cases[] = {
        {"a sphere without radius", Sphere(glm::vec3(0.0f), 0.0f), true},
        {"a sphere inside the ring", Sphere(glm::vec3(0.0f), 0.04f), true},
        {"a sphere holding the ring", Sphere(glm::vec3(0.0f), 0.06f), false},
        {"a sphere holding one side of it", Sphere(glm::vec3(0.0f, 0.1f, 0.0f), 0.06f), false},
        {"a sphere ahead on the path", Sphere(glm::vec3(1.0f, 0.0f, 0.0f), 0.5f), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(auxrenderables::detail::isSegmentAllowed(joint, joint, joint, c.sphere), c.allowed) << c.name;
    }
}

TEST(PathTubeGeometry, ARightAngleCornerIsWidenedInItsPlane)
{
    const PathRenderableGeometry geometry({glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, 1.0f)},
                                          None, None);
    // The ring at the corner: after the start cap, the first ring and its repeat.
    float widest = 0.0f;
    float narrowest = 1.0f;
    // Vertices 40 to 52, the third ring.
    for (size_t i = 14 + 2 * 13; i < 14 + 3 * 13; ++i) {
        const float distance = glm::length(geometry.getVertices()[i] - glm::vec3(1.0f, 0.0f, 0.0f));
        widest = std::max(widest, distance);
        narrowest = std::min(narrowest, distance);
    }
    // A mitre at a 90 degree turn stretches the ring by 1 / cos(45 degrees), about 1.414, within
    // the XZ plane of the path; across that plane, along Y, it keeps the plain radius.
    EXPECT_NEAR(widest, 0.05f * 1.41f, 2e-3f);
    EXPECT_NEAR(narrowest, 0.05f, 1e-4f);
}

class PathTubeDrawTest : public AuxRenderablesTest {};

TEST_F(PathTubeDrawTest, TheTubeIsDrawnAlongItsPathAndPickedOnIt)
{
    constexpr glm::uvec2 Size{48, 48};
    const world::Camera camera = frontCamera(Size);
    auto geometry = std::make_shared<PathRenderableGeometry>(
        std::vector<glm::vec3>{glm::vec3(-1.5f, -0.5f, 0.0f), glm::vec3(1.5f, -0.5f, 0.0f)}, None, None);
    const std::shared_ptr<PathRenderable> tube =
        auxrenderables::AuxRenderablesManager::Instantiate<PathRenderable>(geometry, nullptr);
    tube->setVisible(true);
    manager->add(tube);
    const std::vector<glm::vec4> texels = drawFrame(Size, camera);
    // All three lie well within the path's ends at -1.5 and 1.5. The mirrored points at y = 0.5
    // are a whole unit off a tube of radius 0.05, so their texels must be exactly untouched.
    for (const float x : {-1.0f, 0.0f, 1.0f}) {
        const glm::vec4 on = at(texels, Size, pixelOf(camera, Size, glm::vec3(x, -0.5f, 0.0f)));
        EXPECT_GT(on.r, 0.3f) << x;
        EXPECT_EQ(at(texels, Size, pixelOf(camera, Size, glm::vec3(x, 0.5f, 0.0f))), glm::vec4(0.0f)) << x;
    }
    // The ray runs down -Z onto the axis at z = 0, so the nearest hit is the front of the tube at
    // z = 0.05, not its back at -0.05.
    const auto hit = manager->pick(glm::vec3(0.0f, -0.5f, 3.0f), glm::vec3(0.0f, 0.0f, -1.0f));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->renderable, tube);
    EXPECT_NEAR(hit->position.z, 0.05f, 1e-3f) << "on the tube's surface";
    // Checked last so that it covers both the drawing and the picking.
    EXPECT_EQ(validationErrors(), "");
}

} // namespace pathtubestest
} // namespace vistrel::renderer::rl::testing
