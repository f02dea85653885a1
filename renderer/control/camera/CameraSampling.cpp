// The camera: shading resolution under subsampling and upscaling, and the temporal jitter.

#include "control/camera/Camera.h"

#include "foundation/math/MathUtils.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::world {

void Camera::setSubsampleOrUpscaleFactor(float subsample, float upscale) noexcept
{
    m_upscaleFactor = std::max(upscale, 1.0f);
    m_subsampleFactor = upscale > 1.0f ? 1.0f : subsample;
}

glm::vec2 Camera::GetScaledResolution(glm::uvec2 resolution, float factor, unsigned level)
{
    return glm::ceil(glm::vec2(util::math::GetMipLevelResolution(resolution, level)) * factor);
}

glm::vec2 Camera::getShadingResolution(unsigned level) const
{
    const float scale = m_subsampleFactor < 1.0f ? m_subsampleFactor : 1.0f / m_upscaleFactor;
    return GetScaledResolution(m_resolution, scale, level);
}

glm::vec2 Camera::getSubsampleRatio(unsigned level) const
{
    const glm::vec2 mip(util::math::GetMipLevelResolution(m_resolution, level));
    return glm::ceil(mip * m_subsampleFactor) / mip;
}

glm::vec2 Camera::getUpsampleFactor() const
{
    return glm::vec2(m_resolution) / getShadingResolution(0);
}

glm::vec2 Camera::getSubsampleResolution(glm::uvec2 resolution, unsigned level) const
{
    return GetScaledResolution(resolution, m_subsampleFactor, level);
}

glm::vec4 Camera::getShadingResolutionSubSampleRatio(unsigned level) const
{
    return glm::vec4(getShadingResolution(level), getSubsampleRatio(level));
}

glm::mat4 Camera::getSubsampleMatrix() const
{
    const glm::vec2 ratio = getSubsampleRatio(0);
    return glm::mat4(glm::vec4(ratio.x, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, ratio.y, 0.0f, 0.0f),
                     glm::vec4(0.0f, 0.0f, 1.0f, 0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

glm::mat4 Camera::GetProjToPixels(glm::uvec2 resolution)
{
    const glm::vec2 half = glm::vec2(resolution) / 2.0f;
    return glm::mat4(glm::vec4(half.x, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, half.y, 0.0f, 0.0f),
                     glm::vec4(0.0f, 0.0f, 1.0f, 0.0f), glm::vec4(half.x, half.y, 0.0f, 1.0f));
}

glm::mat4 Camera::getPixelProjectionMat4() const
{
    return GetProjToPixels(glm::uvec2(getShadingResolution(0))) * getProjectionMatrix();
}

glm::mat4 Camera::getUvProjectionMat4() const
{
    return TO_UV * getProjectionMatrix();
}

glm::vec2 Camera::getScaledJitterOffset() const
{
    return m_jitterOffset ? 2.0f * *m_jitterOffset / getShadingResolution(0) : glm::vec2(0.0f);
}

void Camera::jitterFrustum(const glm::vec2& offsetInPixels)
{
    m_jitterOffset = offsetInPixels;
    const glm::vec2 j = 2.0f * offsetInPixels / getShadingResolution(0);
    glm::mat4 projection = getProjectionMatrix();
    if (getProjectionType() == ProjectionType::Orthographic) {
        projection[3][0] -= j.x;
        projection[3][1] -= j.y;
    } else {
        projection[2][0] += j.x;
        projection[2][1] += j.y;
    }
    updateProjectionMatrix(projection, getClipPlanes());
}

glm::mat4 Camera::getUnjitteredProjectionMat4() const
{
    glm::mat4 projection = getProjectionMatrix();
    if (!m_jitterOffset) {
        return projection;
    }
    const glm::vec2 j = getScaledJitterOffset();
    if (getProjectionType() == ProjectionType::Orthographic) {
        projection[3][0] += j.x;
        projection[3][1] += j.y;
    } else {
        projection[2][0] -= j.x;
        projection[2][1] -= j.y;
    }
    return projection;
}

void Camera::resetJitter()
{
    const glm::mat4 projection = getUnjitteredProjectionMat4();
    updateProjectionMatrix(projection, getClipPlanes());
    m_jitterOffset.reset();
}

glm::mat4 Camera::getUnjitteredViewProjectionMat4() const
{
    return getUnjitteredProjectionMat4() * getViewMatrix();
}

glm::vec4 Camera::getXYToPosUnjittered() const
{
    const glm::vec2 planes = getClipPlanes();
    const FrustumWindow window =
        NearFrustumWindowFromProjectionMatrix(getUnjitteredProjectionMat4(), getProjectionType(), planes);
    return XYToPos(window, glm::dvec2(planes), getProjectionType());
}

glm::vec2 Camera::performStereoScreenCoordinatesTransformation(const glm::vec2& p, bool halfWidth) const
{
    const float x = p.x < 0.5f ? 2.0f * p.x : 2.0f * (p.x - 0.5f);
    const float y = halfWidth ? static_cast<float>((static_cast<double>(p.y) - 0.5) * 2.0 + 0.5) : p.y;
    return {x, y};
}

} // namespace vistrel::renderer::world
