#pragma once

// The desktop renderer's mini map: the scene's opaque, grass and vegetation geometry culled for
// the map's camera and drawn with "MiniMap.glsl", water drawn unculled over it, anti-aliased
// into the final texture. Every change of the scene's updating state asks for a redraw. Render
// thread only.

#include "rl/overlay/MiniMapBase.h"

#include <glm/mat4x4.hpp>

namespace vistrel::renderer::rl::overlay {

class MiniMap : public MiniMapBase {
public:
    // "MiniMapParams": 72 bytes used.
    struct Params {
        glm::mat4 viewProjection{1.0f};
        uint32_t pass = 0;
        uint32_t faceOrientation = 0;
    };

    using MiniMapBase::MiniMapBase;
    ~MiniMap() override;

    void initialize() override;

protected:
    void renderImplementation() override;
};

} // namespace vistrel::renderer::rl::overlay
