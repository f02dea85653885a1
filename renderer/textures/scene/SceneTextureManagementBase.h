#pragma once

// The scene's textures, shared by request: materials request a texture per slot; equal requests
// share one reference-counted texture with a stable id; new requests load in the background and
// are placed on the GPU by the subclass (own textures for the bindless table, or layers of
// texture arrays) when updateSceneTextures runs on the render thread; textures no material uses
// any longer are released there. Render thread only, except the loading itself.

#include "foundation/signals/SignalContainer.h"
#include "textures/AsyncTextureLoadManager.h"
#include "textures/scene/SceneTexture.h"
#include "textures/scene/SceneTextureRequest.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class FilesystemBase;

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class GPUResourceAllocator;
class GPUResourceAllocatorUser;
class RenderExecutor;
class SSBO;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer {

namespace detail {
// The shader macros of every shader that the scene textures' settings choose: on the web path
// (sys_gpu 6) only NUM_TEX_ARRAYS 4; otherwise BINDLESS (bindless scene textures), SOFTWARE_FILTERING
// (r_softwareTextureFiltering: the material shaders filter scene textures themselves),
// ALBEDO_CoCgxY (m_compressAlbedo 2) and, without bindless textures, SCENE_TEXTURE_ARRAY_SIZE (the
// layer side of mac_textureResolution) and NUM_TEX_ARRAYS 5. Set as the executor's global macros.
void setupGlobalUberParams(const CVarRegistry& registry, rhi::RenderExecutor& executor);
} // namespace detail

class SceneTextureManagementBase {
public:
    using TextureId = uint32_t;
    static constexpr TextureId INVALID_TEXTURE_ID = 0xFFFFFFFFu;

    // 0 when the scene textures can be bindless (the device supports bindless textures,
    // r_bindlessTextures is on and sys_gpu is not the web mode 6); 1 when texture arrays must
    // be used.
    static int GetAvailableSceneTextureHandling(const rhi::RenderExecutor& executor, const CVarRegistry& registry);

    SceneTextureManagementBase(const FilesystemBase& fileSystem, rhi::RenderExecutor& executor,
                               std::shared_ptr<rhi::GPUResourceAllocator> allocator, bool async = true);
    virtual ~SceneTextureManagementBase();

    // Counts one use of the request by `user` (a material index); a user counts once per request.
    // Answers the texture's id; INVALID_TEXTURE_ID for an empty path.
    TextureId requestTexture(const SceneTextureRequest& request, size_t user);
    // Forgets the user's use; the remaining count, -1 when the request or user was unknown.
    int decrementTextureUsage(const SceneTextureRequest& request, size_t user);
    TextureId getTextureId(const SceneTextureRequest& request) const;
    // An all-empty record for unknown ids.
    const SceneTexture& getSceneTextureFromTextureId(TextureId id) const;

    // A placed texture's average colour into `colour`; false (colour untouched) otherwise.
    bool getAverage(TextureId id, glm::vec4& colour) const;
    // The mean of a placed texture's colours decoded from sRGB into `colour`; false (colour
    // untouched) for textures not placed, the invalid texture standing in for a failed file, and
    // videos (whose pictures change).
    bool getLinearAverage(TextureId id, glm::vec3& colour) const;
    // The size of a placed texture; (0, 0) otherwise.
    glm::uvec2 getAlbedoSceneTextureDimension(TextureId id) const;
    // How many users the request has; 0 when it is unknown.
    uint32_t getTextureRefCount(const SceneTextureRequest& request) const;
    // One more than the highest id in use; 0 without textures.
    uint32_t getTotalSceneTextureCount() const;

    // The textures whose loading ended (placed or failed) since the last call.
    struct LoadingChanges {
        std::unordered_set<TextureId> textures;
        bool changed = false;
    };

