#pragma once

// Raw models of simple procedural shapes for console commands and test scenes: one material
// group over the whole mesh, proxy type box. `valid` tells success.

#include "world/models/ModelDataRaw.h"

#include <glm/vec3.hpp>

namespace vistrel::renderer::world {

class ModelLoaderProcedural {
public:
    // A grid of subdivisions x subdivisions quads spanned by the two edges from the origin.
    static ModelDataRaw CreateParallelogram(const glm::vec3& origin, const glm::vec3& edge0, const glm::vec3& edge1,
                                            int subdivisions);
    // The six faces of the parallelepiped spanned by the three edges from the origin.
    static ModelDataRaw CreateBox(const glm::vec3& origin, const glm::vec3& edge0, const glm::vec3& edge1,
                                  const glm::vec3& edge2, int subdivisions);
    // The axis-aligned cube of edge length `edge` from the origin, normals outwards.
    static ModelDataRaw CreateCube(const glm::vec3& origin, float edge, int subdivisions);
    static ModelDataRaw CreateIcoSphere(const glm::vec3& centre, float radius, int subdivisions);
};

} // namespace vistrel::renderer::world
