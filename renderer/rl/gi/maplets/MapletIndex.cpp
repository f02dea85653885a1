/*
 * Steps, splits, merges and prints packed maplet indices. Changing level is a shift of the
 * position: subdivide multiplies it by four and Collapse divides it by four again. The position is
 * a Morton code, which intraLevelPos unpacks and getUvScalingAndTranslation turns into layer
 * coordinates.
 */
#include "rl/gi/maplets/MapletIndex.h"

namespace vistrel::renderer::rl::gi::maplets {

bool MapletIndex::advance() noexcept
{
    if (level() == 0) {
        *this = MapletIndex(layer() + 1, 0, 0);
        return true;
    }
    if (position() >= NumLevelIndices(MapletSizeLevel(level()))) {
        return false;
    }
    *this = MapletIndex(layer(), level(), position() + 1);
    return true;
}

std::pair<MapletIndex, MapletIndex> MapletIndex::subdivide() const noexcept
{
    const uint32_t first = position() * 4;
    return {MapletIndex(layer(), level() + 1, first), MapletIndex(layer(), level() + 1, first + 3)};
}

glm::ivec2 MapletIndex::intraLevelPos() const noexcept
{
    // Gathers the even bits into x and the odd bits into y, four each, enough for 16 x 16 maplets.
    // Position 6 (binary 0110) gives x = 2, y = 1.
    const uint32_t p = position();
    const uint32_t x = (p & 1u) | ((p >> 1) & 2u) | ((p >> 2) & 4u) | ((p >> 3) & 8u);
    const uint32_t y = ((p >> 1) & 1u) | ((p >> 2) & 2u) | ((p >> 3) & 4u) | ((p >> 4) & 8u);
    return glm::ivec2(int(x), int(y));
}

std::pair<glm::vec2, glm::vec2> MapletIndex::getUvScalingAndTranslation() const noexcept
{
    // At level 2, position 6 gives scale 0.25 and translation (0.5, 0.25).
    const float s = 1.0f / float(1u << level());
    return {glm::vec2(s), glm::vec2(intraLevelPos()) * s};
}

MapletIndex MapletIndex::Collapse(MapletIndex first, MapletIndex last) noexcept
{
    // Level 0 has no parent, and a group must start at a multiple of four: positions 4 to 7
    // collapse to 1, while 5 to 8 are refused.
    if (first.level() < 1 || first.layer() != last.layer() || first.position() % 4 != 0
        || uint8_t(last.position() - first.position()) != 3) {
        return Invalid();
    }
    return MapletIndex(first.layer(), first.level() - 1, first.position() >> 2);
}

std::string toString(const MapletIndex& index)
{
    return std::to_string(index.layer()) + "/" + std::to_string(index.level()) + "." + std::to_string(index.position());
}

std::ostream& operator<<(std::ostream& stream, MapletIndex index)
{
    return stream << (index.isValid() ? toString(index) : std::string("<invalid>"));
}

bool operator==(const std::any& a, const std::any& b)
{
    const auto* x = std::any_cast<uint32_t>(&a);
    const auto* y = std::any_cast<uint32_t>(&b);
    return x && y && *x == *y;
}

bool operator!=(const std::any& a, const std::any& b)
{
    return !(a == b);
}

} // namespace vistrel::renderer::rl::gi::maplets
