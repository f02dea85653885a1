#pragma once

#include "math/Vector4.h"
#include "Include/Shared/ViewManagement/FieldOfView.h"

#include <cstdint>

namespace Vistrel::ViewManagement {

// A camera's projection; 44 bytes on the link. The link writes type, OrthoWindow and then
// FieldOfView, not the order of declaration.
struct Camera {
    enum class Type : std::int32_t {
        Perspective = 0,
        TwoPointPerspective = 1,
        Orthographic = 2,
    };

    Type type = Type::Perspective;
    // Used when type is Perspective or TwoPointPerspective.
    ::Vistrel::ViewManagement::FieldOfView FieldOfView;
    // The orthographic window, used when type is Orthographic.
    ::Vistrel::Vector4 OrthoWindow;
};

} // namespace Vistrel::ViewManagement
