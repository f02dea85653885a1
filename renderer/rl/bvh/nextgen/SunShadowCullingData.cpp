/*
 * Prepares the input of the sun-shadow box test: the sun's parameters from its camera and
 * settings, and one matrix record plus one grown box per candidate. ShadowMapParams supplies the
 * texel tolerance and cone tangent from which addToCullingData derives a box's margin. Margins are
 * worked out in world units and then divided by the candidate's scale, because the boxes stay in
 * their own space.
 */
#include "rl/bvh/nextgen/SunShadowCullingData.h"

#include "rl/shadows/ShadowGeneratorDirectional.h"

#include "cvars/CVarRegistry.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vistrel::renderer::rl::bvh::nextgen::detail {

float coneTangentRoundedUp(double degrees)
{
    const double exact = std::tan(degrees * glm::pi<double>() / 180.0);
    float rounded = static_cast<float>(exact);
    // The conversion to float may round down, which would make margins slightly too small. An
    // angle of 0 gives exactly 0 and is not bumped, so it still reads as "no cone" in
    // addToCullingData.
    if (double(rounded) < exact) {
        rounded = std::nextafter(rounded, std::numeric_limits<float>::infinity());
    }
    return rounded;
}

ShadowMapParams::ShadowMapParams(const CVarRegistry& registry, const ShadowGeneratorDirectional& sunShadowGenerator)
    : sceneBounds(&sunShadowGenerator.getSceneBox())
{
    const world::Camera& camera = sunShadowGenerator.getShadowCamera();
    const auto& planes = camera.getFrustumPlanes();
    // Opposite planes have opposing normals, so their offsets add up to the distance between them:
    // offsets 10 and 30 give an extent of 40.
    frustumExtents = glm::vec2(std::abs(planes[0].d + planes[1].d), std::abs(planes[2].d + planes[3].d));
    const float width = sunShadowGenerator.getShadowMapSize().x;
    // The larger extent is spread over the map's width: 200 units over 2000 texels give 0.1 per
    // texel and a tolerance of 0.15.
    texelTolerance = std::max(frustumExtents.x, frustumExtents.y) * 1.5f / width;
    sunConeTangent =
        registry.r_rtxSunSampleCone.value ? coneTangentRoundedUp(registry.r_rtxMaxSunConeAngle.value) : 0.0f;
    lightDirection = camera.getView();
}

glm::vec4 lightDirectionInModelSpace(const glm::mat4& inverseWorldMatrix, const glm::vec3& lightDirection)
{
    glm::vec4 local = inverseWorldMatrix * glm::vec4(lightDirection, 1.0f);
    local /= local.w;
    local.w = 1.0f;
    return local;
}

void addToCullingData(SunShadowCullingData& data, const Aabb& box, const glm::vec3& scale, const glm::mat4& worldMatrix,
                      const glm::vec4& lightDirectionInModel, const ShadowMapParams& params)
{
    CullingInstanceData instance;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // glm indexes by column first, so this transposes into rows; the translation lands in
            // elements 3, 7 and 11.
            instance.rows[size_t(row * 4 + column)] = worldMatrix[column][row];
        }
    }
    data.instanceData.push_back(instance);

    float margin = params.texelTolerance * 0.5f;
    // A NaN tangent counts as a cone too.
    if (!(params.sunConeTangent == 0.0f) && params.sceneBounds) {
        glm::vec4 support = worldMatrix * glm::vec4(box.findSupport(glm::vec3(lightDirectionInModel)), 1.0f);
        support /= support.w;
        float tNear = 0.0f;
        float tFar = std::numeric_limits<float>::max();
        if (params.sceneBounds->rayIntersection(glm::vec3(support), params.lightDirection, tNear, tFar)) {
            // The larger margin wins, they are not summed. With a tolerance of 0.15, a distance of
            // 100 and a tangent of 0.01, max(0.075, 1.0) gives 1.0, or 0.5 locally at scale 2.
            margin = std::max(margin, tFar * params.sunConeTangent);
        }
    }
    const glm::vec3 local = glm::vec3(margin) / scale;
    const glm::vec3 low = box.getMin() - local;
    const glm::vec3 high = box.getMax() + local;
    // The box carries the index of its matrix record, so the record has to be appended first.
    data.boundingBoxData.push_back(
        {low.x, low.y, low.z, uint32_t(data.instanceData.size() - 1), high.x, high.y, high.z, 0u});
}

} // namespace vistrel::renderer::rl::bvh::nextgen::detail
