#pragma once

// The renderer's camera: a frustum with everything needed to rebuild its projection from the
// user's parameters (resolution, field of view, orthographic window, two-point perspective) and
// the settings that travel with a view (depth of field, exposure, subsample and upscale
// factors, jitter). Every view the renderer draws is a `Camera` copied by value.
//
// Not thread-safe: const getters fill caches, so other threads work on copies. No operation
// throws; degenerate input propagates as infinities or NaN.
//
// Slices: Camera.cpp (construction, view, projection), CameraParamsConversion.cpp (the
// interface's record and the console lines), CameraScreen.cpp (rays and screen points),
// CameraSampling.cpp (shading resolution and jitter).

#include "foundation/math/Aabb.h"
#include "foundation/math/Frustum.h"

#include "api/public/CameraParams.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {

// True when the values differ by more than 0.00001.
bool didParameterChange(float a, float b) noexcept;
// Moves the two-point pitch into the projection: m[2][1] = 2 pitch.
void ApplyTwoPointPitchToProjMatrix(glm::mat4& projection, float pitch) noexcept;
// Per-axis factors that widen an orthographic window of `windowSize` to the resolution's aspect.
glm::vec2 calculateOrthoWindowScaleForResolution(const glm::uvec2& resolution, const glm::vec2& windowSize) noexcept;

class Camera : public Frustum {
public:
    // The matrix mapping device x and y from [-1, 1] to [0, 1], depth unchanged.
    static const glm::mat4 TO_UV;
    // How close to the vertical the view may pitch while two-point projection is on.
    static constexpr float MIN_PITCH_OFFSET_FROM_VERTICAL_TO_AVOID_TWO_POINT_PERSP_PROBLEMS_RAD = 0.002f;

    explicit Camera(ProjectionType type);
    // Perspective.
    Camera(float fov, CameraParams::FovType fovType, glm::uvec2 resolution, glm::vec2 clipPlanes);
    Camera(const glm::mat4& projection, unsigned width, std::optional<glm::vec2> clipPlanes);
    Camera(const glm::mat4& projection, glm::uvec2 resolution, glm::vec2 clipPlanes);
    // Orthographic from exactly this window (left, right, bottom, top).
    Camera(const glm::vec4& window, glm::vec2 clipPlanes);
    Camera(float left, float right, float bottom, float top, glm::vec2 clipPlanes);
    // Orthographic with the projection unchanged.
    Camera(const glm::mat4& projection, std::optional<glm::vec2> clipPlanes);
    Camera(const Camera& other);
    Camera& operator=(const Camera& other);
    ~Camera() override;

    // View setters: each ends with the two-point step.
    void setupViewMatrix(const glm::vec3& position, const glm::vec3& view, const glm::vec3& up,
                         std::optional<glm::vec3> right = std::nullopt) override;
    void setupViewMatrix(const glm::vec3& position, const glm::quat& orientation) override;
    void updateViewMatrix(const glm::mat4& view) override;
    void setRotation(const glm::quat& rotation);
    void setRotationByEuler(float pitch, float yaw, float roll);
    // Looks along `second` with `first` as up, at the current position.
    void setRotation(const glm::vec3& first, const glm::vec3& second);

    glm::mat3 getRotationMat3() const;
    // The orientation as the user sees it: the two-point pitch put back.
    glm::quat getRotationWithTwoPointPitch() const;
    glm::vec3 getViewWithTwoPointPitch() const;
    glm::vec3 getNormalizedViewWithTwoPointPitch() const;
    glm::vec3 getUpWithTwoPointPitch() const;
    glm::vec3 getRightWithTwoPointPitch() const;
    glm::vec3 getRenderPosition() const;

    void setFov(CameraParams::FovType type, float fov);
    float getVerticalFov() const;
    float getHorizontalFov() const;
    CameraParams::FovType getFovType() const noexcept { return m_fovType; }
    void setResolution(glm::uvec2 resolution);
    glm::uvec2 getResolution() const noexcept { return m_resolution; }
    void updatePerspectiveProjectionMatrixFromParameters(float verticalFov, std::optional<glm::vec2> clipPlanes);
    void updateOrthoProjectionMatrixFromParameters(std::optional<glm::vec2> clipPlanes);
    void setupOrthoProjectionMatrix(const glm::vec4& window, glm::vec2 clipPlanes);
    // The window of the current projection (jitter included).
    glm::vec4 getOrthoWindow() const;
    const glm::vec4& getRequestedOrthoWindow() const noexcept { return m_orthoWindow; }
    void setRequestedOrthoWindow(const glm::vec4& window) noexcept { m_orthoWindow = window; }
    glm::vec4 getAspectRatioScaledOrthoWindow() const;
    glm::vec4 getOrthoWindowUnjittered() const;
    static glm::vec4 CalculateAspectScaledOrthoWindow(const glm::vec4& window, const glm::vec2& resolution) noexcept;
    static glm::vec4 ApplyOrthoWindowMinimumSize(const glm::vec4& window, const CVarRegistry& registry) noexcept;
    bool isTwoPointProjection() const noexcept { return m_twoPoint; }
    bool getIsTwoPoint() const noexcept { return m_twoPoint; }
    float getTwoPointPitch() const noexcept { return m_twoPointPitch; }
    void applyTwoPointProjection();
    void adjustClippingPlanesToBoundingBox(const Aabb& box, float maxFar, bool fixedNear);

