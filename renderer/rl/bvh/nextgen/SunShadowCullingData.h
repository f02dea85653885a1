#pragma once

// The candidates of a sun-shadow box test and what their boxes are grown by. Each candidate is a
// placed box (a model's or a meshlet's, in its own space) with the first three rows of its world
// matrix; the box grows by half of 1.5 shadow-map texels and, where the sun is sampled in a cone,
// by the cone's spread over the distance from the box to the far side of the scene, both divided
// by the candidate's scale on each axis.

#include "rl/geometry/IndexCollectorManager.h"

#include "foundation/math/Aabb.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rl {
class ShadowGeneratorDirectional;
}

namespace vistrel::renderer::rl::bvh::nextgen::detail {

// The culling shaders' per-candidate record: the world matrix's first three rows, the rest zero.
struct CullingInstanceData {
    std::array<float, 12> rows{};
    std::array<float, 20> rest{};
};
static_assert(sizeof(CullingInstanceData) == 128);

using BoundingBoxInstanceData = IndexCollectorManager::BoundingBoxInstanceData;

struct ShadowMapParams {
    ShadowMapParams() = default;
    ShadowMapParams(const CVarRegistry& registry, const ShadowGeneratorDirectional& sunShadowGenerator);

    // The sun's scene box, held by whoever read it (the generator, or a copy taken of it).
    const Aabb* sceneBounds = nullptr;
    // Width and height of the sun camera's view volume.
    glm::vec2 frustumExtents{0.0f};
    float texelTolerance = 0.0f;
    float sunConeTangent = 0.0f;
    // The direction the light travels.
    glm::vec3 lightDirection{0.0f, 0.0f, -1.0f};
};

struct SunShadowCullingData {
    std::vector<CullingInstanceData> instanceData;
    std::vector<BoundingBoxInstanceData> boundingBoxData;
};

// tan(degrees) rounded up to the next float when the nearest one lies below the exact value.
float coneTangentRoundedUp(double degrees);

// Appends one candidate: `box` in its own space, `scale` its transform's scale, `worldMatrix`
// its placement and `lightDirectionInModel` the light direction carried into its space.
void addToCullingData(SunShadowCullingData& data, const Aabb& box, const glm::vec3& scale, const glm::mat4& worldMatrix,
                      const glm::vec4& lightDirectionInModel, const ShadowMapParams& params);

// The light direction carried into an entity's own space as a point (w divided out).
glm::vec4 lightDirectionInModelSpace(const glm::mat4& inverseWorldMatrix, const glm::vec3& lightDirection);

} // namespace vistrel::renderer::rl::bvh::nextgen::detail
