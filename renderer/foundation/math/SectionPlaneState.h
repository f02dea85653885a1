#pragma once

// A section plane a x + b y + c z = d given as (a, b, c, d). It is enabled when the vector is not
// zero; a default one is disabled and yields the zero plane.

#include <optional>

#include <glm/vec4.hpp>

class SectionPlaneState {
public:
    SectionPlaneState() noexcept = default;
    explicit SectionPlaneState(const glm::vec4& plane) noexcept
        : m_plane(plane)
    {
    }

    bool isEnabled() const noexcept { return m_plane != glm::vec4(0.0f); }
    const glm::vec4& getPlane() const noexcept { return m_plane; }
    std::optional<glm::vec4> getPlaneIfEnabled() const noexcept
    {
        return isEnabled() ? std::optional<glm::vec4>(m_plane) : std::nullopt;
    }

    bool operator==(const SectionPlaneState& other) const noexcept { return m_plane == other.m_plane; }
    bool operator!=(const SectionPlaneState& other) const noexcept { return !(*this == other); }

private:
    glm::vec4 m_plane{0.0f};
};
