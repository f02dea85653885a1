/*
 * Renders the house by following random light paths backwards from the eye, as a reference for
 * other pictures. pathTraceReference hands rows to worker threads, and each pixel averages the
 * paths that tracePath follows through the triangles until they reach the sky or use up their
 * turns. At each surface tracePath adds the sun through a shadow ray and picks the next direction
 * with cosineSample, weighting both by reflectionTimesCosine. The house and the sky are only read,
 * and each row has its own random generator, so the workers share nothing but the row counter and
 * the picture.
 */
#include "PathTracedReference.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace vistrel::bench::quality {

namespace {

constexpr float TracePi = 3.14159265f;
constexpr float DielectricF0 = 0.04f;

} // namespace

// Expects unit vectors, and gives 0 when the light or the eye is behind the surface. Seen and lit
// straight on with alpha 1 it gives 0.04 x 0.318 x 0.25, about 0.0032.
float ggxTimesCosine(float alpha, const glm::vec3& n, const glm::vec3& v, const glm::vec3& l)
{
    const float nl = glm::dot(n, l), nv = glm::dot(n, v);
    if (nl <= 0.0f || nv <= 0.0f) {
        return 0.0f;
    }
    const glm::vec3 h = glm::normalize(v + l);
    const float nh = std::clamp(glm::dot(n, h), 0.0f, 1.0f);
    const float a2 = alpha * alpha;
    const float d = nh * nh * (a2 - 1.0f) + 1.0f;
    const float distribution = a2 / (TracePi * d * d);
    // This already holds the division by 4 nl nv of the usual microfacet formula, so only the
    // cosine is multiplied on below.
    const float visibility =
        0.5f / (nl * std::sqrt(nv * nv * (1.0f - a2) + a2) + nv * std::sqrt(nl * nl * (1.0f - a2) + a2));
    const float fresnel =
        DielectricF0 + (1.0f - DielectricF0) * std::pow(1.0f - std::clamp(glm::dot(v, h), 0.0f, 1.0f), 5.0f);
    return fresnel * distribution * visibility * nl;
}