    float getDofAmount() const noexcept { return m_dofAmount; }
    float getFocalPoint() const noexcept { return m_focalPoint; }
    void setFocalPoint(float focalPoint) noexcept { m_focalPoint = focalPoint; }
    bool getDofAutofocus() const noexcept { return m_dofAutofocus; }
    float getExposure() const noexcept { return m_exposure; }
    bool getAutoexposure() const noexcept { return m_autoexposure; }
    float getSubsampleFactor() const noexcept { return m_subsampleFactor; }
    float getUpscaleFactor() const noexcept { return m_upscaleFactor; }
    const std::optional<glm::vec2>& getJitterOffset() const noexcept { return m_jitterOffset; }

    // Shading resolution under subsampling or upscaling, and jitter (CameraSampling.cpp).
    void setSubsampleOrUpscaleFactor(float subsample, float upscale) noexcept;
    bool isSubsampleActive() const noexcept { return m_subsampleFactor < 1.0f; }
    bool isUpsamplingActive() const noexcept { return m_subsampleFactor < 1.0f || m_upscaleFactor > 1.0f; }
    glm::vec2 getShadingResolution(unsigned level) const;
    glm::vec2 getSubsampleRatio(unsigned level) const;
    glm::vec2 getUpsampleFactor() const;
    // A resolution's mip level under the subsample factor alone (upscaling ignored).
    glm::vec2 getSubsampleResolution(glm::uvec2 resolution, unsigned level) const;
    // The shading resolution in x, y and the subsample ratio in z, w.
    glm::vec4 getShadingResolutionSubSampleRatio(unsigned level) const;
    glm::mat4 getSubsampleMatrix() const;
    // Clip space to pixels of a resolution ((0, 0) at the corner clip space calls (-1, -1)).
    static glm::mat4 GetProjToPixels(glm::uvec2 resolution);
    // The projection to shading-resolution pixels and to texture coordinates.
    glm::mat4 getPixelProjectionMat4() const;
    glm::mat4 getUvProjectionMat4() const;
    static glm::vec2 GetScaledResolution(glm::uvec2 resolution, float factor, unsigned level);
    void jitterFrustum(const glm::vec2& offsetInPixels);
    void resetJitter();
    glm::vec2 getScaledJitterOffset() const;
    glm::mat4 getUnjitteredProjectionMat4() const;
    glm::mat4 getUnjitteredViewProjectionMat4() const;
    glm::vec4 getXYToPosUnjittered() const;
    glm::vec2 performStereoScreenCoordinatesTransformation(const glm::vec2& screen, bool halfWidth) const;

    // The ray through a normalised screen point ((0, 0) top-left); false for a coordinate above 1
    // or NaN (negative coordinates pass), leaving the outputs untouched (CameraScreen.cpp).
    bool getRayOriginAndDirection(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const;
    std::pair<glm::vec3, glm::vec3> getRayOriginAndDirectionWithNoOutOfScreenCheck(const glm::vec2& screen) const;
    // A point of a window of `windowResolution` pixels to this camera's image.
    glm::vec2 performWindowResolutionScreenCoordinatesTransformation(const glm::vec2& screen,
                                                                     const glm::uvec2& windowResolution) const;
    // A point of the window mirroring a headset to this camera's eye image: its central part.
    glm::vec2 performHMDScreenCoordinatesTransformation(const glm::vec2& screen,
                                                        const glm::uvec2& windowResolution) const;
    // The uniform scale that makes a model spanning -1 to 1 cover `sizeInPixels` of the image's
    // height at `position`.
    glm::mat3 getConstantScreenSizeMatrix(const glm::vec3& position, float sizeInPixels) const;

    CameraParams getCameraParams() const;
    void updateFromParams(const CameraParams& params);
    // Position, up and view, nine "%f" numbers joined by "_": the value of `r_camera`.
    std::string getCameraCVarString() const;
    std::vector<std::string> getCameraStateAsCVarLinesForExport() const;

private:
    void setDefaults() noexcept;
    // Vertical fov from the stored one, then the perspective projection with the current clip
    // planes.
    void applyPerspectiveRule();
    // Orthographic: from the requested window; perspective: the rule, then the two-point step.
    void rebuildProjection();
    glm::quat rotationWithPitch(float pitch) const;

    glm::uvec2 m_resolution{1, 1};
    std::optional<glm::vec2> m_jitterOffset;
    float m_dofAmount = 0.0f;
    float m_focalPoint = 2.0f;
    bool m_dofAutofocus = true;
    float m_fov = 1.5707964f;
    CameraParams::FovType m_fovType = CameraParams::HORIZONTAL;
    bool m_twoPoint = false;
    float m_twoPointPitch = 0.0f;
    glm::vec4 m_orthoWindow{0.0f, 1.0f, 0.0f, 1.0f};
    mutable std::optional<glm::vec4> m_aspectScaledOrthoWindow;
    float m_exposure = 0.5f;
    bool m_autoexposure = true;
    float m_subsampleFactor = 1.0f;
    float m_upscaleFactor = 1.0f;
};

} // namespace vistrel::renderer::world
