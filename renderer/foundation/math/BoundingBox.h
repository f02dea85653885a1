#pragma once

// Oriented box: an axis-aligned box in its own (local) space and the 4x4 matrix that places it.
// The default box is empty (invalid) with the identity matrix.

#include "foundation/math/Aabb.h"

#include <array>
#include <utility>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class BoundingBox {
public:
    // Answer of intersection(): first tells whether the boxes overlap, second how deeply (the
    // smallest overlap of the two boxes' projections over the separating axes; 0 when apart).
    struct Intersection : std::pair<bool, float> {
        using std::pair<bool, float>::pair;
        operator bool() const noexcept { return first; }
    };

    BoundingBox();
    BoundingBox(const Aabb& localBox, const glm::mat4& transform);

    const Aabb& getAabb() const noexcept { return m_aabb; }
    const glm::mat4& getTransform() const noexcept { return m_transform; }
    void setAabb(const Aabb& box) noexcept { m_aabb = box; }
    void setTransform(const glm::mat4& transform) noexcept { m_transform = transform; }

    bool isValid() const noexcept { return m_aabb.isValid(); }
    // Whether an element of the local box or of the matrix is infinite.
    bool hasInf() const noexcept;

    // The eight corners of the local box transformed as points (getPoints() order of Aabb).
    std::array<glm::vec3, 8> getPoints() const noexcept;
    // The world-space axis-aligned box around the corners; empty when this box is invalid.
    Aabb getTransformedAabb() const noexcept;
    glm::vec3 getCenterInWorldCoordinates() const noexcept;
    // The minimum or maximum corner transformed by the matrix and divided by its w.
    glm::vec3 getProjectedTransformedMin() const noexcept;
    glm::vec3 getProjectedTransformedMax() const noexcept;

    // The lengths of the matrix's first three columns.
    glm::vec3 getScale() const noexcept;
    // The local half-extents scaled by the matrix's scale: their largest component.
    float getMaxRadiusScaled() const noexcept;
    // Surface area and volume of the transformed box, in world units.
    float getSurfaceArea() const noexcept;
    float getVolume() const noexcept;

    // Whether the point, taken into local space with the inverse matrix, lies in the local box.
    bool isInside(const glm::vec3& point) const noexcept;
    // Length of (point - nearest point of the box) with each component multiplied by scale; 0
    // inside.
    float getScaledDistance(const glm::vec3& point, const glm::vec3& scale) const noexcept;

    // Separating-axis test of two oriented boxes (face normals of both and the cross products of
    // their edges). Touching boxes overlap. An invalid box overlaps nothing.
    Intersection intersection(const BoundingBox& other) const noexcept;
    // The overlap depth of intersection(); 0 when the boxes do not overlap.
    float intersectionDepth(const BoundingBox& other) const noexcept;

private:
    Aabb m_aabb;
    glm::mat4 m_transform;
};