namespace {

struct Surface {
    glm::vec3 albedo;
    float alpha; // GGX width: roughness squared
};

// The surface's reflection of light from `l` towards `v` times the cosine: diffuse plus, where
// `glossy`, GGX.
glm::vec3 reflectionTimesCosine(const Surface& s, const glm::vec3& n, const glm::vec3& v, const glm::vec3& l,
                                bool glossy)
{
    const float nl = glm::dot(n, l);
    if (nl <= 0.0f || glm::dot(n, v) <= 0.0f) {
        return glm::vec3(0.0f);
    }
    return s.albedo / TracePi * nl + glm::vec3(glossy ? ggxTimesCosine(s.alpha, n, v, l) : 0.0f);
}

glm::vec3 cosineSample(const glm::vec3& n, float u1, float u2)
{
    // The helper must not be parallel to `n`, or the cross product would be zero and could not be
    // normalised; a nearly vertical normal therefore takes the x axis.
    const glm::vec3 helper = std::abs(n.y) < 0.999f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 t = glm::normalize(glm::cross(helper, n));
    const glm::vec3 b = glm::cross(n, t);
    const float phi = 2.0f * TracePi * u1;
    // Points spread evenly over the unit disc and lifted to the hemisphere have a density of cos /
    // pi: u2 = 0.25 gives radius 0.5 and cosine 0.866.
    const float r = std::sqrt(u2);
    return glm::normalize(t * (r * std::cos(phi)) + b * (r * std::sin(phi)) + n * std::sqrt(std::max(1.0f - u2, 0.0f)));
}

glm::vec3 tracePath(const GeneratedHouse& house, const SkyModel& sky, glm::vec3 origin, glm::vec3 direction,
                    const PathTracing& settings, std::mt19937& random)
{
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    const glm::vec3 sun = sky.towardsSun();
    const glm::vec3 sunIrradiance = sky.sunIrradiance();
    glm::vec3 throughput(1.0f), radiance(0.0f);
    for (int depth = 0; depth <= settings.bounces; ++depth) {
        const std::optional<HouseHit> hit = house.nearestHit(origin, direction);
        if (!hit) {
            radiance += throughput * sky.radiance(direction);
            break;
        }
        const HouseTriangle& t = *hit->triangle;
        // Glass lets the light through where it does not cover, as the blending draws it.
        if (t.part == HousePart::Glass && uniform(random) >= t.opacity) {
            // Moves a millimetre past the pane so that it is not met again. The throughput stays
            // as it is because chance does the weighting: at opacity 0.3 about 70 of 100 paths
            // pass. The pass still uses up one turn of the loop.
            origin += direction * (hit->distance + 1e-3f);
            continue;
        }
        glm::vec3 n = glm::normalize(glm::cross(t.b - t.a, t.c - t.a));
        // Turned towards the viewer, so that a triangle seen from behind is shaded too.
        if (glm::dot(n, direction) > 0.0f) {
            n = -n;
        }
        // The floor keeps the GGX width above zero, where the distribution would become 0 / 0 at
        // the highlight's centre.
        const Surface surface{t.albedo, std::max(t.roughness * t.roughness, 0.004f)};
        const glm::vec3 v = -direction;
        const glm::vec3 point = origin + direction * hit->distance + n * 1e-3f;
        // The shadow ray passes glass, so panes cast no shadow. It starts a millimetre off the
        // surface to avoid meeting that surface again.
        if (glm::dot(n, sun) > 0.0f && !house.nearestHit(point, sun, true)) {
            radiance += throughput * sunIrradiance * reflectionTimesCosine(surface, n, v, sun, settings.glossy);
        }
        // The next direction from the cosine-weighted hemisphere (density cos / pi).
        const glm::vec3 l = cosineSample(n, uniform(random), uniform(random));
        const float nl = glm::dot(n, l);
        if (nl <= 0.0f) {
            break;
        }
        // Dividing by the density nl / pi cancels the cosine: without gloss the factor is just the
        // albedo.
        throughput *= reflectionTimesCosine(surface, n, v, l, settings.glossy) * (TracePi / nl);
        origin = point;
        direction = l;
    }
    return radiance;
}

} // namespace

FloatImage pathTraceReference(const GeneratedHouse& house, const PinholeView& view, const SkyModel& sky,
                              const PathTracing& settings)
{
    FloatImage picture(view.width, view.height);
    std::atomic<int> nextRow{0};
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    // The samples are rounded to a square grid: 64 gives 8 x 8, 50 gives 7 x 7 = 49, and 0 or less
    // gives one.
    const int side = std::max(1, int(std::lround(std::sqrt(double(std::max(settings.samples, 1))))));
    for (unsigned w = 0; w < threads; ++w) {
        workers.emplace_back([&] {
            // The atomic counter gives each row to one worker, so pixels are written without a
            // lock.
            for (int y = nextRow++; y < view.height; y = nextRow++) {
                // One generator per row: the picture does not depend on how rows fall on threads.
                std::mt19937 random(std::uint32_t(y) * 2654435761u + 17u);
                std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
                for (int x = 0; x < view.width; ++x) {
                    glm::vec3 sum(0.0f);
                    // Stratified over the pixel.
                    for (int i = 0; i < side * side; ++i) {
                        // With a side of 8, sample 10 falls in column 2 and row 1 of the grid, so
                        // px lies between x + 0.25 and x + 0.375.
                        const float px = float(x) + (float(i % side) + uniform(random)) / float(side);
                        const float py = float(y) + (float(i / side) + uniform(random)) / float(side);
                        sum += tracePath(house, sky, view.eye, view.direction(px, py), settings, random);
                    }
                    picture.at(x, y) = sum / float(side * side);
                }
            }
        });
    }
    // The workers hold references to this function's locals, so they must all end before it
    // returns.
    for (std::thread& worker : workers) {
        worker.join();
    }
    return picture;
}

} // namespace vistrel::bench::quality
