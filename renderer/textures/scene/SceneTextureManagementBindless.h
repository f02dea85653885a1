#pragma once

// Scene textures as textures of their own, reached by the shaders through one table indexed by
// texture id (descriptor indexing). Ids without a texture show a 1 x 1 white dummy texture, so
// that the table never has a hole. New textures are brought down to the texel budget of their
// category, and the quality level follows the free GPU memory. Every placement changes the whole
// table, so while textures load, finished ones are placed in batches a number of frames apart.

#include "textures/scene/SceneTextureManagementBase.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vistrel::renderer::rhi {
class TextureBase;
struct StableSamplerArray;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer {

class SceneTextureManagementBindless : public SceneTextureManagementBase {
public:
    SceneTextureManagementBindless(const FilesystemBase& fileSystem, rhi::RenderExecutor& executor,
                                   std::shared_ptr<rhi::GPUResourceAllocator> allocator, bool async = true);

    // Whether the device can bind such a table.
    static bool isSupported(const rhi::RenderExecutor& executor);
    // One entry per id up to the highest id in use; the dummy where no texture is placed.
    const std::vector<std::shared_ptr<rhi::TextureBase>>& getBindlessTextures() const noexcept { return m_table; }
    const std::shared_ptr<rhi::TextureBase>& getDummyTexture() const noexcept { return m_dummy; }
    // The same table as the shaders bind it (a variable-count sampler array indexed by texture
    // id); entries beyond the table show the dummy. It only grows.
    const std::shared_ptr<rhi::StableSamplerArray>& getSamplerArray() const noexcept { return m_samplerArray; }

    // The batching rule of placements: with finished loads waiting, they are placed when at
    // least `minFrames` updates passed since the last placement or nothing loads any more;
    // updates that place nothing count as passing frames. Answers whether to place now.
    static bool HandleUpdateDue(uint64_t& framesSinceUpdate, unsigned minFrames, bool pending, bool stillLoading);

protected:
    bool placeFinishedLoadsNow(bool pending, bool stillLoading) override;
    void placeLoadedTexture(TextureId id, TextureUtils::TextureLoadData& data, SceneTexture& record) override;
    void releaseTexture(TextureId id, SceneTexture& record) override;
    bool usesTexelBudget() const override { return true; }
    bool takesVideoTextures() const override { return true; }

private:
    void setTableEntry(TextureId id, std::shared_ptr<rhi::TextureBase> texture);

    std::shared_ptr<rhi::TextureBase> m_dummy;
    std::vector<std::shared_ptr<rhi::TextureBase>> m_table;
    std::shared_ptr<rhi::StableSamplerArray> m_samplerArray;
    uint64_t m_framesSinceHandleUpdate = 0;
};

} // namespace vistrel::renderer
