#pragma once

// The small mesh that stands for a light in the host model, in the light's own frame (it shines
// along +z from the origin, inches): a cone for a spot light, a star of thin wedges for an IES
// light, a flat rectangle for a rectangular light and a twenty-sided ball for any other light.
// Its size grows with the luminosity (twice the base-10 logarithm), never below a small minimum.

#include "BoundingBox.h"

#include "lights/SketchupLight.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace Vistrel::Sketchup::Plugin::CustomLights {

struct ProxyMesh {
    std::vector<glm::dvec3> vertices;
    // Three vertex numbers per triangle.
    std::vector<int> triangles;
};

class LightProxyGenerator {
public:
    ProxyMesh CreateProxy(const Export::SketchupLight& light) const;
    // The cone's apex at the origin, its open base at the height.
    static ProxyMesh CreateCone(double height, double radius, int segments);
    // Thin wedges over the first half of each sector; full and three-quarter size alternate.
    static ProxyMesh CreateConeSegments(double height, double radius, int segments);
    // An icosahedron with its corners on the sphere of the radius.
    static ProxyMesh CreateSphere(double radius);
    // The box around the proxy in the light's frame (sizes without the proxy's minimums).
    std::unique_ptr<BoundingBox> GetProxyExtents(const Export::SketchupLight& light) const;
    // The corners of every triangle in order, three per triangle.
    std::vector<glm::dvec3> ToTriangles(const ProxyMesh& mesh) const;
};

} // namespace Vistrel::Sketchup::Plugin::CustomLights
