#pragma once

// The strip of four icons under a key frame's camera that tells which of its optional values the
// key frame sets: focus, field of view, hour and explicit timestamp, each icon lit when set. Key
// frames at one position share one strip, which shows what any of them sets. It turns to face
// the viewer with its horizontal edge kept level, fades out close up (as the cameras do) and far
// away (from 30 to 32), and is shown only while some key frame of it sets a value. Render thread
// only.

#include "rl/auxrenderables/BillboardAuxRenderable.h"

#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::capture {

struct KeyFrame;

class KeyframeIndicatorsRenderable : public rl::auxrenderables::BillboardAuxRenderable {
public:
    enum Icon : size_t { FocalDistance = 0, FieldOfView = 1, Hour = 2, Timestamp = 3 };
    // The picture of an icon file (none: the icon is drawn without one).
    using IconLoader = std::function<std::shared_ptr<rhi::Texture2D>(const char* file)>;
    // The icons' files, lit and unlit, by icon.
    static const std::array<const char*, 4> LitIcons;
    static const std::array<const char*, 4> UnlitIcons;

    // The icons of the key frame's values lit, the others unlit (their pictures are put on by
    // `initialize`).
    KeyframeIndicatorsRenderable(IconLoader icons, const KeyFrame& keyframe);
    ~KeyframeIndicatorsRenderable() override;

    void initialize() override;

    // Lights the icons of the values the key frame sets; the others keep what they show.
    void addKeyframeStates(const KeyFrame& keyframe);
    bool isLit(Icon icon) const noexcept { return m_lit[icon]; }
    // Shown when `shown` and some key frame of the strip sets a value.
    void show(bool shown);
    // The opacity for a viewer `distance` away.
    void adjustTransparency(float distance);
    // Facing the viewer, level (its owner fades it).
    void updateBasedOnCamera(const world::Camera& camera) override;

private:
    // Whether the key frame sets each icon's value.
    static std::array<std::pair<Icon, bool>, 4> statesOf(const KeyFrame& keyframe);
    void setIcon(Icon icon, bool lit);

    IconLoader m_icons;
    std::array<bool, 4> m_lit{};
    bool m_hasOptionalSet = false;
};

} // namespace vistrel::renderer::capture
