/*
 * Scores a candidate picture against a reference, both linear, over the pixels the region map
 * marks as scored. The constructor fixes a display exposure from the reference and keeps the
 * reference as shown on a display. compare then scales the candidate by one factor to match the
 * reference's brightness, puts it through the same tone curve, and measures error, structural
 * similarity and brightness by region. scoreSsim breaks the similarity down by kind of pixel and
 * tests which picture is the sharper. linearFromOurPicture stands apart: it takes a finished
 * display picture back to linear light.
 */
#include "PictureComparison.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vistrel::bench::quality {

namespace {

// Our tone curve (shaders/Vistrel/Post/ToneMapping.glsl): a fit of the filmic response reaching
// white at WhiteInput, applied to the exposed scene times WhiteInput.
constexpr double WhiteInput = 7.2364;

// Rises from 0 at 0 and is cut off at 1; an input of 0.18 gives about 0.267.
double filmic(double x)
{
    return std::clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

// The x >= 0 with filmic(x) = y, for y below 1: the positive root of
// (2.43 y - 2.51) x^2 + (0.59 y - 0.03) x + 0.14 y = 0.
double filmicInverse(double y)
{
    // Kept below 1 so that a white pixel gives a finite value a little under WhiteInput, about
    // 7.22.
    y = std::clamp(y, 0.0, 0.9999);
    const double a = 2.43 * y - 2.51, b = 0.59 * y - 0.03, c = 0.14 * y;
    const double discriminant = std::max(b * b - 4.0 * a * c, 0.0);
    // `a` is negative for every y allowed here, so taking the root with the minus sign gives the
    // positive solution. For y = 0.5: a = -1.295, b = 0.265, c = 0.07, and x is about 0.356.
    return std::max((-b - std::sqrt(discriminant)) / (2.0 * a), 0.0);
}

double srgbEncode(double c)
{
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

double srgbDecode(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// A Gaussian blur of an image of `w` x `h` values, edges clamped, with taps out to `radius` pixels
// (3.5 sigma unless told).
std::vector<double> gaussianBlur(const std::vector<double>& source, int w, int h, double sigma, int radius = 0)
{
    // Sigma 0.5 gives ceil(1.75) = 2 pixels each way, and 0.7 gives 3.
    radius = radius > 0 ? radius : std::max(1, int(std::ceil(3.5 * sigma)));
    std::vector<double> weights(std::size_t(2 * radius + 1));
    double total = 0.0;
    for (int i = -radius; i <= radius; ++i) {
        weights[std::size_t(i + radius)] = std::exp(-(i * i) / (2.0 * sigma * sigma));
        total += weights[std::size_t(i + radius)];
    }
    // Made to sum to 1, so that an even area keeps its value although the tails are cut off.
    for (double& weight : weights) {
        weight /= total;
    }
    // A Gaussian separates, so one pass along the rows and one down the columns give the full blur
    // with 2 (2r + 1) taps a pixel instead of (2r + 1) squared.
    std::vector<double> across(source.size()), result(source.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double sum = 0.0;
            for (int i = -radius; i <= radius; ++i) {
                sum += weights[std::size_t(i + radius)] * source[std::size_t(y) * w + std::clamp(x + i, 0, w - 1)];
            }
            across[std::size_t(y) * w + x] = sum;
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double sum = 0.0;
            for (int i = -radius; i <= radius; ++i) {
                sum += weights[std::size_t(i + radius)] * across[std::size_t(std::clamp(y + i, 0, h - 1)) * w + x];
            }
            result[std::size_t(y) * w + x] = sum;
        }
    }
    return result;
}

// The structural similarity of two luma images at each pixel (Gaussian window of sigma 1.5, the
// 11 x 11 taps of the usual SSIM; constants of a dynamic range of 1); with `deviationOfB`, also b's
// standard deviation within the window.
std::vector<double> ssimMap(const std::vector<double>& a, const std::vector<double>& b, int w, int h,
                            std::vector<double>* deviationOfB = nullptr)
{
    constexpr int Radius = 5;
    constexpr double Sigma = 1.5, C1 = 0.01 * 0.01, C2 = 0.03 * 0.03;
    const auto blur = [&](const std::vector<double>& source) { return gaussianBlur(source, w, h, Sigma, Radius); };
    // The blurred squares and products give the windowed variances and covariance below, as mean
    // of the square less square of the mean.
    std::vector<double> aa(a.size()), bb(a.size()), ab(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        aa[i] = a[i] * a[i];
        bb[i] = b[i] * b[i];
        ab[i] = a[i] * b[i];
    }
    const std::vector<double> ma = blur(a), mb = blur(b), maa = blur(aa), mbb = blur(bb), mab = blur(ab);
    std::vector<double> map(a.size());
    if (deviationOfB) {
        deviationOfB->assign(a.size(), 0.0);
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double va = maa[i] - ma[i] * ma[i], vb = mbb[i] - mb[i] * mb[i], cov = mab[i] - ma[i] * mb[i];
        // The constants keep the quotient defined where both windows are black or flat. Two flat
        // areas of 0.5 and 0.6 have no variance, so only the means count: 0.6001 / 0.6101, about
        // 0.984.
        map[i] =
            ((2.0 * ma[i] * mb[i] + C1) * (2.0 * cov + C2)) / ((ma[i] * ma[i] + mb[i] * mb[i] + C1) * (va + vb + C2));
        // Rounding can leave a flat window's variance slightly below zero, which the root could
        // not take.
        if (deviationOfB) {
            (*deviationOfB)[i] = std::sqrt(std::max(vb, 0.0));
        }
    }
    return map;
}

// The mean of a map over the scored pixels.
double scoredMean(const std::vector<double>& map, const RegionMap& regions)
{
    double sum = 0.0;
    std::size_t count = 0;
    for (int y = 0; y < regions.height(); ++y) {
        for (int x = 0; x < regions.width(); ++x) {
            if (regions.scored(x, y)) {
                sum += map[std::size_t(y) * regions.width() + x];
                ++count;
            }
        }
    }
    // With no pixel scored the mean is 0, not a division by zero.
    return count > 0 ? sum / double(count) : 0.0;
}

bool isHouse(Region region)
{
    return region == Region::SunlitWall || region == Region::ShadedWall || region == Region::Pane
           || region == Region::OtherHouse;
}

bool isGround(Region region)
{
    return region == Region::SunlitGround || region == Region::ShadedGround;
}

// Below this standard deviation of the reference's display luma within the SSIM window a surface is flat.
constexpr double TextureDeviation = 0.02;

// A scored pixel's kind: an edge pixel by the regions found within three pixels of it, any other by
// its region and the reference's deviation around it.
PixelKind pixelKind(const RegionMap& regions, int x, int y, double referenceDeviation)
{
    const Region own = regions.at(x, y);
    if (own != Region::Edge) {
        // Judged on the reference alone, so a pixel keeps its kind whichever candidate is
        // compared.
        const bool textured = referenceDeviation >= TextureDeviation;
        if (isGround(own)) {
            return textured ? PixelKind::GroundTexture : PixelKind::GroundFlat;
        }
        return textured ? PixelKind::HouseTexture : PixelKind::HouseFlat;
    }
    // An edge pixel's own region does not say what meets there, so the 7 x 7 pixels around it are
    // asked; at the picture's border the outermost pixels repeat.
    constexpr int Reach = 3;
    bool house = false, sunlitGround = false, shadedGround = false, open = false;
    for (int dy = -Reach; dy <= Reach; ++dy) {
        for (int dx = -Reach; dx <= Reach; ++dx) {
            const Region r =
                regions.at(std::clamp(x + dx, 0, regions.width() - 1), std::clamp(y + dy, 0, regions.height() - 1));
            house |= isHouse(r);
            sunlitGround |= r == Region::SunlitGround;
            shadedGround |= r == Region::ShadedGround;
            open |= r == Region::Sky || r == Region::Land;
        }
    }
    // The order of these tests matters: the house against ground, sky or land comes first, so a
    // shadow's edge that touches a wall counts as an outline.
    if (house && (sunlitGround || shadedGround || open)) {
        return PixelKind::Outline;
    }
    // No house can be near here, since house with ground has already returned.
    if (sunlitGround && shadedGround && !open) {
        return PixelKind::ShadowEdge;
    }
    // What is left is ground or land against the open, an outline, or an edge with nothing open
    // around it, such as one between two parts of the house.
    return open ? PixelKind::Outline : PixelKind::InnerEdge;
}

// The blurs that tell which picture is the sharper, in display pixels.
constexpr double BlurSigmas[] = {0.35, 0.5, 0.7};

} // namespace

const char* pixelKindName(PixelKind kind)
{
    // Indexed by the enum's value, so the names must stay in the order of PixelKind.
    static const char* const names[PixelKindCount] = {"outlines",         "inner edges",  "shadows' edges",
                                                      "ground, textured", "ground, flat", "house, textured",
                                                      "house, flat"};
    return names[int(kind)];
}

PictureComparison::PictureComparison(const FloatImage& reference, const RegionMap& regions)
    : m_reference(reference)
    , m_regions(regions)
{
    // The display exposure puts the reference's mean log luminance of the scored pixels at a mid grey.
    double logSum = 0.0;
    std::size_t count = 0;
    for (int y = 0; y < regions.height(); ++y) {
        for (int x = 0; x < regions.width(); ++x) {
            if (regions.scored(x, y)) {
                // The floor keeps a black pixel from making the sum minus infinity.
                logSum += std::log(std::max(luminance(reference.at(x, y)), 1e-9));
                ++count;
            }
        }
    }
    // The log mean is a geometric one: luminances of 0.01 and 1 average to 0.1, which gives an
    // exposure of 1.8. A few very bright pixels therefore move it little.
    m_displayExposure = count > 0 ? 0.18 / std::exp(logSum / double(count)) : 1.0;
    // Has to follow the exposure, which shown() reads.
    m_shownReference = shown(reference, 1.0);
}

// Both pictures pass through here with the same exposure and curve, so differences on display come
// from the pictures and not from their tone mapping. `scale` is 1 for the reference and the
// matched exposure for a candidate.
FloatImage PictureComparison::shown(const FloatImage& linear, double scale) const
{
    FloatImage result(linear.width(), linear.height());
    for (int y = 0; y < linear.height(); ++y) {
        for (int x = 0; x < linear.width(); ++x) {
            const glm::vec3 c = linear.at(x, y);
            glm::vec3 out;
            for (int i = 0; i < 3; ++i) {
                out[i] = float(srgbEncode(filmic(std::max(double(c[i]), 0.0) * scale * m_displayExposure)));
            }
            result.at(x, y) = out;
        }
    }
    return result;
}

Comparison PictureComparison::compare(const FloatImage& candidate) const
{
    Comparison result;
    const int w = m_regions.width(), h = m_regions.height();
    // When the sizes differ, the result goes back as Comparison initialises it, without any
    // scores.
    if (candidate.width() != w || candidate.height() != h || m_reference.width() != w || m_reference.height() != h) {
        return result;
    }
    std::vector<double> ratios;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double c = luminance(candidate.at(x, y)), r = luminance(m_reference.at(x, y));
            // Only pixels lit in both pictures give a ratio; a zero would make it infinite or
            // meaningless.
            if (m_regions.scored(x, y) && c > 0.0 && r > 0.0) {
                ratios.push_back(r / c);
            }
        }
    }
    if (!ratios.empty()) {
        // The median is little moved by a few pixels that are far off, such as a misplaced
        // highlight. For an even count the upper of the two middle values is taken: 1, 2, 4, 8
        // gives 4. nth_element is enough, as the rest need not be sorted.
        std::nth_element(ratios.begin(), ratios.begin() + std::ptrdiff_t(ratios.size() / 2), ratios.end());
        result.exposureScale = ratios[ratios.size() / 2];
    }
    result.shown = shown(candidate, result.exposureScale);
    result.difference = FloatImage(w, h);
    std::vector<double> lumaCandidate(std::size_t(w) * h), lumaReference(std::size_t(w) * h);
    std::array<double, RegionCount> candidateSum{}, referenceSum{};
    double squaredError = 0.0;
    std::size_t scored = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const glm::vec3 a = result.shown.at(x, y), b = m_shownReference.at(x, y);
            const std::size_t i = std::size_t(y) * w + x;
            lumaCandidate[i] = luminance(a);
            lumaReference[i] = luminance(b);
            // Enlarged four times to be visible, so a display difference of 0.25 or more shows as
            // full.
            result.difference.at(x, y) = glm::min(glm::abs(a - b) * 4.0f, glm::vec3(1.0f));
            if (m_regions.scored(x, y)) {
                const glm::vec3 d = a - b;
                squaredError += (d.r * d.r + d.g * d.g + d.b * d.b) / 3.0;
                ++scored;
            }
            const int region = int(m_regions.at(x, y));
            // The region sums are of linear luminance and take in all pixels, scored or not, while
            // the error above is of display values at scored pixels.
            candidateSum[region] += luminance(candidate.at(x, y)) * result.exposureScale;
            referenceSum[region] += luminance(m_reference.at(x, y));
            ++result.pixels[region];
        }
    }
    scoreSsim(lumaCandidate, lumaReference, result);
    // The display's peak is 1, so a mean squared error of 0.01 gives 20 dB; the floor limits
    // identical pictures to 120 dB.
    result.psnr = scored > 0 ? 10.0 * std::log10(1.0 / std::max(squaredError / double(scored), 1e-12)) : 0.0;
    for (int region = 0; region < RegionCount; ++region) {
        // A ratio above 1 means the candidate is too bright in that region even after the overall
        // exposure match; 0 stands for a region without light in the reference.
        result.brightnessRatio[region] = referenceSum[region] > 0.0 ? candidateSum[region] / referenceSum[region] : 0.0;
        result.referenceLuminance[region] =
            result.pixels[region] > 0 ? referenceSum[region] / double(result.pixels[region]) : 0.0;
    }
    return result;
}