    // Releases unused textures, queues new requests and places finished loads.
    void updateSceneTextures();
    // Once a frame: updateSceneTextures, then the loading changes since the last call.
    LoadingChanges updateAsyncTextureLoadingAndReturnInfoAboutChanges();
    // Whether loads are queued, running, or finished but not yet placed.
    bool isLoadingTextures() const;
    // How many background loads may wait with their images for this update to take them.
    void setMaxAsyncTextureLoads(unsigned count) { m_loader.setMaxHeldLoads(count); }
    // How many updates finished loads may wait while others still load, so that strategies whose
    // every placement rebuilds a whole table place them in batches (see placeFinishedLoadsNow).
    void setMinFramesBetweenHandleUpdates(unsigned frames) noexcept { m_minFramesBetweenHandleUpdates = frames; }
    // Drops every scene texture and request (pending loads included); ids start again at 0.
    void clearAll();
    // The texel budget of scene textures: the edge of category c is 2^(max(c, 0) / 2 + baseExponent)
    // texels; see TextureUtils::TexelBudget. Strategies that place textures of their own apply it
    // to new loads (images in a GPU format keep their size). Strategies that place textures as
    // layers of arrays bring larger images to the layer resolution instead.
    struct TexelBudgetSettings {
        int baseExponent = 9;
        float threshold = 0.75f;
        unsigned maxSide = 16384;
        glm::uvec2 arrayLayerResolution{1024, 1024};
        // The layers a slot's texture array grows by when it is full.
        unsigned arrayGrowthStep = 16;
    };
    void setTexelBudgetSettings(const TexelBudgetSettings& settings) noexcept { m_budgetSettings = settings; }
    const TexelBudgetSettings& getTexelBudgetSettings() const noexcept { return m_budgetSettings; }
    // Whether the height-map processing draws the normals of height maps on the GPU; without it
    // they are made when the image loads (as for 16-bit height images anyway).
    void setGpuNormalMapGeneration(bool on) noexcept { m_gpuNormalMaps = on; }
    // 0 plain albedo, 1 RGB-DXT1, 2 YCoCg-DXT5 (as the requests' own setting; strategies that keep
    // all albedo textures in one format follow this one).
    void setAlbedoCompression(int compression) noexcept { m_albedoCompression = compression; }
    // A batch of at most this many new requests is loaded on the calling thread in the update
    // that finds it, when the background loads are idle; larger batches load in the background.
    // 0 (the default) loads every batch in the background.
    void setMaxSynchronousLoads(unsigned count) noexcept { m_maxSynchronousLoads = count; }
    int getAlbedoTextureCompressionSetting() const noexcept { return m_albedoCompression; }
    static unsigned BudgetEdge(int category, int baseExponent);
    // How the image of a request is prepared, as far as the request itself decides it (no texel
    // budget, no strategy's own sizes): its channel, inversion, brightness and compression; for
    // a bump request its kind and strength, level 0 only and uncompressed, the normals of height
    // maps drawn on the GPU when `gpuNormalMaps`, else made from the image. Exports that write a
    // slot's image as the renderer would use it prepare it with these options.
    static TextureUtils::TexturePreparationOptions PreparationOptionsFor(const SceneTextureRequest& request,
                                                                         bool gpuNormalMaps);
    // The budget of a request's category with the quality level added; no budget when the
    // strategy keeps sizes.
    TextureUtils::TexelBudget getTexelBudget(int category) const;
    // The size a texture of `resolution` gets at `category` (the quality level not added).
    glm::uvec2 getMaxTextureResolution(int category, glm::uvec2 resolution, bool powerOfTwo) const;
    // Added to every request's category, -10 to 0: when new textures wait to load, lowered while
    // they do not fit into the GPU memory budget and raised again while they do. Only for
    // strategies that use the texel budget; changes apply to textures loaded afterwards.
    int getQualityLevel() const noexcept { return m_qualityLevel; }
    static constexpr int LowestQualityLevel = -10;
    // GPU memory of the placed textures.
    MemoryAmount getSceneTextureMemory() const noexcept { return m_sceneTextureMemory; }
    // What the requests waiting to load will take at the current quality level, from their
    // files' headers (full chains; unreadable files count nothing).
    MemoryAmount estimateNewTextureRequestsMemory() const;

