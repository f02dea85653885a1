/*
 * Places scene textures as layers of shared 2D arrays and brings the GPU arrays up to date after
 * changes. The base class drives the hooks: prepareNewLoads compares the settings,
 * adjustLoadOptions makes the loaded image fit its array, placeLoadedTexture and releaseTexture
 * fill and clear layers, and postUpdate creates GPU textures and uploads. m_arrays and m_textures
 * run in parallel, one index per slot and a last one for videos, and a record's arrayIndex points
 * into both. m_layerResolution and m_formats describe the arrays as they were built, not the
 * settings of the moment, so loads and arrays agree until a rebuild replaces them.
 */
#include "textures/scene/SceneTextureManagementArrays.h"

#include "textures/TextureLoader.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "rhi/GPUResourceAllocator.h"
#include "rhi/ManagedTexture2DArray.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2DArray.h"

#include <algorithm>

namespace vistrel::renderer {

SceneTextureManagementArrays::SceneTextureManagementArrays(const FilesystemBase& fileSystem,
                                                           rhi::RenderExecutor& executor,
                                                           std::shared_ptr<rhi::GPUResourceAllocator> allocator,
                                                           bool async)
    : SceneTextureManagementBase(fileSystem, executor, std::move(allocator), async)
    , m_sampler(TextureLoader::MaterialSampler(executor.getRegistry(), executor.getRegistry().r_textureLodBias.value))
{
    // The managed arrays exist from here on, so the first update finds them; their GPU textures
    // follow in postUpdate.
    initManagedTextureArrays();
}

SceneTextureManagementArrays::~SceneTextureManagementArrays() = default;

// Reads the settings and the device afresh; comparing the result with m_formats is how
// prepareNewLoads notices a change. With albedo setting 2 on a device that cannot sample
// one-channel blocks it is {CoCgxY_COMPRESSED, RGBA_8, R_8, R_8}.
std::array<rhi::TextureFormat, SceneTextureManagementArrays::SlotArrayCount>
SceneTextureManagementArrays::wantedFormats() const
{
    using rhi::TextureFormat;
    // Without an allocator there is nobody to ask, and the grey arrays use plain R_8.
    const bool oneChannelBlocks =
        m_allocator
        && m_allocator->canAllocateTexture(TextureFormat::R_COMPRESSED,
                                           rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED));
    const TextureFormat grey = oneChannelBlocks ? TextureFormat::R_COMPRESSED : TextureFormat::R_8;
    const TextureFormat albedo =
        getAlbedoTextureCompressionSetting() == 2 ? TextureFormat::CoCgxY_COMPRESSED : TextureFormat::RGBA_8;
    return {albedo, TextureFormat::RGBA_8, grey, grey};
}

// Starts over with empty arrays and without GPU textures. A record that still named a layer would
// point into the new arrays, so a rebuild has to release the records first.
void SceneTextureManagementArrays::initManagedTextureArrays()
{
    m_layerResolution = getTexelBudgetSettings().arrayLayerResolution;
    m_formats = wantedFormats();
    m_arrays.clear();
    // One entry more than there are slots, so that m_textures can be indexed like m_arrays, videos
    // included.
    m_textures.assign(SlotArrayCount + 1, nullptr);
    for (size_t slot = 0; slot < SlotArrayCount; ++slot) {
        m_arrays.push_back(std::make_shared<rhi::ManagedTexture2DArray>(
            getTexelBudgetSettings().arrayGrowthStep, m_layerResolution, m_formats[slot], ArrayNames[slot]));
    }
    m_arrays.push_back(std::make_shared<rhi::ManagedTexture2DArray>(VideoArrayGrowthStep, m_layerResolution,
                                                                    rhi::TextureFormat::RGBA_8, "Video"));
}

void SceneTextureManagementArrays::prepareNewLoads()
{
    // A changed growth step is handed to the existing arrays and is no reason for a rebuild. The
    // videos' array keeps its fixed step.
    for (size_t slot = 0; slot < SlotArrayCount && slot < m_arrays.size(); ++slot) {
        m_arrays[slot]->setStep(getTexelBudgetSettings().arrayGrowthStep);
    }
    if (getTexelBudgetSettings().arrayLayerResolution == m_layerResolution && wantedFormats() == m_formats) {
        return;
    }
    LOGI << "Scene texture arrays rebuilt for layers of (" << getTexelBudgetSettings().arrayLayerResolution.x << ","
         << getTexelBudgetSettings().arrayLayerResolution.y << "); every scene texture loads again";
    // This has to come first: it clears layers through releaseTexture, using the array index and
    // layer in the records. After the rebuild those numbers would mean layers of the new arrays.
    reloadAllTextures();
    initManagedTextureArrays();
}

