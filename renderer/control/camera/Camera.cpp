// The camera: construction, view setters, projection rules and clip planes.

#include "control/camera/Camera.h"

#include "cvars/CVarRegistry.h"
#include "foundation/math/MathUtils.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <glm/geometric.hpp>

namespace vistrel::renderer::world {

namespace {

constexpr float TWO_POINT_PITCH_LIMIT = 3.1395926f;

glm::uvec2 atLeastOne(glm::uvec2 resolution) noexcept
{
    return {std::max(resolution.x, 1u), std::max(resolution.y, 1u)};
}

} // namespace

const glm::mat4 Camera::TO_UV{
    {0.5f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.0f, 1.0f}};

bool didParameterChange(float a, float b) noexcept
{
    return std::fabs(a - b) > 0.00001f;
}

void ApplyTwoPointPitchToProjMatrix(glm::mat4& projection, float pitch) noexcept
{
    projection[2][1] = 2.0f * pitch;
}

glm::vec2 calculateOrthoWindowScaleForResolution(const glm::uvec2& resolution, const glm::vec2& windowSize) noexcept
{
    const glm::vec2 ratio = glm::vec2(resolution) / windowSize;
    if (ratio.x > ratio.y) {
        return {ratio.x / ratio.y, 1.0f};
    }
    return {1.0f, ratio.y / ratio.x};
}

Camera::Camera(ProjectionType type)
    : Frustum(type, glm::mat4(1.0f))
{
}

Camera::Camera(float fov, CameraParams::FovType fovType, glm::uvec2 resolution, glm::vec2 clipPlanes)
    : Frustum(ProjectionType::Perspective, glm::mat4(1.0f), clipPlanes)
    , m_resolution(atLeastOne(resolution))
    , m_fov(fov)
    , m_fovType(fovType)
{
    applyPerspectiveRule();
}

Camera::Camera(const glm::mat4& projection, unsigned width, std::optional<glm::vec2> clipPlanes)
    : Frustum(ProjectionType::Perspective, projection, clipPlanes)
    , m_fov(util::math::GetVerticalFovFromProjection(projection))
    , m_fovType(CameraParams::VERTICAL)
{
    const auto height = static_cast<unsigned>(std::lround(static_cast<double>(width) / getAspect()));
    m_resolution = atLeastOne({width, height});
}

Camera::Camera(const glm::mat4& projection, glm::uvec2 resolution, glm::vec2 clipPlanes)
    : Frustum(ProjectionType::Perspective, projection, clipPlanes)
    , m_resolution(atLeastOne(resolution))
    , m_fov(util::math::GetVerticalFovFromProjection(projection))
    , m_fovType(CameraParams::VERTICAL)
{
}

Camera::Camera(const glm::vec4& window, glm::vec2 clipPlanes)
    : Frustum(ProjectionType::Orthographic, glm::mat4(1.0f))
{
    setupOrthoProjectionMatrix(window, clipPlanes);
}

Camera::Camera(float left, float right, float bottom, float top, glm::vec2 clipPlanes)
    : Camera(glm::vec4(left, right, bottom, top), clipPlanes)
{
}

Camera::Camera(const glm::mat4& projection, std::optional<glm::vec2> clipPlanes)
    : Frustum(ProjectionType::Orthographic, projection, clipPlanes)
{
}

Camera::Camera(const Camera& other)
    : Frustum(other)
{
    *this = other;
}

Camera& Camera::operator=(const Camera& other)
{
    if (this == &other) {
        return *this;
    }
    Frustum::operator=(other);
    m_resolution = other.m_resolution;
    m_jitterOffset = other.m_jitterOffset;
    m_dofAmount = other.m_dofAmount;
    m_focalPoint = other.m_focalPoint;
    m_dofAutofocus = other.m_dofAutofocus;
    m_fov = other.m_fov;
    m_fovType = other.m_fovType;
    m_twoPoint = other.m_twoPoint;
    m_twoPointPitch = other.m_twoPointPitch;
    m_orthoWindow = other.m_orthoWindow;
    m_aspectScaledOrthoWindow.reset();
    m_exposure = other.m_exposure;
    m_autoexposure = other.m_autoexposure;
    m_subsampleFactor = other.m_subsampleFactor;
    m_upscaleFactor = other.m_upscaleFactor;
    return *this;
}

Camera::~Camera() = default;

void Camera::setupViewMatrix(const glm::vec3& position, const glm::vec3& view, const glm::vec3& up,
                             std::optional<glm::vec3> right)
{
    Frustum::setupViewMatrix(position, view, up, right);
    applyTwoPointProjection();
}

void Camera::setupViewMatrix(const glm::vec3& position, const glm::quat& orientation)
{
    // The frustum's own quaternion setter would come back through the virtual setter above.
    Frustum::setupViewMatrix(position, orientation * glm::vec3(0.0f, 0.0f, -1.0f),
                             orientation * glm::vec3(0.0f, 1.0f, 0.0f), orientation * glm::vec3(1.0f, 0.0f, 0.0f));
    applyTwoPointProjection();
}

void Camera::updateViewMatrix(const glm::mat4& view)
{
    Frustum::updateViewMatrix(view);
    applyTwoPointProjection();
}

void Camera::setRotation(const glm::quat& rotation)
{
    setupViewMatrix(getPosition(), rotation);
}

void Camera::setRotationByEuler(float pitch, float yaw, float roll)
{
    setRotation(util::math::QuatFromEuler({pitch, yaw, roll}));
}

void Camera::setRotation(const glm::vec3& first, const glm::vec3& second)
{
    setupViewMatrix(getPosition(), glm::normalize(second), glm::normalize(first));
}

glm::mat3 Camera::getRotationMat3() const
{
    return glm::mat3(getViewMatrix());
}

namespace {

// The horizontal axis about which a change of pitch turns a view: across the view direction. For
// a view straight up or down, the camera's own right axis.
glm::vec3 pitchAxis(const glm::quat& rotation)
{
    const glm::vec3 view = rotation * glm::vec3(0.0f, 0.0f, -1.0f);
    const glm::vec3 across = glm::cross(view, glm::vec3(0.0f, 1.0f, 0.0f));
    return glm::length(across) > 1e-5f ? glm::normalize(across) : rotation * glm::vec3(1.0f, 0.0f, 0.0f);
}

// The view's pitch: its angle above the horizon, whatever way it faces (Euler angles of a view
// that faces away from -Z put the turn into their first component).
float pitchOf(const glm::quat& rotation)
{
    const glm::vec3 view = glm::normalize(rotation * glm::vec3(0.0f, 0.0f, -1.0f));
    return std::asin(std::clamp(view.y, -1.0f, 1.0f));
}

} // namespace

glm::quat Camera::rotationWithPitch(float pitch) const
{
    const glm::quat rotation = getRotation();
    return glm::normalize(glm::angleAxis(pitch - pitchOf(rotation), pitchAxis(rotation)) * rotation);
}

glm::quat Camera::getRotationWithTwoPointPitch() const
{
    return m_twoPoint ? rotationWithPitch(m_twoPointPitch) : getRotation();
}

glm::vec3 Camera::getViewWithTwoPointPitch() const
{
    return getRotationWithTwoPointPitch() * glm::vec3(0.0f, 0.0f, -1.0f);
}

glm::vec3 Camera::getNormalizedViewWithTwoPointPitch() const
{
    return glm::normalize(getViewWithTwoPointPitch());
}

glm::vec3 Camera::getUpWithTwoPointPitch() const
{
    return getRotationWithTwoPointPitch() * glm::vec3(0.0f, 1.0f, 0.0f);
}

glm::vec3 Camera::getRightWithTwoPointPitch() const
{
    return getRotationWithTwoPointPitch() * glm::vec3(1.0f, 0.0f, 0.0f);
}

glm::vec3 Camera::getRenderPosition() const
{
    return getProjectionType() == ProjectionType::Orthographic ? getNearPlaneCenter() : getPosition();
}

void Camera::setFov(CameraParams::FovType type, float fov)
{
    if (type == m_fovType && !didParameterChange(fov, m_fov)) {
        return;
    }
    m_fovType = type;
    m_fov = fov;
    if (getProjectionType() == ProjectionType::Perspective) {
        applyPerspectiveRule();
    }
}

float Camera::getVerticalFov() const
{
    const float aspect = static_cast<float>(m_resolution.x) / static_cast<float>(m_resolution.y);
    return m_fovType == CameraParams::VERTICAL ? m_fov : util::math::GetVerticalFov(m_fov, aspect);
}

float Camera::getHorizontalFov() const
{
    const float aspect = static_cast<float>(m_resolution.x) / static_cast<float>(m_resolution.y);
    return m_fovType == CameraParams::HORIZONTAL ? m_fov : util::math::GetHorizontalFov(m_fov, aspect);
}

void Camera::setResolution(glm::uvec2 resolution)
{
    m_resolution = atLeastOne(resolution);
    const float aspect = static_cast<float>(m_resolution.x) / static_cast<float>(m_resolution.y);
    if (std::fabs(aspect - getAspect()) <= 0.00001f) {
        return;
    }
    if (getProjectionType() == ProjectionType::Orthographic) {
        updateOrthoProjectionMatrixFromParameters(std::nullopt);
    } else {
        applyPerspectiveRule();
    }
}

void Camera::applyPerspectiveRule()
{
    updatePerspectiveProjectionMatrixFromParameters(getVerticalFov(), std::nullopt);
}

void Camera::updatePerspectiveProjectionMatrixFromParameters(float verticalFov, std::optional<glm::vec2> clipPlanes)
{
    const glm::vec2 planes = clipPlanes.value_or(getClipPlanes());
    updateProjectionMatrix(util::math::PerspectiveProjection(verticalFov, static_cast<float>(m_resolution.x),
                                                             static_cast<float>(m_resolution.y), planes),
                           planes);
}

void Camera::updateOrthoProjectionMatrixFromParameters(std::optional<glm::vec2> clipPlanes)
{
    const glm::vec2 planes = clipPlanes.value_or(getClipPlanes());
    const glm::vec4 window = CalculateAspectScaledOrthoWindow(m_orthoWindow, glm::vec2(m_resolution));
    m_aspectScaledOrthoWindow = window;
    updateOrthoProjectionMatrix(FrustumWindow{window.x, window.y, window.z, window.w}, planes);
}

void Camera::setupOrthoProjectionMatrix(const glm::vec4& window, glm::vec2 clipPlanes)
{
    updateOrthoProjectionMatrix(FrustumWindow{window.x, window.y, window.z, window.w}, clipPlanes);
}

glm::vec4 Camera::getOrthoWindow() const
{
    const FrustumWindow w = getNearWindow();
    return {static_cast<float>(w.left), static_cast<float>(w.right), static_cast<float>(w.bottom),
            static_cast<float>(w.top)};
}

glm::vec4 Camera::getAspectRatioScaledOrthoWindow() const
{
    if (!m_aspectScaledOrthoWindow) {
        m_aspectScaledOrthoWindow = CalculateAspectScaledOrthoWindow(m_orthoWindow, glm::vec2(m_resolution));
    }
    return *m_aspectScaledOrthoWindow;
}

glm::vec4 Camera::getOrthoWindowUnjittered() const
{
    return getAspectRatioScaledOrthoWindow();
}

glm::vec4 Camera::CalculateAspectScaledOrthoWindow(const glm::vec4& window, const glm::vec2& resolution) noexcept
{
    const glm::vec2 whole = glm::trunc(resolution);
    const glm::vec2 size(window.y - window.x, window.w - window.z);
    const glm::vec2 ratio = whole / size;
    glm::vec4 result = window;
    if (ratio.x > ratio.y) {
        result.x *= ratio.x / ratio.y;
        result.y *= ratio.x / ratio.y;
    } else {
        result.z *= ratio.y / ratio.x;
        result.w *= ratio.y / ratio.x;
    }
    return result;
}

glm::vec4 Camera::ApplyOrthoWindowMinimumSize(const glm::vec4& window, const CVarRegistry& registry) noexcept
{
    const float minimum = registry.r_orthoWindowZoomMinimumSize.value;
    glm::vec4 result = window;
    if (minimum >= window.y - window.x) {
        const float centre = (window.x + window.y) * 0.5f;
        result.x = centre - minimum * 0.5f;
        result.y = centre + minimum * 0.5f;
    }
    if (minimum >= window.w - window.z) {
        const float centre = (window.z + window.w) * 0.5f;
        result.z = centre - minimum * 0.5f;
        result.w = centre + minimum * 0.5f;
    }
    return result;
}

void Camera::applyTwoPointProjection()
{
    if (!m_twoPoint) {
        return;
    }
    // The view turned level about the horizontal axis across it; its up and roll stay.
    const glm::quat q = util::math::QuatFromLookAtUp(getView(), getUp());
    const float pitch = std::clamp(pitchOf(q), -TWO_POINT_PITCH_LIMIT, TWO_POINT_PITCH_LIMIT);
    const glm::quat level = glm::normalize(glm::angleAxis(-pitch, pitchAxis(q)) * q);
    Frustum::setupViewMatrix(getPosition(), level * glm::vec3(0.0f, 0.0f, -1.0f), level * glm::vec3(0.0f, 1.0f, 0.0f),
                             level * glm::vec3(1.0f, 0.0f, 0.0f));
    glm::mat4 projection = getProjectionMatrix();
    ApplyTwoPointPitchToProjMatrix(projection, pitch);
    updateProjectionMatrix(projection, getClipPlanes());
    m_twoPointPitch = pitch;
}

void Camera::adjustClippingPlanesToBoundingBox(const Aabb& box, float maxFar, bool fixedNear)
{
    if (!box.isValid()) {
        return;
    }
    const glm::vec2 tight = calcTightNearAndFarZFromMatrices(box, ProjectionType::Perspective);
    float nearPlane = std::max(0.05f, std::min(tight.x, fixedNear ? 0.05f : FLT_MAX));
    nearPlane = std::min(nearPlane, maxFar);
    const float farPlane = std::min(maxFar, tight.y);
    nearPlane = std::min(nearPlane, farPlane - 0.1f);
    updateClipPlanes({nearPlane, farPlane});
}

} // namespace vistrel::renderer::world
