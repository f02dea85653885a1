#pragma once

// Scene textures as layers of 2D texture arrays, for devices without descriptor indexing: one
// managed array per texture slot (albedo, normal, roughness, mask; the array index is the
// slot), each in one format and all at the layer resolution of the settings, grown by a fixed
// step. Every image is brought to exactly the layer resolution and to its array's format:
// albedo as YCoCg-DXT5 blocks under YCoCg albedo compression, else 8-bit RGBA; bump textures
// 8-bit RGBA (level 0, the rest drawn by the height-map processing); roughness and mask one
// channel, block-compressed where the device can sample that. A change of the layer resolution
// or the albedo compression rebuilds the arrays and loads every texture again. Changed layers
// are uploaded at the end of every update; an array gets its GPU texture once it holds a layer.
// Videos take layers of one more array after the slots' ones, in 8-bit RGBA that can be drawn
// into (black until the video's first picture); it is listed only while it has a texture.

#include "textures/scene/SceneTextureManagementBase.h"

#include "rhi/SamplerSpecification.h"
#include "rhi/TextureFormat.h"

#include <glm/vec2.hpp>

#include <array>
#include <memory>
#include <vector>

namespace vistrel::renderer::rhi {
class ManagedTexture2DArray;
class Texture2DArray;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer {

class SceneTextureManagementArrays : public SceneTextureManagementBase {
public:
    static constexpr size_t SlotArrayCount = 4;
    static constexpr const char* ArrayNames[SlotArrayCount] = {"Albedo", "Normal", "Roughness", "Mask"};
    // The array index of the videos' layers, and how many layers it grows by (video layers
    // are few and each is drawn into every frame its video changes).
    static constexpr size_t VideoArrayIndex = SlotArrayCount;
    static constexpr size_t VideoArrayGrowthStep = 2;

    SceneTextureManagementArrays(const FilesystemBase& fileSystem, rhi::RenderExecutor& executor,
                                 std::shared_ptr<rhi::GPUResourceAllocator> allocator, bool async = true);
    ~SceneTextureManagementArrays() override;

    // The GPU arrays in slot order (null while an array holds no layer yet), then the videos'
    // array while it has a texture; empty while none has a texture.
    std::vector<std::shared_ptr<rhi::Texture2DArray>> getSceneTextureArrays() const;
    // The sampler the arrays are drawn with: the material textures' (8x anisotropic unless the
    // shaders filter, r_softwareTextureFiltering) with r_textureLodBias as its texture parameter,
    // as the settings were when the last array was made.
    const rhi::SamplerSpecification& getSceneTextureArraySampler() const noexcept { return m_sampler; }
    int getAvailableSceneTextureHandling() const override { return 1; }
    // The format the array of `slot` keeps its layers in.
    rhi::TextureFormat getArrayFormat(SceneTextureSlot slot) const;
    glm::uvec2 getLayerResolution() const noexcept { return m_layerResolution; }
    // The layer of an array-placed texture; -1 for unknown ids and other placements.
    int32_t getArrayLayerIndex(TextureId id) const;

protected:
    void prepareNewLoads() override;
    void adjustLoadOptions(const SceneTextureRequest& request,
                           TextureUtils::TexturePreparationOptions& options) const override;
    void placeLoadedTexture(TextureId id, TextureUtils::TextureLoadData& data, SceneTexture& record) override;
    void releaseTexture(TextureId id, SceneTexture& record) override;
    void postUpdate() override;
    bool takesVideoTextures() const override { return true; }

private:
    // The formats the current settings ask for, in slot order.
    std::array<rhi::TextureFormat, SlotArrayCount> wantedFormats() const;
    void initManagedTextureArrays();
    // A black layer of the videos' array for the video record; false when none could be set.
    bool placeVideoLayer(SceneTexture& record);

    glm::uvec2 m_layerResolution{0, 0};
    rhi::SamplerSpecification m_sampler;
    std::array<rhi::TextureFormat, SlotArrayCount> m_formats{};
    std::vector<std::shared_ptr<rhi::ManagedTexture2DArray>> m_arrays;
    std::vector<std::shared_ptr<rhi::Texture2DArray>> m_textures;
};

} // namespace vistrel::renderer