    // Albedo requests of video files become textures that the video textures draw into: the
    // hooks register a video (its size; 0 x 0 when it cannot play, and the request then has no
    // texture), link a placed texture's id to it and unlink the id when the texture goes. A
    // video gets a texture of its own of the video's size, or a layer of a texture array at the
    // layer resolution, as the strategy places textures. Without hooks a video file loads like
    // an image (and fails).
    struct VideoTextureHooks {
        std::function<glm::uvec2(const std::filesystem::path&)> registerVideo;
        std::function<void(const std::filesystem::path&, TextureId)> link;
        std::function<void(TextureId)> unlink;
    };
    void setVideoTextureHooks(VideoTextureHooks hooks) { m_videoHooks = std::move(hooks); }
    // Whether loads run in the background at all (without, every load runs on the caller's thread).
    bool isAsyncTextureLoadAvailable() const noexcept { return m_loader.isAsyncTextureLoadAvailable(); }
    bool hasVideoTextureHooks() const noexcept { return static_cast<bool>(m_videoHooks.registerVideo); }
    bool hasVideoTextures() const noexcept { return !m_videoIds.empty(); }
    bool isVideoTexture(TextureId id) const { return m_videoIds.count(id) != 0; }
    // Counts up each time the textures that videos draw into were made anew (they start black
    // then, and the videos draw their current pictures into them again).
    uint64_t getVideoTargetGeneration() const noexcept { return m_videoTargetGeneration; }
    // 0 when the textures are textures of their own, not 0 when they are layers of texture arrays.
    virtual int getAvailableSceneTextureHandling() const { return 0; }
    // The texture of a texture of its own (null for other placements); std::out_of_range for
    // an unknown id.
    std::shared_ptr<rhi::TextureBase> getSceneTexture(TextureId id) const;
    // Where an array-placed texture lies: its array index and layer; std::out_of_range for an
    // unknown id or one that is no array layer.
    std::pair<uint32_t, uint32_t> getSceneTextureArrayIndex(TextureId id) const;
    // Runs updateSceneTextures until nothing is loading; false after the time-out.
    bool finishLoading(std::chrono::milliseconds timeout);
    size_t getTextureCount() const noexcept { return m_entries.size(); }

    // The table the shaders index by material index: four 64-bit handles per material, one per
    // slot in slot order, as pairs of 32-bit words (low word first). A texture of its own holds
    // its id, an array layer holds arrayIndex | (layer << 32); a slot without a placed texture
    // holds all bits set. The low word's top bit marks textures of YCoCg-DXT5 blocks, whose
    // samples the shaders turn into colours. At least one record; rebuilt by every update.
    static constexpr uint32_t HandleWordsPerMaterial = 8;
    static constexpr uint32_t HandleYCoCgFlag = 0x80000000u;
    std::vector<uint32_t> buildTextureHandleTable() const;
    const std::shared_ptr<rhi::SSBO>& getTextureHandlesBuffer() const noexcept { return m_handlesBuffer; }

protected:
    // Puts a finished load on the GPU and fills the record; a failed placement leaves it empty.
    virtual void placeLoadedTexture(TextureId id, TextureUtils::TextureLoadData& data, SceneTexture& record) = 0;
    // Gives the GPU side of the record back.
    virtual void releaseTexture(TextureId id, SceneTexture& record) = 0;
    // Runs after every update (uploads of arrays, handle tables).
    virtual void postUpdate() {}
    // Tells the videos that the textures they draw into were made anew.
    void videoTargetsReplaced() noexcept { ++m_videoTargetGeneration; }
    // Whether the strategy places video textures (textures of its own that can be drawn into).
    virtual bool takesVideoTextures() const { return false; }
    // Whether new loads are brought down to the texel budget and the quality level follows the
    // free GPU memory.
    virtual bool usesTexelBudget() const { return false; }
    // Runs before new requests are queued (a strategy may rebuild its GPU side and reload).
    virtual void prepareNewLoads() {}
    // The strategy's say on how a request's image is prepared (format, size).
    virtual void adjustLoadOptions(const SceneTextureRequest&, TextureUtils::TexturePreparationOptions&) const {}
    // The slot of a texture's request (albedo for unknown ids).
    SceneTextureSlot getRequestSlot(TextureId id) const;
    // Releases every placed texture and loads all of them again (their ids and users stay).
    void reloadAllTextures();
    // Asked at every update: whether the finished loads taken so far (`pending`) are placed now,
    // while the loader is `stillLoading` or not. The base places them at once.
    virtual bool placeFinishedLoadsNow(bool pending, bool stillLoading);
    unsigned getMinFramesBetweenHandleUpdates() const noexcept { return m_minFramesBetweenHandleUpdates; }

