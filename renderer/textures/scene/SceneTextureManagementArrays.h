#pragma once

// Scene textures as layers of 2D texture arrays, for devices without descriptor indexing: one
// managed array per texture format and resolution, grown by a fixed step; a texture's record
// names its array and layer. Images larger than the layer resolution of the texel budget
// settings are brought to exactly that size, so they share one array per format; smaller ones
// keep theirs. Changed layers are uploaded at the end of every update.

#include "textures/scene/SceneTextureManagementBase.h"

#include "rhi/TextureFormat.h"

#include <glm/vec2.hpp>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace vistrel::renderer::rhi {
class ManagedTexture2DArray;
class Texture2DArray;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer {

class SceneTextureManagementArrays : public SceneTextureManagementBase {
public:
    static constexpr size_t ArrayGrowthStep = 16;

    SceneTextureManagementArrays(const FilesystemBase& fileSystem, rhi::RenderExecutor& executor,
                                 std::shared_ptr<rhi::GPUResourceAllocator> allocator, bool async = true);
    ~SceneTextureManagementArrays() override;

    // The GPU arrays by array index (null while an array has no texture yet).
    std::vector<std::shared_ptr<rhi::Texture2DArray>> getSceneTextureArrays() const;

protected:
    void placeLoadedTexture(TextureId id, TextureUtils::TextureLoadData& data, SceneTexture& record) override;
    void releaseTexture(TextureId id, SceneTexture& record) override;
    void postUpdate() override;
    bool usesArrayLayers() const override { return true; }

private:
    // Format, size, level count and whether its layers are bump textures (drawn into).
    using ArrayKey = std::tuple<rhi::TextureFormat, uint32_t, uint32_t, size_t, bool>;

    std::map<ArrayKey, uint32_t> m_arrayIndices;
    std::vector<std::shared_ptr<rhi::ManagedTexture2DArray>> m_arrays;
    std::vector<std::shared_ptr<rhi::Texture2DArray>> m_textures;
    std::vector<size_t> m_levelCounts;
    std::vector<bool> m_drawable;
};

} // namespace vistrel::renderer
