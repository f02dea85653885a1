#pragma once

// Loads textures in the background on the "Texture Loading" thread pool: each request is read,
// prepared (converted, scaled, mip-mapped, compressed) and, when it fails and wants it, replaced
// by the invalid texture, all on a worker. Finished loads are collected under the request lock
// and handed to the render thread, which uploads them (the GPU side belongs to the caller).
// Lock order: the request mutex before the pool's mutex.

#include "textures/TextureLoadData.h"
#include "textures/TextureLoader.h"
#include "textures/scene/SceneTextureRequest.h"

#include "rhi/TextureFormat.h"
#include "textures/TexturePreparation.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class FilesystemBase;
class ThreadPool;

namespace vistrel::renderer {

class AsyncTextureLoadManager {
public:
    struct Request {
        uint64_t id = 0;
        std::filesystem::path file;
        TextureUtils::TexturePreparationOptions options;
        bool useDefault = true;
    };
    struct LoadedTextureRequestData {
        uint64_t id = 0;
        TextureUtils::TextureLoadData data;
        bool usedFallback = false;
        std::string error;
    };

    static constexpr unsigned MaxWorkers = 10;
    // The default of how many finished loads may wait for the render thread at once, and how
    // long a load waits for room before it goes on regardless.
    static constexpr unsigned DefaultMaxHeldLoads = 10;
    static constexpr std::chrono::seconds HeldLoadWait{120};

    // The rules of texture preparation (slice AsyncTextureLoadManagerRules.cpp).
    // The given type unless UNDEFINED; else the file name's; else the image's: fewer than three
    // channels is a height map; an 8 x 8 grid of samples that are mostly unit vectors within 45
    // degrees of +Z is a normal map, anything else a height map. UNDEFINED without pixels.
    static BumpMapType DetectBumpMapType(TextureUtils::ImageLoader& image, BumpMapType given);
    // SAMPLED | TRANSFER_DEST; with mip maps TRANSFER_SOURCE | BLIT_SOURCE; uncompressed BLIT_DEST;
    // the bump slot ATTACHMENT.
    static rhi::TextureUsageFlags GetTextureUsageFlags(bool withMipmaps, bool compressed, SceneTextureSlot slot);
    // Roughness and mask always; albedo when albedo compression is on.
    static bool isTextureSlotForceCompressed(SceneTextureSlot slot, bool compressAlbedo);

    // Starts max(1, min(hardware threads, MaxWorkers)) workers; with `async` false every load runs
    // on the caller's thread in loadTextureSynchronously and requests are loaded there too.
    AsyncTextureLoadManager(const FilesystemBase& fileSystem, bool async = true);
    // Queued loads are dropped; running loads finish first.
    ~AsyncTextureLoadManager();
    AsyncTextureLoadManager(const AsyncTextureLoadManager&) = delete;
    AsyncTextureLoadManager& operator=(const AsyncTextureLoadManager&) = delete;

    bool isAsyncTextureLoadAvailable() const noexcept { return m_pool != nullptr; }
    // How many background loads may hold prepared images that the render thread has not taken
    // yet (at least 1). A load beyond it waits for room, at most HeldLoadWait, then logs and
    // goes on.
    void setMaxHeldLoads(unsigned count);
    unsigned getHeldLoadCount() const;
    // Queues a load; a request with the id of a queued one replaces it.
    void addLoadTextureAsyncRequest(const Request& request);
    // Loads on the calling thread (not throttled by queued work).
    LoadedTextureRequestData loadTextureSynchronously(const Request& request) const;
    // Drops a queued load of a released request, and forgets its result if it finished already.
    void removeTextureLoadRequestIfNecessary(uint64_t id);
    // Whether any load is queued, running or finished but not yet taken.
    bool isLoadingTextures() const;
    // The loads finished since the last call.
    std::vector<LoadedTextureRequestData> updateTextureLoadReadbackAndReturnUpdatedTextureRequests();
    // Waits until `atLeast` finished loads wait to be taken or nothing is loading; false after
    // the time-out.
    bool waitForFinishedLoads(std::chrono::milliseconds timeout, size_t atLeast = 1) const;

    // The wait time a held load waits for room (tests shorten it).
    void setHeldLoadWait(std::chrono::milliseconds wait);

private:
    void runLoad(const Request& request);
    // False when the manager shuts down while the load waits.
    bool waitForRoom(const Request& request);

    const FilesystemBase& m_fileSystem;
    mutable std::mutex m_requestMutex;
    mutable std::condition_variable m_loadFinished;
    std::condition_variable m_loadSlotFreed;
    // Loads admitted past the limit whose results were not yet taken or dropped.
    unsigned m_heldLoads = 0;
    unsigned m_maxHeldLoads = DefaultMaxHeldLoads;
    std::chrono::milliseconds m_heldLoadWait = HeldLoadWait;
    bool m_shuttingDown = false;
    std::map<uint64_t, Request> m_pending;
    std::vector<LoadedTextureRequestData> m_finished;
    std::unique_ptr<ThreadPool> m_pool;
};

} // namespace vistrel::renderer
