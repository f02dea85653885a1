// The mesh that stands for a light in the host: its shape by the light's kind, its size by the
// luminosity with the minimum sizes, and the triangles' corners in order.
#include "LightProxyGenerator.h"

#include "lights/SketchupIesLight.h"
#include "lights/SketchupPointLight.h"
#include "lights/SketchupRectangularLight.h"
#include "lights/SketchupSpotLight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Vistrel::Sketchup::Plugin;
using CustomLights::LightProxyGenerator;

namespace {

std::shared_ptr<Export::SketchupLight> spot(double luminosity, double beamDegrees)
{
    auto light = std::make_shared<Export::SketchupSpotLight>();
    light->Luminosity = luminosity;
    // The angle is that of the whole cone, in radians: 60 degrees give about 1.047. The expected
    // radii below therefore use the tangent of half of it.
    light->BeamAngle = beamDegrees / 180.0 * 3.141592653589793;
    return light;
}

std::shared_ptr<Export::SketchupLight> rectangle(double width, double length)
{
    auto light = std::make_shared<Export::SketchupRectangularLight>();
    light->Width = width;
    light->Length = length;
    return light;
}

std::shared_ptr<Export::SketchupLight> ies(double luminosity)
{
    auto light = std::make_shared<Export::SketchupIesLight>();
    light->Luminosity = luminosity;
    return light;
}

std::shared_ptr<Export::SketchupLight> point(double luminosity)
{
    auto light = std::make_shared<Export::SketchupPointLight>();
    light->Luminosity = luminosity;
    return light;
}

} // namespace

TEST(LightProxyGenerator, ShapeAndSizeFollowTheLightsKindAndLuminosity)
{
    // The expected heights fit twice the decimal logarithm of the luminosity: 1000 lm give 2 * 3 =
    // 6. Minimums take over for small results: 0 lm still give a height of 2, a 1 degree beam at
    // 10 lm would have a radius of about 0.017 but gets 1, and the 0.5 wide rectangle becomes 2
    // wide, which puts its corner 1 and 1.5 from the axes.
    const struct {
        const char* name;
        std::shared_ptr<Export::SketchupLight> light;
        std::size_t vertices, triangles;
        // A negative height marks a ball: the loop then checks vertex 1's distance from the origin
        // instead of its z and its distance from the axis.
        double height, radius; // height along +z and the distance of vertex 1 from the axis
    } cases[] = {
        {"spot 1000 lm, 60 degrees", spot(1000, 60), 17, 16, 6.0, std::tan(3.141592653589793 / 6.0) * 6.0},
        {"dim narrow spot", spot(10, 1), 17, 16, 2.0, 1.0},
        {"dark spot", spot(0, 60), 17, 16, 2.0, std::tan(3.141592653589793 / 6.0) * 2.0},
        {"IES 1000 lm", ies(1000), 17, 8, 6.0, 0.5773502691896256 * 6.0},
        {"rectangle 0.5 by 3", rectangle(0.5, 3), 4, 2, 0.0, std::hypot(1.0, 1.5)},
        {"point 1 lm", point(1), 12, 20, -1.0, 1.0},
        {"point 100 lm", point(100), 12, 20, -1.0, 4.0},
    };
    const LightProxyGenerator proxies;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = proxies.CreateProxy(*c.light);
        EXPECT_EQ(c.vertices, mesh.vertices.size());
        EXPECT_EQ(3 * c.triangles, mesh.triangles.size());
        for (const int index : mesh.triangles) {
            // The cast turns a negative index into a huge value, so this one comparison rejects
            // indices on both sides of the range.
            EXPECT_LT(static_cast<std::size_t>(index), mesh.vertices.size());
        }
        const glm::dvec3 first = mesh.vertices.at(1);
        if (c.height >= 0.0) {
            EXPECT_NEAR(c.height, first.z, 1e-12);
            EXPECT_NEAR(c.radius, std::hypot(first.x, first.y), 1e-12);
        } else {
            EXPECT_NEAR(c.radius, std::sqrt(first.x * first.x + first.y * first.y + first.z * first.z), 1e-12)
                << "a ball's corners lie on its sphere";
        }
    }
}

TEST(LightProxyGenerator, ConesCloseTheirFanAndWedgesAlternateInSize)
{
    const auto cone = LightProxyGenerator::CreateCone(2.0, 1.0, 4);
    // Vertex 0 is the tip shared by the whole fan. The last triangle returns to vertex 1; without
    // it a gap would stay between corners 4 and 1.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1}), cone.triangles);
    EXPECT_TRUE(LightProxyGenerator::CreateCone(2.0, 1.0, 0).triangles.empty());

    const auto wedges = LightProxyGenerator::CreateConeSegments(4.0, 2.0, 8);
    EXPECT_NEAR(4.0, wedges.vertices[1].z, 1e-12);
    // With two rim corners to a wedge, vertices 1 and 2 belong to the first and 3 and 4 to the
    // second, so height 4 becomes 4 * 0.75 = 3 at vertex 3.
    EXPECT_NEAR(3.0, wedges.vertices[3].z, 1e-12) << "every second wedge is three quarters";
    EXPECT_NEAR(std::atan2(wedges.vertices[2].y, wedges.vertices[2].x), 3.141592653589793 / 8.0, 1e-12)
        << "each wedge covers half its 45 degree sector";

    // ToTriangles writes out the vertex behind each index, so 4 shared vertices and 6 indices
    // become 6 points.
    const auto corners = LightProxyGenerator().ToTriangles(LightProxyGenerator().CreateProxy(*rectangle(4, 4)));
    ASSERT_EQ(6u, corners.size());
    EXPECT_EQ(glm::dvec3(-2, -2, 0), corners[0]);
    EXPECT_EQ(glm::dvec3(2, 2, 0), corners[2]);
    EXPECT_EQ(glm::dvec3(-2, 2, 0), corners[5]);
}

TEST(LightProxyGenerator, ExtentsFollowTheLuminosityWithoutTheMinimums)
{
    const LightProxyGenerator proxies;
    // Here twice the logarithm counts as it is: 0.1 lm give -2, which would put min above max, and
    // 0 lm give minus infinity, which must not reach the box. The rectangle's box follows the
    // luminosity too, so it reaches 6 on each axis although the sides are 1.
    const struct {
        const char* name;
        std::shared_ptr<Export::SketchupLight> light;
        glm::dvec3 min, max;
    } cases[] = {
        {"spot 1000 lm, 90 degrees", spot(1000, 90), {-6, -6, 0}, {6, 6, 6}},
        {"IES 100 lm",
         ies(100),
         {-0.5773502691896256 * 4, -0.5773502691896256 * 4, 0},
         {0.5773502691896256 * 4, 0.5773502691896256 * 4, 4}},
        {"rectangle 1000 lm", rectangle(1, 1), {-6, -6, -6}, {6, 6, 6}},
        {"point 0.1 lm: corners swapped, still spanned", point(0.1), {-2, -2, -2}, {2, 2, 2}},
        {"dark point: no infinite box", point(0), {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto box = proxies.GetProxyExtents(*c.light);
        ASSERT_TRUE(box->isValid);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(c.min[axis], box->min[axis], 1e-9);
            EXPECT_NEAR(c.max[axis], box->max[axis], 1e-9);
        }
    }
}
