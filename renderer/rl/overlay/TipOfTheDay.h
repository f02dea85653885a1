#pragma once

// The tip of the day on the loading screen: one of the numbered pictures
// "Vistrel/Standard/TipOfTheDay/<n>.png" (n = 1, 2, ... up to the first missing number), chosen
// at random when it is first drawn or asked for and kept for its life; drawn below the middle of
// the screen at most half the window wide. No picture found: nothing is drawn. Render thread only.

#include <memory>

class FilesystemBase;

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class RenderTarget;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class TextureDataManager;
}

namespace vistrel::renderer::rl::overlay {

class ScreenTextureDrawer;

class TipOfTheDay {
public:
    TipOfTheDay(world::TextureDataManager& textures, FilesystemBase& filesystem, const CVarRegistry& registry);

    void draw(const rhi::RenderTarget& target, const ScreenTextureDrawer& drawer) const;
    // Chooses and loads the picture at the first call; null when there is none.
    const std::shared_ptr<rhi::Texture2D>& getTexture() const;

private:
    void chooseTexture() const;

    FilesystemBase& m_filesystem;
    world::TextureDataManager& m_textures;
    mutable std::shared_ptr<rhi::Texture2D> m_tipTexture;
    mutable bool m_chosen = false;
    const CVarRegistry& m_registry;
};

} // namespace vistrel::renderer::rl::overlay
