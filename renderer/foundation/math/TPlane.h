#pragma once

// A plane dot(normal, x) + d = 0. Points with a positive signed distance (dotCoords) lie on the
// side the normal points to.

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

template <typename T>
class TPlane {
public:
    using vec3 = glm::vec<3, T, glm::defaultp>;
    using vec4 = glm::vec<4, T, glm::defaultp>;

    TPlane()
        : normal(T(0), T(1), T(0))
        , d(T(0))
    {
    }
    TPlane(const vec3& planeNormal, T distance)
        : normal(planeNormal)
        , d(distance)
    {
    }
    // (a, b, c, d) as they come out of a matrix row combination; scaled so that the normal has
    // unit length (a zero normal is kept as it is).
    explicit TPlane(const vec4& coefficients)
        : normal(coefficients)
        , d(coefficients.w)
    {
        normalize();
    }
    // Through three points: normal = normalize((p1 - p0) x (p2 - p0)), d = -dot(normal, p0).
    TPlane(const vec3& p0, const vec3& p1, const vec3& p2)
        : normal(glm::normalize(glm::cross(p1 - p0, p2 - p0)))
        , d(-glm::dot(normal, p0))
    {
    }

    static TPlane fromPointNormal(const vec3& point, const vec3& planeNormal)
    {
        return TPlane(planeNormal, -glm::dot(planeNormal, point));
    }

    // Signed distance n.p + d (in units of the normal's length).
    T dotCoords(const vec3& point) const { return glm::dot(normal, point) + d; }
    T dotNormal(const vec3& v) const { return glm::dot(normal, v); }

    void normalize()
    {
        const T length = glm::length(normal);
        if (length > T(0)) {
            normal /= length;
            d /= length;
        }
    }

    // Intersects the infinite line through a and b with the plane: false when the line is
    // parallel to it (|dot(normal, a - b)| below 1e-7), else true with the meeting point in hit.
    bool lineHitsPlane(const vec3& a, const vec3& b, vec3& hit) const
    {
        const T denominator = glm::dot(normal, a - b);
        if (std::abs(denominator) < T(1e-7)) {
            return false;
        }
        const T t = dotCoords(a) / denominator;
        hit = a + (b - a) * t;
        return true;
    }

    vec4 asVec4() const { return vec4(normal, d); }

    vec3 normal;
    T d;
};