// Takes the display luma of both pictures. Regions average over all their pixels, while the
// overall score, the kinds and the losses use the scored ones.
void PictureComparison::scoreSsim(const std::vector<double>& candidate, const std::vector<double>& reference,
                                  Comparison& result) const
{
    const int w = m_regions.width(), h = m_regions.height();
    std::vector<double> deviation;
    const std::vector<double> map = ssimMap(candidate, reference, w, h, &deviation);
    result.ssim = scoredMean(map, m_regions);
    result.ssimMap = FloatImage(w, h);
    std::array<double, RegionCount> regionSum{};
    std::array<std::size_t, RegionCount> regionCount{};
    std::array<double, PixelKindCount> kindSum{}, kindLoss{};
    double loss = 0.0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            const int region = int(m_regions.at(x, y));
            regionSum[region] += map[i];
            ++regionCount[region];
            const bool scored = m_regions.scored(x, y);
            // Pixels that do not count are dimmed to 0.4 in the picture of the map, so they can be
            // told apart.
            result.ssimMap.at(x, y) = glm::vec3(float(std::clamp(map[i], 0.0, 1.0) * (scored ? 1.0 : 0.4)));
            if (!scored) {
                continue;
            }
            const int kind = int(pixelKind(m_regions, x, y, deviation[i]));
            kindSum[kind] += map[i];
            kindLoss[kind] += 1.0 - map[i];
            ++result.kindPixels[kind];
            loss += 1.0 - map[i];
        }
    }
    for (int region = 0; region < RegionCount; ++region) {
        result.regionSsim[region] = regionCount[region] > 0 ? regionSum[region] / double(regionCount[region]) : 0.0;
    }
    for (int kind = 0; kind < PixelKindCount; ++kind) {
        result.kindSsim[kind] = result.kindPixels[kind] > 0 ? kindSum[kind] / double(result.kindPixels[kind]) : 0.0;
        // The share tells where the score is lost, which the kind's mean alone does not: 1000
        // pixels at 0.9 lose 100, as much as 200 pixels at 0.5.
        result.kindLossShare[kind] = loss > 0.0 ? kindLoss[kind] / loss : 0.0;
    }
    // Each picture is blurred in turn against the other unblurred. If blurring the candidate
    // raises the score, it is sharper than the reference; if blurring the reference does, the
    // candidate is the softer one.
    for (const double sigma : BlurSigmas) {
        result.blurred.push_back(
            {sigma, scoredMean(ssimMap(gaussianBlur(candidate, w, h, sigma), reference, w, h), m_regions),
             scoredMean(ssimMap(candidate, gaussianBlur(reference, w, h, sigma), w, h), m_regions)});
    }
}

FloatImage PictureComparison::linearFromOurPicture(const FloatImage& picture)
{
    FloatImage result(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const glm::vec3 c = picture.at(x, y);
            glm::vec3 out;
            for (int i = 0; i < 3; ++i) {
                // The display steps are undone in reverse order: first the sRGB curve, then the
                // tone curve, then its input scale. A value of 0.5 decodes to about 0.214, inverts
                // to about 0.149 and ends near 0.021; clipped white comes back as about 0.998.
                out[i] = float(filmicInverse(srgbDecode(c[i])) / WhiteInput);
            }
            result.at(x, y) = out;
        }
    }
    return result;
}

} // namespace vistrel::bench::quality