    rhi::RenderExecutor& m_executor;
    std::shared_ptr<rhi::GPUResourceAllocator> m_allocator;

private:
    struct Entry {
        SceneTextureRequest request;
        std::set<size_t> users;
        SceneTexture record;
        bool queued = false;
    };

    // One waiting request as the memory estimate sees it.
    struct RequestSize {
        rhi::TextureFormat format = rhi::TextureFormat::UNDEFINED;
        glm::uvec2 resolution{0, 0};
        // False for images in a GPU format, which keep their size.
        bool downscalable = true;
        int category = 0;
        bool powerOfTwo = false;
    };

    TextureId acquireId();
    std::vector<RequestSize> getRequestedTextureSizes() const;
    MemoryAmount estimateMemory(const std::vector<RequestSize>& rows) const;
    void reserveMemoryAndAdjustQualityIfRequired();
    void countDownscaledTexture(const Entry& entry, const TextureUtils::TextureLoadData& data);
    void forgetMemory(SceneTexture& record);
    void releaseUnused();
    void queueNewRequests();
    // Places a video request's texture; false when the request is no video's.
    bool placeVideoTexture(TextureId id, Entry& entry);
    void unlinkVideo(TextureId id);
    void applyFinishedLoads();
    void updateTextureHandlesBuffer();

    const FilesystemBase& m_fileSystem;
    // The global shader macros follow r_softwareTextureFiltering and m_compressAlbedo.
    SignalContainer m_connections;
    std::unique_ptr<rhi::GPUResourceAllocatorUser> m_memoryUser;
    AsyncTextureLoadManager m_loader;
    TexelBudgetSettings m_budgetSettings;
    bool m_gpuNormalMaps = true;
    int m_albedoCompression = 2;
    unsigned m_maxSynchronousLoads = 0;
    int m_qualityLevel = 0;
    MemoryAmount m_sceneTextureMemory{0};
    uint64_t m_downscaledCount = 0;
    glm::u64vec2 m_downscaledSum{0, 0};
    std::unordered_map<SceneTextureRequest, TextureId> m_ids;
    std::unordered_map<TextureId, Entry> m_entries;
    std::set<TextureId> m_freeIds;
    TextureId m_nextId = 0;
    std::unordered_set<TextureId> m_loadingChanges;
    // Finished loads taken from the loader and not yet placed.
    std::vector<AsyncTextureLoadManager::LoadedTextureRequestData> m_pendingLoads;
    unsigned m_minFramesBetweenHandleUpdates = 30;
    std::vector<uint32_t> m_handleTable;
    std::shared_ptr<rhi::SSBO> m_handlesBuffer;
    VideoTextureHooks m_videoHooks;
    std::set<TextureId> m_videoIds;
    uint64_t m_videoTargetGeneration = 0;
};

} // namespace vistrel::renderer
