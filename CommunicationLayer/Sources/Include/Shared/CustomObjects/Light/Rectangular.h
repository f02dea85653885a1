#pragma once

namespace Vistrel::CustomObjects::Light {

// A rectangular area light; 12 bytes on the link.
struct Rectangular {
    float luminosity = 0.0f;
    float width = 0.0f;
    float length = 0.0f;
};

} // namespace Vistrel::CustomObjects::Light
