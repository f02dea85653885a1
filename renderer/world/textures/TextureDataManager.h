#pragma once

// The world's texture service: single image files as 2D textures for the passes and overlays,
// one texture per resolved file path (a file is read once; a texture cached without mip levels
// is loaded again when mip levels are wanted), the error texture for missing files, and the
// scene texture management that holds the materials' textures (bindless or texture arrays, as
// the device and the console variables allow), which the material table reaches through
// getMaterialSceneTextures().
//
// Built by the world data manager on the render thread; every member runs there, nothing is
// locked. Textures handed out are shared and outlive a cache entry that is replaced or cleared.

#include "foundation/signals/SignalContainer.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RendererErrorState.h"
#include "rhi/SamplerSpecification.h"
#include "textures/TextureLoader.h"
#include "world/textures/MaterialSceneTextures.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

class FilesystemBase;

namespace vistrel::renderer {
class CVarRegistry;
class SceneTextureManagementBase;
} // namespace vistrel::renderer

namespace vistrel::renderer::rhi {
class GPUResourceAllocator;
class RenderExecutor;
class Texture2D;
class TextureBase;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::vulkan {
class Device;
}

namespace vistrel::renderer::world {

class TextureDataManager : public TextureLoader, public rhi::GPUResourceAllocatorUser, public SignalContainer {
public:
    // Turns albedo compression off (m_compressAlbedo 0) when the device cannot allocate
    // CoCgxY-compressed textures, and builds the scene texture management.
    TextureDataManager(FilesystemBase& filesystem, CVarRegistry& registry,
                       const std::shared_ptr<rhi::GPUResourceAllocator>& allocator, rhi::RenderExecutor& executor,
                       std::shared_ptr<vulkan::Device> device, rhi::GpuMode gpuMode);
    ~TextureDataManager() override;

    // The texture of an image file, from the cache unless `skipCache` (which also leaves the
    // cache untouched). A missing file gives the error texture, or nothing with NoInvalidTexture.
    std::shared_ptr<rhi::Texture2D> getTextureFromFile(const std::filesystem::path& file,
                                                       const rhi::SamplerSpecification& sampler, LoadTextureFlags flags,
                                                       bool skipCache);
    // Built on the first call: the installation's invalid-texture image, or a 1 x 1 texel.
    std::shared_ptr<rhi::Texture2D> getErrorTexture();

    // Null after clearTextureData.
    SceneTextureManagementBase* getSceneTextureManagement() noexcept { return m_sceneTextures.get(); }
    const SceneTextureManagementBase* getSceneTextureManagement() const noexcept { return m_sceneTextures.get(); }
    // What the material table uses of the scene textures; it does nothing after clearTextureData.
    MaterialSceneTextures& getMaterialSceneTextures() noexcept { return m_materialSceneTextures; }
    // False when there is no scene texture management (after clearTextureData).
    bool hasVideoTextures() const;

    // Clears and drops the scene texture management, empties the cache, drops the error texture.
    void clearTextureData();

    std::size_t getCachedTextureCount() const noexcept { return m_textureCache.size(); }

private:
    void initErrorTexture();

    CVarRegistry& m_registry;
    FilesystemBase& m_filesystem;
    std::unique_ptr<SceneTextureManagementBase> m_sceneTextures;
    std::unordered_map<std::string, std::shared_ptr<rhi::TextureBase>> m_textureCache;
    std::shared_ptr<rhi::Texture2D> m_errorTexture;
    MaterialSceneTextures m_materialSceneTextures;
};

} // namespace vistrel::renderer::world
