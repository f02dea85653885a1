#include "rhi/ManagedTexture2DArray.h"

#include "foundation/Log.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2DArray.h"
#include "rhi/TextureUpload.h"

#include <algorithm>

namespace vistrel::renderer::rhi {

ManagedTexture2DArray::ManagedTexture2DArray(size_t step)
    : m_step(std::max<size_t>(step, 1))
{
    extendArrayLocked();
}

ManagedTexture2DArray::ManagedTexture2DArray(size_t step, const glm::uvec2& resolution, const TextureFormat& format,
                                             std::string_view name)
    : m_step(std::max<size_t>(step, 1))
    , m_resolution(resolution)
    , m_format(format)
    , m_name(name)
{
    extendArrayLocked();
}

void ManagedTexture2DArray::extendArrayLocked()
{
    const size_t count = m_layers.size();
    for (size_t index = count; index < count + m_step; ++index) {
        m_freeLayers.insert(index);
    }
    m_layers.resize(count + m_step);
}

void ManagedTexture2DArray::setStep(size_t step)
{
    std::lock_guard lock(m_layersMutex);
    m_step = std::max<size_t>(step, 1);
}

void ManagedTexture2DArray::extendArray()
{
    std::lock_guard lock(m_layersMutex);
    extendArrayLocked();
}

size_t ManagedTexture2DArray::acquireLayerLocked()
{
    if (m_freeLayers.empty()) {
        extendArrayLocked();
    }
    const size_t index = *m_freeLayers.begin();
    m_freeLayers.erase(m_freeLayers.begin());
    return index;
}

size_t ManagedTexture2DArray::acquireLayer()
{
    std::lock_guard lock(m_layersMutex);
    return acquireLayerLocked();
}

bool ManagedTexture2DArray::setLayerData(size_t index, const std::vector<uint8_t>& data,
                                         const std::vector<MemoryAmount>& mipSizes, TextureFormat format)
{
    uint64_t levelBytes = 0;
    for (MemoryAmount size : mipSizes) {
        levelBytes += size.getBytes();
    }
    if (levelBytes > data.size()) {
        PLOG_ERROR << "Texture array '" << m_name << "': level sizes of layer " << index << " (" << levelBytes
                   << " bytes) exceed its data (" << data.size() << " bytes)";
        return false;
    }
    std::lock_guard lock(m_layersMutex);
    if (index >= m_layers.size()) {
        PLOG_ERROR << "Texture array '" << m_name << "' has no layer " << index << " (" << m_layers.size()
                   << " layers)";
        return false;
    }
    TextureArrayLayerData& layer = m_layers[index];
    layer.data = data;
    layer.mipLevelSizes = mipSizes;
    layer.format = format;
    m_dirtyLayers.insert(index);
    m_freeLayers.erase(index);
    return true;
}

bool ManagedTexture2DArray::setLayerData(size_t index, const std::vector<uint8_t>& data, TextureFormat format)
{
    return setLayerData(index, data, {MemoryAmount(data.size())}, format);
}

size_t ManagedTexture2DArray::addLayer(const std::vector<uint8_t>& data, const std::vector<MemoryAmount>& mipSizes,
                                       TextureFormat format)
{
    const size_t index = acquireLayer();
    setLayerData(index, data, mipSizes, format);
    return index;
}

size_t ManagedTexture2DArray::addLayer(const std::vector<uint8_t>& data, TextureFormat format)
{
    const size_t index = acquireLayer();
    setLayerData(index, data, format);
    return index;
}

void ManagedTexture2DArray::clearLayer(size_t index)
{
    std::lock_guard lock(m_layersMutex);
    if (index >= m_layers.size()) {
        return;
    }
    TextureArrayLayerData& layer = m_layers[index];
    std::vector<uint8_t>().swap(layer.data);
    layer.mipLevelSizes.clear();
    layer.format = TextureFormat::UNDEFINED;
    m_freeLayers.insert(index);
    m_dirtyLayers.insert(index);
}

bool ManagedTexture2DArray::isLayerInUse(size_t index) const
{
    std::lock_guard lock(m_layersMutex);
    return m_freeLayers.count(index) == 0;
}

size_t ManagedTexture2DArray::getUnusedIndicesCount() const
{
    std::lock_guard lock(m_layersMutex);
    return m_freeLayers.size();
}

bool ManagedTexture2DArray::isCompletelyUnused() const
{
    std::lock_guard lock(m_layersMutex);
    return m_freeLayers.size() >= m_layers.size();
}

void ManagedTexture2DArray::invalidateAllLayers()
{
    std::lock_guard lock(m_layersMutex);
    for (size_t index = 0; index < m_layers.size(); ++index) {
        m_freeLayers.insert(index);
    }
}

void ManagedTexture2DArray::markAllLayersAsDirty()
{
    std::lock_guard lock(m_layersMutex);
    for (size_t index = 0; index < m_layers.size(); ++index) {
        m_dirtyLayers.insert(index);
    }
}

void ManagedTexture2DArray::setTexture(const std::shared_ptr<Texture2DArray>& texture)
{
    {
        std::lock_guard lock(m_layersMutex);
        m_texture = texture;
    }
    markAllLayersAsDirty();
}

bool ManagedTexture2DArray::needsNewTexture() const
{
    std::lock_guard lock(m_layersMutex);
    if (!m_texture) {
        return true;
    }
    return m_texture->getTextureLayerCount() < m_layers.size() || m_texture->getWidth() != m_resolution.x
           || m_texture->getHeight() != m_resolution.y;
}

void ManagedTexture2DArray::updateGpuTexture(RenderExecutor& executor)
{
    std::lock_guard lock(m_layersMutex);
    if (!m_texture) {
        PLOG_ERROR << "Texture array '" << m_name << "' has no texture to upload to";
        return;
    }
    size_t count = m_layers.size();
    if (m_texture->getTextureLayerCount() < count) {
        PLOG_ERROR << "Texture array has not enough layers";
        count = m_texture->getTextureLayerCount();
    }
    const std::shared_ptr<TextureBase> texture = m_texture;
    for (size_t index : m_dirtyLayers) {
        if (index >= count || m_freeLayers.count(index) != 0) {
            continue;
        }
        const TextureArrayLayerData& layer = m_layers[index];
        uploadTextureLayerWithMipmaps(executor, layer.data.data(), texture, layer.format, layer.data.size(),
                                      layer.mipLevelSizes, static_cast<unsigned>(index), 1);
    }
    m_dirtyLayers.clear();
}

size_t ManagedTexture2DArray::getLayerCount() const
{
    std::lock_guard lock(m_layersMutex);
    return m_layers.size();
}

std::set<size_t> ManagedTexture2DArray::getDirtyLayers() const
{
    std::lock_guard lock(m_layersMutex);
    return m_dirtyLayers;
}

} // namespace vistrel::renderer::rhi
