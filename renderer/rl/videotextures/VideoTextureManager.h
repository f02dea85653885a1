#pragma once

// The video textures of the scene: one decoder per video file (keyed by the path as the caller
// gave it), shared by every material texture id linked to it, all decoding on one pool of four
// "Video decoder" workers. Each frame the videos advance and those whose picture changed are
// drawn into the scene textures of their ids (a texture of its own, or a layer of a texture
// array, as the caller's lookup answers). The console command r_resetAllVideoTextures restarts
// every video. Render thread only; the manager has no lock.

#include "rl/videotextures/VideoTexture.h"

#include "foundation/threading/ThreadPool.h"
#include "rhi/videotextures/VideoDecoderBase.h"

#include "foundation/signals/Signal.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <unordered_map>

class FilesystemBase;

namespace vistrel::renderer {
class SceneTextureManagementBase;
}

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rl::videotextures {

class VideoTextureManager {
public:
    static constexpr MaterialTextureId InvalidId = 0xFFFFFFFFu;

    // Where an id's picture goes: a texture of its own, or a layer of a texture array.
    struct Target {
        std::shared_ptr<rhi::TextureBase> texture;
        std::shared_ptr<rhi::Texture2DArray> array;
        int layer = -1;
    };
    using TargetLookup = std::function<Target(MaterialTextureId)>;

    VideoTextureManager(const FilesystemBase& filesystem, const CVarRegistry& registry);
    ~VideoTextureManager();
    VideoTextureManager(const VideoTextureManager&) = delete;
    VideoTextureManager& operator=(const VideoTextureManager&) = delete;

    void setGPUResourceAllocator(const std::shared_ptr<rhi::GPUResourceAllocator>& allocator);
    // The video's size, its texture made on first use; 0 x 0 when it cannot be played (FFmpeg
    // missing, the file not opened or not decodable), and then nothing is kept.
    glm::uvec2 registerVideoTextureAndReturnDimensions(const std::filesystem::path& videoFile,
                                                       rhi::RenderExecutor& executor);
    // Links a valid id to a registered video (once more when already linked).
    void registerTextureIdWithVideoTexture(const std::filesystem::path& videoFile, const MaterialTextureId& id);
    // Unlinks the id; the video goes with its last reference.
    void unregisterVideoTexture(const MaterialTextureId& id);
    bool isVideoTexture(const MaterialTextureId& id) const;
    const std::unordered_map<std::filesystem::path, std::shared_ptr<VideoTexture>>& getVideoTextures() const
    {
        return videoTextures;
    }
    void resetAllVideoTextures();
    // Advances every video and draws the changed pictures into their ids' targets; with
    // `redrawAll` also the unchanged pictures of the videos that have shown one (their targets
    // were made anew).
    void updateVideoTextures(rhi::RenderExecutor& executor, double frameTimeSeconds, double timeoutSeconds,
                             const TargetLookup& lookup, bool redrawAll = false);
    // The scene textures' video requests play here from now on (until detached); their
    // pictures go into the scene textures of the requests' ids (VideoTextureRenderer).
    void attachTo(SceneTextureManagementBase& scene, rhi::RenderExecutor& executor);
    void detachFrom(SceneTextureManagementBase& scene);
    // The decoder of a decoder type for a video file; a type without a decoder on this platform
    // is logged and gets the software decoder.
    std::unique_ptr<rhi::videotextures::VideoDecoderBase>
    makeDecoder(rhi::videotextures::VideoDecoderBase::VideoDecoderType type, rhi::RenderExecutor& executor,
                const std::filesystem::path& fullPath);

private:
    ThreadPool decoderThreadPool;
    const FilesystemBase& filesystem;
    const CVarRegistry& registry;
    std::shared_ptr<rhi::GPUResourceAllocator> allocator;
    std::unordered_map<MaterialTextureId, std::filesystem::path> textureIdToVideoPath;
    // Declared last of the maps: the textures (and with them the decoders' pool steps) go first.
    std::unordered_map<std::filesystem::path, std::shared_ptr<VideoTexture>> videoTextures;
    lsignal::connection resetConnection;
};

namespace detail {

// The NVIDIA decoder where the device offers NVIDIA hardware decoding and
// r_forceSoftwareVideoDecoding is off; the software decoder otherwise (logged at debug
// severity). No hardware decoding is offered on this platform: the manager passes false.
rhi::videotextures::VideoDecoderBase::VideoDecoderType determineVideoDecoderType(const CVarRegistry& registry,
                                                                                 const std::filesystem::path& videoFile,
                                                                                 bool nvidiaDecodingSupported,
                                                                                 bool amdDecodingSupported);

} // namespace detail

} // namespace vistrel::renderer::rl::videotextures
