#pragma once

// A sound source of the world: which file, where, how loud, over which distances. A value type;
// the setters keep the limits (volume at most 100, distances of at least 0.1, the largest one at
// most 100), the constructors take their values as given. The world file stores it field by
// field (id, file, maximal volume, minimal distance, maximal distance, position).

#include "world/entities/EntityId.h"

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

namespace vistrel::renderer::sound {

class SoundSourceParams {
public:
    static constexpr std::uint32_t DefaultMaxVolume = 90;
    static constexpr float DefaultMinDist = 1.0f;
    static constexpr float DefaultMaxDist = 20.0f;

    // An api source with short id 0 at the origin, no file: what the world file reader fills.
    SoundSourceParams();
    SoundSourceParams(world::EntityId id, std::wstring filepath, const glm::vec3& position);
    SoundSourceParams(world::EntityId id, std::wstring filepath, float x, float y, float z);

    world::EntityId getID() const noexcept { return id; }
    void setID(world::EntityId value) noexcept { id = value; }
    std::wstring getFilepath() const { return filepath; }
    void setFilepath(std::wstring value) { filepath = std::move(value); }
    const glm::vec3& getPosition() const noexcept { return position; }
    void setPosition(const glm::vec3& value) noexcept { position = value; }
    void setPosition(float x, float y, float z) noexcept { position = glm::vec3(x, y, z); }

    std::uint32_t getMaxVolume() const noexcept { return maxVolume; }
    float getMinDist() const noexcept { return minDist; }
    float getMaxDist() const noexcept { return maxDist; }
    // min(value, 100).
    void setMaxVolume(std::uint32_t value) noexcept;
    // max(value, 0.1); NaN gives 0.1.
    void setMinDist(float value) noexcept;
    // Within 0.1 to 100; NaN gives 100.
    void setMaxDist(float value) noexcept;
    // 1 / max(maxDist - minDist, 2^-23): the slope of the linear fall between the two distances.
    float getDenomReciprocal() const noexcept;

    bool operator==(const SoundSourceParams& other) const = default;

    // Public for the world file's field-by-field record.
    world::EntityId id;
    std::wstring filepath;
    glm::vec3 position{0.0f};
    std::uint32_t maxVolume = DefaultMaxVolume;
    float minDist = DefaultMinDist;
    float maxDist = DefaultMaxDist;
};

} // namespace vistrel::renderer::sound
