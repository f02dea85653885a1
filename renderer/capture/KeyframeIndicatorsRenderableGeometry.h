#pragma once

// The quads of a key frame's icon strip: four side by side, 0.22 wide and 0.2 high each, hanging
// below the origin and centred on it, one index group each (in the order focus, field of view,
// hour, explicit timestamp).

#include "rl/auxrenderables/AuxRenderableData.h"

namespace vistrel::renderer::capture {

class KeyframeIndicatorsRenderableGeometry : public rl::auxrenderables::AuxRenderableData {
public:
    static constexpr size_t IconCount = 4;
    static constexpr float IconWidth = 0.22f;
    static constexpr float IconHeight = 0.2f;

    KeyframeIndicatorsRenderableGeometry();
    ~KeyframeIndicatorsRenderableGeometry() override;
};

} // namespace vistrel::renderer::capture
