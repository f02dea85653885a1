/*
 * Checks level ranges before narrowing them to bytes, then widens or orders them.
 */
#include "foundation/math/LevelOfDetail.h"

#include <algorithm>
#include <stdexcept>

LevelOfDetail::LevelOfDetail(unsigned level)
{
    if (level > MAX_LEVEL) {
        throw std::invalid_argument("LOD value is outside of bounds");
    }
    m_low = static_cast<std::uint8_t>(level);
    m_high = static_cast<std::uint8_t>(level);
}

LevelOfDetail::LevelOfDetail(unsigned low, unsigned high)
{
    if (high > MAX_LEVEL) {
        throw std::invalid_argument("low LOD value is outside of bounds");
    }
    // Together with the check on high, this also bounds low.
    if (low > high) {
        throw std::invalid_argument("low LOD value is above high value");
    }
    m_low = static_cast<std::uint8_t>(low);
    m_high = static_cast<std::uint8_t>(high);
}

void LevelOfDetail::merge(const LevelOfDetail& other) noexcept
{
    m_low = std::min(m_low, other.m_low);
    m_high = std::max(m_high, other.m_high);
}

// Ranges are inclusive, so a shared end counts as overlap: [0, 1] against [1, 2] gives 1, while
// [0, 0] against [1, 2] gives 0.
int LevelOfDetail::compare(const LevelOfDetail& other) const noexcept
{
    if (m_high < other.m_low) {
        return 0;
    }
    if (m_low > other.m_high) {
        return 2;
    }
    return 1;
}
