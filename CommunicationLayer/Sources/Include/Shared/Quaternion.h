#pragma once

namespace Vistrel {

// A rotation as four double-precision components, on the link 32 bytes. The default is all
// zero, not the identity rotation.
struct Quaternion {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;
};

} // namespace Vistrel
