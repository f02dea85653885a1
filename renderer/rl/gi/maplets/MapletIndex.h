#pragma once

// The name of one maplet: a square tile of a layer of a maplet texture array, which every layer
// cuts as a quadtree (a maplet of size level L covers 1/4^L of a layer, 2^L x 2^L maplets of
// edge E / 2^L texels for a layer edge E). One 32-bit word: the layer in bits 0-15, the position
// inside the level in bits 16-23 (a Morton code: the column's bits at the even bits, the row's at
// the odd ones, so the four children of position p are 4p .. 4p + 3), the level in bits 24-31.
// A layer of 0xFFFF is invalid; operations with no index to give answer 0xFFFFFFFF. A valid index
// never sets bit 31 (levels are at most 4). Also: the userdata payload a meshlet instance carries
// for its maplet. Plain values, no state.

#include <glm/vec2.hpp>

#include <any>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <variant>

namespace vistrel::renderer::rl::gi::maplets {

// 0 (a whole layer) to 4 (the smallest, E / 16 texels).
using MapletSizeLevel = int;
inline constexpr MapletSizeLevel SmallestMapletLevel = 4;

struct MapletIndex {
    uint32_t value = 0xFFFFFFFFu;

    constexpr MapletIndex() = default;
    constexpr explicit MapletIndex(uint32_t word) noexcept
        : value(word)
    {
    }
    constexpr MapletIndex(uint32_t layer, uint32_t level, uint32_t position) noexcept
        : value((layer & 0xFFFFu) | ((position & 0xFFu) << 16) | ((level & 0xFFu) << 24))
    {
    }
    static constexpr MapletIndex Invalid() noexcept { return MapletIndex(); }

    constexpr uint32_t layer() const noexcept { return value & 0xFFFFu; }
    constexpr uint32_t position() const noexcept { return (value >> 16) & 0xFFu; }
    constexpr uint32_t level() const noexcept { return value >> 24; }
    constexpr bool isValid() const noexcept { return layer() != 0xFFFFu; }

    // Maplets per layer at a level: 1, 4, 16, 64, 256.
    static constexpr uint16_t NumLevelIndices(MapletSizeLevel level) noexcept
    {
        return uint16_t(1u << (2 * unsigned(level)));
    }
    // The next index of the same level: the next layer at level 0; the next position otherwise
    // (false, unchanged, when the position is already past the level's last).
    bool advance() noexcept;
    // The first and the last child (level + 1, positions 4p and 4p + 3).
    std::pair<MapletIndex, MapletIndex> subdivide() const noexcept;
    // Column and row of the maplet inside its level.
    glm::ivec2 intraLevelPos() const noexcept;
    // Scale and translation that take a coordinate inside the maplet (0..1) into the layer.
    std::pair<glm::vec2, glm::vec2> getUvScalingAndTranslation() const noexcept;
    // The parent of a complete group of four siblings first .. last; invalid otherwise.
    static MapletIndex Collapse(MapletIndex first, MapletIndex last) noexcept;

    // By layer, then level, then position.
    constexpr bool operator<(const MapletIndex& other) const noexcept
    {
        if (layer() != other.layer()) {
            return layer() < other.layer();
        }
        if (level() != other.level()) {
            return level() < other.level();
        }
        return position() < other.position();
    }
    constexpr bool operator==(const MapletIndex& other) const noexcept = default;
};

// "layer/level.position", valid or not (all bits set gives 65535/255.255).
std::string toString(const MapletIndex& index);
// "<invalid>" for an invalid index, else the text of toString.
std::ostream& operator<<(std::ostream& stream, MapletIndex index);

// The instance has no maplet and its map is zero (no light reaches it, or too little).
struct MarkerZero {
    constexpr bool operator==(const MarkerZero&) const noexcept = default;
};
// What a maintainer keeps in a meshlet instance's userdata slot: nothing decided yet, the
// instance's maplet, or the zero marker.
using MapletUserData = std::variant<std::monostate, MapletIndex, MarkerZero>;

// Type-erased values are equal when both hold a 32-bit unsigned integer of the same value.
bool operator==(const std::any& a, const std::any& b);
bool operator!=(const std::any& a, const std::any& b);

} // namespace vistrel::renderer::rl::gi::maplets
