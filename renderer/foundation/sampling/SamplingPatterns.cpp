#include "foundation/sampling/SamplingPatterns.h"

namespace {

constexpr std::uint64_t kHaltonPeriod = 1023;

float radicalInverse(std::uint64_t index, std::uint64_t base) noexcept
{
    if (base < 2) {
        return 0.0f;
    }
    const float inverseBase = 1.0f / static_cast<float>(base);
    float fraction = inverseBase;
    float result = 0.0f;
    while (index > 0) {
        result += static_cast<float>(index % base) * fraction;
        index /= base;
        fraction *= inverseBase;
    }
    return result;
}

} // namespace

float SamplingPatterns::Halton(std::uint64_t index, std::uint64_t base) noexcept
{
    return radicalInverse(index % kHaltonPeriod, base);
}

glm::vec2 SamplingPatterns::Halton23(std::uint64_t index) noexcept
{
    return glm::vec2(Halton(index, 2), Halton(index, 3));
}

glm::vec2 SamplingPatterns::Hammersley(std::uint64_t i, std::uint64_t n) noexcept
{
    if (n == 0) {
        return glm::vec2(0.0f);
    }
    const std::uint64_t k = i % n;
    return glm::vec2(static_cast<float>(k) / static_cast<float>(n), radicalInverse(k, 2));
}
