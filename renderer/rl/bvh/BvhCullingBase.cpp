/*
 * The default leaves both outputs untouched, so overriding it is optional.
 */
#include "rl/bvh/BvhCullingBase.h"

namespace vistrel::renderer::rl::bvh {

void BvhCullingBase::generateCullingPlanesForView(const world::Camera&, glm::vec3&, std::vector<TPlane<float>>&) {}

} // namespace vistrel::renderer::rl::bvh
