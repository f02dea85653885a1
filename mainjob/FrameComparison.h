#pragma once

// A whole picture held against a stored one. Stored pictures are kept small: a fresh picture is
// scaled down by `ScaleDown` (each stored pixel the mean of a square of fresh ones, which also
// evens out the renderer's noise) before it is compared or stored. A pixel differs when one of its
// channels differs by more than the tolerance; the pictures match when at most `OutlierShare` of
// the pixels differ, none of them by more than `OutlierLimit`.

#include "Picture.h"

#include <string>

namespace vistrel::mainjob {

class FrameComparison {
public:
    // Fresh pictures are stored at a quarter of their width and height.
    static constexpr int ScaleDown = 4;
    // What the renderer's own noise leaves, measured as the spread of each scaled-down pixel (its
    // largest channel difference) over three runs on the software device: the main job's pictures
    // (taken with the view at rest) spread by at most 2; the picture quality report's renders of
    // ours by at most 9, but for 20 of 10800 pixels (0.19 %) of one run's that spread by up to 15
    // (the lit room behind the windows). A picture of the job taken before the light the walls
    // throw on the ground had settled differed by 18 over 376 of 28000 pixels.
    static constexpr int Tolerance = 6;
    static constexpr double OutlierShare = 0.005;
    static constexpr int OutlierLimit = 24;

    // Each pixel the mean of a factor x factor square; the width and height divided by the factor,
    // rounded down (the last columns and rows that make no whole square are left out).
    static Picture scaledDown(Picture const& picture, int factor = ScaleDown);

    // Compares `fresh` (already scaled down) with `stored`.
    FrameComparison(Picture const& stored, Picture const& fresh);

    bool matches() const noexcept;
    bool sameSize() const noexcept { return m_sameSize; }
    int differingPixels() const noexcept { return m_differing; }
    int largestDifference() const noexcept { return m_largest; }
    // The stored picture, the fresh one and their difference side by side: the difference grey
    // where within the tolerance (the larger, the brighter: four times the difference) and magenta
    // where beyond it. Of pictures of different sizes, the two alone.
    Picture const& differencePicture() const noexcept { return m_picture; }
    // One line: what differs and by how much.
    std::string summary() const;

private:
    int allowedOutliers() const noexcept;

    bool m_sameSize = false;
    int m_differing = 0;
    int m_largest = 0;
    int m_width = 0, m_height = 0, m_freshWidth = 0, m_freshHeight = 0;
    Picture m_picture;
};

} // namespace vistrel::mainjob
