#pragma once

// The view volume of a camera: a view matrix, a reverse-depth projection matrix and their
// derived values, which are computed on first use and cached until a setter changes the
// matrices. The base of the world's camera; copyable. Not thread-safe: one thread at a time.
//
// Reconstruction constants handed to shaders:
// - getXYToPos() = (sx, sy, ox, oy): for a screen position (u, v) in [0, 1] with v = 0 at the
//   top, the view-space x and y are ((u sx + ox) L, (v sy + oy) L) for a perspective frustum at
//   linear depth L (distance in front of the eye), and (u sx + ox, v sy + oy) for an
//   orthographic one.
// - getDepthToPos() = (a, b): a stored depth d gives the linear depth L = a / (d + b) for a
//   perspective frustum and L = a + b d for an orthographic one.

#include "foundation/math/Aabb.h"
#include "foundation/math/BoundingBox.h"
#include "foundation/math/FrustumWindow.h"
#include "foundation/math/ProjectionType.h"
#include "foundation/math/TPlane.h"

#include <array>
#include <cstddef>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class Frustum {
public:
    // Identity view, the given projection and clip planes (derived from the projection when
    // none are given).
    Frustum(ProjectionType type, const glm::mat4& projection, std::optional<glm::vec2> clipPlanes = std::nullopt);

    // Looks from the position along the normalised view direction with the given up (right
    // derived from view and up unless given).
    virtual void setupViewMatrix(const glm::vec3& position, const glm::vec3& view, const glm::vec3& up,
                                 std::optional<glm::vec3> right = std::nullopt);
    // The same with view = orientation (0, 0, -1) and up = orientation (0, 1, 0).
    virtual void setupViewMatrix(const glm::vec3& position, const glm::quat& orientation);
    // Stores the view matrix unchanged.
    virtual void updateViewMatrix(const glm::mat4& view);
    virtual ~Frustum();

    Frustum(const Frustum&) = default;
    Frustum& operator=(const Frustum&) = default;

    ProjectionType getProjectionType() const noexcept { return m_projectionType; }
    const glm::mat4& getViewMatrix() const noexcept { return m_viewAndProjection[0]; }
    const glm::mat4& getProjectionMatrix() const noexcept { return m_viewAndProjection[1]; }
    // The view matrix followed by the projection matrix: 32 floats, column-major.
    const float* getViewAndProjectionMatrixData() const noexcept;

    // Stores the projection and the clip planes (derived again on demand when none are given).
    void updateProjectionMatrix(const glm::mat4& projection, std::optional<glm::vec2> clipPlanes = std::nullopt);
    // Stores OrthoProjection(window, clipPlanes), the clip planes and the window as near window.
    void updateOrthoProjectionMatrix(const FrustumWindow& window, const glm::vec2& clipPlanes);
    // Stores near and far and rewrites the depth terms of the projection.
    void updateClipPlanes(const glm::vec2& clipPlanes);
    // (near, far): the stored values, else derived from the projection (perspective:
    // near = m[3][2] / (1 + m[2][2]), far = m[3][2] / m[2][2]; orthographic:
    // near = (m[3][2] - 1) / m[2][2], far = m[3][2] / m[2][2]) and stored.
    glm::vec2 getClipPlanes() const;

    // projection * view.
    const glm::mat4& getViewProjMatrix() const;
    const glm::mat4& getInverseViewMatrix() const;
    const glm::mat4& getInverseProjMatrix() const;

    glm::vec3 getPosition() const;
    // Unit vectors in world space.
    glm::vec3 getView() const;
    glm::vec3 getUp() const;
    glm::vec3 getRight() const;
    // The orientation that turns -Z to the view and +Y to the up vector.
    glm::quat getRotation() const;
    glm::vec3 getNearPlaneCenter() const;

    // The six planes of projection * view with normals pointing inwards, normalised: left,
    // right, top, bottom (the side planes in pairs), near, far.
    const std::array<TPlane<float>, 6>& getFrustumPlanes() const;

    // True when all points lie on the negative side (signed distance <= 0) of one plane.
    template <std::size_t N>
    bool cullBoxPoints(const std::array<glm::vec3, N>& points) const
    {
        for (const TPlane<float>& plane : getFrustumPlanes()) {
            bool allOutside = true;
            for (const glm::vec3& point : points) {
                if (plane.dotCoords(point) > 0.0f) {
                    allOutside = false;
                    break;
                }
            }
            if (allOutside) {
                return true;
            }
        }
        return false;
    }
    // True when the box lies completely outside (an invalid box is always culled).
    bool cullBox(const BoundingBox& box) const;
    bool cullBox(const Aabb& box) const;

    FrustumWindow getNearWindow() const;
    // (right - left) / (top - bottom) of the near window.
    float getAspect() const;
    glm::vec4 getXYToPos() const;
    glm::vec2 getDepthToPos() const;

    // The radius of a sphere enclosing the slice of the frustum between the two view distances;
    // writes the sphere's centre.
    float getApproxBoundingSphere(glm::vec3& centre, const glm::vec2& nearFar) const;
    // The nearest and farthest view depth of the box's corners in this frustum's view. For a
    // perspective frustum the near depth is not below 0, so far <= near when the box is not in
    // front. An invalid box gives (0, 0).
    glm::vec2 calcTightNearAndFarZFromMatrices(const Aabb& box, ProjectionType type) const;

    // The corners of the frustum of a view-projection matrix: the inverse applied to the
    // device points (-1,-1,1), (-1,1,1), (1,1,1), (1,-1,1) (near plane), then the same with
    // depth 0 (far plane), each divided by its w. Point i + 4 lies opposite point i.
    static std::array<glm::vec3, 8> CalculateFrustumPointsFromViewProjection(const glm::mat4& viewProjection);
    static FrustumWindow NearFrustumWindowFromProjectionMatrix(const glm::mat4& projection, ProjectionType type,
                                                               std::optional<glm::vec2> clipPlanes = std::nullopt);
    static glm::vec4 XYToPos(const FrustumWindow& window, const glm::dvec2& clipPlanes, ProjectionType type);
    // Derives (near, far) from a projection matrix (see getClipPlanes).
    static glm::vec2 ClipPlanesFromProjection(const glm::mat4& projection, ProjectionType type);

protected:
    // Drops every derived value; called by every setter.
    void invalidate() noexcept;
    // Switches between perspective and orthographic; the matrices stay until rebuilt.
    void setProjectionType(ProjectionType type) noexcept
    {
        m_projectionType = type;
        invalidate();
    }

private:
    struct Cache {
        std::optional<glm::mat4> viewProj;
        std::optional<glm::mat4> inverseView;
        std::optional<glm::mat4> inverseProj;
        std::optional<FrustumWindow> nearWindow;
        std::optional<std::array<TPlane<float>, 6>> planes;
    };

    ProjectionType m_projectionType;
    std::array<glm::mat4, 2> m_viewAndProjection;
    mutable std::optional<glm::vec2> m_clipPlanes;
    mutable Cache m_cache;
};
