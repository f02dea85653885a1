/*
 * Builds view and projection matrices and derives from them what culling, shaders and shadow
 * fitting need: inverses, planes, window, corners. Setters write one of the two matrices and then
 * clear the cache; getters fill a cache entry on first use and often build on one another, so
 * planes come from the view-projection matrix and the aspect from the near window. Stored depth is
 * reversed, 1 at the near plane and 0 at the far plane, and the eye looks along -Z in view space.
 * Clip planes sit outside the cache, so a setter that changes the projection must also assign
 * them.
 */
#include "foundation/math/Frustum.h"

#include "foundation/math/MathUtils.h"

#include <algorithm>
#include <cfloat>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

Frustum::Frustum(ProjectionType type, const glm::mat4& projection, std::optional<glm::vec2> clipPlanes)
    : m_projectionType(type)
    , m_viewAndProjection{glm::mat4(1.0f), projection}
    , m_clipPlanes(clipPlanes)
{
}

Frustum::~Frustum() = default;

// The rows of the rotation part are right, up and minus forward, and the last column moves the
// position to the origin. With position (0, 0, 5) and view (0, 0, -1), m[3][2] is -5, so the world
// origin lands at z = -5, five units in front of the eye.
void Frustum::setupViewMatrix(const glm::vec3& position, const glm::vec3& view, const glm::vec3& up,
                              std::optional<glm::vec3> right)
{
    const glm::vec3 f = glm::normalize(view);
    // The given up only serves to find the right vector; the stored up is recomputed as u, which
    // keeps it perpendicular to the view. Without an explicit right, view and up must not be
    // parallel, or the cross product is zero and normalising it gives no usable direction.
    const glm::vec3 s = right ? glm::normalize(*right) : glm::normalize(glm::cross(f, up));
    const glm::vec3 u = glm::cross(s, f);
    glm::mat4 m(1.0f);
    m[0][0] = s.x;
    m[1][0] = s.y;
    m[2][0] = s.z;
    m[0][1] = u.x;
    m[1][1] = u.y;
    m[2][1] = u.z;
    m[0][2] = -f.x;
    m[1][2] = -f.y;
    m[2][2] = -f.z;
    m[3][0] = -glm::dot(s, position);
    m[3][1] = -glm::dot(u, position);
    m[3][2] = glm::dot(f, position);
    m_viewAndProjection[0] = m;
    invalidate();
}

// Passes the right vector as well, so no cross product with up can degenerate. The call is
// virtual: a derived class that overrides the vector overload also receives orientations through
// it.
void Frustum::setupViewMatrix(const glm::vec3& position, const glm::quat& orientation)
{
    setupViewMatrix(position, orientation * glm::vec3(0.0f, 0.0f, -1.0f), orientation * glm::vec3(0.0f, 1.0f, 0.0f),
                    orientation * glm::vec3(1.0f, 0.0f, 0.0f));
}

void Frustum::updateViewMatrix(const glm::mat4& view)
{
    m_viewAndProjection[0] = view;
    invalidate();
}

// Points into the object itself, so later setters change the floats behind the pointer and it must
// not outlive the frustum.
const float* Frustum::getViewAndProjectionMatrixData() const noexcept
{
    return &m_viewAndProjection[0][0][0];
}

void Frustum::updateProjectionMatrix(const glm::mat4& projection, std::optional<glm::vec2> clipPlanes)
{
    m_viewAndProjection[1] = projection;
    // Storing an empty optional here matters: it makes getClipPlanes derive the planes from the
    // new matrix instead of returning the previous ones.
    m_clipPlanes = clipPlanes;
    invalidate();
}

void Frustum::updateOrthoProjectionMatrix(const FrustumWindow& window, const glm::vec2& clipPlanes)
{
    m_viewAndProjection[1] =
        util::math::OrthoProjection(static_cast<float>(window.left), static_cast<float>(window.right),
                                    static_cast<float>(window.bottom), static_cast<float>(window.top), clipPlanes);
    m_clipPlanes = clipPlanes;
    invalidate();
    // Has to follow invalidate, which would erase it. Keeping the given window preserves its
    // double precision, which a trip through the float matrix would lose.
    m_cache.nearWindow = window;
}

