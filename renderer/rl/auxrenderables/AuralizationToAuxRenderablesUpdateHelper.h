#pragma once

// The sound sources as icons over the scene: one camera-facing billboard per source, with one
// picture for a source whose sound file loaded and another for one whose file failed. The
// billboards are rebuilt from the auralization's positions list at every sound-source switch and
// shown only while s_auralization and s_renderSoundSources are both set.
//
// Render thread only: the auralization's signals reach it inside its locked operations, the
// variable's slot where the variable is set. No lock of its own.

#include "foundation/signals/SignalContainer.h"
#include "rhi/GPUResourceAllocator.h"
#include "sound/SoundSourcePosAndValidityData.h"

#include <list>
#include <memory>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
namespace rhi {
class Texture2D;
}
namespace world {
class TextureDataManager;
}
} // namespace vistrel::renderer

namespace vistrel::renderer::rl::auxrenderables {

class AuxRenderable;
class AuxRenderablesManager;

class AuralizationToAuxRenderablesUpdateHelper : public SignalContainer {
public:
    static constexpr const char* SoundSourcePicture = "Vistrel/Standard/soundsource.png";
    static constexpr const char* FailedSoundSourcePicture = "Vistrel/Standard/soundsource_fail.png";

    AuralizationToAuxRenderablesUpdateHelper(rhi::GPUResourceAllocatorPtr allocator, CVarRegistry& registry,
                                             AuxRenderablesManager& renderables, world::TextureDataManager& textures);

    // Loads the pictures and follows s_renderSoundSources.
    void initialize();
    void loadTextures();
    void reset(const std::vector<sound::SoundSourcePosAndValidityData>& positions);
    // Rebuilds every billboard; nothing while the picture of a loaded source is missing.
    void updateAuxRenderables(const std::vector<sound::SoundSourcePosAndValidityData>& positions);
    void updateAuxRenderablesVisibility(bool visible);
    bool soundSourcesVisible() const;
    // Removes every billboard and drops the pictures.
    void uninitialize();

    const std::list<std::shared_ptr<AuxRenderable>>& getRenderables() const noexcept { return renderables; }

private:
    CVarRegistry& m_registry;
    world::TextureDataManager& m_textures;
    rhi::GPUResourceAllocatorPtr m_allocator;
    AuxRenderablesManager& m_auxRenderables;
    std::list<std::shared_ptr<AuxRenderable>> renderables;
    std::shared_ptr<rhi::Texture2D> soundSourceTexture;
    std::shared_ptr<rhi::Texture2D> soundSourceFailTexture;
};

} // namespace vistrel::renderer::rl::auxrenderables
