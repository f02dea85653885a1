#pragma once

// The pictures of the icons over the scene, sampled linearly and clamped at the edges, with
// mipmaps; what the texture manager answers for a missing file.

#include <memory>

namespace vistrel::renderer::rhi {
class Texture2D;
}
namespace vistrel::renderer::world {
class TextureDataManager;
}

namespace vistrel::renderer::rl::auxrenderables {

std::shared_ptr<rhi::Texture2D> loadIconPicture(world::TextureDataManager& textures, const char* file);

} // namespace vistrel::renderer::rl::auxrenderables