// Only the two depth terms of the matrix change, so field of view or extent stay as they were. The
// cache still has to go, since a perspective near window scales with the near distance.
void Frustum::updateClipPlanes(const glm::vec2& clipPlanes)
{
    if (m_projectionType == ProjectionType::Perspective) {
        util::math::UpdateClipPlanesOfProjection(m_viewAndProjection[1], clipPlanes);
    } else {
        util::math::UpdateClipPlanesOfOrtho(m_viewAndProjection[1], clipPlanes);
    }
    m_clipPlanes = clipPlanes;
    invalidate();
}

// Inverts the depth terms written by the projection builders. For near 1 and far 5 both kinds hold
// m[2][2] = 0.25 and m[3][2] = 1.25: perspective gives 1.25 / 1.25 = 1 and 1.25 / 0.25 = 5,
// orthographic gives 0.25 / 0.25 = 1 and again 5.
glm::vec2 Frustum::ClipPlanesFromProjection(const glm::mat4& m, ProjectionType type)
{
    if (type == ProjectionType::Perspective) {
        return glm::vec2(m[3][2] / (1.0f + m[2][2]), m[3][2] / m[2][2]);
    }
    return glm::vec2((m[3][2] - 1.0f) / m[2][2], m[3][2] / m[2][2]);
}

glm::vec2 Frustum::getClipPlanes() const
{
    if (!m_clipPlanes) {
        m_clipPlanes = ClipPlanesFromProjection(m_viewAndProjection[1], m_projectionType);
    }
    return *m_clipPlanes;
}

// The view is applied first, as glm multiplies column vectors from the left. The returned
// reference points into the cache and ends with the next setter call; the same holds for the other
// getters that return cached references.
const glm::mat4& Frustum::getViewProjMatrix() const
{
    if (!m_cache.viewProj) {
        m_cache.viewProj = m_viewAndProjection[1] * m_viewAndProjection[0];
    }
    return *m_cache.viewProj;
}

const glm::mat4& Frustum::getInverseViewMatrix() const
{
    if (!m_cache.inverseView) {
        m_cache.inverseView = glm::inverse(m_viewAndProjection[0]);
    }
    return *m_cache.inverseView;
}

const glm::mat4& Frustum::getInverseProjMatrix() const
{
    if (!m_cache.inverseProj) {
        m_cache.inverseProj = glm::inverse(m_viewAndProjection[1]);
    }
    return *m_cache.inverseProj;
}

// The inverse view maps view space to world space, so its columns are the camera's right, up and
// backward axes and, last, its position. The direction getters normalise because updateViewMatrix
// accepts a matrix with scale.
glm::vec3 Frustum::getPosition() const
{
    return glm::vec3(getInverseViewMatrix()[3]);
}

glm::vec3 Frustum::getView() const
{
    return glm::normalize(-glm::vec3(getInverseViewMatrix()[2]));
}

glm::vec3 Frustum::getUp() const
{
    return glm::normalize(glm::vec3(getInverseViewMatrix()[1]));
}

glm::vec3 Frustum::getRight() const
{
    return glm::normalize(glm::vec3(getInverseViewMatrix()[0]));
}

glm::quat Frustum::getRotation() const
{
    return glm::normalize(glm::quat_cast(glm::mat3(getRight(), getUp(), -getView())));
}

// The point on the view axis at the near distance; for an off-centre window this is not the middle
// of the window.
glm::vec3 Frustum::getNearPlaneCenter() const
{
    return getPosition() + getView() * getClipPlanes().x;
}

