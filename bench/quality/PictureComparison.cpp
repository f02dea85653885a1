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

double filmic(double x)
{
    return std::clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

// The x >= 0 with filmic(x) = y, for y below 1: the positive root of
// (2.43 y - 2.51) x^2 + (0.59 y - 0.03) x + 0.14 y = 0.
double filmicInverse(double y)
{
    y = std::clamp(y, 0.0, 0.9999);
    const double a = 2.43 * y - 2.51, b = 0.59 * y - 0.03, c = 0.14 * y;
    const double discriminant = std::max(b * b - 4.0 * a * c, 0.0);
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

// The structural similarity of two luma images over the scored pixels (Gaussian window of sigma
// 1.5, 11 x 11 taps; constants of a dynamic range of 1), and its mean per region.
double ssim(const std::vector<double>& a, const std::vector<double>& b, const RegionMap& regions,
            std::array<double, RegionCount>& perRegion)
{
    const int w = regions.width(), h = regions.height();
    constexpr int Radius = 5;
    constexpr double Sigma = 1.5, C1 = 0.01 * 0.01, C2 = 0.03 * 0.03;
    double weights[2 * Radius + 1];
    double total = 0.0;
    for (int i = -Radius; i <= Radius; ++i) {
        weights[i + Radius] = std::exp(-(i * i) / (2.0 * Sigma * Sigma));
        total += weights[i + Radius];
    }
    for (double& weight : weights) {
        weight /= total;
    }
    // Separable blur of an image (edges clamped).
    const auto blur = [&](const std::vector<double>& source) {
        std::vector<double> across(source.size()), result(source.size());
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                double sum = 0.0;
                for (int i = -Radius; i <= Radius; ++i) {
                    sum += weights[i + Radius] * source[std::size_t(y) * w + std::clamp(x + i, 0, w - 1)];
                }
                across[std::size_t(y) * w + x] = sum;
            }
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                double sum = 0.0;
                for (int i = -Radius; i <= Radius; ++i) {
                    sum += weights[i + Radius] * across[std::size_t(std::clamp(y + i, 0, h - 1)) * w + x];
                }
                result[std::size_t(y) * w + x] = sum;
            }
        }
        return result;
    };
    std::vector<double> aa(a.size()), bb(a.size()), ab(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        aa[i] = a[i] * a[i];
        bb[i] = b[i] * b[i];
        ab[i] = a[i] * b[i];
    }
    const std::vector<double> ma = blur(a), mb = blur(b), maa = blur(aa), mbb = blur(bb), mab = blur(ab);
    double sum = 0.0;
    std::size_t count = 0;
    std::array<double, RegionCount> regionSum{};
    std::array<std::size_t, RegionCount> regionCount{};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            const double va = maa[i] - ma[i] * ma[i], vb = mbb[i] - mb[i] * mb[i], cov = mab[i] - ma[i] * mb[i];
            const double value = ((2.0 * ma[i] * mb[i] + C1) * (2.0 * cov + C2))
                                 / ((ma[i] * ma[i] + mb[i] * mb[i] + C1) * (va + vb + C2));
            const int region = int(regions.at(x, y));
            regionSum[region] += value;
            ++regionCount[region];
            if (regions.scored(x, y)) {
                sum += value;
                ++count;
            }
        }
    }
    for (int region = 0; region < RegionCount; ++region) {
        perRegion[region] = regionCount[region] > 0 ? regionSum[region] / double(regionCount[region]) : 0.0;
    }
    return count > 0 ? sum / double(count) : 0.0;
}

} // namespace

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
                logSum += std::log(std::max(luminance(reference.at(x, y)), 1e-9));
                ++count;
            }
        }
    }
    m_displayExposure = count > 0 ? 0.18 / std::exp(logSum / double(count)) : 1.0;
    m_shownReference = shown(reference, 1.0);
}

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
    if (candidate.width() != w || candidate.height() != h || m_reference.width() != w || m_reference.height() != h) {
        return result;
    }
    std::vector<double> ratios;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double c = luminance(candidate.at(x, y)), r = luminance(m_reference.at(x, y));
            if (m_regions.scored(x, y) && c > 0.0 && r > 0.0) {
                ratios.push_back(r / c);
            }
        }
    }
    if (!ratios.empty()) {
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
            result.difference.at(x, y) = glm::min(glm::abs(a - b) * 4.0f, glm::vec3(1.0f));
            if (m_regions.scored(x, y)) {
                const glm::vec3 d = a - b;
                squaredError += (d.r * d.r + d.g * d.g + d.b * d.b) / 3.0;
                ++scored;
            }
            const int region = int(m_regions.at(x, y));
            candidateSum[region] += luminance(candidate.at(x, y)) * result.exposureScale;
            referenceSum[region] += luminance(m_reference.at(x, y));
            ++result.pixels[region];
        }
    }
    result.ssim = ssim(lumaCandidate, lumaReference, m_regions, result.regionSsim);
    result.psnr = scored > 0 ? 10.0 * std::log10(1.0 / std::max(squaredError / double(scored), 1e-12)) : 0.0;
    for (int region = 0; region < RegionCount; ++region) {
        result.brightnessRatio[region] = referenceSum[region] > 0.0 ? candidateSum[region] / referenceSum[region] : 0.0;
        result.referenceLuminance[region] =
            result.pixels[region] > 0 ? referenceSum[region] / double(result.pixels[region]) : 0.0;
    }
    return result;
}

FloatImage PictureComparison::linearFromOurPicture(const FloatImage& picture)
{
    FloatImage result(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const glm::vec3 c = picture.at(x, y);
            glm::vec3 out;
            for (int i = 0; i < 3; ++i) {
                out[i] = float(filmicInverse(srgbDecode(c[i])) / WhiteInput);
            }
            result.at(x, y) = out;
        }
    }
    return result;
}

} // namespace vistrel::bench::quality
