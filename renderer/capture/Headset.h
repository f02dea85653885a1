#pragma once

// What the capture side asks of a headset's runtime each frame: the two eyes' cameras of the
// frame about to be drawn and the pose of the hand controller that aims the headset's virtual
// camera. This platform has no headset runtime; whatever drives a headset implements it.

#include "control/camera/Camera.h"

#include "foundation/math/XForm.h"

#include <array>
#include <optional>

namespace vistrel::renderer::capture {

class IHeadset {
public:
    virtual ~IHeadset() = default;
    // The left and right eyes' cameras; none while the runtime does not track the headset.
    virtual std::optional<std::array<world::Camera, 2>> getEyeCameras() const = 0;
    // The hand controller's pose; none while it is not tracked.
    virtual std::optional<XForm> getControllerPose() const = 0;
};

} // namespace vistrel::renderer::capture
