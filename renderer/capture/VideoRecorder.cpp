#include "capture/VideoRecorder.h"

#include "foundation/Log.h"
#include "rhi/TextureBase.h"
#include "textures/TextureFiles.h"

namespace vistrel::renderer::capture {

namespace detail {

void defineCompressionParams(IVideoEncoder::OutputConfig& config, BitrateMode mode)
{
    if (mode == BitrateMode::Lossless) {
        config.bitrate.reset();
        return;
    }
    const float fullHd = 2073600.0f;
    const float perPixel = mode == BitrateMode::Email     ? 4.8f / fullHd
                           : mode == BitrateMode::Mobile  ? 12.0f / fullHd
                           : mode == BitrateMode::Web     ? 40.0f / fullHd
                           : mode == BitrateMode::Maximum ? 80.0f / fullHd
                                                          : 0.0f;
    const auto pixels = static_cast<float>(config.resolution.x * config.resolution.y);
    const float frameRateFactor = (static_cast<float>(config.fps) / 30.0f - 1.0f) * 0.5f + 1.0f;
    config.bitrate = frameRateFactor * perPixel * pixels;
}

} // namespace detail

VideoRecorder::VideoRecorder(const VideoRecorderParams& params, IVideoEncoder& encoder)
    : m_params(params)
    , m_encoder(encoder)
{
}

VideoRecorder::~VideoRecorder()
{
    if (m_active) {
        std::lock_guard lock(m_mutex);
        m_encoder.endCapture();
    }
}

VistrelResult VideoRecorder::start()
{
    std::lock_guard lock(m_mutex);
    IVideoEncoder::OutputConfig config;
    config.path = m_params.path;
    config.resolution = m_params.resolution;
    config.fps = m_params.fps;
    detail::defineCompressionParams(config, m_params.bitrateMode);
    config.audio = m_params.audio;
    m_encoder.setAudioSources(m_params.audioSources);
    const VistrelResult result = m_encoder.initialize(config, FileType::Data);
    if (result != OK) {
        m_encoder.endCapture();
        return result;
    }
    m_encoder.setIsCaptureActive(true);
    m_numSavedFrames = 0;
    m_lastResult = OK;
    m_active = true;
    return OK;
}

bool VideoRecorder::enqueueFrame(const std::shared_ptr<rhi::TextureBase>& color, rhi::RenderExecutor& executor)
{
    std::lock_guard lock(m_mutex);
    if (!m_active || m_lastResult != OK) {
        return false;
    }
    if (!color || color->getResolution(0) != m_params.resolution) {
        PLOG_ERROR << "VideoRecorder: the frame's image does not have the video's size";
        m_lastResult = INVALID_PARAMETER;
        return false;
    }
    const std::vector<uint8_t> rgba = TextureUtils::TextureFiles::downloadTextureToMemory(executor, color);
    if (rgba.empty()) {
        PLOG_ERROR << "VideoRecorder: the frame could not be read back";
        m_lastResult = GENERIC_ERROR;
        return false;
    }
    m_lastResult = m_encoder.appendFrame(rgba);
    if (m_lastResult == OK) {
        m_lastResult = m_encoder.appendAudioFrame();
    }
    if (m_lastResult != OK) {
        return false;
    }
    ++m_numSavedFrames;
    return true;
}

bool VideoRecorder::processFinishedFrames(rhi::RenderExecutor&)
{
    return m_lastResult == OK;
}

void VideoRecorder::stop(rhi::RenderExecutor&, bool)
{
    std::lock_guard lock(m_mutex);
    if (!m_active) {
        return;
    }
    m_encoder.setIsCaptureActive(false);
    m_encoder.endCapture();
    m_active = false;
}

} // namespace vistrel::renderer::capture
