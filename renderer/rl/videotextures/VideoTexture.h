#pragma once

// One playing video file and the material texture ids that show it: the video's decoder, owned,
// and one entry per registration of an id (the same id may be registered more than once; the
// number of entries is the reference count). Render thread.

#include "rhi/videotextures/VideoDecoderBase.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <unordered_set>

namespace vistrel::renderer::rl::videotextures {

using MaterialTextureId = uint64_t;

class VideoTexture {
public:
    explicit VideoTexture(std::unique_ptr<rhi::videotextures::VideoDecoderBase> decoder);

    bool updateFrame(double frameTimeSeconds, double timeoutSeconds);
    void blitCurrentFrame(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::TextureBase>& target);
    void blitCurrentFrame(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::Texture2DArray>& target, int layer);
    glm::uvec2 getDimensions() const;
    bool resetAndReturnWhetherSuccessful() const;

    void addTextureIdReference(const MaterialTextureId& id);
    // Removes one entry of an id that is present.
    void removeTextureIdReference(const MaterialTextureId& id);
    // The ids without repetitions.
    std::unordered_set<MaterialTextureId> getRegisteredTextureIds() const;
    size_t getReferenceCount() const noexcept { return registeredTextureIds.size(); }
    const rhi::videotextures::VideoDecoderBase& getDecoder() const noexcept { return *decoder; }
    // Whether an update has brought a picture yet (before that the decoder's textures hold none).
    bool hasShownPicture() const noexcept { return shownPicture; }

private:
    std::unique_ptr<rhi::videotextures::VideoDecoderBase> decoder;
    std::unordered_multiset<MaterialTextureId> registeredTextureIds;
    bool shownPicture = false;
};

} // namespace vistrel::renderer::rl::videotextures
