#include "ShadeParts.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vistrel::bench::quality {

namespace {

constexpr float ShadePi = 3.14159265f;

// The mean luminance of `picture` over the pixels of `region`.
double regionMean(const FloatImage& picture, const RegionMap& regions, Region region)
{
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < regions.height(); ++y) {
        for (int x = 0; x < regions.width(); ++x) {
            if (regions.at(x, y) == region) {
                sum += luminance(picture.at(x, y));
                ++count;
            }
        }
    }
    return count > 0 ? sum / count : 0.0;
}

// One shaded point's hemisphere over a grid of directions (level ground, y up).
struct PointShares {
    double lobeSky = 0.0;
    double hemisphereSky = 0.0;
    double reflected = 0.0;
    double diffuse = 0.0;
};

PointShares pointShares(const GeneratedHouse& house, const SkyModel& sky, const glm::vec3& point,
                        const glm::vec3& towardsEye, float alpha, float albedo)
{
    constexpr int Rings = 24;
    constexpr int Steps = 48;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    double lobe = 0.0, lobeOpen = 0.0, cosine = 0.0, cosineOpen = 0.0;
    PointShares shares;
    for (int ring = 0; ring < Rings; ++ring) {
        const float theta = (float(ring) + 0.5f) / Rings * 0.5f * ShadePi;
        for (int step = 0; step < Steps; ++step) {
            const float phi = (float(step) + 0.5f) / Steps * 2.0f * ShadePi;
            const glm::vec3 l(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            // Each direction's solid angle is sin(theta) times the grid's step.
            const double glossy = ggxTimesCosine(alpha, up, towardsEye, l) * std::sin(theta);
            const double matte = l.y * std::sin(theta);
            const bool open = !house.nearestHit(point, l);
            const double light = open ? luminance(sky.radiance(l)) : 0.0;
            lobe += glossy;
            cosine += matte;
            lobeOpen += open ? glossy : 0.0;
            cosineOpen += open ? matte : 0.0;
            shares.reflected += glossy * light;
            shares.diffuse += albedo / ShadePi * matte * light;
        }
    }
    shares.lobeSky = lobe > 0.0 ? lobeOpen / lobe : 0.0;
    shares.hemisphereSky = cosine > 0.0 ? cosineOpen / cosine : 0.0;
    return shares;
}

} // namespace

ShadeParts shadeParts(const GeneratedHouse& house, const PinholeView& view, const glm::vec3& towardsSun, int samples)
{
    const SkyModel sky(towardsSun, GeneratedHouse::linearAlbedo(HousePart::Ground));
    ShadeParts parts;
    PinholeView small = view;
    small.width = std::max(64, view.width / 5);
    small.height = std::max(1, int(std::lround(double(small.width) * view.height / std::max(view.width, 1))));
    const RegionMap regions(house, small, towardsSun);
    for (const bool glossy : {true, false}) {
        PathTracing settings;
        settings.samples = samples;
        settings.glossy = glossy;
        const FloatImage picture = pathTraceReference(house, small, sky, settings);
        (glossy ? parts.shadedGround : parts.shadedGroundDiffuse) = regionMean(picture, regions, Region::ShadedGround);
        (glossy ? parts.sunlitGround : parts.sunlitGroundDiffuse) = regionMean(picture, regions, Region::SunlitGround);
    }
    const float roughness = GeneratedHouse::roughness(HousePart::Ground);
    const float albedo = float(luminance(GeneratedHouse::linearAlbedo(HousePart::Ground)));
    double reflected = 0.0, diffuse = 0.0;
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            if (regions.at(x, y) != Region::ShadedGround) {
                continue;
            }
            const glm::vec3 direction = small.direction(float(x) + 0.5f, float(y) + 0.5f);
            const std::optional<HouseHit> hit = house.nearestHit(small.eye, direction);
            if (!hit) {
                continue;
            }
            const glm::vec3 point = small.eye + direction * hit->distance + glm::vec3(0.0f, 1e-3f, 0.0f);
            const PointShares shares = pointShares(house, sky, point, -direction, roughness * roughness, albedo);
            parts.lobeSkyShare += shares.lobeSky;
            parts.hemisphereSkyShare += shares.hemisphereSky;
            reflected += shares.reflected;
            diffuse += shares.diffuse;
            ++parts.points;
        }
    }
    if (parts.points > 0) {
        parts.lobeSkyShare /= parts.points;
        parts.hemisphereSkyShare /= parts.points;
        parts.reflectionOverDiffuse = diffuse > 0.0 ? reflected / diffuse : 0.0;
    }
    return parts;
}

} // namespace vistrel::bench::quality
