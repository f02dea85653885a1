#pragma once

// The animated wind that vegetation and water read: a periodic noise texture, two scrolling
// texture offsets, wind offsets that grow with time (the first two also with the wind's
// strength) and the wind vector. Advanced once per frame; a jump of `g_hour` moves the wind as
// far as that much time would have (unless `g_freezeAnimationTime`), and `g_windReset` puts
// everything back to zero. Render thread; the console-variable handlers run on the thread that
// changes the variable.

#include "foundation/signals/SignalContainer.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>

namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::world {

class TextureDataManager;

class WindProperties : public SignalContainer {
public:
    // 1 advances the wind offsets; 2 the scrolling offsets and the wind vector.
    enum UpdateMask : std::uint32_t { WindOffsets = 1, ScrollingAndVector = 2, All = 3 };

    static constexpr const char* NoiseTextureFile = "Vistrel/Common/periodicPerlinNoise.png";

    WindProperties(CVarRegistry& registry, TextureDataManager& textureDataManager);

    // `strength` in kilometres per hour, `dt` in seconds.
    void update(std::uint32_t mask, const glm::vec3& direction, float strength, float dt);
    void reset();

    std::shared_ptr<rhi::Texture2D> getNoiseTexture() const { return m_noiseTexture; }
    const glm::vec4& getScrollOffsets() const { return m_scrollOffsets; }
    const glm::vec4& getPreviousScrollOffsets() const { return m_previousScrollOffsets; }
    const glm::vec4& getWindOffsets() const { return m_windOffsets; }
    const glm::vec4& getWindVector() const { return m_windVector; }
    const glm::vec4& getPreviousWindVector() const { return m_previousWindVector; }

private:
    std::shared_ptr<rhi::Texture2D> m_noiseTexture;
    glm::vec4 m_scrollOffsets{0.0f};
    glm::vec4 m_previousScrollOffsets{0.0f};
    glm::vec4 m_windOffsets{0.0f};
    glm::vec4 m_windVector{0.0f};
    glm::vec4 m_previousWindVector{0.0f};
};

} // namespace vistrel::renderer::world
