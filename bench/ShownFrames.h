#pragma once

// The pictures a render window shows, read back frame by frame: a capture sink put in front of
// the window's own (its capture controller, to which it hands every call on), which takes each
// finished frame's tone-mapped picture of the first view (before the window's overlays) while it
// reads. Install, read and remove it on the render thread, between frames; `frames()` may be read
// from any thread once it is removed. Each read waits for the frame's work so far on the device,
// which the frame would otherwise leave running while the next is prepared.

#include "rl/frame/CaptureFrameSink.h"
#include "rl/frame/RenderingMode.h"
#include "rhi/TextureBase.h"
#include "textures/TextureFiles.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace vistrel::bench {

// One frame's picture: RGBA, 8 bits a channel, rows from the top, as the window shows it.
struct ShownFrame {
    std::chrono::steady_clock::time_point ended;
    renderer::rl::RenderingMode::FrameAccumulationState state{};
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> texels;
};

// The root mean square of the difference of the pictures' RGB display values (0..1), `shown`
// sampled at `converged`'s size (the nearest texel: a frame shaded below the view's resolution
// is shown stretched to it); 1 when either is empty.
inline double pictureRmse(ShownFrame const& shown, ShownFrame const& converged)
{
    if (shown.texels.empty() || converged.texels.empty()) {
        return 1.0;
    }
    double sum = 0.0;
    for (uint32_t y = 0; y < converged.height; ++y) {
        uint32_t const sy = std::min(shown.height - 1, uint32_t(uint64_t(y) * shown.height / converged.height));
        for (uint32_t x = 0; x < converged.width; ++x) {
            uint32_t const sx = std::min(shown.width - 1, uint32_t(uint64_t(x) * shown.width / converged.width));
            uint8_t const* a = &shown.texels[(size_t(sy) * shown.width + sx) * 4];
            uint8_t const* b = &converged.texels[(size_t(y) * converged.width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                double const d = (double(a[c]) - double(b[c])) / 255.0;
                sum += d * d;
            }
        }
    }
    return std::sqrt(sum / (3.0 * double(converged.width) * converged.height));
}

// The picture as a binary PPM (RGB), for comparing the pictures of two builds; false when it could
// not be written.
inline bool writePpm(ShownFrame const& frame, std::filesystem::path const& path)
{
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << frame.width << " " << frame.height << "\n255\n";
    for (size_t i = 0; i + 3 < frame.texels.size(); i += 4) {
        file.write(reinterpret_cast<char const*>(&frame.texels[i]), 3);
    }
    return bool(file);
}

class ShownFrameReader final : public renderer::rl::ICaptureFrameSink {
public:
    ShownFrameReader(renderer::rl::ICaptureFrameSink& inner, renderer::rl::RenderingMode const& mode)
        : m_inner(inner)
        , m_mode(mode)
    {
    }

    bool isCaptureFrameComplete(bool skipFrame) const override
    {
        m_innerComplete = m_inner.isCaptureFrameComplete(skipFrame);
        return true;
    }
    void onCaptureFrameFinished(renderer::capture::CaptureTextures const& textures, size_t renderInstanceIndex,
                                renderer::rhi::RenderExecutor& executor) override
    {
        if (renderInstanceIndex == 0 && textures.color) {
            ShownFrame frame;
            frame.state = m_mode.getFrameAccumulationState();
            glm::uvec2 const size = textures.color->getResolution(0);
            frame.texels = renderer::TextureUtils::TextureFiles::downloadTextureToMemory(executor, textures.color);
            frame.ended = std::chrono::steady_clock::now();
            if (frame.texels.size() == size_t(size.x) * size.y * 4) {
                frame.width = size.x;
                frame.height = size.y;
            } else {
                frame.texels.clear();
            }
            std::lock_guard lock(m_framesMutex);
            m_frames.push_back(std::move(frame));
        }
        if (m_innerComplete) {
            m_inner.onCaptureFrameFinished(textures, renderInstanceIndex, executor);
        }
    }
    bool isCaptureActive() const override { return m_inner.isCaptureActive(); }
    bool isHQCapture() const override { return m_inner.isHQCapture(); }
    bool isPendingRequestHQCapture() const override { return m_inner.isPendingRequestHQCapture(); }
    bool isPanoramaActive() const override { return m_inner.isPanoramaActive(); }
    bool keepsExposure() const override { return m_inner.keepsExposure(); }
    bool isPreparingCapture() const override { return m_inner.isPreparingCapture(); }
    uint32_t getActiveProcessKind() const override { return m_inner.getActiveProcessKind(); }
    float getProgress() const override { return m_inner.getProgress(); }
    bool showRendererProgressBar() const override { return m_inner.showRendererProgressBar(); }
    std::shared_ptr<renderer::rhi::Texture2D> getPanoramaWipTexture() const override
    {
        return m_inner.getPanoramaWipTexture();
    }
    bool isCapturingFixedFPSVideo() const override { return m_inner.isCapturingFixedFPSVideo(); }
    uint32_t getNumFinishedVideoFrames() const override { return m_inner.getNumFinishedVideoFrames(); }
    bool getCameraForNextBvhUpdate(renderer::world::Camera& camera) const override
    {
        return m_inner.getCameraForNextBvhUpdate(camera);
    }

    std::vector<ShownFrame> frames() const
    {
        std::lock_guard lock(m_framesMutex);
        return m_frames;
    }

private:
    renderer::rl::ICaptureFrameSink& m_inner;
    renderer::rl::RenderingMode const& m_mode;
    // Whether the window's own sink takes this frame: asked once a frame, just before it is handed.
    mutable bool m_innerComplete = false;
    mutable std::mutex m_framesMutex;
    std::vector<ShownFrame> m_frames;
};

} // namespace vistrel::bench
