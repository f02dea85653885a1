#pragma once

// One slice of the view frustum the sun's cascaded shadow maps cover: an orthographic camera
// looking along the sun's rays, the slice's range of view depths, the layer of the cascade array
// it draws into, its shadow culling registration and the frames (index mod 8) it is redrawn on.

#include "rl/culling/CullingId.h"

#include "control/camera/Camera.h"
#include "rhi/RenderTarget.h"

#include <glm/vec2.hpp>

#include <cstdint>

namespace vistrel::renderer::rl {

// An orthographic camera with the range of view depths (along the view camera's axis) its
// cascade covers.
class CascadedFrustum : public world::Camera {
public:
    CascadedFrustum()
        : world::Camera(-1.0f, 1.0f, -1.0f, 1.0f, glm::vec2(0.0f, 1.0f))
    {
    }

    glm::vec2 getCameraZRange() const noexcept { return m_zRange; }
    void setCameraZRangeBegin(float begin) noexcept { m_zRange.x = begin; }
    void setCameraZRangeEnd(float end) noexcept { m_zRange.y = end; }

private:
    glm::vec2 m_zRange{0.0f, 100.0f};
};

struct SunShadowsCascade {
    CascadedFrustum frustum;
    // One layer of "SunShadowsCascadedArray".
    rhi::RenderTarget renderTarget;
    ShadowCullingId cullingId;
    // Bit n set: redrawn on frames whose index modulo 8 is n.
    uint8_t updateMask = 255;

    bool updatesOnFrame(std::size_t frameIndex) const noexcept { return (updateMask >> (frameIndex % 8)) & 1u; }
};

} // namespace vistrel::renderer::rl
