#include "control/environment/WindProperties.h"

#include "cvars/CVarRegistry.h"
#include "rhi/SamplerSpecification.h"
#include "rhi/Texture2D.h"
#include "world/textures/TextureDataManager.h"

#include <cmath>

namespace vistrel::renderer::world {

namespace {

// Kilometres per hour to metres per second.
constexpr float KilometresPerHour = 3.6f;
// The strength-free wind offsets move this many seconds per unit.
constexpr float SlowDrift = 2400.0f;
// The scrolling rates of the slow and the fast noise layer.
constexpr float SlowScroll = 0.0625f;
constexpr float FastScroll = 0.375f;

float fraction(float x)
{
    return x - std::floor(x);
}

// How far the wind offsets move in `seconds`.
glm::vec4 windTravel(const glm::vec3& direction, float strength, float seconds)
{
    return glm::vec4(strength * direction.x * seconds / KilometresPerHour,
                     strength * direction.z * seconds / KilometresPerHour, direction.x * seconds / SlowDrift,
                     direction.z * seconds / SlowDrift);
}

} // namespace

WindProperties::WindProperties(CVarRegistry& registry, TextureDataManager& textureDataManager)
    // A texture of its own, outside the cache: the wind reads the noise signed, the grass reads
    // the same file unsigned and mipmapped, and the cache, keyed by the file, would answer one
    // reading for the other.
    : m_noiseTexture(textureDataManager.getTextureFromFile(NoiseTextureFile, rhi::SamplerSpecification::LinearRepeat,
                                                           LoadTextureFlagBits::SignedNormalized, true))
{
    registry.g_windReset.getTriggeredSignal().create_connection([this](const CVarBase&) { reset(); }, obtainSlot());
    registry.g_hour.valueChangedSignal.create_connection(
        [this, &registry](float oldHour, float newHour) {
            if (registry.g_freezeAnimationTime.value) {
                return;
            }
            const float seconds = (newHour - oldHour) * 3600.0f;
            m_windOffsets -= windTravel(registry.g_windDirection.value, registry.g_windStrength.value, seconds);
        },
        obtainSlot());
}

void WindProperties::reset()
{
    m_scrollOffsets = glm::vec4(0.0f);
    m_previousScrollOffsets = glm::vec4(0.0f);
    m_windOffsets = glm::vec4(0.0f);
    m_windVector = glm::vec4(0.0f);
    m_previousWindVector = glm::vec4(0.0f);
}

void WindProperties::update(std::uint32_t mask, const glm::vec3& direction, float strength, float dt)
{
    if ((mask & ScrollingAndVector) != 0) {
        m_previousWindVector = m_windVector;
        m_windVector = strength * glm::vec4(direction, 0.05f);
        m_previousScrollOffsets = m_scrollOffsets;
        const glm::vec4& a = m_scrollOffsets;
        m_scrollOffsets =
            glm::vec4(fraction(a.x - direction.x * dt * SlowScroll), fraction(a.y - direction.z * dt * SlowScroll),
                      fraction(a.z - direction.x * dt * FastScroll), fraction(a.w - direction.z * dt * FastScroll));
    }
    if ((mask & WindOffsets) != 0) {
        m_windOffsets -= windTravel(direction, strength, dt);
    }
}

} // namespace vistrel::renderer::world
