#pragma once

// A non-indexed triangle list (three consecutive positions per triangle), used for the sky dome,
// light volumes and selection spheres.

#include "foundation/meshes/Mesh.h"

#include <cstddef>

namespace vistrel::renderer::rl::meshes {

class SimpleMesh : public Mesh {
public:
    // Replaces the mesh by a UV sphere of the radius around the origin, with `subdivisions`
    // segments around and subdivisions / 2 (at least 2) rings from pole to pole; outward facing.
    void initializeSphereVertices(float radius, std::size_t subdivisions);
    // Replaces the mesh by the upper (+Y) half of such a sphere with `segments` segments around,
    // closed by no base.
    void initializeHemisphereVertices(float radius, std::size_t segments);

    std::size_t getNumTriangles() const noexcept { return m_positions.size() / 3; }
};

} // namespace vistrel::renderer::rl::meshes
