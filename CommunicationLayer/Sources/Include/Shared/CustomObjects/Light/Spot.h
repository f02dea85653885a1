#pragma once

#include <optional>
#include <string>

namespace Vistrel::CustomObjects::Light {

// A spot light; 9 bytes, or 17 + n with an IES file, on the link.
struct Spot {
    float luminosity = 0.0f;
    // The opening angle of its beam.
    float beamAngle = 0.0f;
    // Path of an IES light profile.
    std::optional<std::string> iesFile;
};

} // namespace Vistrel::CustomObjects::Light