const std::array<TPlane<float>, 6>& Frustum::getFrustumPlanes() const
{
    if (!m_cache.planes) {
        const glm::mat4& m = getViewProjMatrix();
        // glm indexes by column first, so a row is gathered across the four columns. Dotting row i
        // with a world point gives clip coordinate i.
        const auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        const glm::vec4 r0 = row(0);
        const glm::vec4 r1 = row(1);
        const glm::vec4 r2 = row(2);
        const glm::vec4 r3 = row(3);
        // Each plane is one clip condition rewritten as a value that is positive inside: x > -w
        // becomes r3 + r0, x < w becomes r3 - r0. Because depth is reversed, z < w (r3 - r2) is
        // the near plane and z > 0 (r2 alone) the far one.
        m_cache.planes = std::array<TPlane<float>, 6>{
            TPlane<float>(r3 + r0), TPlane<float>(r3 - r0), TPlane<float>(r3 - r1),
            TPlane<float>(r3 + r1), TPlane<float>(r3 - r2), TPlane<float>(r2),
        };
    }
    return *m_cache.planes;
}

// The planes are tested one at a time, so a box beyond a corner of the frustum may be kept
// although it lies outside; false therefore does not prove visibility.
bool Frustum::cullBox(const BoundingBox& box) const
{
    if (!box.isValid()) {
        return true;
    }
    return cullBoxPoints(box.getPoints());
}

bool Frustum::cullBox(const Aabb& box) const
{
    if (!box.isValid()) {
        return true;
    }
    return cullBoxPoints(box.getPoints());
}

FrustumWindow Frustum::NearFrustumWindowFromProjectionMatrix(const glm::mat4& m, ProjectionType type,
                                                             std::optional<glm::vec2> clipPlanes)
{
    FrustumWindow window;
    if (type == ProjectionType::Perspective) {
        // Solves for the view-space x and y that project to -1 and 1 at z = -n. With n = 0.5,
        // m[0][0] = 2 and m[2][0] = 0, left and right are -0.25 and 0.25. An orthographic extent
        // does not depend on depth, so that branch ignores the clip planes.
        const double n = clipPlanes ? clipPlanes->x : ClipPlanesFromProjection(m, type).x;
        window.left = n * (-1.0 + m[2][0]) / m[0][0];
        window.right = n * (1.0 + m[2][0]) / m[0][0];
        window.bottom = n * (-1.0 + m[2][1]) / m[1][1];
        window.top = n * (1.0 + m[2][1]) / m[1][1];
    } else {
        window.left = (-1.0 - m[3][0]) / m[0][0];
        window.right = (1.0 - m[3][0]) / m[0][0];
        window.bottom = (-1.0 - m[3][1]) / m[1][1];
        window.top = (1.0 - m[3][1]) / m[1][1];
    }
    return window;
}

FrustumWindow Frustum::getNearWindow() const
{
    if (!m_cache.nearWindow) {
        m_cache.nearWindow =
            NearFrustumWindowFromProjectionMatrix(m_viewAndProjection[1], m_projectionType, getClipPlanes());
    }
    return *m_cache.nearWindow;
}

float Frustum::getAspect() const
{
    const FrustumWindow w = getNearWindow();
    return static_cast<float>((w.right - w.left) / (w.top - w.bottom));
}

glm::vec4 Frustum::XYToPos(const FrustumWindow& window, const glm::dvec2& clipPlanes, ProjectionType type)
{
    // Dividing by near turns the window into extents at depth 1, ready to be multiplied by linear
    // depth. The height is negated because v runs downwards from the top.
    const double scale = type == ProjectionType::Perspective ? 1.0 / clipPlanes.x : 1.0;
    return glm::vec4(static_cast<float>((window.right - window.left) * scale),
                     static_cast<float>(-(window.top - window.bottom) * scale), static_cast<float>(window.left * scale),
                     static_cast<float>(window.top * scale));
}

glm::vec4 Frustum::getXYToPos() const
{
    return XYToPos(getNearWindow(), glm::dvec2(getClipPlanes()), m_projectionType);
}

