#pragma once

// The video path drawn in the render window while the video editor is shown: one clickable tube
// per segment between neighbouring key frames, cut back 0.6 around the key frames' positions. A
// click on a tube hands the clicked world point on (the editor inserts a key frame there). Each
// update replaces every segment drawn before. Render thread only.

#include "capture/videopath/VideoPath.h"

#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderable;
class AuxRenderablesManager;
} // namespace vistrel::renderer::rl::auxrenderables

namespace vistrel::renderer::capture {

class VideoPathVisualizer {
public:
    // `pattern`: the tube's texture (none: plain).
    VideoPathVisualizer(rl::auxrenderables::AuxRenderablesManager& manager, std::shared_ptr<rhi::Texture2D> pattern);
    ~VideoPathVisualizer();
    VideoPathVisualizer(const VideoPathVisualizer&) = delete;
    VideoPathVisualizer& operator=(const VideoPathVisualizer&) = delete;

    void update(const VideoPath& path, std::function<void(const glm::vec3&)> pathClick);
    size_t getSegmentCount() const noexcept { return m_segments.size(); }

    // The radius around a key frame that its segments leave free.
    static constexpr float KeyframeRadius = 0.6f;
    // Points per segment.
    static constexpr int SegmentPoints = 50;

private:
    void removeSegments();

    rl::auxrenderables::AuxRenderablesManager& m_manager;
    std::shared_ptr<rhi::Texture2D> m_pattern;
    std::vector<std::shared_ptr<rl::auxrenderables::AuxRenderable>> m_segments;
};

} // namespace vistrel::renderer::capture
