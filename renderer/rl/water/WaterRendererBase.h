#pragma once

// What every water renderer shares: the caustics and water normal images, the animation clock,
// the wind vector handed to the water shaders, the water reflection mode that follows from the
// renderer's reflection setting and the macros common to all water programs. Render thread only.

#include "rl/base/RendererSubclass.h"
#include "rl/settings/RenderSettingsTypes.h"

#include "rhi/shader/UberParams.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::world {
class TextureDataManager;
}

namespace vistrel::renderer::rl {

class WaterRendererBase : public RendererSubclass {
public:
    // The value also selects the kind of water pass.
    enum class WaterReflectionMode : int32_t {
        NO_SPECULAR_RESULT = 0,
        SPEC_REQUEST = 1,
        SINGLE_SHADING = 2,
        SPECULAR_RESULT = 3,
    };
    // The total elapsed animation time in seconds.
    using AnimationClock = std::function<double()>;

    static constexpr const char* CausticsFile = "Vistrel/Common/waterCaustics.png";
    static constexpr const char* WaterNormalFile = "Vistrel/Common/waterNormal.png";
    // The upper bound of g_windStrength.
    static constexpr float MaxWindStrength = 16.0f;

    // The caustics and water normal images are loaded when first asked for, that is when water is
    // first drawn (a missing file gives the texture data manager's error texture).
    WaterRendererBase(const CVarRegistry& registry, rhi::RenderExecutor& executor, world::TextureDataManager& textures,
                      const std::shared_ptr<rhi::RenderTargetManager>& fboManager, AnimationClock timer);
    ~WaterRendererBase() override;

    // (wind.x / 16, wind.z / 16, sqrt(g_windStrength / 16), animation time) for the scene's wind
    // vector.
    glm::vec4 getGlobalWindParamsAnimationTime(const glm::vec4& wind) const;
    static WaterReflectionMode GetWaterReflectionMode(settings::ReflectionMode mode);
    rhi::shader::UberParams getCommonUberParams(bool sectionPlane, WaterReflectionMode mode, bool alphaOcclusion) const;

    // Loaded at the first call.
    const std::shared_ptr<rhi::Texture2D>& getCausticsTexture() const;
    const std::shared_ptr<rhi::Texture2D>& getWaterNormalTexture() const;
    // Whether either image has been loaded.
    bool hasLoadedImages() const noexcept { return causticsTexture || waterNormalTexture; }

protected:
    const CVarRegistry& registry;
    AnimationClock timer;
    world::TextureDataManager& textureDataManager;

private:
    mutable std::shared_ptr<rhi::Texture2D> causticsTexture;
    mutable std::shared_ptr<rhi::Texture2D> waterNormalTexture;
};

} // namespace vistrel::renderer::rl
