#pragma once

// The image the sky draws as a plate around the horizon, with its switch and rotation, kept in
// step with `r_horizonPlate`, `r_horizonPlateTexture` and `r_horizonPlateRotation`. A file that
// cannot be loaded leaves no plate. Render thread; the console-variable handlers run on the
// thread that changes the variable.

#include "foundation/signals/SignalContainer.h"

#include <memory>
#include <string>

namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::world {

class TextureDataManager;

class HorizonPlate : public SignalContainer {
public:
    HorizonPlate(const CVarRegistry& registry, TextureDataManager& textureDataManager);

    // Backslashes separate folders as slashes do; an empty path drops the plate.
    void loadGraphic(std::string path);
    std::shared_ptr<rhi::Texture2D> getPlateTexture() const { return m_plateTexture; }
    // A texture is held and the plate is switched on.
    bool isPlateLoaded() const;
    // A full turn is 1.
    float getRotation() const;

private:
    std::shared_ptr<rhi::Texture2D> m_plateTexture;
    const CVarRegistry& m_registry;
    TextureDataManager& m_textureDataManager;
};

} // namespace vistrel::renderer::world
