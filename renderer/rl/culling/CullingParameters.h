#pragma once

// What the caller of one cull chooses: the shape of the view volume, the culling mode (frustum
// only, or frustum and occlusion in two phases) and a forced level of detail.

#include <cstdint>

namespace vistrel::renderer::rl {

struct CullingParameters {
    enum class FrustumType : std::int32_t {
        PERSPECTIVE = 0,
        ORTHO = 1,
        SPHERE_VOLUME = 2,
        HEMISPHERE_VOLUME = 3,
    };
    // As a culling parameter, NewlyVisible (1) asks for frustum culling only and any other value
    // for frustum and occlusion culling. As a drawing argument it selects the result set:
    // NewlyVisible the new results, anything else the previous ones.
    enum class CullingResultType : std::int32_t {
        Previous = 0,
        NewlyVisible = 1,
    };

    FrustumType frustumType = FrustumType::PERSPECTIVE;
    CullingResultType resultType = CullingResultType::Previous;
    // -1 for none.
    std::int32_t forceLod = -1;
};

} // namespace vistrel::renderer::rl
