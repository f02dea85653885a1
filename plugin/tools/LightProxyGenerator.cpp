/*
 * Builds simple meshes that stand in for lights in the host model, choosing the form by the
 * light's dynamic type and, except for rectangles, the size by its luminosity. Meshes are in the
 * light's own frame, with cones opening from the origin along positive z. CreateProxy returns
 * shared vertices with an index list, and ToTriangles unrolls that list for drawing.
 */
#include "LightProxyGenerator.h"

#include "lights/SketchupIesLight.h"
#include "lights/SketchupRectangularLight.h"
#include "lights/SketchupSpotLight.h"

#include <cmath>
#include <numbers>

namespace Vistrel::Sketchup::Plugin::CustomLights {

namespace {

// The constant when it is greater than the value, else the value (so NaN and -inf give it).
double atLeast(double constant, double value)
{
    return constant > value ? constant : value;
}

} // namespace

ProxyMesh LightProxyGenerator::CreateProxy(const Export::SketchupLight& light) const
{
    // Each tenfold rise in luminosity adds 2: 100 gives 4 and 1000 gives 6. Luminosity 0 gives
    // minus infinity, which the minimums below replace.
    const double size = 2.0 * std::log10(light.Luminosity);
    if (const auto* spot = dynamic_cast<const Export::SketchupSpotLight*>(&light)) {
        const double height = atLeast(2.0, size);
        // Half the beam angle lies on each side of the axis. At height 6, a beam of pi / 2 gives
        // tan(pi / 4) * 6, a radius of 6.
        return CreateCone(height, atLeast(1.0, std::tan(spot->BeamAngle / 2.0) * height), 16);
    }
    if (dynamic_cast<const Export::SketchupIesLight*>(&light)) {
        const double height = atLeast(2.0, size);
        return CreateConeSegments(height, atLeast(1.0, 0.5773502691896256 * height), 8);
    }
    if (const auto* area = dynamic_cast<const Export::SketchupRectangularLight*>(&light)) {
        // The sides are halved to centre the rectangle on the origin: a width of 10 spans x from
        // -5 to 5. Both triangles share the diagonal 0-3 and wind the same way, facing positive z.
        const double x = atLeast(2.0, area->Width) / 2.0;
        const double y = atLeast(2.0, area->Length) / 2.0;
        return {{{-x, -y, 0.0}, {x, -y, 0.0}, {-x, y, 0.0}, {x, y, 0.0}}, {0, 1, 3, 0, 3, 2}};
    }
    return CreateSphere(atLeast(1.0, size));
}

std::unique_ptr<BoundingBox> LightProxyGenerator::GetProxyExtents(const Export::SketchupLight& light) const
{
    // A dark light (luminosity 0 or less) has no finite size: its box is its origin, so that the
    // host is never handed infinite extents.
    double size = 2.0 * std::log10(light.Luminosity);
    if (!std::isfinite(size)) {
        size = 0.0;
    }
    auto box = std::make_unique<BoundingBox>();
    if (const auto* spot = dynamic_cast<const Export::SketchupSpotLight*>(&light)) {
        const double r = std::tan(spot->BeamAngle / 2.0) * size;
        // The box runs from the tip at z = 0 to the open end. Luminosity 100 with a beam of pi / 2
        // gives corners (-4, -4, 0) and (4, 4, 4).
        box->Add(std::vector<glm::dvec3>{{-r, -r, 0.0}, {r, r, size}});
    } else if (dynamic_cast<const Export::SketchupIesLight*>(&light)) {
        const double r = 0.5773502691896256 * size;
        box->Add(std::vector<glm::dvec3>{{-r, -r, 0.0}, {r, r, size}});
    } else {
        box->Add(std::vector<glm::dvec3>{{-size, -size, -size}, {size, size, size}});
    }
    return box;
}

ProxyMesh LightProxyGenerator::CreateCone(double height, double radius, int segments)
{
    ProxyMesh mesh;
    mesh.vertices.emplace_back(0.0, 0.0, 0.0);
    for (int i = 0; i < segments; ++i) {
        const double angle = static_cast<double>(i) / segments * std::numbers::pi * 2.0;
        mesh.vertices.emplace_back(radius * std::cos(angle), radius * std::sin(angle), height);
    }
    for (int i = 0; i < segments; ++i) {
        // Vertex 0 is the tip and the ring starts at 1, so the last triangle wraps: with 16
        // segments it is 0, 16, 1. The base stays open.
        mesh.triangles.insert(mesh.triangles.end(), {0, i + 1, i + 1 == segments ? 1 : i + 2});
    }
    return mesh;
}

// Makes separate blades with gaps between them. With 8 segments each blade spans 22.5 degrees and
// starts 45 degrees after the one before.
ProxyMesh LightProxyGenerator::CreateConeSegments(double height, double radius, int segments)
{
    ProxyMesh mesh;
    mesh.vertices.emplace_back(0.0, 0.0, 0.0);
    for (int i = 0; i < segments; ++i) {
        // Every second blade is shortened to three quarters. Scaling radius and height alike keeps
        // it on the same cone.
        const double scale = i % 2 == 0 ? 1.0 : 0.75;
        const int e = 2 * i + 1;
        for (const double angle :
             {(e - 1.0) / segments * std::numbers::pi, e / static_cast<double>(segments) * std::numbers::pi}) {
            mesh.vertices.emplace_back(scale * radius * std::cos(angle), scale * radius * std::sin(angle),
                                       scale * height);
        }
        mesh.triangles.insert(mesh.triangles.end(), {0, 2 * i + 1, 2 * i + 2});
    }
    return mesh;
}

// Approximates the sphere by an icosahedron of 12 vertices and 20 triangles. The divisor puts each
// vertex at the given radius: for 6, x is about 3.154 and a about 5.104, and the root of their
// squared sum is 6.
ProxyMesh LightProxyGenerator::CreateSphere(double radius)
{
    const double x = radius / 1.902113032590307;
    const double a = 1.618033988749895 * x;
    return {{{0, x, a},
             {0, x, -a},
             {0, -x, a},
             {0, -x, -a},
             {x, a, 0},
             {x, -a, 0},
             {-x, a, 0},
             {-x, -a, 0},
             {a, 0, x},
             {-a, 0, x},
             {a, 0, -x},
             {-a, 0, -x}},
            {0, 2, 8,  0, 8,  4, 0, 4,  6, 0, 6, 9, 0, 9, 2, 2, 5, 8, 8, 5, 10, 8, 10, 4, 4, 10, 1,  4, 1,  6,
             6, 1, 11, 6, 11, 9, 9, 11, 7, 9, 7, 2, 2, 7, 5, 3, 5, 7, 3, 7, 11, 3, 11, 1, 3, 1,  10, 3, 10, 5}};
}

std::vector<glm::dvec3> LightProxyGenerator::ToTriangles(const ProxyMesh& mesh) const
{
    std::vector<glm::dvec3> corners;
    corners.reserve(mesh.triangles.size());
    for (const int index : mesh.triangles) {
        // Shared vertices are repeated, so a 16-segment cone yields 48 points. An index outside
        // the mesh throws std::out_of_range.
        corners.push_back(mesh.vertices.at(static_cast<std::size_t>(index)));
    }
    return corners;
}

} // namespace Vistrel::Sketchup::Plugin::CustomLights
