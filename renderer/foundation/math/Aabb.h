#pragma once

// Axis-aligned box of a minimum and a maximum corner. The default box is empty: minimum at the
// largest finite float and maximum at its negative, so adding anything to it gives that thing's
// box. A box is valid when all six values are finite and the minimum does not exceed the maximum
// on any axis; the measures of an invalid box (dimensions, centre, areas, radius) are 0.
//
// Corner order of getPoints() (and of GetIndices()): bit 0 of the index chooses max.x, bit 1
// max.y, bit 2 max.z, so point 0 is the minimum and point 7 the maximum.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class BoundingBox;

class Aabb {
public:
    // The empty (invalid) box.
    Aabb();
    Aabb(const glm::vec3& min, const glm::vec3& max);
    // The box of one point.
    explicit Aabb(const glm::vec3& point);
    // The union of two boxes (an invalid one adds nothing).
    Aabb(const Aabb& a, const Aabb& b);
    // The box of the positions referenced by indices[firstIndex, firstIndex + indexCount).
    // Index ranges past the index list and indices past the positions are skipped.
    Aabb(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices, std::size_t firstIndex,
         std::size_t indexCount);

    const glm::vec3& getMin() const noexcept { return m_min; }
    const glm::vec3& getMax() const noexcept { return m_max; }
    void setMin(const glm::vec3& min) noexcept { m_min = min; }
    void setMax(const glm::vec3& max) noexcept { m_max = max; }

    bool isValid() const noexcept;
    // Back to the empty box.
    void reset() noexcept;

    // Grows the box to contain the point; a NaN coordinate makes the box invalid.
    void addPoint(const glm::vec3& point) noexcept;
    // Grows the box to enclose the other; an invalid (empty, inverted or non-finite) box adds
    // nothing.
    void addBox(const Aabb& other) noexcept;
    // Grows the box to enclose the eight corners of the oriented box (nothing when it is invalid).
    void addBox(const BoundingBox& other) noexcept;
    // Moves the box by the vector.
    Aabb& operator+=(const glm::vec3& offset) noexcept;

    bool operator==(const Aabb& other) const noexcept { return m_min == other.m_min && m_max == other.m_max; }
    bool operator!=(const Aabb& other) const noexcept { return !(*this == other); }

    // max - min; (0, 0, 0) for an invalid box.
    glm::vec3 getDimensions() const noexcept;
    glm::vec3 getHalfDimensions() const noexcept;
    // The midpoint; (0, 0, 0) for an invalid box.
    glm::vec3 getCenter() const noexcept;
    std::array<glm::vec3, 8> getPoints() const noexcept;

    float getLargestDimension() const noexcept;
    // The area of the largest face.
    float getLargestArea() const noexcept;
    // Half the length of the diagonal.
    float getRadiusMax() const noexcept;
    float getSurfaceArea() const noexcept;
    float getVolume() const noexcept;
    // The axis of the largest extent: 0 unless y or z is larger than x; else 1 unless z is
    // larger than y; else 2. An invalid box has extents 0 and gives 0.
    int maxDim() const noexcept;

    // The origin-centred cube whose half-size is the largest absolute coordinate of the box
    // (the space a billboard model turning about its origin may take).
    Aabb getBillboardBoundingBox() const noexcept;

    // True when on every axis the distance between the centres is at most the sum of the two
    // half-sizes plus that axis's tolerance (touching and gaps up to the tolerance count). An
    // invalid box counts as centre 0 and half-size 0.
    bool aabbIntersection(const Aabb& other, const glm::vec3& tolerance) const noexcept;

    // The corner farthest along the direction (the maximum on axes where it is 0).
    glm::vec3 findSupport(const glm::vec3& direction) const noexcept;

    // Whether the ray origin + t * direction meets the box for some t in [tMin, tMax]; on a hit
    // narrows [tMin, tMax] to the part of the ray inside the box (tMax is then the exit
    // distance). On a miss, or for an invalid box, the interval is left unchanged.
    bool rayIntersection(const glm::vec3& origin, const glm::vec3& direction, float& tMin, float& tMax) const noexcept;

    // Whether the point lies within the box grown by 0.001 on every side.
    bool isInside(const glm::vec3& point) const noexcept;
    // The point clamped into the box.
    glm::vec3 getClosestVertex(const glm::vec3& point) const noexcept;
    // The distance from the point to the box; 0 inside.
    float getDistance(const glm::vec3& point) const noexcept;

    // The 36 indices of the 12 outward-facing (counter-clockwise) triangles of a box drawn from
    // the corners in getPoints() order.
    static const std::array<std::uint32_t, 36>& GetIndices() noexcept;

    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(m_min, m_max);
    }

private:
    glm::vec3 m_min;
    glm::vec3 m_max;
};

// The axis-aligned box around the transformed corners; an invalid box stays empty.
Aabb operator*(const glm::mat4& matrix, const Aabb& box) noexcept;
