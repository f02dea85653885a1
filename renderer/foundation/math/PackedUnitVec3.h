#pragma once

// A direction packed into one 32-bit word by the octahedral encoding: bits 0-15 hold the signed
// 16-bit first coordinate, bits 16-31 the second, both fixed-point in [-1, 1] scaled by 32767.
// Every mesh stores its normals and tangents in this form; shaders decode it the same way as
// unpack().

#include <cstddef>
#include <cstdint>

#include <glm/vec3.hpp>

class PackedUnitVec3 {
public:
    PackedUnitVec3() noexcept = default;
    // Packs the direction; the input need not be normalised. A vector of length exactly 0, or
    // with a coordinate that is NaN or infinite, packs to 0.
    explicit PackedUnitVec3(const glm::vec3& direction) noexcept
        : m_packed(Pack(direction))
    {
    }

    static PackedUnitVec3 FromPacked(std::uint32_t packed) noexcept
    {
        PackedUnitVec3 result;
        result.m_packed = packed;
        return result;
    }

    std::uint32_t getPacked() const noexcept { return m_packed; }
    // The unit direction (the packed word 0 decodes to +Z).
    glm::vec3 unpack() const noexcept { return Unpack(m_packed); }

    bool operator==(const PackedUnitVec3& other) const noexcept { return m_packed == other.m_packed; }
    bool operator!=(const PackedUnitVec3& other) const noexcept { return m_packed != other.m_packed; }

    static std::uint32_t Pack(const glm::vec3& direction) noexcept;
    static glm::vec3 Unpack(std::uint32_t packed) noexcept;
    // Packs count directions; gives the same words as packing one by one.
    static void PackArray(const glm::vec3* directions, std::size_t count, PackedUnitVec3* out) noexcept;

    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(m_packed);
    }

private:
    std::uint32_t m_packed = 0;
};

static_assert(sizeof(PackedUnitVec3) == 4, "PackedUnitVec3 is one 32-bit word");