rhi::TextureFormat SceneTextureManagementArrays::getArrayFormat(SceneTextureSlot slot) const
{
    // The modulo keeps a slot value beyond the four within bounds: 5 would read index 1.
    return m_formats[static_cast<size_t>(slot) % SlotArrayCount];
}

void SceneTextureManagementArrays::adjustLoadOptions(const SceneTextureRequest& request,
                                                     TextureUtils::TexturePreparationOptions& options) const
{
    // The base class has filled the options before this call, so what is set here wins. The layer
    // resolution decides the size, so the texel budget is emptied; an image shrunk further would
    // be refused by placeLoadedTexture.
    options.layerResolution = m_layerResolution;
    options.budget = {};
    // The array's format decides, not the compress and ycocg wishes of the request, since the
    // textures of a slot share one array.
    const rhi::TextureFormat format = getArrayFormat(request.slot);
    switch (request.slot) {
    case SceneTextureSlot::Albedo:
        options.ycocg = format == rhi::TextureFormat::CoCgxY_COMPRESSED;
        options.compress = false;
        options.pixelFormat = TextureUtils::PixelFormat::PF_RGBA;
        break;
    case SceneTextureSlot::Normal:
        // Nothing to change: the base class has already turned compression and mipmaps off, which
        // suits an RGBA_8 array that takes level 0 alone.
        break;
    case SceneTextureSlot::Roughness:
    case SceneTextureSlot::Mask:
        options.pixelFormat = TextureUtils::PixelFormat::PF_GREYSCALE;
        options.compress = format == rhi::TextureFormat::R_COMPRESSED;
        break;
    }
}

bool SceneTextureManagementArrays::placeVideoLayer(SceneTexture& record)
{
    rhi::ManagedTexture2DArray& array = *m_arrays[VideoArrayIndex];
    std::vector<MemoryAmount> levelSizes;
    size_t bytes = 0;
    const size_t levels = rhi::TextureBase::GetMipLevelsForResolution(glm::uvec3(m_layerResolution, 1));
    // Sums up the full chain at 4 bytes a pixel, with sides clamped to 1. Layers of 4x2 have the
    // levels 4x2, 2x1 and 1x1, which take 32 + 8 + 4 = 44 bytes.
    for (size_t level = 0; level < levels; ++level) {
        const size_t width = std::max(m_layerResolution.x >> level, 1u);
        const size_t height = std::max(m_layerResolution.y >> level, 1u);
        levelSizes.push_back(MemoryAmount(width * height * 4));
        bytes += levelSizes.back().getBytes();
    }
    const size_t layer = array.acquireLayer();
    if (!array.setLayerData(layer, std::vector<uint8_t>(bytes, 0), levelSizes, rhi::TextureFormat::RGBA_8)) {
        // The acquired layer is given back and the record keeps placement None, which
        // placeVideoTexture reports as an error.
        array.clearLayer(layer);
        return false;
    }
    record.arrayIndex = static_cast<uint32_t>(VideoArrayIndex);
    record.layer = static_cast<int32_t>(layer);
    record.placement = SceneTexturePlacement::ArrayLayer;
    return true;
}

// On failure the record keeps placement None, so the texture counts as not placed and gets no
// entry in the handle table.
void SceneTextureManagementArrays::placeLoadedTexture(TextureId id, TextureUtils::TextureLoadData& data,
                                                      SceneTexture& record)
{
    // A video's pictures are drawn at the layer resolution: the video's own size does not matter.
    if (record.video) {
        placeVideoLayer(record);
        return;
    }
    const size_t slot = static_cast<size_t>(getRequestSlot(id)) % SlotArrayCount;
    rhi::ManagedTexture2DArray& array = *m_arrays[slot];
    // Bump textures arrive with level 0 only; the others with the layer's full chain.
    const size_t levels = rhi::TextureBase::GetMipLevelsForResolution(glm::uvec3(m_layerResolution, 1));
    const bool bump = slot == size_t(SceneTextureSlot::Normal);
    // The data must match exactly, as a layer cannot have a size, format or chain of its own. With
    // layers of 1024x1024 a roughness map has to bring 11 levels, a bump texture one.
    if (data.format != array.getFormat() || data.resolution != m_layerResolution
        || data.levelSizes.size() != (bump ? 1 : levels)) {
        LOGE << "Scene texture array " << array.getName() << " (" << array.getFormat() << ", " << m_layerResolution.x
             << "x" << m_layerResolution.y << ") cannot take a texture of " << data.format << ", " << data.resolution.x
             << "x" << data.resolution.y << " with " << data.levelSizes.size() << " levels";
        return;
    }
    const size_t layer = array.acquireLayer();
    if (!array.setLayerData(layer, data.data, data.levelSizes, data.format)) {
        array.clearLayer(layer);
        return;
    }
    record.arrayIndex = static_cast<uint32_t>(slot);
    record.layer = static_cast<int32_t>(layer);
    record.placement = SceneTexturePlacement::ArrayLayer;
}