glm::vec2 Frustum::getDepthToPos() const
{
    const glm::vec2 clip = getClipPlanes();
    const float n = clip.x;
    const float f = clip.y;
    if (m_projectionType == ProjectionType::Perspective) {
        // Solves the projection's depth equation for L. With near 1 and far 5 this is (1.25,
        // 0.25): depth 1 gives 1.25 / 1.25 = 1 and depth 0 gives 1.25 / 0.25 = 5.
        return glm::vec2(n * f / (f - n), n / (f - n));
    }
    return glm::vec2(f, n - f);
}

float Frustum::getApproxBoundingSphere(glm::vec3& centre, const glm::vec2& nearFar) const
{
    const FrustumWindow window = getNearWindow();
    const float n = getClipPlanes().x;
    const glm::mat4& toWorld = getInverseViewMatrix();
    std::array<glm::vec3, 8> corners;
    for (int slice = 0; slice < 2; ++slice) {
        const float depth = nearFar[slice];
        // A perspective window grows in proportion to depth: a right edge of 0.25 at near 0.5
        // becomes 5 at depth 10.
        const float scale = m_projectionType == ProjectionType::Perspective ? depth / n : 1.0f;
        for (int i = 0; i < 4; ++i) {
            const double x = (i & 1) ? window.right : window.left;
            const double y = (i & 2) ? window.top : window.bottom;
            const glm::vec4 viewPoint(static_cast<float>(x) * scale, static_cast<float>(y) * scale, -depth, 1.0f);
            corners[slice * 4 + i] = glm::vec3(toWorld * viewPoint);
        }
    }
    // The centre is the mean of the eight corners and the radius the largest distance to one, so
    // the sphere encloses the slice but need not be the smallest that does.
    centre = glm::vec3(0.0f);
    for (const glm::vec3& c : corners) {
        centre += c;
    }
    centre /= 8.0f;
    float radius = 0.0f;
    for (const glm::vec3& c : corners) {
        radius = std::max(radius, glm::length(c - centre));
    }
    return radius;
}

glm::vec2 Frustum::calcTightNearAndFarZFromMatrices(const Aabb& box, ProjectionType type) const
{
    if (!box.isValid()) {
        return glm::vec2(0.0f);
    }
    float nearest = FLT_MAX;
    float farthest = -FLT_MAX;
    for (const glm::vec3& corner : box.getPoints()) {
        const float depth = -(getViewMatrix() * glm::vec4(corner, 1.0f)).z;
        nearest = std::min(nearest, depth);
        farthest = std::max(farthest, depth);
    }
    if (type == ProjectionType::Perspective) {
        // Corners behind the eye have negative depth. Depths from -2 to 3 give (0, 3) for
        // perspective and (-2, 3) for orthographic; the type argument decides, not the frustum's
        // own type.
        nearest = std::max(nearest, 0.0f);
    }
    return glm::vec2(nearest, farthest);
}

std::array<glm::vec3, 8> Frustum::CalculateFrustumPointsFromViewProjection(const glm::mat4& viewProjection)
{
    static constexpr std::array<glm::vec3, 8> devicePoints = {
        glm::vec3(-1, -1, 1), glm::vec3(-1, 1, 1), glm::vec3(1, 1, 1), glm::vec3(1, -1, 1),
        glm::vec3(-1, -1, 0), glm::vec3(-1, 1, 0), glm::vec3(1, 1, 0), glm::vec3(1, -1, 0),
    };
    const glm::mat4 inverse = glm::inverse(viewProjection);
    std::array<glm::vec3, 8> points;
    for (std::size_t i = 0; i < devicePoints.size(); ++i) {
        const glm::vec4 p = inverse * glm::vec4(devicePoints[i], 1.0f);
        points[i] = glm::vec3(p) / p.w;
    }
    return points;
}

// Leaves the matrices and m_clipPlanes alone.
void Frustum::invalidate() noexcept
{
    m_cache = Cache{};
}
