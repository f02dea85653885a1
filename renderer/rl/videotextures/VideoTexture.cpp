/*
 * Forwards playback, drawing and reset to the owned decoder and separately keeps count of the ids
 * that use it. The two sides do not affect each other: removing the last id leaves the decoder as
 * it is.
 */
#include "rl/videotextures/VideoTexture.h"

namespace vistrel::renderer::rl::videotextures {

VideoTexture::VideoTexture(std::unique_ptr<rhi::videotextures::VideoDecoderBase> decoder)
    : decoder(std::move(decoder))
{
    registeredTextureIds.max_load_factor(1.0f);
}

bool VideoTexture::updateFrame(double frameTimeSeconds, double timeoutSeconds)
{
    const bool changed = decoder->updateFrame(frameTimeSeconds, timeoutSeconds);
    // Once true it stays true, even when a later update brings no new frame or the decoder is
    // reset.
    shownPicture = shownPicture || changed;
    return changed;
}

void VideoTexture::blitCurrentFrame(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::TextureBase>& target)
{
    decoder->blitCurrentFrame(executor, target);
}

void VideoTexture::blitCurrentFrame(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::Texture2DArray>& target,
                                    int layer)
{
    decoder->blitCurrentFrame(executor, target, layer);
}

glm::uvec2 VideoTexture::getDimensions() const
{
    return decoder->getDimensions();
}

bool VideoTexture::resetAndReturnWhetherSuccessful() const
{
    return decoder->resetAndReturnWhetherSuccessful();
}

void VideoTexture::addTextureIdReference(const MaterialTextureId& id)
{
    registeredTextureIds.insert(id);
}

void VideoTexture::removeTextureIdReference(const MaterialTextureId& id)
{
    const auto found = registeredTextureIds.find(id);
    if (found != registeredTextureIds.end()) {
        // Erasing by iterator takes out a single entry; erasing by key would drop every
        // registration of the id at once.
        registeredTextureIds.erase(found);
    }
}

std::unordered_set<MaterialTextureId> VideoTexture::getRegisteredTextureIds() const
{
    // With entries 5, 5 and 9 this gives {5, 9}, while getReferenceCount() gives 3.
    return {registeredTextureIds.begin(), registeredTextureIds.end()};
}

} // namespace vistrel::renderer::rl::videotextures
