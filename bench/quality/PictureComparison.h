#pragma once

// How close a picture comes to the reference, over the pixels that show the house and the ground.
// Pictures are compared as linear radiance: the reference and the real-time peer as their
// renderers wrote them, our picture through the inverse of our own tone curve (the picture as the
// user sees it, highlights clipped where it clips them). Exposure is matched first: the candidate
// is scaled by the median ratio of the reference's luminance to its own over the scored pixels.
// Both are then shown through one display transform (exposed so that the reference's mean log
// luminance is a mid grey, a filmic curve, sRGB), where SSIM (of the luma, 11 x 11 Gaussian
// window) and PSNR (of the colours) are taken; the regions' brightness ratios (candidate mean
// luminance over reference mean luminance, after the matching) are taken in linear radiance.
// Where the SSIM is lost is told by kind of pixel too (outlines, inner and shadow edges, textured
// and flat surfaces) and by how it moves when either picture is blurred a little (which is sharper).

#include "FloatImage.h"
#include "RegionMap.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vistrel::bench::quality {

// What a scored pixel shows, for telling where the SSIM is lost: an edge between the house and what
// is around it, between the house's own parts, or a shadow's edge on the ground; away from edges,
// ground or house whose reference varies within the SSIM window (texture) or hardly (flat: there
// noise and shading are what parts the pictures).
enum class PixelKind : uint8_t { Outline, InnerEdge, ShadowEdge, GroundTexture, GroundFlat, HouseTexture, HouseFlat };
constexpr int PixelKindCount = 7;

const char* pixelKindName(PixelKind kind);

// The SSIM with the candidate, or the reference, blurred by a Gaussian of `sigma` pixels (in the
// display): rising with the candidate's blur, the candidate is the sharper.
struct BlurredSsim {
    double sigma = 0.0;
    double candidateBlurred = 0.0;
    double referenceBlurred = 0.0;
};

struct Comparison {
    double ssim = 0.0;
    double psnr = 0.0;
    // What the candidate was multiplied by to match the reference's exposure.
    double exposureScale = 1.0;
    // Per region: candidate over reference mean luminance, and the pixels counted (0: no ratio).
    std::array<double, RegionCount> brightnessRatio{};
    std::array<std::size_t, RegionCount> pixels{};
    // Per region: the reference's mean luminance.
    std::array<double, RegionCount> referenceLuminance{};
    // Per region (edges and the rest of the house included): the mean SSIM of its pixels.
    std::array<double, RegionCount> regionSsim{};
    // Per kind of scored pixel: the mean SSIM, the pixels, and the share of the picture's loss
    // (the sum of one less the SSIM) that falls on them.
    std::array<double, PixelKindCount> kindSsim{};
    std::array<std::size_t, PixelKindCount> kindPixels{};
    std::array<double, PixelKindCount> kindLossShare{};
    std::vector<BlurredSsim> blurred;
    FloatImage ssimMap; // each pixel's SSIM as grey (black: 0 or less), the unscored pixels dimmed
    FloatImage shown; // the candidate through the display transform
    FloatImage difference; // the absolute display difference, four times amplified
};

class PictureComparison {
public:
    PictureComparison(const FloatImage& reference, const RegionMap& regions);

    Comparison compare(const FloatImage& candidate) const;
    const FloatImage& shownReference() const noexcept { return m_shownReference; }

    // Our picture (8-bit, sRGB, through our filmic curve) back to relative linear radiance.
    static FloatImage linearFromOurPicture(const FloatImage& picture);

private:
    FloatImage shown(const FloatImage& linear, double scale) const;
    // The SSIM of two display lumas: over the scored pixels, per region, per kind, blurred, as a map.
    void scoreSsim(const std::vector<double>& candidate, const std::vector<double>& reference,
                   Comparison& result) const;

    const FloatImage& m_reference;
    const RegionMap& m_regions;
    double m_displayExposure = 1.0;
    FloatImage m_shownReference;
};

} // namespace vistrel::bench::quality
