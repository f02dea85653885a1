#pragma once

// The video path drawn in the render window while the video editor is shown: one clickable tube
// per segment between neighbouring key frames, cut back 0.6 around the key frames' positions, and
// a small camera model at every key frame looking along its view direction, with a strip of icons
// under it that tells which optional values the key frame sets. A click on a tube
// hands the clicked world point on (the editor inserts a key frame there), a click on a camera
// its key frame's index. While the mouse is over a tube and no key frame is edited, a hover
// camera stands 0.2 above the path's nearest point, turned as the camera passes there: where a
// click would add a key frame. Each update replaces every renderable drawn before. At every
// pre-update of the manager (resting frames too) the cameras, the hover camera and the strips
// fade by their distance from the camera the frame is drawn for. Render thread only.

#include "capture/KeyframeIndicatorsRenderable.h"
#include "capture/videopath/VideoPath.h"

#include "foundation/signals/SignalContainer.h"

#include <glm/vec3.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderable;
class AuxRenderableData;
class AuxRenderablesManager;
} // namespace vistrel::renderer::rl::auxrenderables

namespace vistrel::renderer::world {
class Camera;
class TextureDataManager;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::capture {

class KeyframeRenderable;

// The key frames' camera model, read from the installation's model "Vistrel/camera" through the
// manager's model cache, with the file's colours and surfaces; empty when the file is missing.
std::shared_ptr<rl::auxrenderables::AuxRenderableData>
loadCameraModel(rl::auxrenderables::AuxRenderablesManager& manager);

// Which key frames a preview around segment `index` runs between: from the start of the last
// segment with length before segment index - 1 (0 when there is none), to the end of the first
// segment with length after segment index + 1 (the last key frame when index + 1 is the last
// segment or beyond, the key-frame count when no later segment has length).
std::pair<size_t, size_t> calculatePreviewIndices(const VideoPath& path, size_t index);

// The tube's pattern, repeating along the path.
std::shared_ptr<rhi::Texture2D> loadVideoPathPattern(world::TextureDataManager& textures);

class VideoPathVisualizer {
public:
    using PathClick = std::function<void(const glm::vec3&)>;
    using KeyframeClick = std::function<void(size_t keyframe)>;

    // `pattern`: the tube's texture (none: plain); `icons`: the icon strips' pictures (none: the
    // strips are drawn without pictures).
    VideoPathVisualizer(rl::auxrenderables::AuxRenderablesManager& manager, std::shared_ptr<rhi::Texture2D> pattern,
                        KeyframeIndicatorsRenderable::IconLoader icons = nullptr);
    ~VideoPathVisualizer();
    VideoPathVisualizer(const VideoPathVisualizer&) = delete;
    VideoPathVisualizer& operator=(const VideoPathVisualizer&) = delete;

    // `isEditing`: whether a key frame is being edited now (the hover camera then stays hidden).
    void update(const VideoPath& path, PathClick pathClick, KeyframeClick keyframeClick = nullptr,
                std::function<bool()> isEditing = nullptr);
    size_t getSegmentCount() const noexcept { return m_segments.size(); }
    const std::vector<std::shared_ptr<KeyframeRenderable>>& getKeyframeRenderables() const noexcept
    {
        return m_keyframes;
    }
    const std::shared_ptr<KeyframeRenderable>& getHoverCamera() const noexcept { return m_hoverCamera; }
    // One per position: key frames less than 0.01 apart share the strip of the first of them.
    const std::vector<std::shared_ptr<KeyframeIndicatorsRenderable>>& getIndicatorRenderables() const noexcept
    {
        return m_indicators;
    }

    // The radius around a key frame that its segments leave free.
    static constexpr float KeyframeRadius = 0.6f;
    // Points per segment.
    static constexpr int SegmentPoints = 50;
    // How far above the path the hover camera stands.
    static constexpr float HoverHeight = 0.2f;
    // How far below its camera model a strip hangs; key frames nearer than SamePosition share one.
    static constexpr float IndicatorGap = 0.05f;
    static constexpr float SamePosition = 0.01f;
    static constexpr const char* PatternPicture = "Vistrel/Standard/videoPathPattern.png";

private:
    void removeRenderables();
    // Each camera and strip by its distance from `viewer`.
    void fade(const world::Camera& viewer);

    rl::auxrenderables::AuxRenderablesManager& m_manager;
    std::shared_ptr<rhi::Texture2D> m_pattern;
    std::shared_ptr<rl::auxrenderables::AuxRenderableData> m_cameraModel;
    std::vector<std::shared_ptr<rl::auxrenderables::AuxRenderable>> m_segments;
    std::vector<std::shared_ptr<KeyframeRenderable>> m_keyframes;
    std::vector<std::shared_ptr<KeyframeIndicatorsRenderable>> m_indicators;
    // Each icon file is loaded once.
    KeyframeIndicatorsRenderable::IconLoader m_icons;
    std::map<std::string, std::shared_ptr<rhi::Texture2D>> m_iconPictures;
    std::shared_ptr<KeyframeRenderable> m_hoverCamera;
    // The fading's connection to the manager's pre-update.
    SignalContainer m_connections;
};

} // namespace vistrel::renderer::capture
