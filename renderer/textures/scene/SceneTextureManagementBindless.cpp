#include "textures/scene/SceneTextureManagementBindless.h"

#include "textures/TextureLoader.h"

#include "rhi/GPUResourceAllocator.h"
#include "rhi/RenderExecutor.h"
#include "rhi/ResourceBindings.h"
#include "rhi/Texture2D.h"

namespace vistrel::renderer {

SceneTextureManagementBindless::SceneTextureManagementBindless(const FilesystemBase& fileSystem,
                                                               rhi::RenderExecutor& executor,
                                                               std::shared_ptr<rhi::GPUResourceAllocator> allocator,
                                                               bool async)
    : SceneTextureManagementBase(fileSystem, executor, std::move(allocator), async)
{
    TextureUtils::TextureLoadData white;
    white.data = {255, 255, 255, 255};
    white.levelSizes = {MemoryAmount(4)};
    white.format = rhi::TextureFormat::RGBA_8;
    white.resolution = glm::uvec2(1, 1);
    m_dummy = TextureLoader::createTexture(*m_allocator, m_executor, white, "TextureDataManager::DummyTexture",
                                           TextureLoader::MaterialSampler(m_executor.getRegistry()));
    m_samplerArray = std::make_shared<rhi::StableSamplerArray>();
}

bool SceneTextureManagementBindless::isSupported(const rhi::RenderExecutor& executor)
{
    return executor.bindlessTexturesSupported();
}

bool SceneTextureManagementBindless::HandleUpdateDue(uint64_t& framesSinceUpdate, unsigned minFrames, bool pending,
                                                     bool stillLoading)
{
    if (!pending || (framesSinceUpdate < minFrames && stillLoading)) {
        ++framesSinceUpdate;
        return false;
    }
    framesSinceUpdate = 0;
    return true;
}

bool SceneTextureManagementBindless::placeFinishedLoadsNow(bool pending, bool stillLoading)
{
    return HandleUpdateDue(m_framesSinceHandleUpdate, getMinFramesBetweenHandleUpdates(), pending, stillLoading);
}

void SceneTextureManagementBindless::setTableEntry(TextureId id, std::shared_ptr<rhi::TextureBase> texture)
{
    if (m_table.size() <= id) {
        m_table.resize(id + 1, m_dummy);
    }
    m_table[id] = texture ? std::move(texture) : m_dummy;
    while (m_samplerArray->bindings.size() <= id) {
        m_samplerArray->addBinding(m_dummy, TextureLoader::MaterialSampler(m_executor.getRegistry()));
    }
    m_samplerArray->bindings[id].texture = std::weak_ptr<rhi::TextureBase>(m_table[id]);
    m_samplerArray->changed = true;
    while (!m_table.empty() && m_table.back() == m_dummy) {
        m_table.pop_back();
    }
}

void SceneTextureManagementBindless::placeLoadedTexture(TextureId id, TextureUtils::TextureLoadData& data,
                                                        SceneTexture& record)
{
    // Bump textures get their chain drawn by the height-map processing, videos by their pictures.
    const bool bump = record.bumpMapType != BumpMapType::UNDEFINED || record.video;
    auto texture = TextureLoader::createTexture(*m_allocator, m_executor, data, "SceneTexture",
                                                TextureLoader::MaterialSampler(m_executor.getRegistry()), bump);
    if (!texture) {
        return;
    }
    record.texture = texture;
    record.placement = SceneTexturePlacement::OwnTexture;
    const auto levels = bump ? rhi::MipMapLevels::FULL_CHAIN : static_cast<rhi::MipMapLevels>(data.levelSizes.size());
    record.memory = MemoryAmount(rhi::TextureBase::GetEstimatedGpuMemUsage(glm::uvec3(data.resolution, 1), data.format,
                                                                           levels, 1, rhi::Multisample::SAMPLES_1));
    setTableEntry(id, std::move(texture));
}

void SceneTextureManagementBindless::releaseTexture(TextureId id, SceneTexture& record)
{
    if (record.placement == SceneTexturePlacement::OwnTexture) {
        setTableEntry(id, nullptr);
    }
    record.texture.reset();
    record.placement = SceneTexturePlacement::None;
}

} // namespace vistrel::renderer
