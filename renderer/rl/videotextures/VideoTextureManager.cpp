#include "rl/videotextures/VideoTextureManager.h"

#include "rl/videotextures/VideoDecoderSoftware.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "rhi/videotextures/FFmpegHelper.h"
#include "textures/scene/SceneTextureManagementBase.h"

namespace vistrel::renderer::rl::videotextures {

using DecoderType = rhi::videotextures::VideoDecoderBase::VideoDecoderType;

namespace detail {

DecoderType determineVideoDecoderType(const CVarRegistry& registry, const std::filesystem::path&,
                                      bool nvidiaDecodingSupported, bool)
{
    if (nvidiaDecodingSupported && !registry.r_forceSoftwareVideoDecoding.value) {
        return DecoderType::Nvidia;
    }
    PLOG_DEBUG << "[Video Textures] Hardware decoding unsupported, using software decoding";
    return DecoderType::Software;
}

} // namespace detail

VideoTextureManager::VideoTextureManager(const FilesystemBase& filesystem, const CVarRegistry& registry)
    : decoderThreadPool(4, "Video decoder", VistrelThreadPriority::Normal)
    , filesystem(filesystem)
    , registry(registry)
{
    textureIdToVideoPath.max_load_factor(1.0f);
    videoTextures.max_load_factor(1.0f);
    resetConnection = registry.r_resetAllVideoTextures.getTriggeredSignal().connect(
        [this](const CVarBase&) { resetAllVideoTextures(); });
}

VideoTextureManager::~VideoTextureManager()
{
    resetConnection.disconnect();
    // The decoders wait for their pool steps before the pool goes.
    videoTextures.clear();
}

void VideoTextureManager::setGPUResourceAllocator(const std::shared_ptr<rhi::GPUResourceAllocator>& newAllocator)
{
    allocator = newAllocator;
}

glm::uvec2 VideoTextureManager::registerVideoTextureAndReturnDimensions(const std::filesystem::path& videoFile,
                                                                        rhi::RenderExecutor& executor)
{
    if (!rhi::video::FFmpegDLLHelper::WasInitializedSuccessfully()) {
        PLOG_WARNING << "[VideoTextureManager] Unable to add video with path " << videoFile.string()
                     << " because loading FFmpeg DLLs failed previously.";
        return {0, 0};
    }
    if (const auto found = videoTextures.find(videoFile); found != videoTextures.end()) {
        return found->second->getDimensions();
    }
    const std::filesystem::path fullPath = filesystem.getFullPath(FileType::Texture, videoFile, L"", DirType::Any);
    auto decoder = makeDecoder(detail::determineVideoDecoderType(registry, fullPath, false, false), executor, fullPath);
    if (!decoder->initialize(registry.r_enableVerboseVideoLogging.value)) {
        PLOG_ERROR << "[VideoTextureManager] Unable to play video file " << videoFile.string()
                   << ". Decoder initialization failed.";
        return {0, 0};
    }
    auto texture = std::make_shared<VideoTexture>(std::move(decoder));
    const glm::uvec2 size = texture->getDimensions();
    videoTextures.emplace(videoFile, std::move(texture));
    return size;
}

std::unique_ptr<rhi::videotextures::VideoDecoderBase>
VideoTextureManager::makeDecoder(DecoderType type, rhi::RenderExecutor& executor, const std::filesystem::path& fullPath)
{
    if (type == DecoderType::Nvidia) {
        // Without a CUDA device there is no NVIDIA decoder here: one that decodes nothing would
        // show a black texture as a playing video.
        PLOG_ERROR << "[VideoTextureManager] NVIDIA video decoding is not available on this device. Defaulting to "
                      "software decoding.";
    } else if (type != DecoderType::Software) {
        PLOG_ERROR << "[VideoTextureManager] Unknown video decoder type: " << static_cast<int>(type)
                   << ". Defaulting to software decoding.";
    }
    return std::make_unique<VideoDecoderSoftware>(decoderThreadPool, registry, allocator, executor, fullPath);
}

void VideoTextureManager::registerTextureIdWithVideoTexture(const std::filesystem::path& videoFile,
                                                            const MaterialTextureId& id)
{
    const auto found = videoTextures.find(videoFile);
    if (found == videoTextures.end()) {
        PLOG_ERROR << "[VideoTextureManager] Trying to add id to video that does not exist";
        return;
    }
    if (id != InvalidId) {
        found->second->addTextureIdReference(id);
        textureIdToVideoPath[id] = videoFile;
        return;
    }
    PLOG_ERROR << "[VideoTextureManager] Trying to add invalid id to video.";
    if (found->second->getReferenceCount() == 0) {
        videoTextures.erase(found);
    }
}

void VideoTextureManager::unregisterVideoTexture(const MaterialTextureId& id)
{
    const auto linked = textureIdToVideoPath.find(id);
    if (linked == textureIdToVideoPath.end()) {
        PLOG_WARNING << "[VideoTextureManager] Trying to remove video texture that does not exist with id " << id;
        return;
    }
    const std::filesystem::path path = linked->second;
    if (const auto found = videoTextures.find(path); found != videoTextures.end()) {
        const std::shared_ptr<VideoTexture> held = found->second;
        if (held->getReferenceCount() == 1) {
            videoTextures.erase(found);
        } else {
            held->removeTextureIdReference(id);
        }
    } else {
        PLOG_ERROR << "[VideoTextureManager] Trying to remove video texture that is not registered: " << path.string();
    }
    textureIdToVideoPath.erase(id);
}

bool VideoTextureManager::isVideoTexture(const MaterialTextureId& id) const
{
    return textureIdToVideoPath.count(id) != 0;
}

void VideoTextureManager::resetAllVideoTextures()
{
    for (const auto& [path, texture] : videoTextures) {
        const std::shared_ptr<VideoTexture> held = texture;
        if (held) {
            held->resetAndReturnWhetherSuccessful();
        }
    }
}

void VideoTextureManager::updateVideoTextures(rhi::RenderExecutor& executor, double frameTimeSeconds,
                                              double timeoutSeconds, const TargetLookup& lookup, bool redrawAll)
{
    for (const auto& entry : videoTextures) {
        VideoTexture& texture = *entry.second;
        if (!texture.updateFrame(frameTimeSeconds, timeoutSeconds) && !(redrawAll && texture.hasShownPicture())) {
            continue;
        }
        for (const MaterialTextureId id : texture.getRegisteredTextureIds()) {
            const Target target = lookup ? lookup(id) : Target();
            if (target.array && target.layer >= 0) {
                texture.blitCurrentFrame(executor, target.array, target.layer);
            } else if (target.texture) {
                texture.blitCurrentFrame(executor, target.texture);
            }
        }
    }
}

void VideoTextureManager::attachTo(SceneTextureManagementBase& scene, rhi::RenderExecutor& executor)
{
    SceneTextureManagementBase::VideoTextureHooks hooks;
    hooks.registerVideo = [this, &executor](const std::filesystem::path& file) {
        return registerVideoTextureAndReturnDimensions(file, executor);
    };
    hooks.link = [this](const std::filesystem::path& file, SceneTextureManagementBase::TextureId id) {
        registerTextureIdWithVideoTexture(file, id);
    };
    hooks.unlink = [this](SceneTextureManagementBase::TextureId id) { unregisterVideoTexture(id); };
    scene.setVideoTextureHooks(std::move(hooks));
}

void VideoTextureManager::detachFrom(SceneTextureManagementBase& scene)
{
    scene.setVideoTextureHooks({});
}

} // namespace vistrel::renderer::rl::videotextures
