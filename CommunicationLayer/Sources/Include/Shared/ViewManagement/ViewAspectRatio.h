#pragma once

namespace Vistrel::ViewManagement {

// The host viewport's width divided by its height; 8 bytes on the link.
struct ViewAspectRatio {
    double aspectRatio = 0.0;
};

} // namespace Vistrel::ViewManagement