// Also called for records that hold no layer, where it just resets the fields. Because placement
// becomes None, a second call cannot clear a layer that has since gone to another texture.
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
    // The bump array has its lower levels drawn and the videos' array its pictures, so these two
    // also need blit and attachment usage.
    const rhi::TextureUsageFlags drawable = plain | rhi::TextureUsageFlagBits::BLIT_SOURCE
                                            | rhi::TextureUsageFlagBits::BLIT_DEST
                                            | rhi::TextureUsageFlagBits::ATTACHMENT;
    const auto levels =
        static_cast<rhi::MipMapLevels>(rhi::TextureBase::GetMipLevelsForResolution(glm::uvec3(m_layerResolution, 1)));
    for (size_t index = 0; index < m_arrays.size(); ++index) {
        rhi::ManagedTexture2DArray& array = *m_arrays[index];
        // An unused array without a texture costs no GPU memory. Once it has a texture it is
        // visited even when empty, so that its dirty layers are dealt with.
        if (!m_textures[index] && array.isCompletelyUnused()) {
            continue;
        }
        if (array.needsNewTexture()) {
            const bool bump = index == size_t(SceneTextureSlot::Normal) || index == VideoArrayIndex;
            const CVarRegistry& registry = m_executor.getRegistry();
            m_sampler = TextureLoader::MaterialSampler(registry, registry.r_textureLodBias.value);
            auto texture = m_allocator->allocate2DArray(
                "SceneTextureManagementArrays", array.getName().c_str(), array.getFormat(), array.getResolution(),
                static_cast<unsigned>(array.getLayerCount()), m_sampler, rhi::InitialClearState::NONE,
                bump ? drawable : plain, levels, rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
                rhi::Multisample::SAMPLES_1, false);
            if (!texture) {
                LOGE << "Scene texture array " << array.getName() << " cannot be allocated";
                // The arrays after this one still get their turn.
                continue;
            }
            array.setTexture(texture);
            m_textures[index] = texture;
            // The new texture starts without content (InitialClearState::NONE), so layers placed
            // earlier must be uploaded again along with the new ones.
            array.markAllLayersAsDirty();
            if (index == VideoArrayIndex) {
                // The layers start black again: the videos draw their current pictures anew.
                videoTargetsReplaced();
            }
        }
        if (!array.getDirtyLayers().empty()) {
            array.updateGpuTexture(m_executor);
        }
    }
}

std::vector<std::shared_ptr<rhi::Texture2DArray>> SceneTextureManagementArrays::getSceneTextureArrays() const
{
    // Without any array texture there is nothing to bind; the videos' array counts only while
    // it has one, so that scenes without videos keep the slots' arrays alone.
    const bool none = std::all_of(m_textures.begin(), m_textures.end(), [](const auto& texture) { return !texture; });
    if (none) {
        return {};
    }
    // Null entries of the slots stay in the list, because a record's arrayIndex counts them. The
    // videos' entry is the last, so dropping it moves no other index.
    std::vector<std::shared_ptr<rhi::Texture2DArray>> arrays = m_textures;
    if (!arrays.back()) {
        arrays.pop_back();
    }
    return arrays;
}

int32_t SceneTextureManagementArrays::getArrayLayerIndex(TextureId id) const
{
    // Unknown ids give a shared empty record with placement None, so they end at -1 without a
    // separate check.
    const SceneTexture& record = getSceneTextureFromTextureId(id);
    return record.placement == SceneTexturePlacement::ArrayLayer ? record.layer : -1;
}

} // namespace vistrel::renderer
