/*
 * Shrinks pictures by averaging blocks of pixels and decides whether two shrunken pictures are
 * alike enough. The constructor does the whole comparison at once: it counts the differing pixels,
 * keeps the largest difference and paints the side-by-side picture. The verdict and the summary
 * are then worked out from those results, without looking at the pixels again. Pictures of
 * different sizes are only shown beside each other and never match.
 */
#include "FrameComparison.h"

#include <algorithm>
#include <cstdlib>

namespace vistrel::mainjob {

namespace {

// A difference within the tolerance is painted grey, with equal channels, so this colour cannot be
// mistaken for one.
constexpr Rgb Beyond{255, 0, 255};
// Between the three parts of the difference picture.
constexpr int Gap = 4;
constexpr Rgb GapColour{0, 0, 0};

// Takes the largest of the three channel differences, not their sum: (10, 20, 30) against (12, 15,
// 30) gives 5.
int channelDifference(Rgb a, Rgb b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The part must fit into the target from left on, which the constructor ensures by its choice of
// size. Rows below a lower part keep the target's fill colour.
void paste(Picture& target, Picture const& part, int left)
{
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) {
            target.set(left + x, y, part.at(x, y));
        }
    }
}

} // namespace

// Averages blocks of factor by factor pixels; factor must not be 0. Columns and rows that fill no
// whole block are dropped: with factor 4 a width of 10 gives 2, and the last two columns count for
// nothing.
Picture FrameComparison::scaledDown(Picture const& picture, int factor)
{
    int const width = picture.width() / factor;
    int const height = picture.height() / factor;
    if (width == 0 || height == 0) {
        return {};
    }
    Picture small(width, height);
    int const area = factor * factor;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    Rgb const p = picture.at(x * factor + dx, y * factor + dy);
                    r += p.r;
                    g += p.g;
                    b += p.b;
                }
            }
            // Adding half the area rounds to the nearest value instead of down: with factor 4 a
            // sum of 40 gives (40 + 8) / 16 = 3, not 2.
            small.set(x, y,
                      Rgb{std::uint8_t((r + area / 2) / area), std::uint8_t((g + area / 2) / area),
                          std::uint8_t((b + area / 2) / area)});
        }
    }
    return small;
}

FrameComparison::FrameComparison(Picture const& stored, Picture const& fresh)
    : m_sameSize(stored.width() == fresh.width() && stored.height() == fresh.height())
    , m_width(stored.width())
    , m_height(stored.height())
    , m_freshWidth(fresh.width())
    , m_freshHeight(fresh.height())
{
    int const parts = m_sameSize ? 3 : 2;
    // The wider picture sets the width of each part. Widths of 100 and 120 with a gap of 4 give
    // 244 in all, the fresh picture starting at 124.
    int const partWidth = std::max(stored.width(), fresh.width());
    m_picture = Picture(parts * partWidth + (parts - 1) * Gap, std::max(stored.height(), fresh.height()), GapColour);
    paste(m_picture, stored, 0);
    paste(m_picture, fresh, partWidth + Gap);
    if (!m_sameSize) {
        return;
    }
    int const left = 2 * (partWidth + Gap);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            int const difference = channelDifference(stored.at(x, y), fresh.at(x, y));
            // Taken before the tolerance is tested, so the largest difference is also known for
            // pictures that match.
            m_largest = std::max(m_largest, difference);
            if (difference > Tolerance) {
                ++m_differing;
                m_picture.set(left + x, y, Beyond);
            } else {
                // Four times the difference makes small ones visible: 10 becomes grey 40, and from
                // 64 on it stays at 255.
                auto const grey = std::uint8_t(std::min(255, 4 * difference));
                m_picture.set(left + x, y, Rgb{grey, grey, grey});
            }
        }
    }
}

// A few pixels may pass the tolerance, but a single one beyond OutlierLimit fails the picture
// however few differ.
bool FrameComparison::matches() const noexcept
{
    return m_sameSize && m_largest <= OutlierLimit && m_differing <= allowedOutliers();
}

// The allowance grows with the picture's area and is cut to a whole number, so a small picture may
// allow none.
int FrameComparison::allowedOutliers() const noexcept
{
    return static_cast<int>(OutlierShare * m_width * m_height);
}

std::string FrameComparison::summary() const
{
    if (!m_sameSize) {
        return "the picture is " + std::to_string(m_freshWidth) + "x" + std::to_string(m_freshHeight)
               + " scaled down, the stored one " + std::to_string(m_width) + "x" + std::to_string(m_height);
    }
    return std::to_string(m_differing) + " of " + std::to_string(m_width * m_height) + " pixels differ by more than "
           + std::to_string(Tolerance) + " (" + std::to_string(allowedOutliers())
           + " may), the largest difference of a channel is " + std::to_string(m_largest) + " (at most "
           + std::to_string(OutlierLimit) + ")";
}

} // namespace vistrel::mainjob
