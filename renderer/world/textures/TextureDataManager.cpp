#include "world/textures/TextureDataManager.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "rhi/GPUResourceAllocator.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"
#include "rhi/TransferOperation.h"
#include "textures/scene/SceneTextureManagementArrays.h"
#include "textures/BlockCompressor.h"
#include "textures/scene/SceneTextureManagementBindless.h"
#include "vulkan/device/Device.h"

#include <array>

namespace vistrel::renderer::world {

TextureDataManager::TextureDataManager(FilesystemBase& filesystem, CVarRegistry& registry,
                                       const std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
                                       rhi::RenderExecutor& executor, std::shared_ptr<vulkan::Device> device,
                                       rhi::GpuMode gpuMode)
    : TextureLoader("TextureDataManager", filesystem, executor)
    , rhi::GPUResourceAllocatorUser("TextureDataManager", std::nullopt)
    , m_registry(registry)
    , m_filesystem(filesystem)
    , m_materialSceneTextures([this] { return m_sceneTextures.get(); }, registry)
{
    // Block compressed textures are encoded for the colour decoder of the device's vendor. The
    // scene texture stores of this renderer choose their GPU layout themselves; they need
    // neither the device nor the GPU family.
    if (device) {
        texcompress::initializeCompression(
            texcompress::compressionVendorFromValue(device->getCompressionVendorOptimization()));
    }
    (void)gpuMode;
    m_textureCache.max_load_factor(1.0f);
    const auto sampled = rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED);
    if (!allocator->canAllocateTexture(rhi::TextureFormat::CoCgxY_COMPRESSED, sampled)) {
        m_registry.m_compressAlbedo.set(0, SignalingMode::Emit);
    }
    setGPUResourceAllocator(allocator, 0);
    // Without asynchronous loading every scene texture is read on the render thread.
    const bool async = registry.m_loadTexturesAsync.value;
    if (SceneTextureManagementBase::GetAvailableSceneTextureHandling(executor, registry) != 0) {
        m_sceneTextures = std::make_unique<SceneTextureManagementArrays>(filesystem, executor, allocator, async);
    } else {
        m_sceneTextures = std::make_unique<SceneTextureManagementBindless>(filesystem, executor, allocator, async);
    }
}

TextureDataManager::~TextureDataManager()
{
    m_errorTexture.reset();
    m_textureCache.clear();
    m_sceneTextures.reset();
}

std::shared_ptr<rhi::Texture2D> TextureDataManager::getTextureFromFile(const std::filesystem::path& file,
                                                                       const rhi::SamplerSpecification& sampler,
                                                                       LoadTextureFlags flags, bool skipCache)
{
    const std::filesystem::path resolved = getFullPathOrErrorTexture(file, false);
    if (resolved.empty()) {
        if (flags & LoadTextureFlagBits::NoInvalidTexture) {
            return nullptr;
        }
        return getErrorTexture();
    }
    const std::string key = resolved.string();
    if (!skipCache) {
        const auto cached = m_textureCache.find(key);
        if (cached != m_textureCache.end() && cached->second
            && cached->second->getTextureType() == rhi::TextureType::Texture2D) {
            const bool wantMipMaps = IsMipMapFilter(sampler) || static_cast<bool>(flags & LoadTextureFlagBits::Mipmaps);
            if (!wantMipMaps || cached->second->hasMipMaps()) {
                return std::dynamic_pointer_cast<rhi::Texture2D>(cached->second);
            }
            PLOG_WARNING << "Texture '" << key << "' already loaded but without mipmaps, reloading with mipmaps.";
        }
    }
    std::shared_ptr<rhi::Texture2D> texture =
        TextureLoader::getTextureFromFile(*getGPUResourceAllocator(), file, sampler, flags);
    if (!skipCache) {
        m_textureCache[key] = texture;
    }
    return texture;
}

std::shared_ptr<rhi::Texture2D> TextureDataManager::getErrorTexture()
{
    if (!m_errorTexture) {
        initErrorTexture();
    }
    return m_errorTexture;
}

void TextureDataManager::initErrorTexture()
{
    m_errorTexture = getTextureFromFile(DEFAULT_TEXNAME, rhi::SamplerSpecification::LinearRepeat,
                                        LoadTextureFlagBits::NoInvalidTexture, false);
    if (m_errorTexture) {
        return;
    }
    // Copyable both ways like the textures loaded from files.
    m_errorTexture =
        allocate2DTexture("TextureDataManager::ErrorTexture", rhi::TextureFormat::RGBA_8, glm::uvec2(1, 1),
                          rhi::SamplerSpecification::NearestClampToEdge, rhi::InitialClearState::NONE,
                          rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED)
                              | rhi::TextureUsageFlagBits::TRANSFER_DEST | rhi::TextureUsageFlagBits::TRANSFER_SOURCE,
                          static_cast<rhi::MipMapLevels>(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
                          rhi::Multisample::SAMPLES_1, false);
    if (!m_errorTexture) {
        return;
    }
    static constexpr std::array<std::uint8_t, 4> texel = {1, 0, 0, 1};
    rhi::TransferOperation transfer(texel.data(), m_errorTexture, MemoryAmount(texel.size()),
                                    rhi::TextureFormat::RGBA_8);
    getExecutor().executeTransferOperation(transfer);
}

bool TextureDataManager::hasVideoTextures() const
{
    return m_sceneTextures && m_sceneTextures->hasVideoTextures();
}

void TextureDataManager::clearTextureData()
{
    if (m_sceneTextures) {
        m_sceneTextures->clearAll();
        m_sceneTextures.reset();
    }
    m_textureCache.clear();
    m_errorTexture.reset();
}

} // namespace vistrel::renderer::world
