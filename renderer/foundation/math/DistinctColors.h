#pragma once

#include <array>

#include <glm/vec3.hpp>

namespace util {

// A fixed palette of 22 clearly different RGB colours (debug views colour objects by index).
const std::array<glm::vec3, 22>& getDistinctColors() noexcept;

} // namespace util
