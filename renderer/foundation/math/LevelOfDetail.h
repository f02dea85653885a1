#pragma once

// A range of detail levels, low then high, each 0 to 2 (two bytes, stored in that order in the
// world file). The default range is the full one, 0 to 2.

#include <cstdint>

class LevelOfDetail {
public:
    static constexpr unsigned MAX_LEVEL = 2;

    LevelOfDetail() noexcept = default;
    // [level, level]; throws std::invalid_argument "LOD value is outside of bounds" above 2.
    explicit LevelOfDetail(unsigned level);
    // Throws std::invalid_argument "low LOD value is outside of bounds" when high is above 2 and
    // "low LOD value is above high value" when low is above high.
    LevelOfDetail(unsigned low, unsigned high);

    unsigned getLow() const noexcept { return m_low; }
    unsigned getHigh() const noexcept { return m_high; }

    // Widens the range to include the other: the smaller low and the larger high.
    void merge(const LevelOfDetail& other) noexcept;
    // 0 when this range lies wholly below the other, 2 when wholly above, 1 when they overlap.
    int compare(const LevelOfDetail& other) const noexcept;

    bool operator==(const LevelOfDetail& other) const noexcept
    {
        return m_low == other.m_low && m_high == other.m_high;
    }
    bool operator!=(const LevelOfDetail& other) const noexcept { return !(*this == other); }
    // By low level, then high level.
    bool operator<(const LevelOfDetail& other) const noexcept
    {
        return m_low != other.m_low ? m_low < other.m_low : m_high < other.m_high;
    }

    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(m_low, m_high);
    }

private:
    std::uint8_t m_low = 0;
    std::uint8_t m_high = MAX_LEVEL;
};

static_assert(sizeof(LevelOfDetail) == 2, "LevelOfDetail is two bytes");
