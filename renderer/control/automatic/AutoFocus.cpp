#include "control/automatic/AutoFocus.h"

#include "foundation/Log.h"
#include "foundation/sampling/SamplingPatterns.h"
#include "physics/IPhysics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>

#include <glm/geometric.hpp>

namespace vistrel::renderer::world {

void AutoFocus::takeResult(std::vector<physics::RayTestResult> results, double frameSeconds, float speed)
{
    float nearest = std::numeric_limits<float>::max();
    bool anyHit = false;
    for (const physics::RayTestResult& result : results) {
        if (result.hit) {
            anyHit = true;
            nearest = std::min(nearest, result.distance * 1.02f);
        }
    }
    if (!anyHit) {
        return;
    }
    if (m_instantUpdateRequested) {
        m_instantUpdateRequested = false;
        m_focalPoint = nearest;
        return;
    }
    const float a = std::pow(m_focalPoint, 0.33333334f);
    const float b = std::pow(nearest, 0.33333334f);
    const auto limit = static_cast<float>(static_cast<double>(speed) * frameSeconds);
    const float step = std::min(limit, std::max(-limit, b - a));
    m_focalPoint = std::pow(a + step, 3.0f);
}

void AutoFocus::update(double frameSeconds, const Camera& camera, float speed)
{
    // A frame without a usable duration moves nothing.
    if (frameSeconds == 0.0 || !std::isfinite(frameSeconds)) {
        return;
    }
    if (m_pending.valid()) {
        if (m_pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return;
        }
        std::vector<physics::RayTestResult> results;
        try {
            results = m_pending.get();
        } catch (const std::future_error& error) {
            // The physics world refused the batch (its worker has stopped): the focus stays.
            LOGW << "Automatic focus: the ray batch was not run: " << error.what();
        }
        takeResult(std::move(results), frameSeconds, speed);
    }
    const float t = std::tan(camera.getHorizontalFov() / 2.0f);
    const float w = 0.8f * t;
    const float h = 0.8f * t / camera.getAspect();
    const glm::vec3 view = camera.getViewWithTwoPointPitch();
    const glm::vec3 right = camera.getRightWithTwoPointPitch();
    const glm::vec3 up = camera.getUpWithTwoPointPitch();
    const glm::vec3 eye = camera.getPosition();
    std::vector<physics::RayTestRequest> rays;
    rays.reserve(32);
    for (unsigned j = 0; j < 32; ++j) {
        const glm::vec2 uv = SamplingPatterns::Hammersley(j, 32);
        const glm::vec3 direction = glm::normalize(view + right * (uv.x - 0.5f) * w + up * (uv.y - 0.5f) * h);
        rays.push_back({eye, eye + 1000.0f * direction});
    }
    m_pending =
        m_physics.rayTestBatchAsync(rays, physics::CollisionType::ALL, static_cast<physics::CollisionType>(0x123));
}

} // namespace vistrel::renderer::world
