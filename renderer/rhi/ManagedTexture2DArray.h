#pragma once

// Packs many same-sized images of one format into the layers of one 2D array texture. It hands
// out layer indices, keeps a main-memory copy of every layer (all mip levels) with its format,
// remembers which layers changed, grows by a fixed step when it runs out, and uploads changed
// layers on request. The owner creates the GPU texture whenever needsNewTexture() says so,
// gives it with setTexture, and calls updateGpuTexture once per frame.
//
// Thread-safety: one mutex guards the layers, both sets and the texture pointer; layers may be
// filled on one thread while another replaces the texture or uploads. updateGpuTexture holds
// it for the whole upload.

#include "foundation/MemorySize.h"
#include "rhi/TextureArrayLayerData.h"
#include "rhi/TextureFormat.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel::renderer::rhi {

class RenderExecutor;
class Texture2DArray;

class ManagedTexture2DArray {
public:
    // Resolution (0, 0), format UNDEFINED; `step` free layers (at least 1).
    explicit ManagedTexture2DArray(size_t step);
    ManagedTexture2DArray(size_t step, const glm::uvec2& resolution, const TextureFormat& format,
                          std::string_view name);

    // The smallest free index; grows the array when none is free.
    size_t acquireLayer();
    // Copies the layer's data and marks it in use and dirty. Refused with an error line (and
    // false) for an index beyond the layers or level sizes that exceed the data.
    bool setLayerData(size_t index, const std::vector<uint8_t>& data, const std::vector<MemoryAmount>& mipSizes,
                      TextureFormat format);
    bool setLayerData(size_t index, const std::vector<uint8_t>& data, TextureFormat format);
    size_t addLayer(const std::vector<uint8_t>& data, const std::vector<MemoryAmount>& mipSizes, TextureFormat format);
    size_t addLayer(const std::vector<uint8_t>& data, TextureFormat format);
    // Empties the layer and makes it free and dirty; an index beyond the layers is ignored.
    void clearLayer(size_t index);
    bool isLayerInUse(size_t index) const;
    size_t getUnusedIndicesCount() const;
    bool isCompletelyUnused() const;
    // Every layer becomes free; data, formats and dirty marks stay.
    void invalidateAllLayers();
    void markAllLayersAsDirty();
    void setTexture(const std::shared_ptr<Texture2DArray>& texture);
    // No texture, too few layers, or another width or height than the array's.
    bool needsNewTexture() const;
    // Uploads the dirty layers in use below the texture's layer count, then forgets every
    // dirty mark. Without a texture: an error line and nothing else.
    void updateGpuTexture(RenderExecutor& executor);
    // Grows the array by one step.
    void extendArray();
    // The number of layers the array grows by from now on (at least 1).
    void setStep(size_t step);

    size_t getLayerCount() const;
    glm::uvec2 getResolution() const noexcept { return m_resolution; }
    TextureFormat getFormat() const noexcept { return m_format; }
    const std::string& getName() const noexcept { return m_name; }
    std::set<size_t> getDirtyLayers() const;

private:
    void extendArrayLocked();
    size_t acquireLayerLocked();

    size_t m_step;
    glm::uvec2 m_resolution{0, 0};
    TextureFormat m_format = TextureFormat::UNDEFINED;
    std::string m_name;
    std::vector<TextureArrayLayerData> m_layers;
    std::set<size_t> m_freeLayers;
    std::set<size_t> m_dirtyLayers;
    std::shared_ptr<Texture2DArray> m_texture;
    mutable std::mutex m_layersMutex;
};

} // namespace vistrel::renderer::rhi
