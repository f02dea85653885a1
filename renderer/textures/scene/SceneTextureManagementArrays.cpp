#include "textures/scene/SceneTextureManagementArrays.h"

#include "textures/TextureLoader.h"

#include "foundation/Log.h"
#include "rhi/GPUResourceAllocator.h"
#include "rhi/ManagedTexture2DArray.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2DArray.h"

namespace vistrel::renderer {

SceneTextureManagementArrays::SceneTextureManagementArrays(const FilesystemBase& fileSystem,
                                                           rhi::RenderExecutor& executor,
                                                           std::shared_ptr<rhi::GPUResourceAllocator> allocator,
                                                           bool async)
    : SceneTextureManagementBase(fileSystem, executor, std::move(allocator), async)
{
}

SceneTextureManagementArrays::~SceneTextureManagementArrays() = default;

void SceneTextureManagementArrays::placeLoadedTexture(TextureId, TextureUtils::TextureLoadData& data,
                                                      SceneTexture& record)
{
    // Bump textures arrive with level 0 only and get their chain drawn by the height-map
    // processing, so their arrays have room for the full chain and can be drawn into.
    const bool bump = record.bumpMapType != BumpMapType::UNDEFINED;
    const size_t levels =
        bump ? rhi::TextureBase::GetMipLevelsForResolution(glm::uvec3(data.resolution, 1)) : data.levelSizes.size();
    const ArrayKey key{data.format, data.resolution.x, data.resolution.y, levels, bump};
    auto [it, inserted] = m_arrayIndices.try_emplace(key, static_cast<uint32_t>(m_arrays.size()));
    if (inserted) {
        m_arrays.push_back(std::make_shared<rhi::ManagedTexture2DArray>(
            ArrayGrowthStep, data.resolution, data.format, "SceneTextureArray" + std::to_string(it->second)));
        m_levelCounts.push_back(levels);
        m_drawable.push_back(bump);
        m_textures.emplace_back();
    }
    rhi::ManagedTexture2DArray& array = *m_arrays[it->second];
    const size_t layer = array.acquireLayer();
    if (!array.setLayerData(layer, data.data, data.levelSizes, data.format)) {
        array.clearLayer(layer);
        return;
    }
    record.arrayIndex = it->second;
    record.layer = static_cast<int32_t>(layer);
    record.placement = SceneTexturePlacement::ArrayLayer;
}

void SceneTextureManagementArrays::releaseTexture(TextureId, SceneTexture& record)
{
    if (record.placement == SceneTexturePlacement::ArrayLayer && record.arrayIndex < m_arrays.size()) {
        m_arrays[record.arrayIndex]->clearLayer(static_cast<size_t>(record.layer));
    }
    record.placement = SceneTexturePlacement::None;
    record.layer = -1;
}

void SceneTextureManagementArrays::postUpdate()
{
    const rhi::TextureUsageFlags plain = rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED)
                                         | rhi::TextureUsageFlagBits::TRANSFER_DEST
                                         | rhi::TextureUsageFlagBits::TRANSFER_SOURCE;
    const rhi::TextureUsageFlags drawable = plain | rhi::TextureUsageFlagBits::BLIT_SOURCE
                                            | rhi::TextureUsageFlagBits::BLIT_DEST
                                            | rhi::TextureUsageFlagBits::ATTACHMENT;
    for (size_t index = 0; index < m_arrays.size(); ++index) {
        rhi::ManagedTexture2DArray& array = *m_arrays[index];
        if (array.needsNewTexture()) {
            const rhi::TextureUsageFlags usage = m_drawable[index] ? drawable : plain;
            auto texture = m_allocator->allocate2DArray(
                "SceneTextureManagementArrays", array.getName().c_str(), array.getFormat(), array.getResolution(),
                static_cast<unsigned>(array.getLayerCount()), TextureLoader::MaterialSampler(),
                rhi::InitialClearState::NONE, usage, static_cast<rhi::MipMapLevels>(m_levelCounts[index]),
                rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1, false);
            if (!texture) {
                LOGE << "Scene texture array " << array.getName() << " cannot be allocated";
                continue;
            }
            array.setTexture(texture);
            m_textures[index] = texture;
            array.markAllLayersAsDirty();
        }
        if (!array.getDirtyLayers().empty()) {
            array.updateGpuTexture(m_executor);
        }
    }
}

std::vector<std::shared_ptr<rhi::Texture2DArray>> SceneTextureManagementArrays::getSceneTextureArrays() const
{
    return m_textures;
}

} // namespace vistrel::renderer
