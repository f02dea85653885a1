#pragma once

// What the icons and the debug spheres need of a sound source: where it is and whether its
// sound file loaded.

#include <glm/vec3.hpp>

namespace vistrel::renderer::sound {

struct SoundSourcePosAndValidityData {
    glm::vec3 position{0.0f};
    bool valid = false;
};

} // namespace vistrel::renderer::sound
